/*
 * Scans a record file slot by slot, either to fill a pick list or to copy the next hit into a
 * caller's buffer. Both routes build a TTextSearch on the stack, check Ready() and then move
 * through Step, which gets the needed block through EnsureBlocks and ReadBlock and copies one
 * record out. CurrentSlot is the position they share, and SearchError, once set, makes AtEnd true
 * for good. Step moves before it reads, so a scan starts one slot ahead of the first record
 * wanted.
 */
#include "browse/textsearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "platform/cp852.h"
#include "screen/choice.h"
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

// UpperCase852 of every byte, built once.
const std::array<unsigned char, 256>& UpperTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const std::string one(1, static_cast<char>(c));
      const std::string up = UpperCase852(one);
      // Falls back to the byte itself if the conversion does not give exactly one byte, so every
      // entry stays usable.
      t[static_cast<std::size_t>(c)] = up.size() == 1 ? static_cast<unsigned char>(up[0]) : static_cast<unsigned char>(c);
    }
    return t;
  }();
  return table;
}

// A zero mark means not live, so the zero filling of ReadBlock also makes unread records fail the
// default match.
bool Live(const unsigned char* record) { return record[RecordRules::kLiveMarkOfs] != 0; }

}  // namespace

bool RecordMatchesText(const unsigned char* record, std::string_view text, int fieldPos, int fieldLen) {
  if (!Live(record)) return false;
  if (text.empty()) return true;
  const auto& up = UpperTable();
  const int n = static_cast<int>(text.size());
  const auto first = static_cast<unsigned char>(text[0]);
  const unsigned char* field = record + fieldPos - 1;
  // The last start still leaves room for the whole text: a field of 5 bytes and a text of 2 give
  // starts 0 to 3. A text longer than the field gives no start at all, hence no match.
  for (int i = 0; i <= fieldLen - n; ++i) {
    if (up[field[i]] != first) continue;
    int j = 1;
    while (j < n && up[field[i + j]] == static_cast<unsigned char>(text[static_cast<std::size_t>(j)])) ++j;
    if (j == n) return true;
  }
  return false;
}

TTextSearch::TTextSearch(TDataFile& file, std::string_view text, int fieldPos, int fieldLen)
    : SearchFile(file), SearchRecLen(file.RecLen), SearchText(UpperCase852(text)), SearchFieldPos(fieldPos),
      SearchFieldLen(fieldLen) {
  // 0 is a real block number, so an empty cache place is marked -1.
  blockNumbers_.fill(-1);
  if (SearchRecLen < 1 || !file.IsOpen()) return;
  // The whole budget is there to take: Linux has no "largest free block"
  // short of it.
  const std::int32_t avail = kTextSearchBudget;
  CacheBlocks = std::max(3, static_cast<int>(avail / 65534 + 1));
  // Integer division leaves 0 for records too long to fit three times: at 30000 bytes, 65536 /
  // 30000 = 2 and 2 / 3 = 0, so Ready() stays false.
  BlockRecords = (avail / SearchRecLen) / CacheBlocks;
  if (BlockRecords > 20) BlockRecords -= BlockRecords % 4;
  BlockBytes = BlockRecords * SearchRecLen;
  if (BlockRecords == 0) return;
  struct stat st {};
  // A partial record at the end is not counted: 1050 bytes at length 100 are 10 slots. If fstat
  // fails there are 0 slots, and the first Step is already at the end.
  SearchSlots = fstat(file.Handle, &st) == 0 ? static_cast<std::int32_t>(st.st_size / SearchRecLen) : 0;
  // The fields must lie inside the record.
  if (SearchFieldPos < 1) SearchFieldPos = 1;
  // Keeps the comparison from reading past the record: position 90 and length 20 in a 100-byte
  // record leave 11 bytes.
  SearchFieldLen = std::clamp(SearchFieldLen, 0, SearchRecLen - SearchFieldPos + 1);
  blocks_.assign(static_cast<std::size_t>(CacheBlocks), std::vector<unsigned char>(static_cast<std::size_t>(BlockBytes)));
  record_.assign(static_cast<std::size_t>(SearchRecLen), 0);
  for (int b = 0; b < CacheBlocks; ++b)
    if (static_cast<std::int64_t>(b) * BlockRecords < SearchSlots) ReadBlock(b, b);
}

