#pragma once
// The game's own part of a front end: everything registration keeps as it is. That is the
// header, every table but the car tables 6 to 10 whole, and in the car tables the table
// and row blocks, the rows every car shares, and the first B values (the built-in entries)
// of every other row. Two front ends of one version of the game have the same built-in
// part whatever cars each has registered; a game update or repair usually changes it.

#include <cstdint>
#include <optional>
#include <string>

#include "dataset/model.h"

namespace tarvik {

// The first place where the built-in parts of two front ends differ, and what each holds
// there.
struct BuiltInDifference {
  std::int32_t headerByte = -1;  // a header byte; then table, row and value are 0
  std::int32_t table = 0;        // 0: the header's table count
  std::int32_t row = 0;          // 0: the table block
  std::int32_t value = 0;        // 0: the row block
  std::string field = {};        // what differs: "row count", "label", "value count", ... ("" for a value)
  std::string first = {};        // what the first front end holds there: "int 5", "48", "\"Tracks\""
  std::string second = {};       // what the second holds

  // "table 3, row 12, value 2" or "table 6, row count" or "header byte 12".
  std::string Where() const;
};

// Compares in file order and stops at the first difference. A value a car-table row lacks
// among its first B is the same as an opaque one: registration fills the row up with empty
// values, which are written as opaque ones.
std::optional<BuiltInDifference> FirstBuiltInDifference(const DataSet& first, const DataSet& second);

// A car-table row that holds entries past the built-in ones: a front end with cars
// registered in it.
struct RegisteredEntries {
  std::int32_t table = 0;
  std::int32_t row = 0;
  std::int32_t values = 0;   // the row's value count
  std::int32_t builtIn = 0;  // B of its table
};

// The first such row in file order; none when registration with no car ticked would cut
// nothing.
std::optional<RegisteredEntries> FirstRegisteredEntries(const DataSet& ds);

}  // namespace tarvik
