/*
 * Checks 852 literals against bytes written out by hand, and the table for characters given to two
 * bytes.
 */
#include "platform/cp852.h"

#include <gtest/gtest.h>

#include <string>

// The compile-time literal gives the code page 852 bytes of readable text.
TEST(Cp852Literal, HungarianLettersBecome852Bytes) {
  // Split so that the hex escape does not swallow the two b's.
  EXPECT_EQ(std::string("Tovább"_852), std::string("Tov\xA0" "bb"));
  EXPECT_EQ(std::string("őűŐŰ"_852), std::string("\x8B\xFB\x8A\xEB"));
  EXPECT_EQ(std::string("árvíztűrő tükörfúrógép"_852),
            std::string("\xA0rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p"));
  EXPECT_TRUE(""_852.empty());
}

TEST(Cp852Literal, TableRoundTripsEveryByte) {
  for (int b = 0; b < 256; ++b) {
    int hits = 0;
    for (int c = 0; c < 256; ++c) hits += kCp852ToUnicode[c] == kCp852ToUnicode[b];
    // One hit, the byte itself, means the reverse conversion is unambiguous.
    EXPECT_EQ(hits, 1) << "byte " << b;
  }
}
