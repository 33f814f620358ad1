#include "pdf/PdfCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/PdfError.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfNumbers.h"
#include "pdf/PdfText.h"

namespace talvern {

namespace {
constexpr const char* kDashPatterns[] = {"[] 0 d\r\n", "[16 8] 0 d\r\n", "[3] 0 d\r\n", "[8 7 2 7] 0 d\r\n",
                                         "[8 4 2 4 2 4] 0 d\r\n"};
// Pictures without a resolution of their own are taken at the screen's 96 pixels per inch.
constexpr int kDefaultDpi = 96;
}  // namespace

void TRpPDFCanvas::CheckPrinting() const { file_.CheckPrinting(); }

void TRpPDFCanvas::ResetTables() {
  content_.clear();
  trueTypeFonts_.clear();
  trueTypeIndex_.clear();
  pictureKeys_.clear();
  lastImage_ = 0;
}

double TRpPDFCanvas::Points(double units) const { return units / file_.Resolution * 72; }
double TRpPDFCanvas::X(double x) const { return Points(x); }
double TRpPDFCanvas::Y(double y) const { return Points(file_.CurrentPageHeight() - y); }

// Appends "x y" in points for device coordinates.
void TRpPDFCanvas::Point(double x, double y) {
  AppendDecimal(content_, X(x));
  content_ += ' ';
  AppendDecimal(content_, Y(y));
}

TRpTTFontData& TRpPDFCanvas::LoadTrueTypeFont() {
  // The key must tell faces apart even when the caller left the space-free name blank.
  key_.clear();
  for (char c : Font.TrueTypeNameNoSpaces.empty() ? Font.TrueTypeName : Font.TrueTypeNameNoSpaces)
    if (c != ' ') key_.push_back(c);
  AppendInteger(key_, Font.StyleSet());
  if (const auto found = trueTypeIndex_.find(key_); found != trueTypeIndex_.end())
    return trueTypeFonts_[found->second];
  if (!provider_) throw PdfError("No font engine to load the TrueType font " + Font.TrueTypeName);
  TRpTTFontData data;
  data.Key = key_;
  provider_->FillFontData(Font, data);
  trueTypeFonts_.push_back(std::move(data));
  trueTypeIndex_.emplace(key_, trueTypeFonts_.size() - 1);
  return trueTypeFonts_.back();
}

double TRpPDFCanvas::TextWidthPoints(std::string_view text) {
  double width = 0;
  if (Font.IsTrueType()) {
    const TRpTTFontData& data = LoadTrueTypeFont();
    for (char ch : text) {
      const auto code = static_cast<unsigned char>(ch);
      if (code != 0 && code != 10 && code != 13) width += data.Advance[code];
    }
  } else {
    const auto& widths = StandardFontWidths(Font);
    // Four sums side by side: lines are long and whole numbers add up in any order.
    long sums[4] = {0, 0, 0, 0};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
      sums[0] += widths[bytes[i]];
      sums[1] += widths[bytes[i + 1]];
      sums[2] += widths[bytes[i + 2]];
      sums[3] += widths[bytes[i + 3]];
    }
    for (; i < text.size(); ++i) sums[0] += widths[bytes[i]];
    width = static_cast<double>(sums[0] + sums[1] + sums[2] + sums[3]);
  }
  return Font.Size * width / 1000;
}

void TRpPDFCanvas::TextExtent(std::string_view text, PdfRect& rect) {
  const double width = TextWidthPoints(text);
  rect.Right = rect.Left + static_cast<int>(RoundHalfEven((width + 1) / 72 * file_.Resolution));
  rect.Bottom = rect.Top + static_cast<int>(RoundHalfEven(Font.Size / 72.0 * file_.Resolution));
}

void TRpPDFCanvas::SelectFont(const TRpTTFontData* trueType) {
  if (trueType) {
    AppendName(content_, "F" + trueType->Key);
  } else {
    content_ += "/F";
    AppendInteger(content_, StandardFontResource(Font));
  }
  content_ += ' ';
  AppendInteger(content_, Font.Size);
  content_ += " Tf\r\n";
}

