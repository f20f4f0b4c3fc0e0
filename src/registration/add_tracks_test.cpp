#include "registration/add_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <set>

#include "dataset/reader.h"
#include "dataset/writer.h"
#include "registration/registration_rules.h"
#include "registration/test_game.h"

namespace tarvik {
namespace {

using demo::CarFloat;
using demo::CarInt;
using demo::CarText;
using testing::TestGame;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct Layout {
  std::int32_t table, rows, builtIn, perCar;
};
constexpr Layout kLayouts[] = {{6, 50, 4, 1}, {7, 68, 4, 1}, {8, 51, 6, 1}, {9, 13, 56, 1}, {10, 7, 9, 2}};

bool Shared(std::int32_t t, std::int32_t r) { return t == 8 && (r == 1 || r == 29); }

// Cars 3, 5 and 9 ticked: k = 1, 2, 3. Each gets its entries at the right positions with
// the right identities, and rows 12 to 15 of its table 6 entry lead to entries that hold
// its own values.
TEST(AddTracksToDSTest, TickedCarsGetEntriesIdentitiesAndPointers) {
  TestGame g;
  g.AddCars(10);
  g.Tick({3, 5, 9});
  AddTracksToDS(g.ds, g.cars, g.store);

  const DataSet fresh = demo::MakeFrontEnd();
  for (const Layout& l : kLayouts) {
    for (std::int32_t r = 1; r <= l.rows; ++r) {
      if (Shared(l.table, r)) continue;
      ASSERT_EQ(g.Count(l.table, r), l.builtIn + 3 * l.perCar) << "table " << l.table << " row " << r;
      for (std::int32_t v = 1; v <= l.builtIn; ++v) {
        EXPECT_EQ(g.At(l.table, r, v), fresh.DSValues[l.table][r][v]) << "built-in value " << v;
      }
    }
  }

  const std::int32_t ticked[] = {3, 5, 9};
  for (std::int32_t k = 1; k <= 3; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    const std::int32_t car = ticked[k - 1];
    const std::int32_t e6 = 4 + k;
    EXPECT_EQ(g.At(6, 2, e6).IntValue(), 3 + k);
    EXPECT_EQ(g.At(6, 3, e6).IntValue(), 3 + k);
    EXPECT_EQ(g.At(6, 4, e6).StrValue(), CarText(car, 2, 4, 2));
    EXPECT_EQ(g.At(7, 2, 4 + k).IntValue(), 3 + k);
    EXPECT_EQ(g.At(7, 3, 4 + k).StrValue(), CarText(car, 1, 3, 2));

    const std::int32_t to8 = g.At(6, 12, e6).IntValue();
    const std::int32_t to9 = g.At(6, 13, e6).IntValue();
    const std::int32_t to10Lower = g.At(6, 14, e6).IntValue();
    const std::int32_t to10Upper = g.At(6, 15, e6).IntValue();
    EXPECT_EQ(to8, 5 + k);
    EXPECT_EQ(to9, 55 + k);
    EXPECT_EQ(to10Lower, 7 + 2 * k);
    EXPECT_EQ(to10Upper, 8 + 2 * k);
    // an identity is the entry's position minus 1
    EXPECT_EQ(g.At(8, 2, to8 + 1).IntValue(), to8);
    EXPECT_EQ(g.At(8, 3, to8 + 1).IntValue(), CarInt(car, 2, 50, 2));
    EXPECT_EQ(g.At(9, 2, to9 + 1).IntValue(), to9);
    EXPECT_EQ(g.At(9, 3, to9 + 1).IntValue(), CarInt(car, 2, 85, 2));
    EXPECT_EQ(g.At(10, 2, to10Lower + 1).IntValue(), to10Lower);
    EXPECT_EQ(Bits(g.At(10, 3, to10Lower + 1).FloatValue()), Bits(CarFloat(car, 2, 97, 2)));
    EXPECT_EQ(g.At(10, 2, to10Upper + 1).IntValue(), to10Upper);
    EXPECT_EQ(Bits(g.At(10, 3, to10Upper + 1).FloatValue()), Bits(CarFloat(car, 2, 94, 2)));
  }
  EXPECT_EQ(RegisteredCars(g.cars), (std::vector<std::int32_t>{3, 5, 9}));
}

// Unticking car 3 and applying again: cars 5 and 9 move up to entries 5 and 6, exactly as
// if only they had ever been ticked.
TEST(AddTracksToDSTest, UntickingAndApplyingAgainMovesTheLaterCarsUp) {
  TestGame g;
  g.AddCars(10);
  g.Tick({3, 5, 9});
  AddTracksToDS(g.ds, g.cars, g.store);
  g.cars.AddonCars[3].Selected = false;
  AddTracksToDS(g.ds, g.cars, g.store);

  TestGame only;
  only.AddCars(10);
  only.Tick({5, 9});
  AddTracksToDS(only.ds, only.cars, only.store);

  EXPECT_EQ(g.Count(6, 1), 6);
  EXPECT_EQ(g.At(6, 4, 5).StrValue(), CarText(5, 2, 4, 2));
  EXPECT_EQ(g.At(6, 4, 6).StrValue(), CarText(9, 2, 4, 2));
  EXPECT_EQ(g.At(10, 3, 11).FloatValue(), CarFloat(5, 2, 94, 2));
  EXPECT_EQ(SerializeDS(g.ds), SerializeDS(only.ds));
}

// Every car of the list ticked: the cars at positions 16 and 42 get no entries and no
// registration number; the cars after them move up.
TEST(AddTracksToDSTest, CarsAtPositions16And42AreNeverRegistered) {
  for (std::int32_t count : {20, 45}) {
    SCOPED_TRACE(std::to_string(count) + " cars");
    TestGame g;
    g.AddCars(count);
    g.TickAll();
    AddTracksToDS(g.ds, g.cars, g.store);

    std::vector<std::int32_t> expected;
    for (std::int32_t car = 1; car <= count; ++car) {
      if (car != 16 && car != 42) expected.push_back(car);
    }
    const auto registered = static_cast<std::int32_t>(expected.size());
    EXPECT_EQ(registered, count == 20 ? 19 : 43);
    EXPECT_EQ(RegisteredCars(g.cars), expected);
    EXPECT_EQ(g.Count(6, 4), 4 + registered);
    EXPECT_EQ(g.Count(9, 7), 56 + registered);
    EXPECT_EQ(g.Count(10, 3), 9 + 2 * registered);
    for (std::int32_t k = 1; k <= registered; ++k) {
      EXPECT_EQ(g.At(6, 4, 4 + k).StrValue(), CarText(expected[k - 1], 2, 4, 2)) << "k = " << k;
      EXPECT_EQ(g.At(8, 3, 6 + k).IntValue(), CarInt(expected[k - 1], 2, 50, 2)) << "k = " << k;
    }
    EXPECT_EQ(g.At(6, 4, 4 + 16).StrValue(), CarText(17, 2, 4, 2));  // car 17 is k = 16
  }
}

// Row 47 takes car row 107 when the car has it and it holds a text, "kein" otherwise;
// rows 45 and 48 both take car row 105.
TEST(AddTracksToDSTest, Row47TakesCarRow107OrKein) {
  struct Case {
    const char* name;
    demo::CarOptions options;
    bool oneValueIn107;
    bool expectKein;
  } cases[] = {
      {"107 rows with a text", {107, false}, false, false},
      {"106 rows", {106, false}, false, true},
      {"row 107 empty", {107, true}, false, true},
      {"row 107 with one value", {107, false}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet car = demo::MakeCarDescription(1, c.options);
    if (c.oneValueIn107) car.DSRows[2][107].ValueCount = 1;
    TestGame g;
    g.AddCar(car);
    g.Tick({1});
    AddTracksToDS(g.ds, g.cars, g.store);
    EXPECT_EQ(g.At(6, 47, 5).StrValue(), c.expectKein ? std::string("kein") : CarText(1, 2, 107, 2));
    EXPECT_EQ(g.At(6, 45, 5).StrValue(), CarText(1, 2, 105, 2));
    EXPECT_EQ(g.At(6, 48, 5).StrValue(), CarText(1, 2, 105, 2));
  }
}

// A row that held more than B values loses the ones after B (earlier registrations); one
// that held fewer is filled up with empty values, which the writer writes as kind 4.
TEST(AddTracksToDSTest, RowsThatHeldMoreOrFewerThanBuiltInValues) {
  TestGame g;
  g.AddCars(1);
  g.Tick({1});
  // table 9 row 4: 60 values, the last four marked
  g.ds.DSRows[9][4].ValueCount = 60;
  g.ds.DSValues[9][4].SetLength(61);
  for (std::int32_t v = 57; v <= 60; ++v) {
    TDSValue& marked = g.ds.DSValues[9][4][v];
    marked = TDSValue::Integer(777);
  }
  // table 6 row 16 (no rule writes it) with 2 values, row 5 (a constant) with 1
  g.ds.DSRows[6][16].ValueCount = 2;
  g.ds.DSValues[6][16].SetLength(3);
  g.ds.DSRows[6][5].ValueCount = 1;
  g.ds.DSValues[6][5].SetLength(2);

  AddTracksToDS(g.ds, g.cars, g.store);

  EXPECT_EQ(g.Count(9, 4), 57);
  EXPECT_EQ(g.At(9, 4, 57).Kind(), vkFloat);
  EXPECT_EQ(g.At(9, 4, 57).FloatValue(), CarFloat(1, 2, 86, 2));
  for (std::int32_t v = 1; v <= 57; ++v) EXPECT_NE(g.At(9, 4, v).IntValue(), 777) << v;

  EXPECT_EQ(g.Count(6, 16), 5);
  for (std::int32_t v = 3; v <= 5; ++v) EXPECT_EQ(g.At(6, 16, v), TDSValue{}) << v;
  EXPECT_EQ(g.Count(6, 5), 5);
  EXPECT_EQ(g.At(6, 5, 5).Kind(), vkNone);  // the empty template's kind, whatever is written
  EXPECT_EQ(g.At(6, 5, 5).IntValue(), 0);   // a kind-0 value keeps no number

  DataSet back;
  ASSERT_FALSE(ParseDS(SerializeDS(g.ds), back, "FrontEnd.ds").stopped);
  for (std::int32_t v = 2; v <= 5; ++v) EXPECT_EQ(back.DSValues[6][5][v].Kind(), vkOpaque) << v;
  EXPECT_EQ(back.DSValues[6][5][1].Kind(), vkInteger);
}

// Nothing ticked, or no cars at all: every car table goes back to the game's own entries,
// so a front end that held registered cars loses them all.
TEST(AddTracksToDSTest, NothingTickedCutsBackToTheBuiltInEntries) {
  TestGame g;
  g.AddCars(5);
  g.TickAll();
  AddTracksToDS(g.ds, g.cars, g.store);
  ASSERT_EQ(g.Count(6, 1), 9);

  DataSet registered = g.ds;
  for (std::int32_t car = 1; car <= 5; ++car) g.cars.AddonCars[car].Selected = false;
  AddTracksToDS(g.ds, g.cars, g.store);
  EXPECT_EQ(SerializeDS(g.ds), SerializeDS(demo::MakeFrontEnd()));

  TestGame empty;
  empty.ds = registered;
  AddTracksToDS(empty.ds, empty.cars, empty.store);
  EXPECT_EQ(SerializeDS(empty.ds), SerializeDS(demo::MakeFrontEnd()));
}

// The same ticks give the same bytes: twice in one run, and again after the written file
// is read back at the next start.
TEST(AddTracksToDSTest, TwoRunsGiveIdenticalBytes) {
  TestGame g;
  g.AddCars(12);
  g.Tick({1, 4, 7, 10, 12});
  AddTracksToDS(g.ds, g.cars, g.store);
  const std::vector<std::uint8_t> first = SerializeDS(g.ds);
  AddTracksToDS(g.ds, g.cars, g.store);
  EXPECT_EQ(SerializeDS(g.ds), first);

  ASSERT_FALSE(ParseDS(first, g.ds, "FrontEnd.ds").stopped);
  AddTracksToDS(g.ds, g.cars, g.store);
  EXPECT_EQ(SerializeDS(g.ds), first);
}

TEST(AddTracksToDSTest, SharedRowsOfTable8StayAsLoaded) {
  TestGame g;
  g.AddCars(6);
  const DataSet before = g.ds;
  g.TickAll();
  AddTracksToDS(g.ds, g.cars, g.store);
  for (std::int32_t r : {1, 29}) {
    EXPECT_EQ(g.ds.DSRows[8][r], before.DSRows[8][r]) << r;
    EXPECT_EQ(g.ds.DSValues[8][r], before.DSValues[8][r]) << r;
  }
  EXPECT_EQ(g.Count(8, 1), demo::kTable8Row1Values);
  EXPECT_EQ(g.Count(8, 29), demo::kTable8Row29Values);
}

// Constant rows hold their constant whatever the car says, rows no rule names keep the
// last built-in value, and every value keeps the kind it was copied with.
TEST(AddTracksToDSTest, ConstantAndUntouchedRows) {
  TestGame g;
  g.AddCars(3);
  g.Tick({2});
  const DataSet before = g.ds;
  AddTracksToDS(g.ds, g.cars, g.store);

  struct Constant {
    std::int32_t table;
    std::vector<std::int32_t> rows;
    std::function<bool(const TDSValue&)> holds;
  } constants[] = {
      {6, {1}, [](const TDSValue& v) { return v.StrValue() == "AddOn car"; }},
      {6, {5}, [](const TDSValue& v) { return v.IntValue() == 2500; }},
      {6, {6}, [](const TDSValue& v) { return v.IntValue() == 1; }},
      {6, {7}, [](const TDSValue& v) { return v.IntValue() == 0; }},
      {6, {8}, [](const TDSValue& v) { return v.IntValue() == 9; }},
      {7, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 62, 66}, [](const TDSValue& v) { return v.IntValue() == 0; }},
      {7, {61, 63, 64}, [](const TDSValue& v) { return v.StrValue().empty(); }},
      {8, {26, 27, 42, 43, 44, 45, 46, 47, 48, 49}, [](const TDSValue& v) { return Bits(v.FloatValue()) == 0; }},
  };
  const std::int32_t position[] = {0, 0, 0, 0, 0, 0, 5, 5, 7, 57, 0};
  for (const Constant& c : constants) {
    for (std::int32_t r : c.rows) {
      const TDSValue& entry = g.At(c.table, r, position[c.table]);
      const TDSValue& templ = before.DSValues[c.table][r][before.DSRows[c.table][r].ValueCount];
      EXPECT_FALSE(c.holds(templ)) << "table " << c.table << " row " << r << ": the template already holds it";
      EXPECT_TRUE(c.holds(entry)) << "table " << c.table << " row " << r;
      EXPECT_EQ(entry.Kind(), templ.Kind()) << "table " << c.table << " row " << r;
    }
  }

  struct Untouched {
    std::int32_t table;
    std::vector<std::int32_t> rows;
  } untouched[] = {{6, {16, 42, 49, 50}}, {7, {1, 67, 68}}, {8, {50, 51}}, {9, {1, 12, 13}}, {10, {1, 6, 7}}};
  for (const Untouched& u : untouched) {
    for (std::int32_t r : u.rows) {
      const std::int32_t b = before.DSRows[u.table][r].ValueCount;
      for (std::int32_t v = b + 1; v <= g.Count(u.table, r); ++v) {
        EXPECT_EQ(g.At(u.table, r, v), before.DSValues[u.table][r][b]) << "table " << u.table << " row " << r;
      }
    }
  }
}

// Floats go from the car file to the front end bit for bit: NaN payloads, -0.0,
// denormals and infinities included.
TEST(AddTracksToDSTest, FloatsAreCopiedBitForBit) {
  DataSet car = demo::MakeCarDescription(1);
  struct Case {
    std::int32_t carTable, carRow;
    std::uint32_t bits;
    std::int32_t table, row, position;
  } cases[] = {
      {2, 94, 0x7F800001u, 10, 3, 11},  // signalling NaN
      {2, 95, 0x80000000u, 10, 4, 11},  // -0.0
      {2, 96, 0x00000001u, 10, 5, 11},  // the smallest denormal
      {1, 6, 0x7FC12345u, 7, 4, 5},     // quiet NaN with a payload
      {2, 51, 0xFF800000u, 8, 4, 7},    // -infinity
  };
  for (const Case& c : cases) car.DSValues[c.carTable][c.carRow][2].SetFloatValue(std::bit_cast<float>(c.bits));
  TestGame g;
  g.AddCar(car);
  g.Tick({1});
  AddTracksToDS(g.ds, g.cars, g.store);
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(g.At(c.table, c.row, c.position).FloatValue()), c.bits) << std::hex << c.bits;
  }
  const std::vector<std::uint8_t> bytes = SerializeDS(g.ds);
  const std::uint8_t snan[] = {2, 0x01, 0x00, 0x80, 0x7F};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(snan), std::end(snan)), bytes.end());
}

