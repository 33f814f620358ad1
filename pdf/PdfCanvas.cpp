#include "pdf/PdfCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Room reserved for operators, counted generously: the longest dash pattern, "x y" of a
// point, the stroke and fill colour pair, and a line of a few numbers and an operator.
constexpr std::size_t kDashBytes = 24;
constexpr std::size_t kPointBytes = 2 * kMaxDecimalBytes + 1;
constexpr std::size_t kColorPairBytes = 2 * (kColorBytes + 5);
constexpr std::size_t kPenAndBrushBytes = kDashBytes + kMaxDecimalBytes + 5 + kColorPairBytes;
constexpr std::size_t kOperatorLineBytes = 4 * kMaxDecimalBytes + 32;
// Everything a text item writes around its text and font selection: colours, the
// rotation's save, restore and two matrices, BT, Td, Tj and ET.
constexpr std::size_t kTextFrameBytes = kColorPairBytes + 4 * kOperatorLineBytes;

// "c RG" and "c rg": the stroke and the fill colour.
char* WriteColorPair(char* at, std::uint32_t stroke, std::uint32_t fill) {
  at = WriteColor(at, stroke);
  at = WriteChars(at, " RG\r\n");
  at = WriteColor(at, fill);
  return WriteChars(at, " rg\r\n");
}

// Room for "/name size Tf".
std::size_t FontSelectionBytes(const TRpTTFontData* trueType) {
  return (trueType ? trueType->ResourceName.size() : 4) + kMaxIntegerBytes + 6;
}

char* WritePaintOperator(char* at, bool noPen, bool noBrush) {
  return noBrush ? WriteChars(at, "S\r\n") : noPen ? WriteChars(at, "f\r\n") : WriteChars(at, "B\r\n");
}
}  // namespace

void TRpPDFCanvas::CheckPrinting() const { file_.CheckPrinting(); }

void TRpPDFCanvas::ResetTables() {
  content_.Clear();
  textStartFont_ = kNoKey;  // TrueType fonts are numbered afresh
  trueTypeFonts_.clear();
  trueTypeIndex_.clear();
  pictureKeys_.clear();
  lastImage_ = 0;
}

double TRpPDFCanvas::Points(double units) const { return units / file_.Resolution * 72; }
double TRpPDFCanvas::X(double x) const { return Points(x); }
double TRpPDFCanvas::Y(double y) const { return Points(file_.CurrentPageHeight() - y); }

