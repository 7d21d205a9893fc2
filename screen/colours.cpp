#include "screen/colours.h"

std::uint8_t StyleAttr(const TColourStyle& style) {
  switch (style.Kind) {
    case 0: return BaseAttr;
    case 1: return DimAttr(BaseAttr);
    case 2: return BrightAttr(BaseAttr);
    case 3: return InverseAttr(BaseAttr);
    case 4: return InverseBrightAttr(BaseAttr);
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
  std::string out(text);
  if (ScreenCodePage == '2') return out;
  // The Hungarian letters code page 437 lacks, by their nearest 437 forms.
  for (char& c : out) {
    switch (static_cast<unsigned char>(c)) {
      case 0x8B: c = '\x93'; break;  // ő -> ô
      case 0xFB: c = '\x96'; break;  // ű -> û
      case 0xB5: c = '\x8F'; break;  // Á -> Å
      case 0xD6: c = '\xA1'; break;  // Í -> í
      case 0xE0: c = '\xA2'; break;  // Ó -> ó
      case 0x8A: c = '\x93'; break;  // Ő -> ô
      case 0xE9: c = '\xA3'; break;  // Ú -> ú
      case 0xEB: c = '\x96'; break;  // Ű -> û
      default: break;
    }
  }
  return out;
}