// Table 10 takes two entries per car, written crossed: the entry at 9 + 2k takes car rows
// 94 to 96, the one before it rows 97 to 99.
TEST(AddTracksToDSTest, Table10EntriesAreWrittenCrossed) {
  TestGame g;
  g.AddCars(2);
  g.TickAll();
  AddTracksToDS(g.ds, g.cars, g.store);
  EXPECT_EQ(g.Count(10, 2), 13);
  struct Entry {
    std::int32_t position, identity, car, firstCarRow;
  } entries[] = {{11, 10, 1, 94}, {10, 9, 1, 97}, {13, 12, 2, 94}, {12, 11, 2, 97}};
  for (const Entry& e : entries) {
    EXPECT_EQ(g.At(10, 2, e.position).IntValue(), e.identity) << e.position;
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(g.At(10, 3 + i, e.position).FloatValue(), CarFloat(e.car, 2, e.firstCarRow + i, 2)) << e.position;
    }
  }
  EXPECT_EQ(g.At(6, 14, 5).IntValue(), 9);
  EXPECT_EQ(g.At(6, 15, 5).IntValue(), 10);
  EXPECT_EQ(g.At(6, 14, 6).IntValue(), 11);
  EXPECT_EQ(g.At(6, 15, 6).IntValue(), 12);
}

