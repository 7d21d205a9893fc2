/*
 * Checks a list of fixed-size records that keeps its own copy of each one. Records go in and out
 * through caller buffers, and bad indexes are reported by a false or null result, whereas a wrong
 * record size throws. The two helpers turn short texts into records and the whole list into one
 * string, so order and content are compared together.
 */
#include "core/reclist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using Rec = std::array<char, 6>;

// Shorter texts are padded with zeros and longer ones cut at six bytes. "szilva" fills the record
// and leaves no terminator, which is why Text bounds its length with strnlen.
Rec R(const char* text) {
  Rec r{};
  std::memcpy(r.data(), text, std::min(std::strlen(text), r.size()));
  return r;
}

std::string Text(const TRECLIST& list) {
  std::string out;
  Rec r{};
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    list.GetRecord(i, r);
    out += std::string(r.data(), ::strnlen(r.data(), r.size())) + ";";
  }
  return out;
}

}  // namespace

TEST(RecList, CopiesRecordsInAndOut) {
  TRECLIST list(sizeof(Rec));
  Rec buf = R("alma");
  EXPECT_EQ(list.Add(buf), 0);
  buf = R("korte");  // changing the caller's buffer leaves the stored copy alone
  EXPECT_EQ(list.Add(buf.data()), 1);
  EXPECT_EQ(Text(list), "alma;korte;");

  Rec out = R("xxxxx");
  EXPECT_TRUE(list.GetRecord(0, out));
  out[0] = 'A';  // nor does changing a copy handed out
  EXPECT_EQ(Text(list), "alma;korte;");

  EXPECT_TRUE(list.PutRecord(1, R("szilva")));
  EXPECT_EQ(Text(list), "alma;szilva;");
  EXPECT_FALSE(list.PutRecord(2, R("x")));
  EXPECT_FALSE(list.PutRecord(-1, R("x")));
}

TEST(RecList, OutOfRangeLeavesTheBufferUntouched) {
  TRECLIST list(sizeof(Rec));
  list.Add(R("a"));
  Rec out = R("keep");
  EXPECT_FALSE(list.GetRecord(-1, out));
  EXPECT_FALSE(list.GetRecord(list.Count(), out));
  EXPECT_EQ(out, R("keep"));
  EXPECT_EQ(list.Item(1), nullptr);
}

TEST(RecList, InsertRecordAcceptsZeroToCount) {
  TRECLIST list(sizeof(Rec));
  EXPECT_TRUE(list.InsertRecord(0, R("b")));
  EXPECT_TRUE(list.InsertRecord(0, R("a")));
  EXPECT_TRUE(list.InsertRecord(list.Count(), R("d")));  // appends
  EXPECT_TRUE(list.InsertRecord(2, R("c")));
  EXPECT_FALSE(list.InsertRecord(list.Count() + 1, R("x")));
  EXPECT_FALSE(list.InsertRecord(-1, R("x")));
  EXPECT_EQ(Text(list), "a;b;c;d;");
}

TEST(RecList, ListOperationsFreeAndReorderRecords) {
  TRECLIST list(sizeof(Rec));
  for (const char* t : {"c", "a", "d", "b", "a2"}) list.Add(R(t));
  EXPECT_TRUE(list.Delete(2));
  // Four records remain after the first deletion, so index 4 is just past the end.
  EXPECT_FALSE(list.Delete(4));
  EXPECT_EQ(Text(list), "c;a;b;a2;");
  // Comparing just the first byte makes "a" and "a2" equal, which exposes whether the sort is
  // stable.
  list.Sort([](const void* x, const void* y) {
    return static_cast<int>(static_cast<const char*>(x)[0]) - static_cast<const char*>(y)[0];
  });
  EXPECT_EQ(Text(list), "a;a2;b;c;");  // equal keys keep their order
  EXPECT_TRUE(list.Exchange(0, 3));
  // The exchange gave c;a2;b;a. Moving takes c out first and then inserts it at index 2, giving
  // a2;b;c;a.
  EXPECT_TRUE(list.Move(0, 2));
  EXPECT_EQ(Text(list), "a2;b;c;a;");
  EXPECT_FALSE(list.Exchange(0, 4));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(RecList, RecordSizeIsChecked) {
  EXPECT_THROW(TRECLIST(-1), std::invalid_argument);
  TRECLIST list(4);
  EXPECT_THROW(list.Add(R("abc")), std::invalid_argument);  // a 6-byte record
  std::int32_t v = 42;
  EXPECT_EQ(list.Add(v), 0);
  std::int32_t w = 0;
  EXPECT_TRUE(list.GetRecord(0, w));
  EXPECT_EQ(w, 42);

  TRECLIST empty(0);  // zero-byte records are allowed
  // With a record size of zero there are no bytes to copy, so a null buffer is accepted.
  EXPECT_EQ(empty.Add(nullptr), 0);
  EXPECT_TRUE(empty.GetRecord(0, nullptr));
}
