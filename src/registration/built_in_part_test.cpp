#include "registration/built_in_part.h"

#include <gtest/gtest.h>

#include <functional>

#include "dataset/reader.h"
#include "dataset/writer.h"
#include "registration/add_tracks.h"
#include "registration/test_game.h"
#include "support/data_set_rows.h"

namespace tarvik {
namespace {

using testing::AppendRow;
using testing::TestGame;

// The front end as a file holds it: read back from its bytes, as the tool reads the back-up.
DataSet AsRead(const DataSet& ds) {
  DataSet read;
  EXPECT_FALSE(ParseDS(SerializeDS(ds), read, "FrontEnd.ds").stopped);
  return read;
}


// The game's front end, and the same game with cars 1 to 20 registered (16 is not).
struct Versions {
  DataSet original;
  DataSet registered;
};
Versions MakeVersions() {
  TestGame game;
  game.AddCars(20);
  game.TickAll();
  Versions v{AsRead(game.ds), {}};
  AddTracksToDS(game.ds, game.cars, game.store);
  v.registered = AsRead(game.ds);
  return v;
}

// Registered cars are no difference, whatever they appended; a later apply of other cars
// neither.
TEST(BuiltInPart, CarsRegisteredInEitherFrontEndMakeNoDifference) {
  const Versions v = MakeVersions();
  ASSERT_NE(SerializeDS(v.original), SerializeDS(v.registered));
  EXPECT_EQ(FirstBuiltInDifference(v.original, v.registered), std::nullopt);
  EXPECT_EQ(FirstBuiltInDifference(v.registered, v.original), std::nullopt);
  EXPECT_EQ(FirstBuiltInDifference(v.original, v.original), std::nullopt);

  // An appended entry's values differ from car to car: still registration's own.
  DataSet other = v.registered;
  other.DSValues[6][3][5] = TDSValue::Integer(999);
  other.DSValues[10][1][10] = TDSValue::Integer(999);
  EXPECT_EQ(FirstBuiltInDifference(v.registered, other), std::nullopt);
}

// The first difference of the game's own part, in file order, with what each side holds.
TEST(BuiltInPart, NamesTheFirstDifferenceOfTheGamesOwnPart) {
  struct Case {
    const char* name;
    std::function<void(DataSet&)> update;
    std::string where;
    std::string first, second;  // empty: not checked
  } cases[] = {
      {"a value of another table", [](DataSet& ds) { ds.DSValues[2][7][3] = TDSValue::Integer(123456); },
       "table 2, row 7, value 3", "", "int 123456"},
      {"a built-in value of table 6", [](DataSet& ds) { ds.DSValues[6][3][4] = TDSValue::Integer(-7); },
       "table 6, row 3, value 4", "", "int -7"},
      {"the first built-in value of table 9", [](DataSet& ds) { ds.DSValues[9][2][1] = TDSValue::Float(2.5f); },
       "table 9, row 2, value 1", "", "float 2.5 (0x40200000)"},
      {"the last built-in value of table 10", [](DataSet& ds) { ds.DSValues[10][5][9] = TDSValue::Text("new", *ds.Arena); },
       "table 10, row 5, value 9", "", "text \"new\""},
      {"a row more in a car table", [](DataSet& ds) { AppendRow(ds, 7, 4); }, "table 7, row count", "68", "69"},
      {"a row more in another table", [](DataSet& ds) { AppendRow(ds, 4, 2); }, "table 4, row count", "30", "31"},
      {"a value more in a row of another table",
       [](DataSet& ds) {
         ds.DSRows[5][2].ValueCount += 1;
         ds.DSValues[5][2].SetLength(ds.DSRows[5][2].ValueCount + 1);
       },
       "table 5, row 2, value count", "", ""},
      // rows 1 and 29 of table 8 are the game's, whole
      {"a value more in a shared row of table 8",
       [](DataSet& ds) {
         ds.DSRows[8][29].ValueCount += 1;
         ds.DSValues[8][29].SetLength(ds.DSRows[8][29].ValueCount + 1);
       },
       "table 8, row 29, value count", "10", "11"},
      {"a row label", [](DataSet& ds) { ds.DSRows[1][2].SetText(kRowLabel, "Rennen", *ds.Arena); },
       "table 1, row 2, label", "\"Race\"", "\"Rennen\""},
      {"a table label", [](DataSet& ds) { ds.DSTables[2].Label = "Strecken"; }, "table 2, label", "\"Tracks\"",
       "\"Strecken\""},
      {"a header byte", [](DataSet& ds) { ds.DSHeader[20] ^= 0x5A; }, "header byte 20", "", ""},
      {"a table more",
       [](DataSet& ds) {
         const std::int32_t t = ++ds.DSTableCount;
         ds.DSTables.SetLength(t + 1);
         ds.DSRows.SetLength(t + 1);
         ds.DSValues.SetLength(t + 1);
         ds.DSHeader[8] = static_cast<std::uint8_t>(t);
       },
       "table count", "12", "13"},
  };
  const Versions v = MakeVersions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The update under registered cars, and under none: the same first difference.
    for (const DataSet* base : {&v.original, &v.registered}) {
      DataSet updated = *base;
      c.update(updated);
      updated = AsRead(updated);
      const std::optional<BuiltInDifference> d = FirstBuiltInDifference(v.original, updated);
      ASSERT_TRUE(d.has_value());
      EXPECT_EQ(d->Where(), c.where);
      EXPECT_NE(d->first, d->second);
      if (!c.first.empty()) {
        EXPECT_EQ(d->first, c.first);
      }
      if (!c.second.empty()) {
        EXPECT_EQ(d->second, c.second);
      }
    }
  }
}

// Two differences: the one earlier in the file is named.
TEST(BuiltInPart, TheEarlierOfTwoDifferencesIsNamed) {
  const Versions v = MakeVersions();
  DataSet updated = v.registered;
  updated.DSValues[9][4][3] = TDSValue::Integer(1);
  updated.DSValues[7][60][2] = TDSValue::Integer(2);
  const std::optional<BuiltInDifference> d = FirstBuiltInDifference(v.original, AsRead(updated));
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->Where(), "table 7, row 60, value 2");
}

