// The PDF drawing surface: cairo's PDF surface in A4, scaled so that one
// unit is one device pixel of 1/600 inch, with fonts found through
// fontconfig.
//
// Fonts: the face asked for when fontconfig has that family, else DejaVu
// Sans Mono (fixed pitch) or DejaVu Sans. The font matrix is the em height
// upwards and, across, whatever makes a character advance exactly the width
// asked for (every character of a fixed-pitch face, the average letter of a
// proportional one); metrics are not hinted, so advances stay exact.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cmath>

#include "print/printstate.h"
#include "print/printsurface.h"

namespace {

constexpr double kDpi = 600.0;
constexpr double kPointsPerPixel = 72.0 / kDpi;
constexpr double kA4WidthInch = 210.0 / 25.4;
constexpr double kA4HeightInch = 297.0 / 25.4;
constexpr double kLineWidth = 3.0;  // pixels: a hairline that survives printing

// The fontconfig pattern for a face, weight and slant; nullptr when
// fontconfig finds nothing at all.
FcPattern* MatchFont(const std::string& face, bool fixed, int weight, bool italic) {
  std::string family = face.empty() ? std::string("monospace") : face;
  for (int pass = 0; pass < 2; ++pass) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddDouble(pat, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return nullptr;
    // A generic family ("monospace") takes what fontconfig chose; a named
    // face must be the family found, or the fallback is used.
    if (face.empty() || pass == 1) return match;
    FcChar8* got = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i)
      if (strcasecmp(reinterpret_cast<const char*>(got), family.c_str()) == 0) return match;
    FcPatternDestroy(match);
    family = fixed ? "DejaVu Sans Mono" : "DejaVu Sans";
  }
  return nullptr;
}

class PdfSurface : public TPrintSurface {
 public:
  PdfSurface(cairo_surface_t* surface, bool landscape)
      : surface_(surface), cr_(cairo_create(surface)), metrics_(A4Metrics(landscape)) {
    cairo_scale(cr_, kPointsPerPixel, kPointsPerPixel);
    cairo_set_line_width(cr_, kLineWidth);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
  }
  ~PdfSurface() override {
    if (face_) cairo_font_face_destroy(face_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  bool Ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

  TDeviceMetrics Metrics() const override { return metrics_; }

  bool StartPage() override {
    if (pageOpen_) return false;
    pageOpen_ = true;
    return Ok();
  }
  bool EndPage() override {
    if (!pageOpen_) return false;
    pageOpen_ = false;
    cairo_show_page(cr_);
    return Ok();
  }

  bool SelectFont(const TPrintFontSpec& spec) override {
    if (spec.Height <= 0) return false;
    FcPattern* match = MatchFont(spec.Face, spec.FixedPitch, spec.Weight, spec.Italic);
    if (!match) return false;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face);
      return false;
    }
    if (face_) cairo_font_face_destroy(face_);
    face_ = face;
    cairo_set_font_face(cr_, face_);
    // Measure the advance at an x scale of 1 pixel, then stretch.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1.0, spec.Height);
    cairo_set_font_matrix(cr_, &m);
    const char* probe = spec.FixedPitch ? "M" : "abcdefghijklmnopqrstuvwxyz";
    cairo_text_extents_t te;
    cairo_text_extents(cr_, probe, &te);
    double unit = te.x_advance / (spec.FixedPitch ? 1.0 : 26.0);
    if (!(unit > 0) || !Ok()) return false;
    // A width of 0 asks for the face's own proportions.
    cairo_matrix_init_scale(&m, spec.Width > 0 ? spec.Width / unit : spec.Height, spec.Height);
    cairo_set_font_matrix(cr_, &m);
    cairo_font_extents(cr_, &fontExtents_);
    return Ok();
  }

  TTextSize TextExtent(std::string_view utf8) override {
    std::string s(utf8);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, s.c_str(), &te);
    return {static_cast<int>(std::lround(te.x_advance)),
            static_cast<int>(std::lround(fontExtents_.ascent + fontExtents_.descent))};
  }

  void DrawText(int x, int y, std::string_view utf8) override {
    std::string s(utf8);
    cairo_move_to(cr_, x, y + fontExtents_.ascent);
    cairo_show_text(cr_, s.c_str());
  }

  void DrawLine(int x1, int y1, int x2, int y2) override {
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
  }

  bool Finish() override {
    cairo_surface_finish(surface_);
    return Ok() && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  cairo_font_face_t* face_ = nullptr;
  cairo_font_extents_t fontExtents_{};
  TDeviceMetrics metrics_;
  bool pageOpen_ = false;
};

}  // namespace

TDeviceMetrics A4Metrics(bool landscape) {
  TDeviceMetrics m;
  int w = static_cast<int>(kA4WidthInch * kDpi);
  int h = static_cast<int>(kA4HeightInch * kDpi);
  if (landscape) std::swap(w, h);
  m.PageWidth = m.PhysicalWidth = w;
  m.PageHeight = m.PhysicalHeight = h;
  m.DpiX = m.DpiY = static_cast<int>(kDpi);
  return m;
}

std::unique_ptr<TPrintSurface> MakePdfSurface(const std::string& path, bool landscape) {
  double w = kA4WidthInch * 72.0, h = kA4HeightInch * 72.0;
  if (landscape) std::swap(w, h);
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_pdf_surface_restrict_to_version(s, CAIRO_PDF_VERSION_1_4);
  if (!PrintState().PdfTitle.empty())
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, PrintState().PdfTitle.c_str());
  auto surface = std::make_unique<PdfSurface>(s, landscape);
  if (!surface->Ok()) return nullptr;
  return surface;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few blocks of its parsed configuration when it first
// loads it (once a process); the leak checker of sanitizer builds is told
// so, and stays strict for everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
