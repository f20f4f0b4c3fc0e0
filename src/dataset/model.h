#pragma once
// The in-memory form of one data set: three parallel arrays addressed by the same
// numbers (table t, row r of t, value v of r), each allocated with count + 1 elements.
// Element 0 exists at every level and is never used.
//
// The layout is compact, so that a large front end costs little more memory than its
// file: a value is 16 bytes (its kind and its number, or its text's length and bytes),
// a row is 24 bytes, and the rows' value lists and every text longer than 8 bytes live in
// the data set's arena, filled in large blocks. A copied value or row shares its text
// until the copy is given a new one.
//
// One header for each part: arena.h, value.h, value_list.h, rows.h, data_set.h.

#include "dataset/arena.h"
#include "dataset/data_set.h"
#include "dataset/rows.h"
#include "dataset/value.h"
#include "dataset/value_list.h"