// Loads a block into the given cache place, replacing what was there. After an error it does
// nothing.
void TTextSearch::ReadBlock(int cacheBlock, std::int32_t block) {
  if (SearchError != 0) return;
  auto& buf = blocks_[static_cast<std::size_t>(cacheBlock)];
  // Clears the previous block's bytes first, since a read at the end of the file may fill only
  // part of the buffer.
  std::fill(buf.begin(), buf.end(), 0);
  blockNumbers_[static_cast<std::size_t>(cacheBlock)] = block;
  ++BlockReads;
  const off_t at = static_cast<off_t>(block) * BlockRecords * SearchRecLen;
  std::size_t got = 0;
  bool failed = false;
  // pread may return fewer bytes than asked, so it is repeated until the buffer is full, the file
  // ends (0) or the read fails.
  while (got < buf.size()) {
    const ssize_t n = pread(SearchFile.Handle, buf.data() + got, buf.size() - got, at + static_cast<off_t>(got));
    if (n < 0) {
      failed = true;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (!failed) return;
  // Record by record, each without its lock byte.
  bool any = false;
  // One unreadable record does not end the search: it is enough that some record of the block
  // gives bytes.
  for (std::int32_t r = 0; r < BlockRecords; ++r) {
    const off_t recAt = (static_cast<off_t>(block) * BlockRecords + r) * SearchRecLen;
    if (pread(SearchFile.Handle, buf.data() + static_cast<std::size_t>(r) * SearchRecLen,
              static_cast<std::size_t>(SearchRecLen - 1), recAt) > 0)
      any = true;
  }
  if (!any) SearchError = kTextSearchReadError;
}

int TTextSearch::HeldIn(std::int32_t block) const {
  for (int i = 0; i < CacheBlocks; ++i)
    if (blockNumbers_[static_cast<std::size_t>(i)] == block) return i;
  return -1;
}

// Makes the block of slot available. Nothing is read while that block is held; a miss also loads
// two neighbours in the direction of travel, or one on each side when delta is 0. With 216 records
// a block and blocks 0 to 2 held, a step forward to slot 648 loads blocks 3, 4 and 5.
void TTextSearch::EnsureBlocks(std::int32_t slot, std::int32_t delta) {
  const std::int32_t block = slot / BlockRecords;
  std::int32_t ahead[2];
  if (delta > 0) {
    ahead[0] = slot + BlockRecords;
    ahead[1] = slot + 2 * BlockRecords;
  } else if (delta < 0) {
    ahead[0] = slot - BlockRecords;
    ahead[1] = slot - 2 * BlockRecords;
  } else {
    ahead[0] = slot - BlockRecords;
    ahead[1] = slot + BlockRecords;
  }
  std::int32_t aheadBlock[2];
  // Neighbours outside the file become -1, which freeFor ignores and the loop below skips.
  for (int i = 0; i < 2; ++i)
    aheadBlock[i] = (ahead[i] >= 0 && ahead[i] < SearchSlots) ? ahead[i] / BlockRecords : -1;
  if (HeldIn(block) >= 0) return;
  // Finds a place holding neither of the two blocks to be kept. Two blocks occupy at most two
  // places, so at least three places always leave one.
  auto freeFor = [&](std::int32_t a, std::int32_t b) {
    for (int i = 0; i < CacheBlocks; ++i) {
      const std::int32_t held = blockNumbers_[static_cast<std::size_t>(i)];
      if ((a < 0 || held != a) && (b < 0 || held != b)) return i;
    }
    return 0;
  };
  ReadBlock(freeFor(aheadBlock[0], aheadBlock[1]), block);
  for (int i = 0; i < 2; ++i) {
    if (aheadBlock[i] < 0 || HeldIn(aheadBlock[i]) >= 0) continue;
    ReadBlock(freeFor(block, aheadBlock[1 - i]), aheadBlock[i]);
  }
}

void TTextSearch::Step(unsigned char* buffer, std::int32_t& recNo, std::int32_t delta) {
  CurrentSlot += delta;
  if (AtEnd()) {
    recNo = SearchSlots;
    return;
  }
  EnsureBlocks(CurrentSlot, delta);
  // Checked again because EnsureBlocks may have set SearchError, and a zero-filled block must not
  // be handed out as a record.
  if (AtEnd()) {
    recNo = SearchSlots;
    return;
  }
  const int held = HeldIn(CurrentSlot / BlockRecords);
  const auto& buf = blocks_[static_cast<std::size_t>(held)];
  std::memcpy(buffer, buf.data() + static_cast<std::size_t>(CurrentSlot % BlockRecords) * SearchRecLen,
              static_cast<std::size_t>(SearchRecLen));
  recNo = CurrentSlot;
}

bool TTextSearch::Matches(const unsigned char* record) const {
  // A custom test replaces the default one entirely, including its live check, so it also receives
  // records that are not live.
  if (SearchMatch) return SearchMatch(record, SearchText);
  return RecordMatchesText(record, SearchText, SearchFieldPos, SearchFieldLen);
}

void TTextSearch::FetchSearchLine(std::string& line, int mode, std::int32_t& recNo, bool& atEnd) {
  auto rowText = [&] { return SearchRowFormat ? SearchRowFormat(record_.data()) : std::string(); };
  // Slot 0 is refused before the match test runs, and a match whose row text is empty is passed
  // over.
  auto wanted = [&](std::int32_t r) { return r > 0 && Matches(record_.data()) && !rowText().empty(); };
  std::int32_t r = 0;
  switch (mode) {
    case 0:
      // Step adds 1 first, so the scan begins at slot 0.
      CurrentSlot = -1;
      do Step(record_.data(), r, 1);
      while (!AtEnd() && !wanted(r));
      break;
    // The list shows matches only: a step goes on to the next match.
    case 1:
    case 2: {
      const std::int32_t delta = mode == 1 ? 1 : -1;
      do Step(record_.data(), r, delta);
      while (!AtEnd() && !wanted(r));
      break;
    }
    case 3:
      CurrentSlot = recNo;
      Step(record_.data(), r, 0);
      break;
    default:
      recNo = 0;
      atEnd = false;
      return;
  }
  atEnd = AtEnd();
  recNo = r;
  // Mode 3 goes to its slot without testing it, so the match is checked here for all modes.
  if (atEnd || r == 0 || !Matches(record_.data())) recNo = 0;
  if (!atEnd && recNo > 0) {
    line = rowText().substr(0, 77);
    if (line.empty()) recNo = 0;
  }
}

bool SearchRecordByTextWith(std::string_view title, TDataFile& file, const TSearchRowFormat& rowFormat,
                            const TSearchMatch& match, std::string_view text, int fieldPos, int fieldLen,
                            unsigned char* buffer, std::int32_t& recNo) {
  if (file.RecLen < 1) return false;
  TTextSearch search(file, text, fieldPos, fieldLen);
  if (!search.Ready()) return false;
  search.CurrentSlot = 0;
  search.SearchMatch = match;
  search.SearchRowFormat = rowFormat;
  std::string line;
  std::int32_t first = 0;
  bool atEnd = false;
  search.FetchSearchLine(line, 0, first, atEnd);
  if (first == 0) {
    AskButtons("Nincs megfelelö!"_852, "");
    return false;
  }
  const int w = std::min<int>(static_cast<int>(line.size()), 77);
  // Puts the list on the side away from the cursor: for a line of 20 characters, x is 58 with the
  // right edge at 79, or 2 with the edge at 23.
  const int x = CursorScreenColumn() < 41 ? 78 - w : 2;
  const int y = CursorScreenRow() < 13 ? 13 : 2;
  const std::uint8_t attr = GetTextAttribute();
  std::int32_t picked = first;
  // Refers to the local search, so it must not be called after this function returns.
  const TFetchProc fetch = [&search](std::string& l, int mode, std::int32_t& r, bool& end) {
    search.FetchSearchLine(l, mode, r, end);
  };
  PickRecord(x, y, x + w + 1, y + 11, title, GetFrameChars(1), static_cast<std::uint8_t>(attr >> 4),
             static_cast<std::uint8_t>(attr & 0x0F), fetch, nullptr, picked);
  if (picked <= 0) return false;
  search.CurrentSlot = picked;
  std::int32_t r = 0;
  // A step of 0 fetches the picked record again, this time into the caller's buffer; until here
  // buffer and recNo are untouched.
  search.Step(buffer, r, 0);
  if (search.AtEnd()) return false;
  recNo = r;
  return true;
}

bool SearchRecordByText(std::string_view title, TDataFile& file, const TSearchRowFormat& rowFormat,
                        std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                        std::int32_t& recNo) {
  return SearchRecordByTextWith(title, file, rowFormat, nullptr, text, fieldPos, fieldLen, buffer, recNo);
}

namespace {

// Each slot visited is copied into buffer, so after a failed search it may hold a record that does
// not match.
bool FindTextMatchFrom(TDataFile& file, std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                       std::int32_t& recNo, std::int32_t after) {
  TTextSearch search(file, text, fieldPos, fieldLen);
  if (!search.Ready()) return false;
  // With after = 7 the first slot tested is 8. Otherwise the scan starts at slot 0, which the r >
  // 0 test rejects.
  search.CurrentSlot = after > 0 ? after : -1;
  for (;;) {
    std::int32_t r = 0;
    search.Step(buffer, r, 1);
    if (search.AtEnd()) {
      recNo = search.SearchSlots;
      return false;
    }
    if (r > 0 && search.Matches(buffer)) {
      recNo = r;
      return true;
    }
  }
}

}  // namespace

bool FindFirstTextMatch(TDataFile& file, std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                        std::int32_t& recNo) {
  return FindTextMatchFrom(file, text, fieldPos, fieldLen, buffer, recNo, 0);
}

bool FindNextTextMatch(TDataFile& file, std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                       std::int32_t& recNo) {
  // recNo is passed twice: by value as the starting point and by reference for the result, so
  // writing the result cannot disturb the start.
  return FindTextMatchFrom(file, text, fieldPos, fieldLen, buffer, recNo, recNo);
}
