/*
 * Exercises a growable table of fixed-size records with positions counted from 1, reading results
 * from the global flags OpOk and RecordLive as well as from the table's own fields. Each test
 * first calls InitRecordTable, which sets capacity and item size, then puts, inserts, deletes or
 * grows and checks the flag right after the call it belongs to. The fixture releases its own
 * table, while tables made inside a test are released there.
 */
#include "browse/rectable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tables of 8-byte items holding short texts; the grow step is put back to 20
// around every test, since it is shared by all tables.
class RecordTableTest : public ::testing::Test {
 protected:
  void SetUp() override { RecordTableGrowStep = 20; }
  // Also runs after tests that released t_ themselves or whose init failed, so a release must cope
  // with an empty table.
  void TearDown() override {
    ReleaseRecordTable(t_);
    RecordTableGrowStep = 20;
  }

  // Pads the text with zero bytes to a full item. The copy is not bounded, so s may have at most 8
  // characters.
  static std::string Item(const char* s) {
    std::string b(8, '\0');
    std::memcpy(b.data(), s, std::strlen(s));
    return b;
  }
  void Put(std::int16_t n, const char* s) { PutTableRecord(t_, n, Item(s).data()); }
  void Insert(std::int16_t n, const char* s) { InsertTableRecord(t_, n, Item(s).data()); }
  // The buffer starts as eight 'x', so a get that fails shows up as "xxxxxxxx" and not as an empty
  // text. Returning c_str() cuts the zero padding off.
  std::string Get(std::int16_t n) {
    std::string b(8, 'x');
    GetTableRecord(t_, n, b.data());
    return b.c_str();
  }
  std::string Contents() {
    std::string all;
    for (std::int16_t i = 1; i <= t_.Count; ++i) all += Get(i) + (i < t_.Count ? "," : "");
    return all;
  }

  TRecordTable t_;
};

TEST_F(RecordTableTest, NewTableIsEmptyAndGetLeavesBufferAlone) {
  InitRecordTable(t_, 20, 8);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(t_.Count, 0);
  // 20 items of 8 bytes make 160, and 20 slots of 4 bytes make 80.
  EXPECT_EQ(t_.ItemBytes, 160);
  EXPECT_EQ(t_.SlotBytes, 80);
  // Set beforehand so that the false below proves the failed get cleared it.
  RecordLive = true;
  std::string b(8, 'x');
  GetTableRecord(t_, 1, b.data());
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(RecordLive);
  EXPECT_EQ(b, std::string(8, 'x'));
}

TEST_F(RecordTableTest, PutAppendsButNeverLeavesAGap) {
  InitRecordTable(t_, 20, 8);
  Put(1, "A");
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(t_.Count, 1);
  // With one record only positions 1 and 2 are accepted.
  Put(3, "C");
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(t_.Count, 1);
  Put(1, "B");  // overwrite
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(Contents(), "B");
  EXPECT_TRUE(RecordLive);
}

TEST_F(RecordTableTest, AppendingToAFullTableGrowsByOneStep) {
  InitRecordTable(t_, 20, 8);
  for (std::int16_t i = 1; i <= 20; ++i) Put(i, "x");
  Put(21, "y");
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(t_.Capacity, 40);
  EXPECT_EQ(t_.Count, 21);
  EXPECT_EQ(Get(21), "y");
  EXPECT_EQ(Get(20), "x");

  TRecordTable other;
  InitRecordTable(other, 20, 8);
  PutTableRecord(other, 45, Item("z").data());  // grows once, then fails the bounds
  EXPECT_FALSE(OpOk);
  // The growth from 20 to 40 stays although the put itself failed.
  EXPECT_EQ(other.Capacity, 40);
  EXPECT_EQ(other.Count, 0);
  ReleaseRecordTable(other);
}

TEST_F(RecordTableTest, GrowStepIsSharedAndChangedOnlyByAPositiveStep) {
  InitRecordTable(t_, 20, 8);
  // The step is added to t_ (20 + 100) and also kept as the shared step, so other grows from 1 to
  // 101 further down. A step of 0 leaves the shared 100 in place and grows by it, giving 201.
  EXPECT_TRUE(GrowRecordTableBy(t_, 100));
  EXPECT_EQ(t_.Capacity, 120);
  TRecordTable other;
  InitRecordTable(other, 1, 8);
  Put(1, "a");
  PutTableRecord(other, 1, Item("a").data());
  PutTableRecord(other, 2, Item("b").data());  // automatic growth uses the new step
  EXPECT_EQ(other.Capacity, 101);
  EXPECT_TRUE(GrowRecordTableBy(other, 0));
  EXPECT_EQ(RecordTableGrowStep, 100);
  EXPECT_EQ(other.Capacity, 201);
  ReleaseRecordTable(other);
}