// A car value the description lacks (the row is missing, or holds one value) leaves the
// template value; everything else of the entry is still written.
TEST(AddTracksToDSTest, MissingCarValuesLeaveTheTemplate) {
  DataSet car = demo::MakeCarDescription(1);
  car.DSTables[1].RowCount = 70;  // no rows 71 on: 75, 76 and 81 are missing
  car.DSTables[2].RowCount = 90;  // no rows 91 on
  car.DSRows[2][50].ValueCount = 1;
  TestGame g;
  g.AddCar(car);
  g.Tick({1});
  const DataSet before = g.ds;
  AddTracksToDS(g.ds, g.cars, g.store);

  auto templ = [&](std::int32_t t, std::int32_t r) { return before.DSValues[t][r][before.DSRows[t][r].ValueCount]; };
  EXPECT_EQ(g.At(8, 3, 7), templ(8, 3));    // car row 50 has one value
  EXPECT_EQ(g.At(8, 41, 7), templ(8, 41));  // car row 100
  EXPECT_EQ(g.At(10, 3, 11), templ(10, 3));  // car row 94
  EXPECT_EQ(g.At(6, 45, 5), templ(6, 45));  // car row 105
  EXPECT_EQ(g.At(6, 47, 5).StrValue(), "kein");
  EXPECT_EQ(g.At(7, 59, 5), templ(7, 59));  // car row 75 of table 1
  EXPECT_EQ(g.At(7, 65, 5), templ(7, 65));  // car row 81 of table 1
  EXPECT_EQ(g.At(9, 11, 57), templ(9, 11));  // car row 93
  EXPECT_EQ(g.At(7, 58, 5), templ(7, 58));  // car row 73 of table 1
  // what the car has still arrives, and the identities are written
  EXPECT_EQ(g.At(8, 4, 7).FloatValue(), CarFloat(1, 2, 51, 2));
  EXPECT_EQ(g.At(9, 8, 57).FloatValue(), CarFloat(1, 2, 90, 2));
  EXPECT_EQ(g.At(7, 55, 5).FloatValue(), CarFloat(1, 1, 70, 2));
  EXPECT_EQ(g.At(9, 2, 57).IntValue(), 56);
  EXPECT_EQ(g.At(10, 2, 11).IntValue(), 10);

  // a car whose file has table 1 only
  DataSet oneTable = demo::MakeCarDescription(1);
  oneTable.DSHeader[8] = 1;
  oneTable.DSTableCount = 1;
  TestGame h;
  h.AddCar(oneTable);
  h.Tick({1});
  AddTracksToDS(h.ds, h.cars, h.store);
  EXPECT_EQ(h.At(6, 4, 5), templ(6, 4));
  EXPECT_EQ(h.At(7, 3, 5).StrValue(), CarText(1, 1, 3, 2));
}

