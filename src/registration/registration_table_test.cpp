// Registration row by row, written out by hand for the five car entries and not taken
// from the rule table in the code: for every front-end row, the value of each
// registered car's entry there, its kind, and where it comes from.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "registration/add_tracks.h"
#include "registration/test_game.h"

namespace tarvik {
namespace {

using testing::TestGame;

enum class From {
  Car,       // value 2 of the car's row arg (table 1 for table 7, table 2 otherwise); a range
             // of front-end rows takes car rows arg, arg + 1, ... row for row
  Int,       // the number arg
  ZeroFloat, // 0.0
  Text,      // the text
  KPlus,     // arg + k
  TwoKPlus,  // arg + 2k
  Template,  // left as the last built-in value
};

struct Expect {
  std::int32_t table;
  std::int32_t first, last;  // front-end rows
  std::uint8_t kind;         // the value's kind, as the front end has it (any, for Template)
  From from;
  std::int32_t arg = 0;
  const char* text = "";
  bool secondTable10Entry = false;  // table 10: the entry at 8 + 2k rather than 9 + 2k
};

constexpr std::uint8_t I = vkInteger, F = vkFloat, S = vkString;

// clang-format off
const Expect kExpected[] = {
    // table 6, the entry at 4 + k
    {6, 1, 1, S, From::Text, 0, "AddOn car"},
    {6, 2, 2, I, From::KPlus, 3},
    {6, 3, 3, I, From::KPlus, 3},
    {6, 4, 4, S, From::Car, 4},
    {6, 5, 5, I, From::Int, 2500},
    {6, 6, 6, I, From::Int, 1},
    {6, 7, 7, I, From::Int, 0},
    {6, 8, 8, I, From::Int, 9},
    {6, 9, 11, I, From::Car, 9},
    {6, 12, 12, I, From::KPlus, 5},
    {6, 13, 13, I, From::KPlus, 55},
    {6, 14, 14, I, From::TwoKPlus, 7},
    {6, 15, 15, I, From::TwoKPlus, 8},
    {6, 16, 16, 0, From::Template},
    {6, 17, 17, I, From::Car, 17},
    {6, 18, 18, I, From::Car, 18},
    {6, 19, 22, F, From::Car, 19},
    {6, 23, 23, I, From::Car, 23},
    {6, 24, 27, F, From::Car, 24},
    {6, 28, 28, I, From::Car, 28},
    {6, 29, 29, F, From::Car, 29},
    {6, 30, 30, I, From::Car, 30},
    {6, 31, 31, I, From::Car, 33},
    {6, 32, 32, I, From::Car, 37},
    {6, 33, 33, F, From::Car, 38},
    {6, 34, 34, F, From::Car, 39},
    {6, 35, 38, I, From::Car, 40},
    {6, 39, 39, F, From::Car, 44},
    {6, 40, 40, F, From::Car, 45},
    {6, 41, 41, I, From::Car, 46},
    {6, 42, 42, 0, From::Template},
    {6, 43, 43, I, From::Car, 48},
    {6, 44, 44, I, From::Car, 49},
    {6, 45, 45, S, From::Car, 105},
    {6, 46, 46, S, From::Car, 106},
    {6, 47, 47, S, From::Car, 107},  // the cars here all have a row 107 with a text
    {6, 48, 48, S, From::Car, 105},
    {6, 49, 50, 0, From::Template},
    // table 7, the entry at 4 + k, from the car's table 1
    {7, 1, 1, 0, From::Template},
    {7, 2, 2, I, From::KPlus, 3},
    {7, 3, 3, S, From::Car, 3},
    {7, 4, 7, F, From::Car, 6},
    {7, 8, 10, I, From::Car, 10},
    {7, 11, 16, F, From::Car, 16},
    {7, 17, 17, I, From::Car, 26},
    {7, 18, 18, F, From::Car, 27},
    {7, 19, 19, I, From::Car, 28},
    {7, 20, 31, I, From::Int, 0},
    {7, 32, 38, F, From::Car, 44},
    {7, 39, 39, I, From::Car, 54},
    {7, 40, 48, F, From::Car, 55},
    {7, 49, 49, I, From::Car, 64},
    {7, 50, 58, F, From::Car, 65},
    {7, 59, 59, F, From::Car, 75},
    {7, 60, 60, F, From::Car, 76},
    {7, 61, 61, S, From::Text, 0, ""},
    {7, 62, 62, I, From::Int, 0},
    {7, 63, 64, S, From::Text, 0, ""},
    {7, 65, 65, I, From::Car, 81},
    {7, 66, 66, I, From::Int, 0},
    {7, 67, 68, 0, From::Template},
    // table 8, the entry at 6 + k; rows 1 and 29 take no part
    {8, 2, 2, I, From::KPlus, 5},
    {8, 3, 3, I, From::Car, 50},
    {8, 4, 25, F, From::Car, 51},
    {8, 26, 27, F, From::ZeroFloat},
    {8, 28, 28, I, From::Car, 75},
    {8, 30, 30, I, From::Car, 77},
    {8, 31, 31, I, From::Car, 78},
    {8, 32, 32, S, From::Car, 79},
    {8, 33, 33, S, From::Car, 80},
    {8, 34, 34, I, From::Car, 81},
    {8, 35, 35, S, From::Car, 82},
    {8, 36, 36, I, From::Car, 84},
    {8, 37, 37, I, From::Car, 101},
    {8, 38, 38, I, From::Car, 102},
    {8, 39, 39, I, From::Car, 103},
    {8, 40, 40, I, From::Car, 104},
    {8, 41, 41, I, From::Car, 100},
    {8, 42, 49, F, From::ZeroFloat},
    {8, 50, 51, 0, From::Template},
    // table 9, the entry at 56 + k
    {9, 1, 1, 0, From::Template},
    {9, 2, 2, I, From::KPlus, 55},
    {9, 3, 3, I, From::Car, 85},
    {9, 4, 11, F, From::Car, 86},
    {9, 12, 13, 0, From::Template},
    // table 10, the entry at 9 + 2k, then the one at 8 + 2k
    {10, 1, 1, 0, From::Template},
    {10, 2, 2, I, From::TwoKPlus, 8},
    {10, 3, 5, F, From::Car, 94},
    {10, 6, 7, 0, From::Template},
    {10, 1, 1, 0, From::Template, 0, "", true},
    {10, 2, 2, I, From::TwoKPlus, 7, "", true},
    {10, 3, 5, F, From::Car, 97, "", true},
    {10, 6, 7, 0, From::Template, 0, "", true},
};
// clang-format on

std::int32_t Position(const Expect& e, std::int32_t k) {
  switch (e.table) {
    case 6:
    case 7: return 4 + k;
    case 8: return 6 + k;
    case 9: return 56 + k;
    default: return e.secondTable10Entry ? 8 + 2 * k : 9 + 2 * k;
  }
}

std::int32_t BuiltIn(std::int32_t table) {
  switch (table) {
    case 6:
    case 7: return 4;
    case 8: return 6;
    case 9: return 56;
    default: return 9;
  }
}

std::string Where(const Expect& e, std::int32_t r, std::int32_t car) {
  return "table " + std::to_string(e.table) + " row " + std::to_string(r) + " (car " + std::to_string(car) +
         (e.secondTable10Entry ? ", entry at 8 + 2k)" : ")");
}

TEST(RegistrationTableTest, EveryRowOfEveryEntryAsTheDesignTablesSay) {
  TestGame g;
  g.AddCars(4);
  g.Tick({1, 3, 4});  // k = 1, 2, 3 for cars 1, 3 and 4
  const DataSet loaded = g.ds;
  AddTracksToDS(g.ds, g.cars, g.store);

  // Every row of tables 6 to 10 is named once per entry, rows 1 and 29 of table 8 aside.
  for (const auto& shape : demo::kCarTableShapes) {
    for (std::int32_t r = 1; r <= shape.rows; ++r) {
      if (shape.table == 8 && (r == 1 || r == 29)) continue;
      int named = 0;
      for (const Expect& e : kExpected) named += e.table == shape.table && e.first <= r && r <= e.last;
      EXPECT_EQ(named, shape.table == 10 ? 2 : 1) << "table " << shape.table << " row " << r;
    }
  }

  const std::int32_t cars[] = {1, 3, 4};
  for (std::int32_t k = 1; k <= 3; ++k) {
    const std::int32_t car = cars[k - 1];
    for (const Expect& e : kExpected) {
      for (std::int32_t r = e.first; r <= e.last; ++r) {
        SCOPED_TRACE(Where(e, r, car));
        const TDSValue& got = g.ds.DSValues[e.table][r][Position(e, k)];
        const TDSValue& tmpl = loaded.DSValues[e.table][r][BuiltIn(e.table)];
        if (e.from != From::Template) {
          EXPECT_EQ(got.Kind(), e.kind);
        }
        EXPECT_EQ(got.Kind(), tmpl.Kind()) << "the kind stays the template's";
        const std::int32_t carTable = e.table == 7 ? 1 : 2;
        const std::int32_t carRow = e.arg + (r - e.first);
        switch (e.from) {
          case From::Car:
            if (e.kind == I) {
              EXPECT_EQ(got.IntValue(), demo::CarInt(car, carTable, carRow, 2));
            }
            if (e.kind == F) {
              EXPECT_EQ(std::bit_cast<std::uint32_t>(got.FloatValue()),
                        std::bit_cast<std::uint32_t>(demo::CarFloat(car, carTable, carRow, 2)));
            }
            if (e.kind == S) {
              EXPECT_EQ(got.StrValue(), demo::CarText(car, carTable, carRow, 2));
            }
            break;
          case From::Int: EXPECT_EQ(got.IntValue(), e.arg); break;
          case From::ZeroFloat: EXPECT_EQ(std::bit_cast<std::uint32_t>(got.FloatValue()), 0u); break;
          case From::Text: EXPECT_EQ(got.StrValue(), e.text); break;
          case From::KPlus: EXPECT_EQ(got.IntValue(), e.arg + k); break;
          case From::TwoKPlus: EXPECT_EQ(got.IntValue(), e.arg + 2 * k); break;
          case From::Template:
            EXPECT_EQ(got.IntValue(), tmpl.IntValue());
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got.FloatValue()), std::bit_cast<std::uint32_t>(tmpl.FloatValue()));
            EXPECT_EQ(got.StrValue(), tmpl.StrValue());
            break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarvik
