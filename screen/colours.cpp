/*
 * Works out a style's attribute byte afresh on each call, and converts text when the display code
 * page calls for it.
 */
#include "screen/colours.h"

#include "core/codepage.h"

std::uint8_t StyleAttr(const TColourStyle& style) {
  switch (style.Kind) {
    case 0: return BaseAttr;
    case 1: return DimAttr(BaseAttr);
    case 2: return BrightAttr(BaseAttr);
    case 3: return InverseAttr(BaseAttr);
    case 4: return InverseBrightAttr(BaseAttr);
    // With BaseAttr 0x1E the inverse is 0x61; clearing bits 0-2 and setting bit 3 gives 0x68.
    case 5: return static_cast<std::uint8_t>((InverseAttr(BaseAttr) & 0xF8) | 8);
    case 6: return style.Attr;
    default: return BaseAttr;
  }
}

std::uint8_t StyleAttr(int index) {
  if (index < 0 || index >= static_cast<int>(ColourStyles.size())) return BaseAttr;
  return StyleAttr(ColourStyles[static_cast<std::size_t>(index)]);
}

std::string ToDisplayCodePage(std::string_view text) {
  if (ScreenCodePage == '2') return std::string(text);
  return Cp852To437(text);
}
