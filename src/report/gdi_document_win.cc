// GdiDocument's pages drawn on a Windows printer.
#include "report/gdi_document.h"

#include <windows.h>
#include <winspool.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "report/ps_printers.h"
#include "report/ps_style.h"
#include "report/win_text.h"

namespace report {

namespace {

constexpr wchar_t kFallbackFace[] = L"Courier New";

int CALLBACK noteFixedPitch(const LOGFONTW*, const TEXTMETRICW* metrics, DWORD, LPARAM found) {
  // TMPF_FIXED_PITCH set means a variable pitch (the bit's name is the
  // opposite of its meaning).
  if (!(metrics->tmPitchAndFamily & TMPF_FIXED_PITCH)) *reinterpret_cast<bool*>(found) = true;
  return 1;
}

// The family when the system has it monospaced; otherwise Courier New.
std::wstring monospacedFace(HDC dc, const std::string& family) {
  std::wstring face = win::wide(family);
  if (face.empty() || face.size() >= LF_FACESIZE) return kFallbackFace;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, face.size());
  bool fixed = false;
  EnumFontFamiliesExW(dc, &wanted, noteFixedPitch, reinterpret_cast<LPARAM>(&fixed), 0);
  return fixed ? face : kFallbackFace;
}

// A printer's device context set up for A4 in the document's orientation
// and copies; the settings the driver keeps for everything else.
class PrinterContext {
 public:
  PrinterContext(const std::wstring& printer, PageOrientation orientation, int copies, std::string& error) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr)) {
      error = win::lastError(win::utf8(printer));
      return;
    }
    wchar_t* name = const_cast<wchar_t*>(printer.c_str());
    const LONG size = DocumentPropertiesW(nullptr, handle, name, nullptr, nullptr, 0);
    if (size > 0) {
      settings_.resize(static_cast<std::size_t>(size));
      auto* mode = reinterpret_cast<DEVMODEW*>(settings_.data());
      if (DocumentPropertiesW(nullptr, handle, name, mode, nullptr, DM_OUT_BUFFER) == IDOK) {
        mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
        mode->dmOrientation = orientation == PageOrientation::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        mode->dmPaperSize = DMPAPER_A4;
        mode->dmCopies = static_cast<short>(copies);
        // The driver merges the changes into a whole valid set.
        DocumentPropertiesW(nullptr, handle, name, mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER);
        if (mode->dmCopies != copies) {
          // A driver that cannot make them all makes one; the job draws
          // the pages again for the others.
          mode->dmFields |= DM_COPIES;
          mode->dmCopies = 1;
          DocumentPropertiesW(nullptr, handle, name, mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER);
        }
      } else {
        settings_.clear();
      }
    }
    ClosePrinter(handle);
    dc_ = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr,
                    settings_.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(settings_.data()));
    if (!dc_) error = win::lastError(win::utf8(printer));
  }
  ~PrinterContext() {
    if (dc_) DeleteDC(dc_);
  }
  PrinterContext(const PrinterContext&) = delete;
  PrinterContext& operator=(const PrinterContext&) = delete;

  HDC dc() const { return dc_; }
  // Copies the driver makes itself of each page drawn.
  int copiesByDriver() const {
    if (settings_.empty()) return 1;
    const auto* mode = reinterpret_cast<const DEVMODEW*>(settings_.data());
    return (mode->dmFields & DM_COPIES) && mode->dmCopies > 0 ? mode->dmCopies : 1;
  }

 private:
  std::vector<BYTE> settings_;
  HDC dc_ = nullptr;
};

// Points on the page to the device's pixels, from the printable area's
// corner (which the driver places the origin at).
class DeviceScale {
 public:
  explicit DeviceScale(HDC dc)
      : dpiX_(GetDeviceCaps(dc, LOGPIXELSX)),
        dpiY_(GetDeviceCaps(dc, LOGPIXELSY)),
        offsetX_(GetDeviceCaps(dc, PHYSICALOFFSETX)),
        offsetY_(GetDeviceCaps(dc, PHYSICALOFFSETY)) {}
  int x(double points) const { return static_cast<int>(std::lround(points * dpiX_ / 72.0)) - offsetX_; }
  int y(double points) const { return static_cast<int>(std::lround(points * dpiY_ / 72.0)) - offsetY_; }
  double widthX(double points) const { return points * dpiX_ / 72.0; }
  double heightY(double points) const { return points * dpiY_ / 72.0; }

 private:
  int dpiX_, dpiY_, offsetX_, offsetY_;
};

