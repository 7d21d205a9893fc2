/*
 * Converts index pages between record bytes and TIndexPage, and orders and searches the items of
 * an unpacked page. Unpacking bounds the item count and key lengths it reads, which
 * SearchIndexPage relies on when it indexes Items without checks of its own. Both directions need
 * the same key length, since it fixes where each item starts.
 */
#include "recfile/btree_page.h"

#include <algorithm>
#include <cstring>

#include "core/recfield.h"

namespace {

std::int32_t GetI32(const std::uint8_t* p) { return GetInt32(p, 0); }
void PutI32(std::uint8_t* p, std::int32_t value) { PutInt32(p, 0, value); }

}  // namespace

void TIndexItem::SetKey(std::string_view k) {
  // The cut comes before the narrowing: a 256-byte key cast directly would get length 0.
  KeyLen = static_cast<std::uint8_t>(std::min<std::size_t>(k.size(), MaxKeyLength));
  std::memcpy(Key, k.data(), KeyLen);
}

bool UnpackIndexPage(const std::uint8_t* bytes, int keyLength, TIndexPage& page) {
  using namespace IndexPageLayout;
  page.ItemCount = bytes[kItemCountOfs];
  page.LeftPage = GetI32(bytes + kLeftPageOfs);
  // The count byte can hold up to 255 but Items ends at 32, so this must precede the loop.
  if (page.ItemCount > PageItems || page.LeftPage < 0) return false;
  const bool leaf = page.LeftPage == 0;
  for (int i = 1; i <= page.ItemCount; ++i) {
    const std::uint8_t* item = bytes + IndexItemOfs(keyLength, i);
    TIndexItem& it = page.Items[i];
    it.RecNo = GetI32(item + kRecNoOfs);
    it.ChildPage = GetI32(item + kChildPageOfs);
    it.KeyLen = item[kKeyLenOfs];
    // Checked before the copy below, which would otherwise read into the next item.
    if (it.KeyLen > keyLength || it.ChildPage < 0 || (it.ChildPage == 0) != leaf) return false;
    std::memcpy(it.Key, item + kKeyOfs, it.KeyLen);
  }
  return true;
}

void PackIndexPage(const TIndexPage& page, int keyLength, std::uint8_t* bytes) {
  using namespace IndexPageLayout;
  bytes[kItemCountOfs] = page.ItemCount;
  PutI32(bytes + kLeftPageOfs, page.LeftPage);
  for (int i = 1; i <= page.ItemCount && i <= PageItems; ++i) {
    std::uint8_t* item = bytes + IndexItemOfs(keyLength, i);
    const TIndexItem& it = page.Items[i];
    // A longer key would spill into the next item and make the zero-fill length below negative.
    const std::uint8_t len = std::min<std::uint8_t>(it.KeyLen, static_cast<std::uint8_t>(keyLength));
    PutI32(item + kRecNoOfs, it.RecNo);
    PutI32(item + kChildPageOfs, it.ChildPage);
    item[kKeyLenOfs] = len;
    // Key bytes past the key length are written as zeros, so no bytes of an
    // earlier key linger there. The last key byte of item 32 is the page's
    // lock byte: it is written with the record, as every record write does.
    std::memcpy(item + kKeyOfs, it.Key, len);
    std::memset(item + kKeyOfs + len, 0, static_cast<std::size_t>(keyLength - len));
  }
}

int CompareKeys(std::string_view key, std::string_view itemKey, std::int32_t recNo,
                std::int32_t itemRecNo, bool duplicates) {
  const std::size_t n = std::min(key.size(), itemKey.size());
  if (n > 0) {
    int c = std::memcmp(key.data(), itemKey.data(), n);  // memcmp compares unsigned bytes
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (key.size() != itemKey.size()) return key.size() < itemKey.size() ? -1 : 1;
  if (!duplicates || recNo == itemRecNo) return 0;
  return recNo < itemRecNo ? -1 : 1;
}

int SearchIndexPage(const TIndexPage& page, std::string_view key, std::int32_t recNo,
                    bool duplicates, bool& match) {
  int l = 1, r = page.ItemCount, m = 0;
  match = false;
  while (l <= r) {
    m = (l + r) / 2;
    int c = CompareKeys(key, page.Items[m].KeyView(), recNo, page.Items[m].RecNo, duplicates);
    if (c == 0) {
      match = true;
      return m;
    }
    if (c < 0) r = m - 1; else l = m + 1;
  }
  // Items up to r sort before the key, later ones after it. With three items and a key between 1
  // and 2, m goes 2, 1 and r ends at 1; an empty page gives 0.
  return r;
}
