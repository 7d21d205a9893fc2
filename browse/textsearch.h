// Sequential text search in a record data file: the records whose field
// (a run of bytes at a fixed place) contains a text, found without an index
// by reading the file from its first record slot to its last through a small
// cache of record blocks.
//
// Matching (RecordMatchesText): a record that is not live (byte 4 zero) never
// matches, nor does slot 0 (the header). An empty text matches every live
// record. Otherwise the record matches when, at some start inside the field,
// the text's length of bytes upper-cased with UpperCase852 equal the text
// (which the searches upper-case the same way). Upper-casing keeps accents:
// "kovács" finds "Kovács" and "KOVÁCS", "kovacs" finds "KOVACS" but not
// "Kovács".
//
// Cache: the blocks take at most 65,536 bytes together, in at least three
// blocks; a block holds BlockRecords records, rounded down to a multiple of
// four above 20 (1000 records of 100 bytes: three blocks of 216 records).
// A block is read in one positioned read; when that read fails, it is read
// record by record without the lock byte (which stays zero). A block of which
// nothing could be read ends the search as if at the end of the file.
//
// Each search keeps its state in one TTextSearch object; nothing is shared
// between searches.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "recfile/datafile.h"

// Builds a pick-list line from a record.
using TSearchRowFormat = std::function<std::string(const unsigned char* record)>;
// The match test: record and the upper-cased text.
using TSearchMatch = std::function<bool(const unsigned char* record, std::string_view text)>;

inline constexpr std::int32_t kTextSearchBudget = 65536;
inline constexpr int kMaxCacheBlocks = 11;
// SearchError after a block of which nothing could be read.
inline constexpr std::int16_t kTextSearchReadError = 11;

// The default match over the field at fieldPos (1-based) of fieldLen bytes;
// text is compared as given (callers pass it upper-cased).
bool RecordMatchesText(const unsigned char* record, std::string_view text, int fieldPos, int fieldLen);

class TTextSearch {
 public:
  // Sets up the search over file (record length from the file) for text
  // (upper-cased here) within the field; Ready() is false when no cache
  // block could be sized (record length below 1 or above the budget).
  TTextSearch(TDataFile& file, std::string_view text, int fieldPos, int fieldLen);
  TTextSearch(const TTextSearch&) = delete;
  TTextSearch& operator=(const TTextSearch&) = delete;

  bool Ready() const { return BlockRecords > 0; }
  bool AtEnd() const { return CurrentSlot >= SearchSlots || CurrentSlot < 0 || SearchError != 0; }
  // Moves CurrentSlot by delta and copies that record into buffer (RecLen
  // bytes); recNo := the slot, or SearchSlots at the end.
  void Step(unsigned char* buffer, std::int32_t& recNo, std::int32_t delta);
  bool Matches(const unsigned char* record) const;
  // The row source of the pick list: mode 0 the first match, 1 the next
  // match, 2 the previous match, 3 the record recNo; recNo 0 when there is
  // none; the line is the first 77 characters of the row text.
  void FetchSearchLine(std::string& line, int mode, std::int32_t& recNo, bool& atEnd);

  TDataFile& SearchFile;
  std::int16_t SearchRecLen = 0;
  std::int32_t SearchSlots = 0;
  std::int32_t BlockRecords = 0;
  std::int32_t BlockBytes = 0;
  int CacheBlocks = 0;
  std::int32_t CurrentSlot = -1;
  std::int16_t SearchError = 0;
  std::string SearchText;
  int SearchFieldPos = 0, SearchFieldLen = 0;
  TSearchRowFormat SearchRowFormat;
  TSearchMatch SearchMatch;  // empty: RecordMatchesText
  // How many block reads were made (one per block loaded).
  std::int32_t BlockReads = 0;

 private:
  void ReadBlock(int cacheBlock, std::int32_t block);
  int HeldIn(std::int32_t block) const;
  void EnsureBlocks(std::int32_t slot, std::int32_t delta);

  std::vector<std::vector<unsigned char>> blocks_;
  std::array<std::int32_t, kMaxCacheBlocks> blockNumbers_{};
  std::vector<unsigned char> record_;
};

// Interactive search: the matches in a pick list titled title; true when the
// user picked one (recNo its slot, buffer its bytes). No match: "Nincs
// megfelelö!".
bool SearchRecordByText(std::string_view title, TDataFile& file, const TSearchRowFormat& rowFormat,
                        std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                        std::int32_t& recNo);
bool SearchRecordByTextWith(std::string_view title, TDataFile& file, const TSearchRowFormat& rowFormat,
                            const TSearchMatch& match, std::string_view text, int fieldPos, int fieldLen,
                            unsigned char* buffer, std::int32_t& recNo);
// Direct search from the first slot (FindFirst) or after recNo when it is
// above 0 (FindNext); true with buffer and recNo set on a match, else recNo
// is the number of slots.
bool FindFirstTextMatch(TDataFile& file, std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                        std::int32_t& recNo);
bool FindNextTextMatch(TDataFile& file, std::string_view text, int fieldPos, int fieldLen, unsigned char* buffer,
                       std::int32_t& recNo);
