#pragma once
// Which value of which car fills which row of the front end's car tables, as data.
//
// Tables 6 to 10 of the front end hold one entry per car: value v of every row of a table
// is entry v, row r holds property r. The first B entries of each table are the game's
// own; registration keeps them and appends one entry per registered car (two in table 10).
// The k-th registered car's entries sit at fixed positions, and the rules below say, row
// by row, which field of each entry value is written and with what. A row no rule names
// keeps the copy of the last built-in value it was given.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvik {

// The one field of a value a rule writes; the value's kind and other fields stay.
enum class Field : std::uint8_t { Int, Float, Str };

enum class Source : std::uint8_t {
  CarRow,       // car value (table, row): value 2 of the car's row; rows first..last take
                // car rows arg.., row for row
  Number,       // the number arg (0.0 in a float field)
  Text,         // the fixed text
  Identity,     // the entry's own identity: its position minus 1
  KPlus,        // arg + k: the identity of one of the car's entries in another table
  TwoKPlus,     // arg + 2k: the same for table 10, which has two entries per car
  TextOrKein,   // car value (2, arg) when the car has that row and the text is not empty,
                // otherwise "kein"
};

struct Rule {
  std::int32_t first;  // front-end rows first..last
  std::int32_t last;
  Field field;
  Source source;
  std::int32_t arg = 0;
  std::string_view text = {};
};

// One entry of a registered car: where it sits and how it is filled.
struct EntryRules {
  std::int32_t table;         // front-end table
  std::int32_t positionBase;  // the k-th registered car's entry is value positionBase + positionStep * k
  std::int32_t positionStep;
  std::int32_t carTable;      // the table of the car's description the rules read
  std::span<const Rule> rules;
};

// How one front-end table takes part.
struct TableLayout {
  std::int32_t table;
  std::int32_t builtIn;       // B: the game's own entries, kept as they are
  std::int32_t valuesPerCar;  // values appended per registered car
};

inline constexpr TableLayout kTableLayouts[] = {
    {6, 4, 1},
    {7, 4, 1},
    {8, 6, 1},
    {9, 56, 1},
    {10, 9, 2},
};

// Rows 1 and 29 of table 8 hold data shared by every car: they keep their values and
// their value count whatever is registered.
inline constexpr bool IsSharedRow(std::int32_t table, std::int32_t row) {
  return table == 8 && (row == 1 || row == 29);
}

// Cars at these list positions are never registered, even when ticked.
inline constexpr bool IsNeverRegistered(std::int32_t car) { return car == 16 || car == 42; }

inline constexpr std::string_view kNoSoundText = "kein";

// Table 6: the car list entry, from the car's table 2. Rows 16, 42 and 49 onward keep
// the template value.
inline constexpr Rule kTable6Rules[] = {
    {1, 1, Field::Str, Source::Text, 0, "AddOn car"},
    {2, 2, Field::Int, Source::Identity},
    {3, 3, Field::Int, Source::KPlus, 3},
    {4, 4, Field::Str, Source::CarRow, 4},
    {5, 5, Field::Int, Source::Number, 2500},
    {6, 6, Field::Int, Source::Number, 1},
    {7, 7, Field::Int, Source::Number, 0},
    {8, 8, Field::Int, Source::Number, 9},
    {9, 11, Field::Int, Source::CarRow, 9},
    // Rows 12 to 15 point at the car's other entries by their identities: table 8,
    // table 9, and table 10's entry at 8 + 2k (row 14) and at 9 + 2k (row 15).
    {12, 12, Field::Int, Source::KPlus, 5},
    {13, 13, Field::Int, Source::KPlus, 55},
    {14, 14, Field::Int, Source::TwoKPlus, 7},
    {15, 15, Field::Int, Source::TwoKPlus, 8},
    {17, 18, Field::Int, Source::CarRow, 17},
    {19, 22, Field::Float, Source::CarRow, 19},
    {23, 23, Field::Int, Source::CarRow, 23},
    {24, 27, Field::Float, Source::CarRow, 24},
    {28, 28, Field::Int, Source::CarRow, 28},
    {29, 29, Field::Float, Source::CarRow, 29},
    {30, 30, Field::Int, Source::CarRow, 30},
    {31, 31, Field::Int, Source::CarRow, 33},
    {32, 32, Field::Int, Source::CarRow, 37},
    {33, 34, Field::Float, Source::CarRow, 38},
    {35, 38, Field::Int, Source::CarRow, 40},
    {39, 40, Field::Float, Source::CarRow, 44},
    {41, 41, Field::Int, Source::CarRow, 46},
    {43, 44, Field::Int, Source::CarRow, 48},
    {45, 45, Field::Str, Source::CarRow, 105},
    {46, 46, Field::Str, Source::CarRow, 106},
    // Row 107 is the one row a car may lack; without it, or with it empty, the game
    // wants the text "kein".
    {47, 47, Field::Str, Source::TextOrKein, 107},
    {48, 48, Field::Str, Source::CarRow, 105},
};

