// The free list of an index file: the check that finds it sound before a
// page is taken from it, and what the handle keeps of that finding.
//
// A sound list: every page on it a page record of the file (1 .. slots - 1),
// not the root, not a page the handle keeps a change of, on it once, marked
// free (byte 4 = 0), and the end mark (-1) exactly after as many pages as the
// header counts (so a head of -1 goes with a count of 0). Byte 4 of a page in
// use is the high byte of its left link, 0 in nearly every page, so the mark
// alone does not tell a live page from a free one; a live page's first bytes
// read as a link (a leaf's to its item count), never as the end mark. A list
// whose head names a page in use therefore runs on through pages in use and
// shows as a list that ends before its count, or runs past it.
//
// Only the engine changes a list, always at its head and under the header
// lock: a change takes pages from the head and puts pages back onto it. The
// list another writer leaves is thus some pages it put on, ahead of what is
// left of the list this handle last knew. The handle keeps that list whole:
// found by a check, then followed through its own takes and put-backs. So a
// handle that knows the list need not walk it whole again after another
// writer's change (two writers taking turns would each walk it at every
// turn): the check walks from the new head, reading every page as the whole
// walk does, until it meets a page of the list it knew whose place there
// leaves exactly the header's count for the whole list, that is still
// marked free and links to the page it linked to, and below which no page
// walked (nor the root) lies; the pages below it are taken as known. That
// meeting may be a chance one: the other writer may have taken pages from
// below it and put some back in their old places. So the shortcut only
// accepts: anything met that contradicts what the handle knew (a page walked
// that it knew below the meeting point, the root there, or anything a whole
// walk would call damage) sends the check to walk the list whole, and that
// walk decides. A list that ends before its count, runs past it, or breaks a
// rule on the way is damage. (Pages below a meeting point changed since by
// anything but the engine, with the header's count still right, are not
// seen: the format has no checksums.)
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TFreeListCheck {
 public:
  // The file as the check sees it.
  struct TFile {
    std::int32_t Head = -1, Count = 0;
    std::int32_t Slots = 0;  // the list may name pages 1 .. Slots - 1
    std::int32_t Root = 0;
    // Reads page n: false when it is marked in use; `link` receives its
    // free link (bytes 0-3).
    std::function<bool(std::int32_t n, std::int32_t& link)> ReadFree;
    // Whether the handle keeps a change of page n not yet written.
    std::function<bool(std::int32_t n)> KeptChanged;
  };

  // Finds the list sound, from the list the handle knows unless `whole`
  // (then every page is read); throws TIndexDamaged when a whole walk finds
  // it damaged. Afterwards the handle knows the list, and OnList tells the
  // pages on it (below a chance meeting point the pages known may differ
  // from the file's: the next contradiction walks the list whole).
  void Check(const TFile& file, bool whole);
  // This handle took page n from the head of the list, or put page n onto
  // it, with the list as it knows it on the file. Anything else (a page not
  // at the head, the list not known) forgets the list.
  void Taken(std::int32_t n);
  void Put(std::int32_t n);
  // Forgets what was found (a file made anew, or one opened again).
  void Forget();
  bool OnList(std::int32_t page) const {
    return page >= 0 && static_cast<std::size_t>(page) < at_.size() && at_[static_cast<std::size_t>(page)] >= 0;
  }

 private:
  // Walks the list from its head until it meets the list known (the whole
  // list when none is known); throws TIndexDamaged.
  void Walk(const TFile& file);
  // Takes the list as `prefix` (head first) ahead of chain_[0 .. keep - 1].
  void Take(const std::vector<std::int32_t>& prefix, std::size_t keep);

  bool known_ = false;               // chain_ holds the whole list
  std::vector<std::int32_t> chain_;  // the list found, its last page first, its head last
  std::vector<std::int32_t> at_;     // each page's place in chain_, -1 off the list
  std::vector<bool> walked_;         // pages walked by the check running
};