TEST_F(RecordTableTest, InsertAndDeleteMoveItemsButNotSlots) {
  InitRecordTable(t_, 2, 8);
  Put(1, "A");
  Put(2, "C");
  // Different values show whether a slot travelled with its item or stayed at its position.
  SetTableSlot(t_, 1, 11);
  SetTableSlot(t_, 2, 22);
  Insert(1, "B");  // full: grows first
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(Contents(), "B,A,C");
  DeleteTableRecord(t_, 2);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(Contents(), "B,C");
  EXPECT_EQ(GetTableSlot(t_, 1), 11);
  EXPECT_EQ(GetTableSlot(t_, 2), 22);
  // The freed position reads as zero bytes again.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t_.Item(3)), 8), std::string(8, '\0'));
  Insert(3, "D");  // insert at Count + 1 appends
  EXPECT_EQ(Contents(), "B,C,D");
}

// Positions are checked against the count: a delete above it no longer drives
// the count down (nor below zero), an insert cannot leave a gap.
TEST_F(RecordTableTest, DeleteAndInsertOutsideTheCountFail) {
  InitRecordTable(t_, 20, 8);
  Put(1, "A");
  // 2 is just past the count, while 5 and 20 are within the capacity but hold no record.
  for (std::int16_t n : {0, 2, 5, 20, -1}) {
    DeleteTableRecord(t_, n);
    EXPECT_FALSE(OpOk) << n;
    EXPECT_EQ(t_.Count, 1) << n;
  }
  DeleteTableRecord(t_, 1);
  DeleteTableRecord(t_, 1);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(t_.Count, 0);
  Insert(2, "X");
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(t_.Count, 0);
}

// The capacity stops at 32767: growing past it fails through the flags and
// leaves the table as it was.
TEST_F(RecordTableTest, CapacityIsCappedAndFailsThroughTheFlags) {
  InitRecordTable(t_, 32760, 1);
  // 32760 + 20 would be 32780, so the growth is cut to 32767 and still counts as a success.
  EXPECT_TRUE(GrowRecordTable(t_));
  EXPECT_EQ(t_.Capacity, kMaxTableCapacity);
  EXPECT_FALSE(GrowRecordTable(t_));
  EXPECT_EQ(t_.Capacity, kMaxTableCapacity);
  char c = 'q';
  // The counter is an int because an int16_t could never exceed 32767 and end the loop.
  for (int i = 1; i <= kMaxTableCapacity; ++i) PutTableRecord(t_, static_cast<std::int16_t>(i), &c);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(t_.Count, kMaxTableCapacity);
  InsertTableRecord(t_, 1, &c);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(t_.Count, kMaxTableCapacity);
  PutTableRecord(t_, -32768, &c);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(t_.ItemBytes, 32767);
}

TEST_F(RecordTableTest, UnusableTableFailsEverythingAndReleaseClears) {
  // An item size of 0 makes init fail, and the calls that follow report failure too.
  InitRecordTable(t_, 20, 0);
  EXPECT_FALSE(OpOk);
  Put(1, "A");
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(GrowRecordTable(t_));
  SetTableSlot(t_, 1, 5);
  EXPECT_FALSE(OpOk);
  ReleaseRecordTable(t_);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(t_.Capacity, 0);

  InitRecordTable(t_, 3, 8);
  Put(1, "A");
  ReleaseRecordTable(t_);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(t_.Count, 0);
  EXPECT_EQ(t_.ItemSize, 0);
  EXPECT_TRUE(t_.Items.empty());
}

TEST_F(RecordTableTest, SlotsAreTestedAgainstTheCapacity) {
  InitRecordTable(t_, 5, 8);
  // No record has been put, yet slot 5 is valid because slots depend on the capacity alone.
  SetTableSlot(t_, 5, 7);
  EXPECT_TRUE(OpOk);
  SetTableSlot(t_, 3, 7);
  SetTableSlot(t_, 2, 9);
  EXPECT_EQ(GetTableSlot(t_, 6), 0);
  EXPECT_FALSE(OpOk);
  // Clears by value: both slots holding 7 become 0 and the 9 stays.
  ClearTableSlots(t_, 7);
  EXPECT_EQ(GetTableSlot(t_, 5), 0);
  EXPECT_EQ(GetTableSlot(t_, 3), 0);
  EXPECT_EQ(GetTableSlot(t_, 2), 9);
}

}  // namespace
