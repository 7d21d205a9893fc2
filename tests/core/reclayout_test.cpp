/*
 * Checks record layouts at compile time and the field accessors at run time. A bad sample layout
 * therefore stops the build, and the text test takes its field positions from that same layout.
 */
#include "core/reclayout.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Offsets are running sums of the widths: kod starts at 5, osszeg at 8, flag at 19, and the total
// is 24. "-" marks filler, which may repeat and cannot be looked up.
constexpr auto SampleLayout = LayoutFromWidths(
    24, {{"live", 5}, {"kod", 3}, {"osszeg", 8}, {"db", 2}, {"-", 1}, {"flag", 1}, {"-", 4}});
static_assert(SampleLayout.Valid());
static_assert(SampleLayout.Field("osszeg").Ofs == 8 && SampleLayout.Field("osszeg").Len == 8);
static_assert(SampleLayout.Field("flag").Ofs == 19);
static_assert(!SampleLayout.Has("-"));

// Byte 4 belongs to no field, which breaks contiguity.
constexpr auto Gapped = LayoutFromOffsets(10, {{"a", 0, 4}, {"b", 5, 5}});
static_assert(!Gapped.Contiguous() && !Gapped.Valid());
constexpr auto Short = LayoutFromWidths(10, {{"a", 4}, {"b", 4}});
static_assert(Short.Contiguous() && !Short.Valid());
constexpr auto Twice = LayoutFromWidths(8, {{"a", 4}, {"a", 4}});
static_assert(!Twice.NamesUnique());

TEST(RecordFields, NumbersAtOddOffsetsAreLittleEndian) {
  std::array<unsigned char, 24> rec{};
  PutDouble(rec.data(), 9, 1234.5);
  PutInt32(rec.data(), 1, -2);
  PutInt16(rec.data(), 18, 0x0102);
  EXPECT_EQ(GetDouble(rec.data(), 9), 1234.5);
  EXPECT_EQ(GetInt32(rec.data(), 1), -2);
  EXPECT_EQ(rec[1], 0xFE);
  EXPECT_EQ(rec[4], 0xFF);
  EXPECT_EQ(rec[18], 0x02);
  EXPECT_EQ(rec[19], 0x01);
}

TEST(RecordFields, TextIsBlankPaddedAndCut) {
  std::array<unsigned char, 24> rec;
  rec.fill('x');
  const TField kod = SampleLayout.Field("kod");
  PutText(rec.data(), kod, "A");
  EXPECT_EQ(RawText(rec.data(), kod), "A  ");
  EXPECT_EQ(GetText(rec.data(), kod), "A");
  PutText(rec.data(), kod, "ABCDE");
  EXPECT_EQ(RawText(rec.data(), kod), "ABC");
  EXPECT_EQ(rec[8], 'x');  // the next field is untouched
  // kod now holds 'A', NUL, blank; both trailing bytes are stripped.
  rec[6] = '\0';
  rec[7] = ' ';
  EXPECT_EQ(GetText(rec.data(), kod), "A");
}

}  // namespace
