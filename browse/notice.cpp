/*
 * Shows a notice through the hook when set, else modally.
 */
#include "browse/notice.h"

#include "screen/msgbox.h"

void ShowNotice(std::string_view text) {
  if (NoticeHook) {
    NoticeHook(text);
    return;
  }
  AskButtons(text, "");
}
