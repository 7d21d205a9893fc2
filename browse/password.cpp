#include "browse/password.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/codepage.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/colours.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/window.h"

std::string MaskText(std::string_view text) { return std::string(text.size(), '.'); }

namespace {

// Printable ASCII and the letters of code page 852; other codes of 128 or
// more are keys.
bool IsTypedCharacter(std::uint8_t k) {
  return (k >= 32 && k < 127) || (k >= 128 && IsLetterOrDigit852(static_cast<char>(k)));
}

}  // namespace

void MaskedLineEdit(std::string& text, int maxLen, int x, int y, const TKeySet& exitKeys, char& key) {
  maxLen = std::clamp(maxLen, 0, 255);
  const std::uint8_t kept = GetTextAttribute();
  text = FormatFieldValue(text, 'C', maxLen, 0, false);
  if (static_cast<int>(text.size()) > maxLen) text.resize(static_cast<std::size_t>(maxLen));
  const std::uint8_t attr = InverseAttr(kept);
  SetTextAttribute(attr);
  auto show = [&] { WriteAt(x, y, PadRight(MaskText(text), maxLen), attr); };
  show();
  int pos = 0;
  // The old text cannot be seen, so a typed character never edits it: the
  // first key, when it is a character, replaces it whole.
  bool first = EditClearOnFirstKey;
  for (;;) {
    MoveCursor(x + pos, y);
    auto k = static_cast<std::uint8_t>(WaitKey());
    if (EditUpperCase && k >= 'a' && k <= 'z') k = static_cast<std::uint8_t>(k - 'a' + 'A');
    if (exitKeys[k]) {
      key = static_cast<char>(k);
      break;
    }
    if (first && IsTypedCharacter(k)) {
      text.clear();
      pos = 0;
    }
    first = false;
    const int len = static_cast<int>(text.size());
    switch (k) {
      case 8:
        if (pos > 0) text.erase(static_cast<std::size_t>(--pos), 1);
        else ErrorBeep();
        break;
      case 25:
        if (pos < len) text.resize(static_cast<std::size_t>(pos));
        break;
      case kc::Home: pos = 0; break;
      case kc::End: pos = len; break;
      case kc::Left:
        if (pos > 0) --pos;
        else ErrorBeep();
        break;
      case kc::Right:
        if (pos < len) ++pos;
        else ErrorBeep();
        break;
      case kc::Ins:
        if (pos < maxLen) {
          if (len >= maxLen) text.pop_back();
          text.insert(static_cast<std::size_t>(pos), 1, ' ');
        } else {
          ErrorBeep();
        }
        break;
      case kc::Del:
        if (pos < len) text.erase(static_cast<std::size_t>(pos), 1);
        break;
      case kc::Paste: {
        // The pasted text replaces the old one, as a paste does in a text
        // field, and shows as dots only. A text that did not come whole
        // beeps and changes nothing: what went in could not be seen.
        std::string pasted;
        const bool whole = PasteText(pasted);
        pasted = PastableLineText(pasted);
        if (!whole || pasted.empty()) {
          ErrorBeep();
        } else {
          if (EditUpperCase)
            for (char& c : pasted)
              if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          if (static_cast<int>(pasted.size()) > maxLen) pasted.resize(static_cast<std::size_t>(maxLen));
          text = std::move(pasted);
          pos = 0;
        }
        break;
      }
      default:
        if (!IsTypedCharacter(k)) {
          ErrorBeep();
        } else if (pos < maxLen) {
          if (pos < len) text[static_cast<std::size_t>(pos)] = static_cast<char>(k);
          else text.push_back(static_cast<char>(k));
          ++pos;
        } else {
          ErrorBeep();
        }
        break;
    }
    show();
  }
  SetTextAttribute(kept);
  MoveCursor(x, y);
  text = PadRight(text, maxLen);
  WriteAt(x, y, std::string(static_cast<std::size_t>(maxLen), '.'), kept);
}

int PasswordFieldWidth(std::string_view password) {
  const int len = static_cast<int>(password.size());
  return len <= 20 ? 20 : std::min((len + 9) / 10 * 10, 250);
}

namespace {

// The framed prompt box of a field `width` characters wide after a caption
// of captionRoom columns: (x, y) or centred on row 12, its screen saved, the
// caption written; then `edit` types into it, and the screen comes back.
template <typename Edit>
void PromptBox(int x, int y, int width, int captionRoom, std::string_view caption, Edit edit) {
  TOutputState state;
  SaveOutputState(state);
  const int left = x != 0 ? x : 40 - (width + captionRoom) / 2 - 1;
  const int top = y != 0 ? y : 12;
  SetWindow(left, top, left + width + captionRoom + 1, top + 2);
  std::vector<TCell> saved(static_cast<std::size_t>(WindowWidth() * WindowHeight()));
  SaveWindowArea(saved);
  const std::uint8_t attr = GetTextAttribute();
  DrawWindowFrame("", GetFrameChars(1), attr, attr);
  ClearWindow();
  WriteWrapped(caption);
  edit(CursorColumn(), CursorRow());
  ExpandWindowToFrame();
  RestoreWindowArea(saved);
  RestoreOutputState(state);
}

}  // namespace

bool AskPassword(int x, int y, std::string_view password) {
  // The box and the dots have a fixed width, so they do not tell the
  // password's length.
  const int width = PasswordFieldWidth(password);
  std::string typed;
  PromptBox(x, y, width, 11, "Jelszó : "_852, [&](int col, int row) {
    char key = 0;
    MaskedLineEdit(typed, width, col, row, MakeKeySet("\r"), key);
  });
  return PadRight(UpperCase852(typed), width) == PadRight(UpperCase852(password), width);
}

bool AskNewPassword(int x, int y, std::string& password) {
  const int width = static_cast<int>(password.size());
  char key = 0;
  PromptBox(x, y, width, 14, "Uj jelszó : "_852, [&](int col, int row) {
    MaskedLineEdit(password, width, col, row, MakeKeySet("\r\x1b"), key);
  });
  return key == 13;
}