// The fonts of one job, made once each and deleted with the job.
class Fonts {
 public:
  Fonts(HDC dc, const DeviceScale& scale) : dc_(dc), scale_(scale) {}
  ~Fonts() {
    for (auto& [key, font] : made_) DeleteObject(font);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The font for a run: its glyphs fit one cell (fitToCell), so the
  // average width asked for is the cell itself.
  HFONT forRun(const GdiDocument::Run& run) {
    const std::wstring face = faceOf(run.family);
    const CellFit fit = fitToCell(run.cell, run.size, advancePerPoint(face, run.style));
    const int height = std::max(1, static_cast<int>(std::lround(scale_.heightY(fit.size))));
    const int width = std::max(1, static_cast<int>(std::lround(scale_.widthX(run.cell))));
    return make(face, run.style, height, width);
  }

 private:
  using Key = std::tuple<std::wstring, int, int, int>;

  const std::wstring& faceOf(const std::string& family) {
    auto it = faces_.find(family);
    if (it == faces_.end()) it = faces_.emplace(family, monospacedFace(dc_, family)).first;
    return it->second;
  }

  HFONT make(const std::wstring& face, int style, int height, int width) {
    const Key key{face, style, height, width};
    auto it = made_.find(key);
    if (it != made_.end()) return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -height;  // the em, not the cell with its leading
    lf.lfWidth = width;
    lf.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & kItalic) ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    HFONT font = CreateFontIndirectW(&lf);
    made_.emplace(key, font);
    return font;
  }

  // The face's advance per point of size, measured on a large em.
  double advancePerPoint(const std::wstring& face, int style) {
    constexpr int kEm = 1000;
    const auto key = std::make_pair(face, style);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    double advance = 0.6;
    if (HFONT font = make(face, style, kEm, 0)) {
      HGDIOBJ old = SelectObject(dc_, font);
      SIZE extent{};
      if (GetTextExtentPoint32W(dc_, L"M", 1, &extent) && extent.cx > 0)
        advance = extent.cx / scale_.widthX(1) / (kEm / scale_.heightY(1));
      SelectObject(dc_, old);
    }
    advances_.emplace(key, advance);
    return advance;
  }

  HDC dc_;
  const DeviceScale& scale_;
  std::map<std::string, std::wstring> faces_;
  std::map<Key, HFONT> made_;
  std::map<std::pair<std::wstring, int>, double> advances_;
};

void drawPage(HDC dc, const DeviceScale& scale, Fonts& fonts, const GdiDocument::Page& page) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  std::vector<INT> advances;
  for (const GdiDocument::Run& run : page.runs) {
    std::wstring text = win::fromWindows1250(run.bytes);
    // One byte is one character of this code page; keep it so whatever
    // the conversion did.
    text.resize(run.bytes.size(), L' ');
    // Each character's advance is its cell, rounded on the running sum so
    // that long lines do not drift from the grid.
    advances.resize(text.size());
    const int start = scale.x(run.left);
    int previous = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int next = scale.x(run.left + run.cell * static_cast<double>(i + 1));
      advances[i] = next - previous;
      previous = next;
    }
    HGDIOBJ old = SelectObject(dc, fonts.forRun(run));
    ExtTextOutW(dc, start, scale.y(run.baseline), 0, nullptr, text.c_str(), static_cast<UINT>(text.size()),
                advances.data());
    SelectObject(dc, old);
  }
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (const GdiDocument::Rule& rule : page.rules) {
    const int thickness = std::max(1, static_cast<int>(std::lround(scale.heightY(rule.width))));
    const int top = scale.y(rule.y) - thickness / 2;
    RECT r{scale.x(rule.x1), top, scale.x(rule.x2), top + thickness};
    FillRect(dc, &r, black);
  }
}

}  // namespace

bool GdiDocument::print(const std::string& printer, const std::string& title, int copies) {
  if (!ok()) return false;
  if (copies < 1) copies = 1;
  const std::string name = printer.empty() ? defaultPrinterName() : printer;
  if (name.empty()) {
    error_ = "no printer";
    return false;
  }
  PrinterContext context(win::wide(name), orientation_, copies, error_);
  if (!context.dc()) return false;
  HDC dc = context.dc();
  const DeviceScale scale(dc);
  Fonts fonts(dc, scale);

  const std::wstring docName = win::wide(title);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = docName.c_str();
  if (StartDocW(dc, &info) <= 0) {
    error_ = win::lastError(name);
    return false;
  }
  const int rounds = context.copiesByDriver() >= copies ? 1 : copies;
  for (int round = 0; round < rounds; ++round) {
    for (const Page& page : pages_) {
      if (StartPage(dc) <= 0) {
        error_ = win::lastError(name);
        AbortDoc(dc);
        return false;
      }
      drawPage(dc, scale, fonts, page);
      if (EndPage(dc) <= 0) {
        error_ = win::lastError(name);
        AbortDoc(dc);
        return false;
      }
    }
  }
  if (EndDoc(dc) <= 0) {
    error_ = win::lastError(name);
    return false;
  }
  return true;
}

}  // namespace report