// Only value 2 of the rows the front end takes counts: changing any other row of the
// car's tables 1 and 2, or any other value, changes nothing in the written file, and
// changing value 2 of a row that is taken always does.
TEST(AddTracksToDSTest, OnlyTheRowsTakenMatter) {
  std::set<std::int32_t> taken[3];
  auto add = [](std::set<std::int32_t>& s, std::int32_t first, std::int32_t last) {
    for (std::int32_t r = first; r <= last; ++r) s.insert(r);
  };
  // table 1: the car's physics, into table 7
  for (auto [a, b] : {std::pair{3, 3}, {6, 12}, {16, 21}, {26, 28}, {44, 50}, {54, 73}, {75, 76}, {81, 81}}) {
    add(taken[1], a, b);
  }
  // table 2: into table 6, then tables 8, 9 and 10
  for (auto [a, b] : {std::pair{4, 4}, {9, 11}, {17, 30}, {33, 33}, {37, 46}, {48, 49}, {105, 107}, {50, 72},
                      {75, 75}, {77, 82}, {84, 104}}) {
    add(taken[2], a, b);
  }

  TestGame g;
  g.AddCars(2);
  g.TickAll();
  AddTracksToDS(g.ds, g.cars, g.store);
  const std::vector<std::uint8_t> baseline = SerializeDS(g.ds);

  for (std::int32_t t = 1; t <= 2; ++t) {
    for (std::int32_t r = 1; r <= g.store.AutoRowCount(1, t); ++r) {
      for (std::int32_t v = 1; v <= g.store.AutoValueCount(1, t, r); ++v) {
        TDSValue& value = g.store.AutoValue(1, t, r, v);
        const TDSValue saved = value;
        // each change reaches the value's own field, whatever its kind
        value.SetIntValue(value.IntValue() + 1);
        value.SetFloatValue(std::bit_cast<float>(Bits(value.FloatValue()) ^ 1u));
        value.SetStrValue(std::string(value.StrValue()) + "x", g.store.Arena());
        AddTracksToDS(g.ds, g.cars, g.store);
        const bool changed = SerializeDS(g.ds) != baseline;
        EXPECT_EQ(changed, v == 2 && taken[t].count(r) > 0) << "car table " << t << " row " << r << " value " << v;
        value = saved;
      }
    }
  }
}