// Table 7: the car's physics, from the car's table 1. Row 1 and rows 67 onward keep the
// template value.
inline constexpr Rule kTable7Rules[] = {
    {2, 2, Field::Int, Source::Identity},
    {3, 3, Field::Str, Source::CarRow, 3},
    {4, 7, Field::Float, Source::CarRow, 6},
    {8, 10, Field::Int, Source::CarRow, 10},
    {11, 16, Field::Float, Source::CarRow, 16},
    {17, 17, Field::Int, Source::CarRow, 26},
    {18, 18, Field::Float, Source::CarRow, 27},
    {19, 19, Field::Int, Source::CarRow, 28},
    {20, 31, Field::Int, Source::Number, 0},
    {32, 38, Field::Float, Source::CarRow, 44},
    {39, 39, Field::Int, Source::CarRow, 54},
    {40, 48, Field::Float, Source::CarRow, 55},
    {49, 49, Field::Int, Source::CarRow, 64},
    {50, 58, Field::Float, Source::CarRow, 65},
    {59, 60, Field::Float, Source::CarRow, 75},
    {61, 61, Field::Str, Source::Text, 0, ""},
    {62, 62, Field::Int, Source::Number, 0},
    {63, 64, Field::Str, Source::Text, 0, ""},
    {65, 65, Field::Int, Source::CarRow, 81},
    {66, 66, Field::Int, Source::Number, 0},
};

// Table 8: the engine, from the car's table 2. Rows 1 and 29 are shared (see IsSharedRow);
// rows 50 onward keep the template value.
inline constexpr Rule kTable8Rules[] = {
    {2, 2, Field::Int, Source::Identity},
    {3, 3, Field::Int, Source::CarRow, 50},
    {4, 25, Field::Float, Source::CarRow, 51},
    {26, 27, Field::Float, Source::Number, 0},
    {28, 28, Field::Int, Source::CarRow, 75},
    {30, 31, Field::Int, Source::CarRow, 77},
    {32, 33, Field::Str, Source::CarRow, 79},
    {34, 34, Field::Int, Source::CarRow, 81},
    {35, 35, Field::Str, Source::CarRow, 82},
    {36, 36, Field::Int, Source::CarRow, 84},
    {37, 40, Field::Int, Source::CarRow, 101},
    {41, 41, Field::Int, Source::CarRow, 100},  // car row 100 comes after rows 101 to 104
    {42, 49, Field::Float, Source::Number, 0},
};

// Table 9: the gearbox, from the car's table 2. Row 1 and rows 12 onward keep the
// template value.
inline constexpr Rule kTable9Rules[] = {
    {2, 2, Field::Int, Source::Identity},
    {3, 3, Field::Int, Source::CarRow, 85},
    {4, 11, Field::Float, Source::CarRow, 86},
};

// Table 10: two entries per car, written crossed: the entry at 9 + 2k first, with car
// rows 94 to 96, then the one before it, at 8 + 2k, with car rows 97 to 99. Row 1 and
// rows 6 onward keep the template value.
inline constexpr Rule kTable10UpperRules[] = {
    {2, 2, Field::Int, Source::Identity},
    {3, 5, Field::Float, Source::CarRow, 94},
};
inline constexpr Rule kTable10LowerRules[] = {
    {2, 2, Field::Int, Source::Identity},
    {3, 5, Field::Float, Source::CarRow, 97},
};

// A registered car's entries, in the order they are written.
inline constexpr EntryRules kEntryRules[] = {
    {6, 4, 1, 2, kTable6Rules},
    {7, 4, 1, 1, kTable7Rules},
    {8, 6, 1, 2, kTable8Rules},
    {9, 56, 1, 2, kTable9Rules},
    {10, 9, 2, 2, kTable10UpperRules},
    {10, 8, 2, 2, kTable10LowerRules},
};

}  // namespace tarvik
