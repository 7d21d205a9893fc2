// Index pages: the byte layout of one B-tree page record of an index file
// (.idx), the unpacked page the tree algorithms work on, and key order.
//
// An index file is a record file whose records 1.. are tree pages. A page of an
// index with key length K is PageLen = (K + 9) * 32 + 5 bytes long
// (K * 32 + 293; 8165 bytes for the longest key, 246):
//
//   offset                 width  field
//   0                      1      ItemCount   items in use, 0..32
//   1                      4      LeftPage    signed 32-bit LE: page of the keys
//                                             below item 1; 0 in a leaf
//   5 + (i-1)*(K+9)        K+9    item i, i = 1..32:
//     +0                   4        RecNo      signed 32-bit LE: data record
//     +4                   4        ChildPage  signed 32-bit LE: page of the keys
//                                              between this item and the next;
//                                              0 in a leaf
//     +8                   1        key length 0..K
//     +9                   K        key bytes  bytes past the key length are
//                                              not interpreted (written as 0)
//
// Items past ItemCount are not interpreted. The last byte of the page (the last
// key byte of item 32) is also the record's lock byte; locking never changes
// it. A freed page sits in the file's free list like a deleted record (bytes
// 0-3 the next free page, byte 4 = 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int PageItems = 32;     // items per page
inline constexpr int PageHalf = 16;      // split point, least fill of non-root pages
inline constexpr int MaxKeyLength = 246; // longest key
inline constexpr int MaxTreeDepth = 5;   // levels of the saved search path

// Offsets within a page record.
namespace IndexPageLayout {
inline constexpr std::size_t kItemCountOfs = 0, kItemCountLen = 1;
inline constexpr std::size_t kLeftPageOfs = 1, kLeftPageLen = 4;
inline constexpr std::size_t kFirstItemOfs = 5;
// Offsets within an item.
inline constexpr std::size_t kRecNoOfs = 0, kRecNoLen = 4;
inline constexpr std::size_t kChildPageOfs = 4, kChildPageLen = 4;
inline constexpr std::size_t kKeyLenOfs = 8, kKeyLenLen = 1;
inline constexpr std::size_t kKeyOfs = 9;
inline constexpr std::size_t kItemFixedLen = kRecNoLen + kChildPageLen + kKeyLenLen;

static_assert(kLeftPageOfs == kItemCountOfs + kItemCountLen);
static_assert(kFirstItemOfs == kLeftPageOfs + kLeftPageLen);
static_assert(kChildPageOfs == kRecNoOfs + kRecNoLen);
static_assert(kKeyLenOfs == kChildPageOfs + kChildPageLen);
static_assert(kKeyOfs == kItemFixedLen);
}  // namespace IndexPageLayout

// Bytes of one item on disk for key length K.
constexpr int IndexItemLen(int keyLength) {
  return keyLength + static_cast<int>(IndexPageLayout::kItemFixedLen);
}
// Bytes of one page record for key length K.
constexpr int IndexPageLen(int keyLength) {
  return static_cast<int>(IndexPageLayout::kFirstItemOfs) + PageItems * IndexItemLen(keyLength);
}
// Offset of item i (1-based) within the page record.
constexpr std::size_t IndexItemOfs(int keyLength, int i) {
  return IndexPageLayout::kFirstItemOfs +
         static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(IndexItemLen(keyLength));
}

static_assert(IndexPageLen(1) == 1 * 32 + 293);
static_assert(IndexPageLen(11) == 11 * 32 + 293);
static_assert(IndexPageLen(MaxKeyLength) == 8165);
static_assert(IndexItemOfs(MaxKeyLength, PageItems) + IndexItemLen(MaxKeyLength) ==
              static_cast<std::size_t>(IndexPageLen(MaxKeyLength)));

// One item of an unpacked page.
struct TIndexItem {
  std::int32_t RecNo = 0;
  std::int32_t ChildPage = 0;
  std::uint8_t KeyLen = 0;
  char Key[MaxKeyLength] = {};

  std::string_view KeyView() const { return {Key, KeyLen}; }
  // Sets the key (cut to MaxKeyLength).
  void SetKey(std::string_view k);
};

// An unpacked page: items 1..32 are Items[1..32]; Items[0] is unused so that
// item numbers read as they do on disk.
struct TIndexPage {
  std::uint8_t ItemCount = 0;
  std::int32_t LeftPage = 0;
  TIndexItem Items[PageItems + 1];

  // The child left of item i's successor: LeftPage for i = 0, else item i's
  // ChildPage.
  std::int32_t ChildAfter(int i) const { return i == 0 ? LeftPage : Items[i].ChildPage; }
  void SetChildAfter(int i, std::int32_t page) {
    if (i == 0) LeftPage = page; else Items[i].ChildPage = page;
  }
};

// Unpacks a page record of PageLen(keyLength) bytes. Returns false, leaving
// `page` unspecified, when the record cannot be a page of this index: more than
// 32 items, an item key longer than keyLength, a negative page number, or a
// mix of zero and non-zero child pages among the items in use (a page is
// either a leaf or an inner page).
bool UnpackIndexPage(const std::uint8_t* bytes, int keyLength, TIndexPage& page);

// Packs items 1..ItemCount into a page record of PageLen(keyLength) bytes;
// key bytes past an item's key length become zeros. Items past ItemCount keep
// what `bytes` held before.
void PackIndexPage(const TIndexPage& page, int keyLength, std::uint8_t* bytes);

// Key order: unsigned bytes, a prefix before the longer key; equal keys give
// 0 in a unique index and the sign of recNo - itemRecNo with duplicates.
int CompareKeys(std::string_view key, std::string_view itemKey, std::int32_t recNo,
                std::int32_t itemRecNo, bool duplicates);

// Binary search of (key, recNo) in items 1..ItemCount. Sets `match` and
// returns the matching item's number, or returns R (0..ItemCount) such that
// the key lies between item R and item R + 1.
int SearchIndexPage(const TIndexPage& page, std::string_view key, std::int32_t recNo,
                    bool duplicates, bool& match);