// The demo game is what the tool is tried and timed on: every field a rule writes must
// be the field of the value's kind there, in the front end and in the car files alike,
// or the written value would not reach the file.
TEST(AddTracksToDSTest, DemoKindsMatchTheFieldsTheRulesWrite) {
  const DataSet frontEnd = demo::MakeFrontEnd();
  const DataSet car = demo::MakeCarDescription(1);
  auto kindOf = [](Field f) { return f == Field::Int ? vkInteger : f == Field::Float ? vkFloat : vkString; };
  for (const EntryRules& entry : kEntryRules) {
    for (const Rule& rule : entry.rules) {
      for (std::int32_t r = rule.first; r <= rule.last; ++r) {
        EXPECT_EQ(frontEnd.DSValues[entry.table][r][1].Kind(), kindOf(rule.field)) << "table " << entry.table << " row " << r;
        if (rule.source == Source::CarRow || rule.source == Source::TextOrKein) {
          const std::int32_t carRow = rule.arg + (r - rule.first);
          EXPECT_EQ(car.DSValues[entry.carTable][carRow][2].Kind(), kindOf(rule.field))
              << "car table " << entry.carTable << " row " << carRow;
        }
      }
    }
  }
}

TEST(AddTracksToDSTest, RulesReachTheRowsTheGameHas) {
  EXPECT_EQ(RowsNeeded(6), 48);
  EXPECT_EQ(RowsNeeded(7), 66);
  EXPECT_EQ(RowsNeeded(8), 49);
  EXPECT_EQ(RowsNeeded(9), 11);
  EXPECT_EQ(RowsNeeded(10), 5);
  EXPECT_EQ(FrontEndShortfall(demo::MakeFrontEnd()), "");
}

