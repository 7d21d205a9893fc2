// The PDF drawing surface: cairo's PDF surface in A4, scaled so that one
// unit is one device pixel of 1/600 inch, with fonts found through
// fontconfig.
//
// Fonts: the face asked for when fontconfig has that family, else DejaVu
// Sans Mono (fixed pitch) or DejaVu Sans. The font matrix is the em height
// upwards and, across, whatever makes a character advance exactly the width
// asked for (every character of a fixed-pitch face, the average letter of a
// proportional one); metrics are not hinted, so advances stay exact.
//
// The PDF's bytes go through a stream of our own (PdfFileStream), never
// cairo's own file output: that one does not report a failure of its last
// write, so a PDF cut off at the end (a full disk, a file-size limit) would
// be taken as finished. Every failed write here is kept with its errno.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/files.h"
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

// The PDF file's output: cairo's bytes gathered into blocks and written to
// the file, whose writing is ended by Close (the rest written, the data on
// disk, the descriptor closed). The first failure stops the writing: its
// errno is kept and cairo is told of a write error.
class PdfFileStream {
 public:
  explicit PdfFileStream(platform::UniqueFd fd) : fd_(std::move(fd)) {}

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfFileStream*>(closure);
    if (self->error_ != 0 || !self->fd_.Valid()) return CAIRO_STATUS_WRITE_ERROR;
    self->buffer_.append(reinterpret_cast<const char*>(data), length);
    if (self->buffer_.size() >= kBlock) self->Flush();
    return self->error_ == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

  // The rest written, synced and closed: 0, or the errno of the first
  // failure (of a write, the sync or the close).
  int Close() {
    if (!fd_.Valid()) return error_;
    Flush();
    if (error_ == 0 && ::fsync(fd_.Get()) != 0 && errno != EINVAL) error_ = errno;
    const int fd = fd_.Release();
    if (::close(fd) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    return error_;
  }

  int Error() const { return error_; }

 private:
  static constexpr std::size_t kBlock = 65536;

  void Flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
      const ssize_t n = ::write(fd_.Get(), buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      else if (n == 0) error_ = EIO;
      else done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

  platform::UniqueFd fd_;
  std::string buffer_;
  int error_ = 0;
};

class PdfSurface : public TPrintSurface {
 public:
  PdfSurface(std::unique_ptr<PdfFileStream> stream, cairo_surface_t* surface, bool landscape)
      : stream_(std::move(stream)), surface_(surface), cr_(cairo_create(surface)), metrics_(A4Metrics(landscape)) {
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

  // The document is whole only when cairo finished it and every byte of it
  // reached the file.
  bool Finish() override {
    cairo_surface_finish(surface_);
    const bool drawn = Ok() && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    return stream_->Close() == 0 && drawn;
  }

  int WriteError() const override { return stream_->Error(); }

 private:
  // Declared first: cairo may still write while the surface is destroyed.
  std::unique_ptr<PdfFileStream> stream_;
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
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.Valid()) return nullptr;
  auto stream = std::make_unique<PdfFileStream>(std::move(fd));
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(&PdfFileStream::Write, stream.get(), w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_pdf_surface_restrict_to_version(s, CAIRO_PDF_VERSION_1_4);
  if (!PrintState().PdfTitle.empty())
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, PrintState().PdfTitle.c_str());
  auto surface = std::make_unique<PdfSurface>(std::move(stream), s, landscape);
  if (!surface->Ok()) return nullptr;
  return surface;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few blocks of its parsed configuration when it first
// loads it (once a process); the leak checker of sanitizer builds is told
// so, and stays strict for everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
