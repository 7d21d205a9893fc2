// Attribute arithmetic, the fifteen colour styles and the display code page.
//
// An attribute byte holds the foreground in bits 0-3 (bit 3 bright), the
// background in bits 4-6 and blink in bit 7. Every user-interface element
// takes its colour from one of the styles through StyleAttr, so changing
// BaseAttr recolours the whole interface at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The base attribute all styles are computed from; the start-up sets it to
// the console's text attribute.
inline std::uint8_t BaseAttr = 7;

// Foreground and background swapped; the old bright bit and blink are dropped.
constexpr std::uint8_t InverseAttr(std::uint8_t a) {
  return static_cast<std::uint8_t>(((a & 7) << 4) | ((a & 0x7F) >> 4));
}
constexpr std::uint8_t DimAttr(std::uint8_t a) { return a & 0x77; }
constexpr std::uint8_t BrightAttr(std::uint8_t a) { return a | 8; }
constexpr std::uint8_t BlinkAttr(std::uint8_t a) { return a | 0x80; }
constexpr std::uint8_t InverseBrightAttr(std::uint8_t a) {
  return static_cast<std::uint8_t>((a & 0x0F) | InverseAttr(a) | 8);
}
// Back * 16 + Fore, without the blink bit; MakeAttrBlink keeps it.
constexpr std::uint8_t MakeAttr(int back, int fore) {
  return static_cast<std::uint8_t>((back * 16 + fore) & 0x7F);
}
constexpr std::uint8_t MakeAttrBlink(int back, int fore) {
  return static_cast<std::uint8_t>((back * 16 + fore) & 0xFF);
}

// Kind 0 base, 1 dim, 2 bright, 3 inverse, 4 inverse bright,
// 5 inverse with bright foreground (no blink, foreground bit 0-2 cleared),
// 6 the style's own Attr; any other kind gives the base attribute.
struct TColourStyle {
  std::int32_t Kind;
  std::uint8_t Attr;
};

// Fixed at load; the comments give the attribute with BaseAttr 7.
inline constexpr std::array<TColourStyle, 15> ColourStyles = {{
    {6, 0},     //  0 body of the screen header row          (0)
    {2, 0},     //  1 window frame                           (15)
    {3, 0},     //  2 window title                           (112)
    {1, 0},     //  3 button caption                         (7)
    {2, 0},     //  4 hot letters, default button caption    (15)
    {5, 0},     //  5 button shadow                          (120)
    {3, 0},     //  6 message dialog text and frame          (112)
    {3, 0},     //  7 menu bar and menu items                (112)
    {4, 0},     //  8 hot letters of menu items              (127)
    {0, 0},     //  9 text of the record list window         (7)
    {3, 0},     // 10 highlighted row of the record list     (112)
    {3, 0},     // 11 form frame and title, inverse fields   (112)
    {1, 0},     // 12 form text and fields                   (7)
    {2, 0},     // 13 the field being edited                 (15)
    {6, 0x80},  // 14 fields switched off                    (128)
}};

std::uint8_t StyleAttr(const TColourStyle& style);
// StyleAttr(ColourStyles[index]); index outside 0..14 gives BaseAttr.
std::uint8_t StyleAttr(int index);

// '2' when the console shows code page 852, '1' when it shows code page 437
// (the start-up copies DisplayCodePage). On our terminal the glyph table is
// always 852, so the start-up leaves it '2' unless told otherwise.
inline char ScreenCodePage = '2';

// Text to be shown: unchanged with ScreenCodePage '2', else the Hungarian
// letters replaced by their code page 437 forms.
std::string ToDisplayCodePage(std::string_view text);

// The eight frame characters DrawFrame uses: top-left, bottom-left,
// top-right, bottom-right, top, bottom, left, right. Overwritten before each
// framed drawing; these are the double/single frame bytes at load.
inline std::array<std::uint8_t, 8> FrameCharSet = {0xD5, 0xD4, 0xB8, 0xBE,
                                                   0xCD, 0xCD, 0xB3, 0xB3};
