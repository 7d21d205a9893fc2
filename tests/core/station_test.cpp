/*
 * Checks how a name is turned into a checksum and a four-digit hexadecimal tag, first from fixed
 * names and then from this machine's host name.
 */
#include "core/station.h"

#include <gtest/gtest.h>

TEST(Station, ChecksumExamples) {
  struct Case { const char* name; unsigned sum; const char* tag; };
  // "abc" gives 97 + 196 + (297 - 256) + 1 = 335 = 0x14F. The empty name gets no final 1, and its
  // tag is empty instead of "0000".
  for (auto c : {Case{"abc", 335, "014F"}, Case{"A", 66, "0042"}, Case{"", 0, ""}}) {
    EXPECT_EQ(NameChecksum(c.name), c.sum) << c.name;
    SetStationFromName(c.name);
    EXPECT_EQ(ComputerTag, c.tag) << c.name;
    EXPECT_EQ(StationTag, c.tag) << c.name;
  }
}

TEST(Station, EachTermIsTakenModulo256) {
  // position 2 x 0xFF = 510 -> 254; 1 x 0xFF = 255; 255 + 254 + 1
  EXPECT_EQ(NameChecksum("\xFF\xFF"), 510u);
}

TEST(Station, HostNameGivesATag) {
  std::string name = ComputerNameFromHost();
  EXPECT_LE(name.size(), 15u);
  EXPECT_EQ(name.find('.'), std::string::npos);
  for (char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z');
  EXPECT_EQ(StartStationTag(), !name.empty());
}
