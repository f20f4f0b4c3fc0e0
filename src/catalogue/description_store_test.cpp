#include "catalogue/description_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
// Counts heap allocations while a test asks for it, to show what the store costs.
bool g_counting = false;
long g_allocations = 0;
std::size_t g_bytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations, g_bytes += size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tarvik {
namespace {

class AllocationCount {
 public:
  AllocationCount() {
    g_allocations = 0;
    g_bytes = 0;
    g_counting = true;
  }
  ~AllocationCount() { g_counting = false; }
  long Count() const { return g_allocations; }
  std::size_t Bytes() const { return g_bytes; }
};

TEST(DescriptionStoreTest, IsAllocatedOnceAndEmptySlotsCostNoHeap) {
  long atConstruction;
  {
    AllocationCount count;
    DescriptionStore store;
    atConstruction = count.Count();
  }
  // a handful of flat arrays, not one allocation per car, table or row
  EXPECT_LE(atConstruction, 6);

  DescriptionStore store;
  AllocationCount count;
  store.AllocateRow(17, 2, 300, 3);
  const long first = count.Count();
  EXPECT_LE(first, 3);  // room for the first 64 cars, the arena's first block and its list of blocks
  for (std::int32_t r = 1; r <= 100; ++r) store.AllocateRow(18, 1, r, 20);
  EXPECT_EQ(count.Count(), first);  // later rows share that block: no allocation per row
}

// The store grows with the cars read into it, and holds only the rows read: 1024 cars of
// three rows each take a few hundred kilobytes, not the 25 MB that slots for every car,
// table and row would.
TEST(DescriptionStoreTest, GrowsWithTheCarsAndKeepsOnlyTheRowsRead) {
  DescriptionStore store;
  AllocationCount count;
  for (std::int32_t car = 1; car <= 1024; ++car) {
    store.AutoTableCount(car) = 1;
    store.AutoRowCount(car, 1) = 3;
    for (std::int32_t r = 1; r <= 3; ++r) store.AllocateRow(car, 1, r, 2);
  }
  EXPECT_LT(count.Bytes(), std::size_t{1} << 20);
  EXPECT_EQ(store.AutoValueCount(1024, 1, 3), 2);
  EXPECT_EQ(store.AutoValueCount(300, 1, 2), 2);
  EXPECT_FALSE(store.HasValueList(1024, 2, 1));
}

TEST(DescriptionStoreTest, StartsEmptyEverywhere) {
  DescriptionStore store;
  for (std::int32_t car : {1, 256, 1024}) {
    EXPECT_EQ(store.AutoTableCount(car), 0);
    for (std::int32_t t : {1, 3}) {
      EXPECT_EQ(store.AutoRowCount(car, t), 0);
      for (std::int32_t r : {1, 512}) {
        EXPECT_EQ(store.AutoValueCount(car, t, r), 0);
        EXPECT_FALSE(store.HasValueList(car, t, r));
        // an unread slot has an empty list: not even entry 0
        EXPECT_THROW(store.AutoValue(car, t, r, 0), RangeError);
      }
    }
  }
}

TEST(DescriptionStoreTest, EveryAccessOutsideTheCapacityIsTheRangeError) {
  DescriptionStore store;
  const DescriptionStore& view = store;
  struct Slot {
    std::int32_t car, t, r;
  };
  for (Slot s : {Slot{0, 1, 1}, Slot{1025, 1, 1}, Slot{1, 0, 1}, Slot{1, 4, 1}, Slot{1, 1, 0}, Slot{1, 1, 513},
                 Slot{-1, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "car " << s.car << ", table " << s.t << ", row " << s.r);
    EXPECT_THROW(store.AllocateRow(s.car, s.t, s.r, 1), RangeError);
    EXPECT_THROW(view.AutoValueCount(s.car, s.t, s.r), RangeError);
    EXPECT_THROW(store.AutoValue(s.car, s.t, s.r, 0), RangeError);
  }
  EXPECT_THROW(store.AutoTableCount(0), RangeError);
  EXPECT_THROW(store.AutoTableCount(1025), RangeError);
  EXPECT_THROW(view.AutoTableCount(1025), RangeError);
  EXPECT_THROW(store.AutoRowCount(1025, 1), RangeError);
  EXPECT_THROW(store.AutoRowCount(1, 4), RangeError);
  EXPECT_THROW(view.AutoRowCount(1, 4), RangeError);
  EXPECT_THROW(store.AllocateRow(1, 1, 1, -1), RangeError);
}

TEST(DescriptionStoreTest, ARowGetsItsCountPlusOneEmptyValues) {
  DescriptionStore store;
  store.AllocateRow(256, 3, 512, 2);
  EXPECT_EQ(store.AutoValueCount(256, 3, 512), 2);
  EXPECT_TRUE(store.HasValueList(256, 3, 512));
  for (std::int32_t v = 0; v <= 2; ++v) EXPECT_EQ(store.AutoValue(256, 3, 512, v), TDSValue{});
  EXPECT_THROW(store.AutoValue(256, 3, 512, 3), RangeError);
  EXPECT_THROW(store.AutoValue(256, 3, 512, -1), RangeError);

  store.AutoValue(256, 3, 512, 2) = TDSValue::Integer(9);
  EXPECT_EQ(store.AutoValue(256, 3, 512, 2).IntValue(), 9);
  // the neighbouring slots are not touched
  EXPECT_FALSE(store.HasValueList(256, 3, 511));
  EXPECT_FALSE(store.HasValueList(255, 3, 512));

  store.AllocateRow(1, 1, 1, 0);  // a row without values still has entry 0
  EXPECT_EQ(store.AutoValueCount(1, 1, 1), 0);
  EXPECT_EQ(store.AutoValue(1, 1, 1, 0), TDSValue{});
  EXPECT_THROW(store.AutoValue(1, 1, 1, 1), RangeError);

  // Read again (the next start-up's scan): a fresh list of the new length replaces the old.
  store.AllocateRow(256, 3, 512, 4);
  EXPECT_EQ(store.AutoValueCount(256, 3, 512), 4);
  EXPECT_EQ(store.AutoValue(256, 3, 512, 2), TDSValue{});
  EXPECT_EQ(store.AutoValue(256, 3, 512, 4), TDSValue{});
}

TEST(DescriptionStoreTest, RowsReadPastTheTablesCountKeepTheRowsBefore) {
  // The slots are sized from the table's row count; rows past it (or read with no count
  // set) still get their own slots, and the rows already read keep their values.
  DescriptionStore store;
  store.AutoRowCount(5, 2) = 2;
  for (std::int32_t r = 1; r <= 2; ++r) {
    store.AllocateRow(5, 2, r, 1);
    store.AutoValue(5, 2, r, 1) = TDSValue::Integer(r);
  }
  for (std::int32_t r = 3; r <= 512; ++r) {
    store.AllocateRow(5, 2, r, 1);
    store.AutoValue(5, 2, r, 1) = TDSValue::Integer(r);
  }
  for (std::int32_t r = 1; r <= 512; ++r) {
    ASSERT_EQ(store.AutoValueCount(5, 2, r), 1) << "row " << r;
    ASSERT_EQ(store.AutoValue(5, 2, r, 1).IntValue(), r) << "row " << r;
  }
  EXPECT_EQ(store.AutoRowCount(5, 2), 2);  // the count is the file's, not the slots'
  EXPECT_THROW(store.AllocateRow(5, 2, 513, 1), RangeError);

  // A row far down an unread table, then one before it: both kept, the rows between empty.
  store.AllocateRow(6, 1, 400, 2);
  store.AutoValue(6, 1, 400, 2) = TDSValue::Integer(400);
  store.AllocateRow(6, 1, 7, 0);
  EXPECT_EQ(store.AutoValue(6, 1, 400, 2).IntValue(), 400);
  EXPECT_TRUE(store.HasValueList(6, 1, 7));
  EXPECT_FALSE(store.HasValueList(6, 1, 8));
  EXPECT_EQ(store.AutoValueCount(6, 1, 8), 0);
  EXPECT_THROW(store.AutoValue(6, 1, 8, 0), RangeError);
  EXPECT_FALSE(store.HasValueList(6, 1, 512));
  EXPECT_FALSE(store.HasValueList(6, 2, 1));
}

}  // namespace
}  // namespace tarvik
