// The messages of the browse layer: every refusal or failure it reports goes
// through ShowNotice, a message box with the single button "Tovább".
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Lines separated by '\n' (code page 852). Shows the message box and waits
// for the answer.
void ShowNotice(std::string_view text);

// When set, ShowNotice hands the text here instead of showing it (tests, and
// callers that collect messages without a screen).
inline std::function<void(std::string_view)> NoticeHook;