// Writes "x y" in points for device coordinates.
char* TRpPDFCanvas::WritePoint(char* at, double x, double y) const {
  at = WriteDecimal(at, X(x));
  *at++ = ' ';
  return WriteDecimal(at, Y(y));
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
  AppendName(data.ResourceName, "F" + key_);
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

// Tells the fonts of text items apart: a standard font by its kind and style (below 32),
// a TrueType font by its place in the table; the size in the low half.
std::uint64_t TRpPDFCanvas::FontSelectionKey(const TRpTTFontData* trueType) const {
  const std::uint64_t font = trueType ? 32 + static_cast<std::uint64_t>(trueType - trueTypeFonts_.data())
                                      : static_cast<std::uint64_t>(Font.Kind) << 2 | (Font.Bold ? 2 : 0) | (Font.Italic ? 1 : 0);
  return font << 32 | static_cast<std::uint32_t>(Font.Size);
}

// "/name size Tf"; needs FontSelectionBytes.
char* TRpPDFCanvas::WriteFontSelection(char* at, const TRpTTFontData* trueType) const {
  if (trueType) {
    std::memcpy(at, trueType->ResourceName.data(), trueType->ResourceName.size());
    at += trueType->ResourceName.size();
  } else {
    at = WriteChars(at, "/F");
    at = WriteInteger(at, StandardFontResource(Font));
  }
  *at++ = ' ';
  at = WriteInteger(at, Font.Size);
  return WriteChars(at, " Tf\r\n");
}

// The colour operators, BT and the font selection of an unrotated text item.
char* TRpPDFCanvas::WriteTextStart(char* at, const TRpTTFontData* trueType) {
  const std::uint64_t font = FontSelectionKey(trueType);
  if (font != textStartFont_ || Font.Color != textStartColor_) {
    textStart_.resize(kColorPairBytes + 4 + FontSelectionBytes(trueType));
    char* end = WriteColorPair(textStart_.data(), Font.Color, Font.Color);
    end = WriteChars(end, "BT\r\n");
    end = WriteFontSelection(end, trueType);
    textStart_.resize(static_cast<std::size_t>(end - textStart_.data()));
    textStartFont_ = font;
    textStartColor_ = Font.Color;
  }
  std::memcpy(at, textStart_.data(), textStart_.size());
  return at + textStart_.size();
}

void TRpPDFCanvas::TextOut(int x, int y, std::string_view text, int lineWidth, int rotation, bool rightToLeft) {
  CheckPrinting();
  if (rightToLeft) {
    reversed_.assign(text.rbegin(), text.rend());
    text = reversed_;
  }
  TRpTTFontData* trueType = Font.IsTrueType() ? &LoadTrueTypeFont() : nullptr;
  if (trueType) trueType->MarkUsed(text);
  const bool kerned = trueType && !trueType->Kerning.Empty();

  const double size = Font.Size;
  const double left = X(x);
  const double baseline = Y(y) - size;  // the baseline lies one font size below the top
  const double angle = rotation / 10.0 * std::numbers::pi / 180;
  const double cosA = rotation == 0 ? 1 : std::cos(angle), sinA = rotation == 0 ? 0 : std::sin(angle);

  // The whole text object in one reservation: the frame, the font and the text itself.
  const std::size_t textBytes = kerned ? KernedTextBytes(text.size()) : LiteralStringBytes(text.size());
  char* at = content_.Reserve(kTextFrameBytes + FontSelectionBytes(trueType) + textBytes);
  if (rotation == 0) {
    at = WriteTextStart(at, trueType);
    at = WriteDecimal(at, left);
    *at++ = ' ';
    at = baseline_.Write(at, baseline);
    at = WriteChars(at, " Td\r\n");
  } else {
    // cm is not allowed inside a text object, so the rotation is set up before BT.
    at = WriteChars(at, "q\r\n");
    at = WriteColorPair(at, Font.Color, Font.Color);
    at = WriteChars(at, "1 0 0 1 ");
    at = WriteDecimal(at, left);
    *at++ = ' ';
    at = WriteDecimal(at, baseline);
    at = WriteChars(at, " cm\r\n");
    at = WriteDecimal(at, cosA);
    *at++ = ' ';
    at = WriteDecimal(at, sinA);
    *at++ = ' ';
    at = WriteDecimal(at, -sinA);
    *at++ = ' ';
    at = WriteDecimal(at, cosA);
    at = WriteChars(at, " 0 0 cm\r\nBT\r\n");
    at = WriteFontSelection(at, trueType);
  }
  if (kerned) {
    at = WriteKernedText(at, text, trueType->Kerning);
  } else {
    at = WriteLiteralString(at, text);
    at = WriteChars(at, " Tj");
  }
  at = WriteChars(at, "\r\nET\r\n");
  if (rotation != 0) at = WriteChars(at, "Q\r\n");
  content_.Commit(at);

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

char* TRpPDFCanvas::WriteDashPattern(char* at) const {
  const std::string_view pattern = kDashPatterns[PenStyle >= kPenSolid && PenStyle <= kPenDashDotDot ? PenStyle : kPenSolid];
  std::memcpy(at, pattern.data(), pattern.size());
  return at + pattern.size();
}

void TRpPDFCanvas::StrokeLine(double x1, double y1, double x2, double y2) {
  if (PenStyle == kPenClear) return;
  char* at = content_.Reserve(kPenAndBrushBytes + 2 * kOperatorLineBytes);
  at = WriteDashPattern(at);
  at = WriteChars(at, "1 J\r\n");
  at = WriteDecimal(at, Points(std::max(PenWidth, 1)));
  at = WriteChars(at, " w\r\n");
  at = WriteColorPair(at, PenColor, PenColor);
  at = WritePoint(at, x1, y1);
  at = WriteChars(at, " m\r\n");
  at = WritePoint(at, x2, y2);
  at = WriteChars(at, " l\r\nS\r\n");
  content_.Commit(at);
}

void TRpPDFCanvas::Line(int x1, int y1, int x2, int y2) {
  CheckPrinting();
  StrokeLine(x1, y1, x2, y2);
}

// The operators every filled or outlined shape begins with; needs kPenAndBrushBytes.
char* TRpPDFCanvas::WritePenAndBrush(char* at, bool noPen) const {
  if (!noPen) at = WriteDashPattern(at);
  at = WriteDecimal(at, Points(PenWidth));
  at = WriteChars(at, " w\r\n");
  return WriteColorPair(at, PenColor, BrushColor);
}

void TRpPDFCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  CheckPrinting();
  const bool noPen = PenStyle == kPenClear, noBrush = BrushStyle == kBrushClear;
  if (noPen && noBrush) return;
  char* at = content_.Reserve(kPenAndBrushBytes + kOperatorLineBytes + 8);
  at = WritePenAndBrush(at, noPen);
  at = WritePoint(at, x1, y1);
  *at++ = ' ';
  at = WriteDecimal(at, Points(x2 - x1));
  *at++ = ' ';
  at = WriteDecimal(at, -Points(y2 - y1));
  at = WriteChars(at, " re\r\n");
  at = WritePaintOperator(at, noPen, noBrush);
  content_.Commit(at);
}

void TRpPDFCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
  CheckPrinting();
  const bool noPen = PenStyle == kPenClear, noBrush = BrushStyle == kBrushClear;
  if (noPen && noBrush) return;
  // The pen and brush, a move, four lines, four corners and the closing operators.
  char* at = content_.Reserve(kPenAndBrushBytes + 10 * kOperatorLineBytes);
  at = WritePenAndBrush(at, noPen);
  const int hx = rx / 2, hy = ry / 2;
  const auto lineTo = [this, &at](int x, int y) {
    at = WritePoint(at, x, y);
    at = WriteChars(at, " l\r\n");
  };
  // "v": the first control point is the current point, the second the corner itself.
  const auto corner = [this, &at](int cx, int cy, int ex, int ey) {
    at = WritePoint(at, cx, cy);
    *at++ = ' ';
    at = WritePoint(at, ex, ey);
    at = WriteChars(at, " v\r\n");
  };
  at = WritePoint(at, x1, y1 + hy);
  at = WriteChars(at, " m\r\n");
  lineTo(x1, y2 - hy);
  corner(x1, y2, x1 + hx, y2);
  lineTo(x2 - hx, y2);
  corner(x2, y2, x2, y2 - hy);
  lineTo(x2, y1 + hy);
  corner(x2, y1, x2 - hx, y1);
  lineTo(x1 + hx, y1);
  corner(x1, y1, x1, y1 + hy);
  at = WriteChars(at, "h\r\n");
  at = WritePaintOperator(at, noPen, noBrush);
  content_.Commit(at);
}

