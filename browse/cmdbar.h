// Bars of the record browser's commands: the hot-key bar shown under a form
// while it runs (the bar active before is put aside and comes back), and a
// choice bar that also ends with Esc and takes alias keys for its items.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "screen/menubar.h"

// A hot-key bar of title on the row below the current window's bottom frame
// line, across its interior columns, for the object's lifetime; nothing for
// an empty title.
class TTitleBar {
 public:
  explicit TTitleBar(std::string_view title);
  // The bar on the given row, across columns x1..x2.
  TTitleBar(std::string_view title, int row, int x1, int x2);
  ~TTitleBar();
  TTitleBar(const TTitleBar&) = delete;
  TTitleBar& operator=(const TTitleBar&) = delete;

 private:
  std::unique_ptr<TMenuBar> bar_;
  TMenuBar* saved_ = nullptr;
  bool pushed_ = false;
};

// RunChoiceBar's bar (words like "RrRögzités VvVége" under the current
// window) that ends on an item's key, Enter (the current item) or Esc (key
// 27). alias maps a typed key to the key it stands for (0: none). choice:
// the item to start on, then the chosen one.
void RunChoiceBarEsc(std::string_view words, char& key, int& choice, const std::function<char(char)>& alias = {});