// A car-table row short of its built-in values is filled up with empty ones by registration,
// written as opaque values: the front end written then is the same game.
TEST(BuiltInPart, AValueARowLacksAmongItsBuiltInOnesIsAnEmptyOne) {
  TestGame game;
  game.AddCars(3);
  game.Tick({1, 2});
  game.ds.DSRows[6][5].ValueCount = 2;  // of 4
  const DataSet original = AsRead(game.ds);
  AddTracksToDS(game.ds, game.cars, game.store);
  EXPECT_EQ(FirstBuiltInDifference(original, AsRead(game.ds)), std::nullopt);

  // An integer where the row had none is a difference.
  game.ds.DSValues[6][5][3] = TDSValue::Integer(0);
  const std::optional<BuiltInDifference> d = FirstBuiltInDifference(original, AsRead(game.ds));
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->Where(), "table 6, row 5, value 3");
  EXPECT_EQ(d->first, "no value");
  EXPECT_EQ(d->second, "int 0");
}

TEST(BuiltInPart, RegisteredEntriesAreFoundInTheFirstRowHoldingThem) {
  const Versions v = MakeVersions();
  EXPECT_EQ(FirstRegisteredEntries(v.original), std::nullopt);
  const std::optional<RegisteredEntries> found = FirstRegisteredEntries(v.registered);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->table, 6);
  EXPECT_EQ(found->row, 1);
  EXPECT_EQ(found->values, 4 + 19);
  EXPECT_EQ(found->builtIn, 4);

  // Only the shared rows of table 8 hold more than B values: no car.
  DataSet shared = v.original;
  ASSERT_GT(shared.DSRows[8][29].ValueCount, 6);
  EXPECT_EQ(FirstRegisteredEntries(shared), std::nullopt);
  // One more value in the last car table.
  shared.DSRows[10][7].ValueCount = 10;
  shared.DSValues[10][7].SetLength(11);
  const std::optional<RegisteredEntries> last = FirstRegisteredEntries(shared);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->table, 10);
  EXPECT_EQ(last->row, 7);
}

}  // namespace
}  // namespace tarvik
