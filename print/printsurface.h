// The drawing surface of page printing: what a printer device context offers
// the page layout. The cairo PDF surface (cairosurface.h) is the real one;
// tests record the calls.
//
// Coordinates are device pixels, origin at the top left of the printable
// area, y downwards. Text is UTF-8 and placed by the top left of its cell.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct TDeviceMetrics {
  int PageWidth = 0;       // printable size in pixels
  int PageHeight = 0;
  int PhysicalWidth = 0;   // the whole sheet in pixels
  int PhysicalHeight = 0;
  int OffsetX = 0;         // printable area's offset on the sheet
  int OffsetY = 0;
  int DpiX = 0;            // pixels per inch
  int DpiY = 0;
};

struct TPrintFontSpec {
  std::string Face;        // family name (UTF-8); "" for the device's default fixed face
  bool FixedPitch = true;
  int Height = 0;          // character (em) height in pixels
  int Width = 0;           // advance of every character in pixels (fixed pitch) or the average;
                           // 0: the face's own proportions
  int Weight = 500;        // 100 thin .. 500 normal .. 700 bold
  bool Italic = false;
};

struct TTextSize {
  int Cx = 0;
  int Cy = 0;
};

class TPrintSurface {
 public:
  virtual ~TPrintSurface() = default;
  virtual TDeviceMetrics Metrics() const = 0;
  // A page must be started before anything is drawn; false on failure (also
  // when a page is started twice, or ended without having been started).
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  // Makes the font current; false when no font can be made.
  virtual bool SelectFont(const TPrintFontSpec& spec) = 0;
  // Width of the text and height of the font's cell in the current font.
  virtual TTextSize TextExtent(std::string_view utf8) = 0;
  virtual void DrawText(int x, int y, std::string_view utf8) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // Ends the document (writes it out); false on failure.
  virtual bool Finish() = 0;
  // The errno of the first write of the document that failed (0 when none
  // did): the reason a step above failed, or the document is not whole.
  virtual int WriteError() const { return 0; }
};

// A4 at 600 pixels an inch, the whole sheet printable: portrait or landscape.
TDeviceMetrics A4Metrics(bool landscape);

// A surface writing a PDF 1.4 file at `path` (a Linux path), A4 portrait or
// landscape. nullptr when cairo cannot make it.
std::unique_ptr<TPrintSurface> MakePdfSurface(const std::string& path, bool landscape);
