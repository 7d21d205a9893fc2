// Index rebuild from a one-line specification, and the clean-up of stale
// header marks.
//
// Specification (words separated by blanks):
//
//     Datafile Indexfile Rh D Kp Kh [Kp Kh]...
//
//   Datafile   data file name without ".dat" (current folder, or with a folder)
//   Indexfile  index file name without ".idx"
//   Rh         record length of the data file, MinRecordLen..MaxRecordLen
//   D          1 for an index with duplicate keys, 0 without
//   Kp Kh      a key part: 1-based position of its first byte in the record and
//              its length; 1 to 5 parts, each inside the record; the key is the
//              parts joined, at most MaxKeyLength (246) bytes in all
//
// Numbers read as signed 16-bit integers; an invalid number reads as 0. A
// specification that breaks any of these rules changes nothing: the message
// box says "Hibás indexleírás:", the specification and the reason.
//
// The rebuild holds the data file and the old index alone (a sole open,
// platform/filelock.h) and refuses, naming the file ("Az index nem építhető
// újra:" / "a(z) <name> állományt más is használja."), while any other
// workstation has either open, even only to read. It reads every record of
// the data file directly (no record locks), cuts off a torn append, links the deleted ones (byte 4 = 0) into a
// new free list (the highest-numbered deleted record first), rewrites the
// header (record 0) from what it found (a record or header that already
// reads so is not written, and a data file the repair did not change is not
// synced), and builds the index anew from the
// keys in key order, sorted by the disk-paged sort (with RebuildSortBudget of
// memory) and built bottom-up (bulkbuild.h); equal keys come with the higher
// record number first, so a unique index keeps the highest-numbered record of
// a key, as inserting them in that order would. Keys the index refuses are listed in the error list
// Indexfile + "_hiba.txt" (code page 852, CRLF lines):
//
//     line 1        the Indexfile word
//     then per key  the record number in ten digits with leading zeros,
//                   "  kulcs:" and the key
//
// and, after the question "Kimaradt rekordok száma: N" / "Töröljem?  I/N" (or
// at once with ReindexAutoDelete), their records are deleted. A rebuild
// without refused keys leaves no error list. The list is written whole by
// temporary file and rename.
//
// The new index is built under a name of its own in the index's folder
// (Indexfile + "_" + eight hexadecimal digits + ".idx") and renamed over the
// old one only once it is whole: a rebuild that is stopped leaves the old
// index as it was (or none), never a partial one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A parsed specification.
struct TKeyPart {
  int Pos = 0;  // 1-based
  int Len = 0;
};
struct TRebuildSpec {
  std::string DataName, IndexName;
  int RecLen = 0;
  int Duplicates = 0;
  std::vector<TKeyPart> Parts;
  int KeyLength = 0;  // the parts' lengths added up
};

// Parses a specification; on a fault shows "Hibás indexleírás:" with the
// reason and returns false.
bool ParseRebuildSpec(const std::string& Spec, TRebuildSpec& Parsed);

// Memory the rebuild's sort may keep its items in before it pages them to its
// work file.
inline std::size_t RebuildSortBudget = std::size_t{64} << 20;

// The error list of the last rebuild.
inline std::string ReindexErrorListName = "indexs.txt";
// When set, the records of refused keys are deleted without asking.
inline bool ReindexAutoDelete = false;

// Where the rebuild and the clean-up write their progress. The user interface
// sets these; an empty hook drops its text, except Write and NewLine, which
// fall back to standard error.
struct TRebuildUi {
  // Shows the progress area titled " " + Datafile + " ": a framed window of
  // its own (columns 10-70, rows 6-19) when ownWindow, else the title on the
  // current window's frame.
  std::function<void(bool ownWindow, const std::string& title)> Begin;
  // Takes the progress area down again (ownWindow as given to Begin).
  std::function<void(bool ownWindow)> End;
  // Writes text at the cursor of the current window, wrapping.
  std::function<void(const std::string& text)> Write;
  // Starts a new line.
  std::function<void()> NewLine;
  // Remembers the cursor position (after a label).
  std::function<void()> MarkCount;
  // Writes text at the remembered position (a counter).
  std::function<void(const std::string& text)> ShowCount;
};
inline TRebuildUi RebuildUi;

// Rebuilds the index the specification line describes. OpOk = 1 when the index was
// built (refused keys included), 0 when nothing or not all was done: a bad
// specification, a missing data file (silently), a data file whose size is
// not a whole number of records, an index that cannot be created, a failed
// sort or transfer (then the unfinished index file is removed, so it is never
// taken for a whole one).
// The line splits at blanks, so it suits what is read from text (a menu, a
// form definition); a program that names files it did not read from text
// passes the structured request below, where a name may hold blanks.
void RebuildIndexFromSpec(bool ShowWindow, const std::string& Spec);

// The same for a structured request: DataName and IndexName are taken whole
// (without ".dat" / ".idx", with a folder or relative to the current one),
// the numbers and key parts are checked by the rules of the line, and a
// request that breaks them is shown by its text form (RebuildSpecText).
// KeyLength is not read: the parts give it.
void RebuildIndex(bool ShowWindow, const TRebuildSpec& Request);

// A request from its names and numbers; KeyParts holds the key parts' numbers
// ("Kp Kh [Kp Kh]...") as the line writes them.
TRebuildSpec RebuildRequest(std::string DataName, std::string IndexName, int RecLen, bool Duplicates,
                            std::string_view KeyParts);

// The words of a request joined by blanks (for messages).
std::string RebuildSpecText(const TRebuildSpec& Request);

// Clears the transaction and shared-lock marks in the headers of the files
// matching Mask (a name with '*' and '?', optionally after a folder), except
// files whose name occurs within SkipList and, when SkipPart is not empty,
// files whose name contains SkipPart (all compared without regard to letter
// case). A file that another process holds open is left alone and reported as
// in use, since its marks may belong to a running transaction.
void ClearStaleHeaderFlags(const std::string& Mask, const std::string& SkipPart,
                           const std::string& SkipList);