void TRpPDFCanvas::TextOut(int x, int y, std::string_view text, int lineWidth, int rotation, bool rightToLeft) {
  CheckPrinting();
  if (rightToLeft) {
    reversed_.assign(text.rbegin(), text.rend());
    text = reversed_;
  }
  TRpTTFontData* trueType = Font.IsTrueType() ? &LoadTrueTypeFont() : nullptr;
  if (trueType) trueType->MarkUsed(text);

  const double size = Font.Size;
  const double left = X(x);
  const double baseline = Y(y) - size;  // the baseline lies one font size below the top
  const double angle = rotation / 10.0 * std::numbers::pi / 180;
  const double cosA = rotation == 0 ? 1 : std::cos(angle), sinA = rotation == 0 ? 0 : std::sin(angle);
  if (rotation != 0) content_ += "q\r\n";
  AppendColor(content_, Font.Color);
  content_ += " RG\r\n";
  AppendColor(content_, Font.Color);
  content_ += " rg\r\n";
  if (rotation != 0) {
    // cm is not allowed inside a text object, so the rotation is set up before BT.
    content_ += "1 0 0 1 ";
    AppendDecimal(content_, left);
    content_ += ' ';
    AppendDecimal(content_, baseline);
    content_ += " cm\r\n";
    AppendDecimal(content_, cosA);
    content_ += ' ';
    AppendDecimal(content_, sinA);
    content_ += ' ';
    AppendDecimal(content_, -sinA);
    content_ += ' ';
    AppendDecimal(content_, cosA);
    content_ += " 0 0 cm\r\n";
  }
  content_ += "BT\r\n";
  SelectFont(trueType);
  if (rotation == 0) {
    AppendDecimal(content_, left);
    content_ += ' ';
    AppendDecimal(content_, baseline);
    content_ += " Td\r\n";
  }
  if (trueType && !trueType->Kerning.Empty()) {
    AppendKernedText(content_, text, trueType->Kerning);
  } else {
    AppendLiteralString(content_, text);
    content_ += " Tj";
  }
  content_ += "\r\nET\r\n";
  if (rotation != 0) content_ += "Q\r\n";

  if (Font.Underline || Font.StrikeOut) {
    PenStyle = kPenSolid;
    PenColor = Font.Color;
    PenWidth = static_cast<int>(RoundHalfEven(size / 10 / 72 * file_.Resolution));
    const double sizeUnits = size / 72 * file_.Resolution;
    // Offsets below the top edge, turned with the text around the text's origin (the
    // start of the baseline); device y grows downwards.
    const auto draw = [&](double below) {
      const double dy = below - sizeUnits;
      const double originY = y + sizeUnits;
      const double x1 = x + dy * sinA, y1 = originY + dy * cosA;
      const double x2 = x1 + lineWidth * cosA, y2 = y1 - lineWidth * sinA;
      StrokeLine(x1, y1, x2, y2);
    };
    if (Font.Underline) draw(1.1 * sizeUnits);
    if (Font.StrikeOut) draw(0.7 * sizeUnits);
  }
}

void TRpPDFCanvas::DashPattern() {
  content_ += kDashPatterns[PenStyle >= kPenSolid && PenStyle <= kPenDashDotDot ? PenStyle : kPenSolid];
}

void TRpPDFCanvas::StrokeLine(double x1, double y1, double x2, double y2) {
  if (PenStyle == kPenClear) return;
  DashPattern();
  content_ += "1 J\r\n";
  AppendDecimal(content_, Points(std::max(PenWidth, 1)));
  content_ += " w\r\n";
  AppendColor(content_, PenColor);
  content_ += " RG\r\n";
  AppendColor(content_, PenColor);
  content_ += " rg\r\n";
  Point(x1, y1);
  content_ += " m\r\n";
  Point(x2, y2);
  content_ += " l\r\nS\r\n";
}

void TRpPDFCanvas::Line(int x1, int y1, int x2, int y2) {
  CheckPrinting();
  StrokeLine(x1, y1, x2, y2);
}

// The operators every filled or outlined shape begins with.
void TRpPDFCanvas::PenAndBrush(bool noPen) {
  if (!noPen) DashPattern();
  AppendDecimal(content_, Points(PenWidth));
  content_ += " w\r\n";
  AppendColor(content_, PenColor);
  content_ += " RG\r\n";
  AppendColor(content_, BrushColor);
  content_ += " rg\r\n";
}

void TRpPDFCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  CheckPrinting();
  const bool noPen = PenStyle == kPenClear, noBrush = BrushStyle == kBrushClear;
  if (noPen && noBrush) return;
  PenAndBrush(noPen);
  Point(x1, y1);
  content_ += ' ';
  AppendDecimal(content_, Points(x2 - x1));
  content_ += ' ';
  AppendDecimal(content_, -Points(y2 - y1));
  content_ += " re\r\n";
  content_ += noBrush ? "S\r\n" : noPen ? "f\r\n" : "B\r\n";
}

void TRpPDFCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
  CheckPrinting();
  const bool noPen = PenStyle == kPenClear, noBrush = BrushStyle == kBrushClear;
  if (noPen && noBrush) return;
  PenAndBrush(noPen);
  const int hx = rx / 2, hy = ry / 2;
  const auto lineTo = [this](int x, int y) {
    Point(x, y);
    content_ += " l\r\n";
  };
  // "v": the first control point is the current point, the second the corner itself.
  const auto corner = [this](int cx, int cy, int ex, int ey) {
    Point(cx, cy);
    content_ += ' ';
    Point(ex, ey);
    content_ += " v\r\n";
  };
  Point(x1, y1 + hy);
  content_ += " m\r\n";
  lineTo(x1, y2 - hy);
  corner(x1, y2, x1 + hx, y2);
  lineTo(x2 - hx, y2);
  corner(x2, y2, x2, y2 - hy);
  lineTo(x2, y1 + hy);
  corner(x2, y1, x2 - hx, y1);
  lineTo(x1 + hx, y1);
  corner(x1, y1, x1, y1 + hy);
  content_ += "h\r\n";
  content_ += noBrush ? "S\r\n" : noPen ? "f\r\n" : "B\r\n";
}

void TRpPDFCanvas::Placement(const PdfRect& rect, int number) {
  content_ += "q\r\n1 0 0 1 ";
  Point(rect.Left, rect.Bottom);
  content_ += " cm\r\n";
  AppendDecimal(content_, Points(rect.Right - rect.Left));
  content_ += " 0 0  ";
  AppendDecimal(content_, Points(rect.Bottom - rect.Top));
  content_ += " 0 0 cm\r\n/Im";
  AppendInteger(content_, number);
  content_ += " Do\r\nQ\r\n";
}

int TRpPDFCanvas::DrawImage(PdfRect& rect, std::string_view data, int dpi, bool tile, bool clip, int key) {
  CheckPrinting();
  int number = 0;
  if (key != -1) {
    if (const auto found = pictureKeys_.find(key); found != pictureKeys_.end()) number = found->second;
  }
  if (number == 0) {
    number = file_.StoreImage(DecodeImage(data, file_.Compressed));
    if (key != -1) pictureKeys_.emplace(key, number);
  }
  lastImage_ = number;
  const PdfImage& image = file_.images_[number - 1];
  const int resolution = file_.Resolution;
  if (dpi != 0) {
    rect.Right = rect.Left + static_cast<int>(RoundHalfEven(static_cast<double>(image.Width) / dpi * resolution));
    rect.Bottom = rect.Top + static_cast<int>(RoundHalfEven(static_cast<double>(image.Height) / dpi * resolution));
  }
  content_ += "q\r\n";
  if (clip) {
    Point(rect.Left, rect.Bottom);
    content_ += ' ';
    AppendDecimal(content_, Points(rect.Right - rect.Left));
    content_ += ' ';
    AppendDecimal(content_, Points(rect.Bottom - rect.Top));
    content_ += " re\r\nh\r\nW\r\nn\r\n";
  }
  if (tile) {
    const int pictureDpi = dpi != 0 ? dpi : kDefaultDpi;
    const int stepX = std::max(1, static_cast<int>(RoundHalfEven(static_cast<double>(image.Width) / pictureDpi * resolution)));
    const int stepY = std::max(1, static_cast<int>(RoundHalfEven(static_cast<double>(image.Height) / pictureDpi * resolution)));
    for (int top = rect.Top; top < rect.Bottom; top += stepY)
      for (int left = rect.Left; left < rect.Right; left += stepX) Placement({left, top, left + stepX, top + stepY}, number);
  } else {
    Placement(rect, number);
  }
  content_ += "Q\r\n";
  return number;
}

void TRpPDFCanvas::DrawStoredImage(const PdfRect& rect, int number) {
  CheckPrinting();
  if (number < 1 || number > file_.ImageCount())
    throw PdfError("Image number " + std::to_string(number) + " is not stored in the PDF document");
  Placement(rect, number);
}

}  // namespace talvern