// A front end too small for the rules: the range error, and a message that says why.
TEST(AddTracksToDSTest, TooSmallFrontEndIsARangeError) {
  struct Case {
    const char* name;
    std::function<void(DataSet&)> shrink;
    const char* why;
  } cases[] = {
      {"9 tables", [](DataSet& ds) { ds.DSTableCount = 9; }, "the file has 9 tables; the cars need tables 6 to 10"},
      {"table 6", [](DataSet& ds) { ds.DSTables[6].RowCount = 47; }, "table 6 has 47 rows; the cars need 48"},
      {"table 7", [](DataSet& ds) { ds.DSTables[7].RowCount = 65; }, "table 7 has 65 rows; the cars need 66"},
      {"table 8", [](DataSet& ds) { ds.DSTables[8].RowCount = 48; }, "table 8 has 48 rows; the cars need 49"},
      {"table 9", [](DataSet& ds) { ds.DSTables[9].RowCount = 10; }, "table 9 has 10 rows; the cars need 11"},
      {"table 10", [](DataSet& ds) { ds.DSTables[10].RowCount = 4; }, "table 10 has 4 rows; the cars need 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.AddCars(1);
    g.Tick({1});
    c.shrink(g.ds);
    EXPECT_THROW(AddTracksToDS(g.ds, g.cars, g.store), RangeError);
    EXPECT_EQ(FrontEndShortfall(g.ds), c.why);
  }
}

// 300 cars, all ticked: a car past 256 registers like any other. Positions 16 and 42 are
// passed over, so car c > 42 is k = c - 2, and the written file reads back with the same
// counts. The numbers are worked out by hand: car 257 is k 255, car 300 is k 298.
TEST(AddTracksToDSTest, CarsPast256RegisterLikeAnyOther) {
  TestGame g;
  g.AddCars(300);
  g.TickAll();
  AddTracksToDS(g.ds, g.cars, g.store);
  EXPECT_EQ(RegisteredCars(g.cars).size(), 298u);
  DataSet back;
  ASSERT_FALSE(ParseDS(SerializeDS(g.ds), back, "FrontEnd.ds").stopped);
  struct Entry {
    std::int32_t car, e6, to8, to9, lower, upper;
  };
  // e6 = 4 + k (table 6 and 7), to8 = 5 + k, to9 = 55 + k, table 10: 7 + 2k and 8 + 2k
  for (const Entry e : {Entry{257, 259, 260, 310, 517, 518}, Entry{300, 302, 303, 353, 603, 604}}) {
    SCOPED_TRACE("car " + std::to_string(e.car));
    for (const DataSet* ds : {&g.ds, &back}) {
      const auto at = [&](std::int32_t t, std::int32_t r, std::int32_t v) -> const TDSValue& { return ds->DSValues[t][r][v]; };
      EXPECT_EQ(at(6, 2, e.e6).IntValue(), e.e6 - 1);
      EXPECT_EQ(at(6, 4, e.e6).StrValue(), CarText(e.car, 2, 4, 2));
      EXPECT_EQ(at(7, 3, e.e6).StrValue(), CarText(e.car, 1, 3, 2));
      EXPECT_EQ(at(6, 12, e.e6).IntValue(), e.to8);
      EXPECT_EQ(at(6, 13, e.e6).IntValue(), e.to9);
      EXPECT_EQ(at(6, 14, e.e6).IntValue(), e.lower);
      EXPECT_EQ(at(6, 15, e.e6).IntValue(), e.upper);
      EXPECT_EQ(at(8, 3, e.to8 + 1).IntValue(), CarInt(e.car, 2, 50, 2));
      EXPECT_EQ(at(9, 3, e.to9 + 1).IntValue(), CarInt(e.car, 2, 85, 2));
      EXPECT_EQ(Bits(at(10, 3, e.lower + 1).FloatValue()), Bits(CarFloat(e.car, 2, 97, 2)));
      EXPECT_EQ(Bits(at(10, 3, e.upper + 1).FloatValue()), Bits(CarFloat(e.car, 2, 94, 2)));
    }
  }
  for (const DataSet* ds : {&g.ds, &back}) {
    EXPECT_EQ(ds->DSRows[6][4].ValueCount, 4 + 298);
    EXPECT_EQ(ds->DSRows[9][7].ValueCount, 56 + 298);
    EXPECT_EQ(ds->DSRows[10][3].ValueCount, 9 + 2 * 298);
  }
}

}  // namespace
}  // namespace tarvik