void TRpPDFCanvas::Placement(const PdfRect& rect, int number) {
  char* at = content_.Reserve(4 * kOperatorLineBytes);
  at = WriteChars(at, "q\r\n1 0 0 1 ");
  at = WritePoint(at, rect.Left, rect.Bottom);
  at = WriteChars(at, " cm\r\n");
  at = WriteDecimal(at, Points(rect.Right - rect.Left));
  at = WriteChars(at, " 0 0  ");
  at = WriteDecimal(at, Points(rect.Bottom - rect.Top));
  at = WriteChars(at, " 0 0 cm\r\n/Im");
  at = WriteInteger(at, number);
  at = WriteChars(at, " Do\r\nQ\r\n");
  content_.Commit(at);
}

int TRpPDFCanvas::DrawImage(PdfRect& rect, std::string_view data, int dpi, bool tile, bool clip, int key) {
  CheckPrinting();
  int number = 0;
  if (key != -1) {
    if (const auto found = pictureKeys_.find(key); found != pictureKeys_.end()) number = found->second;
  }
  if (number == 0) {
    number = file_.StoreImage(DecodeImage(data));
    if (key != -1) pictureKeys_.emplace(key, number);
  }
  lastImage_ = number;
  const PdfImage& image = file_.images_[number - 1];
  const int resolution = file_.Resolution;
  if (dpi != 0) {
    rect.Right = rect.Left + static_cast<int>(RoundHalfEven(static_cast<double>(image.Width) / dpi * resolution));
    rect.Bottom = rect.Top + static_cast<int>(RoundHalfEven(static_cast<double>(image.Height) / dpi * resolution));
  }
  content_.Append("q\r\n");
  if (clip) {
    char* at = content_.Reserve(2 * kOperatorLineBytes);
    at = WritePoint(at, rect.Left, rect.Bottom);
    *at++ = ' ';
    at = WriteDecimal(at, Points(rect.Right - rect.Left));
    *at++ = ' ';
    at = WriteDecimal(at, Points(rect.Bottom - rect.Top));
    at = WriteChars(at, " re\r\nh\r\nW\r\nn\r\n");
    content_.Commit(at);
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
  content_.Append("Q\r\n");
  return number;
}

void TRpPDFCanvas::DrawStoredImage(const PdfRect& rect, int number) {
  CheckPrinting();
  if (number < 1 || number > file_.ImageCount())
    throw PdfError("Image number " + std::to_string(number) + " is not stored in the PDF document");
  Placement(rect, number);
}

}  // namespace talvern
