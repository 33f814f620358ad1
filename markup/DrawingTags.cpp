// Graphic tags: DRAW (line, box, rounded box), IMG (a picture file) and BARCODE. Each is
// drawn at once in the body; written in the header or footer it is stored and drawn again
// on every page.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/pictures/PictureLoader.h"
#include "markup/BarcodeRenderer.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"

#include <algorithm>

namespace talvern {
namespace {

// A box whose background equals this is drawn as an outline only.
constexpr Color kWhite = 0xFFFFFF;

bool FileExists(const std::string& name) {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path return false instead of throwing.
  // An empty name is false.
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// A length whose first character may be one of the given prefixes; the prefix is returned
// separately (0 when there is none) and the length is read from what follows it.
struct PrefixedLength {
  char prefix = 0;
  double value = 0;
};

// With prefixes "+-*", "+0.5" gives {'+', 0.5} and "2" gives {0, 2}.
PrefixedLength ReadPrefixed(const std::string& text, std::string_view prefixes,
                            ReportUnits units) {
  const std::string trimmed = TrimText(text);
  if (!trimmed.empty() && prefixes.find(trimmed.front()) != std::string_view::npos) {
    return {trimmed.front(), ParseLength(std::string_view(trimmed).substr(1), true, units)};
  }
  return {0, ParseLength(trimmed, true, units)};
}

// WIDTH and HEIGHT of IMG: a length, or a share of the natural size written "50%".
double PictureExtent(const std::string& text, double natural, ReportUnits units) {
  const std::string trimmed = TrimText(text);
  if (!trimmed.empty() && trimmed.back() == '%') {
    // A percentage of the natural size, for example "50%" of 3 gives 1.5. An empty or zero length
    // falls back to the natural size.
    return natural * ParseLength(std::string_view(trimmed).substr(0, trimmed.size() - 1)) / 100;
  }
  const double length = ParseLength(trimmed, true, units);
  return length == 0 ? natural : length;
}

}  // namespace

void TViewParser::DrawTag() {
  PrintObject& po = *printObject_;
  CurrentShape = TType_Draw{};
  std::string kind;
  TokenCursor = 1;
  // The kind may follow DRAW directly, as in DRAW BOX TOP=..., and attribute parsing then starts
  // after it. A TYPE attribute overrides it.
  if (tags_.TokenCount >= 2) {
    const std::string& first = tags_.Tokens[2];
    if (first == "BOX" || first == "LINE" || first == "ROUNDRECT") {
      kind = first;
      TokenCursor = 2;
    }
  }
  // The base for TOP=+n: the top margin in the header, the footer's top in the footer, and the
  // current Y in the body.
  const double referenceTop = InHeader   ? MarginTop
                              : InFooter ? PageHeight - MarginBottom - FooterHeight
                                         : po.GetY();
  TType_Draw& s = CurrentShape;
  do {
    const std::string token = NextToken();
    if (token == "TYPE") {
      kind = UpperText(NextValue());
    } else if (token == "TOP") {
      const PrefixedLength v = ReadPrefixed(NextValue(), "+-*", Units);
      // '+' is relative to that base, '-' measures upward from the current Y, '*' is from the top
      // margin and no prefix is absolute.
      switch (v.prefix) {
        case '+': s.Y1 = static_cast<float>(referenceTop + v.value); break;
        case '-': s.Y1 = static_cast<float>(po.GetY() - v.value); break;
        case '*': s.Y1 = static_cast<float>(MarginTop + v.value); break;
        default: s.Y1 = static_cast<float>(v.value); break;
      }
      // Until HEIGHT or BOTTOM sets it, Y2 follows Y1, so a LINE without them is horizontal. X2
      // follows X1 the same way.
      if (s.Y2 == 0) s.Y2 = s.Y1;
    } else if (token == "LEFT") {
      const PrefixedLength v = ReadPrefixed(NextValue(), "+", Units);
      s.X1 = static_cast<float>((v.prefix == '+' ? MarginLeft : ObjectMargin()) + v.value);
      if (s.X2 == 0) s.X2 = s.X1;
    } else if (token == "WIDTH") {
      const PrefixedLength v = ReadPrefixed(NextValue(), "-", Units);
      // A plain WIDTH is added to X1 as it stands, so LEFT must come first. With LEFT=1 WIDTH=2,
      // X2 = X1 + 2. With WIDTH first, X2 = 2 and it stays there, because LEFT only fills X2 while
      // it is 0.
      s.X2 = static_cast<float>(v.prefix == '-' ? PageWidth - MarginRight - v.value
                                                : s.X1 + v.value);
    } else if (token == "HEIGHT") {
      const PrefixedLength v = ReadPrefixed(NextValue(), "-", Units);
      s.Y2 = static_cast<float>(v.prefix == '-' ? PageHeight - MarginBottom - v.value
                                                : s.Y1 + v.value);
    } else if (token == "RIGHT") {
      s.X2 = static_cast<float>(ObjectMargin() + ParseLength(NextValue(), true, Units));
    } else if (token == "BOTTOM") {
      // BOTTOM is an absolute Y with no margin offset, unlike RIGHT.
      s.Y2 = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "ROUND") {
      s.Corner = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "BORDER") {
      s.Border = static_cast<float>(ParseLength(NextValue()));
    } else if (token == "COLOR") {
      s.Color_ = ParseColor(NextValue());
    } else if (token == "BGCOLOR") {
      s.BgColor = ParseColor(NextValue());
    } else if (token == "XLSCOL") {
      s.XlsCol = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSCOLS") {
      s.XlsCols = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSROW") {
      s.XlsRow = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSROWS") {
      s.XlsRows = TruncToInt(ParseLength(NextValue()));
    }
  } while (!CurrentToken().empty());
  // An unknown kind gives 0, which DrawShape ignores.
  s.Kind = kind == "LINE" ? 1 : kind == "BOX" ? 2 : kind == "ROUNDRECT" ? 3 : 0;

  // Outside the body, header and footer, the shape is neither drawn nor stored.
  if (InDetail) {
    DrawShape();
  } else if (InHeader || InFooter) {
    TType_Draw stored = CurrentShape;
    stored.Placement = InHeader ? kPlacementHeader : kPlacementFooter;
    Drawings.push_back(stored);
  }
}

// Draws whatever is in CurrentShape, so callers fill it in first. ColumnStep does this for row
// bands.
void TViewParser::DrawShape() {
  PrintObject& po = *printObject_;
  const TType_Draw& s = CurrentShape;
  const int pen = TruncToInt(s.Border);
  switch (s.Kind) {
    case 1:
      po.DrawLine(s.Color_, s.X1, s.Y1, s.X2, s.Y2, pen);
      break;
    case 2:
      if (s.BgColor == kWhite) {
        po.DrawBox(pen, s.Color_, s.X1, s.Y1, s.X2, s.Y2);
      } else {
        po.DrawFilledBox(pen, s.Color_, s.X1, s.Y1, s.X2, s.Y2, s.BgColor);
      }
      break;
    case 3:
      po.DrawRoundBox(pen, s.Color_, s.X1, s.Y1, s.X2, s.Y2, s.Corner, s.BgColor);
      break;
    default:
      break;
  }
}

// Attribute text is collected first and read only after the picture is loaded, because percentage
// sizes and alignment need its natural size.
void TViewParser::ImgTag() {
  PrintObject& po = *printObject_;
  std::string source, top, left, width, height;
  TType_Image image;
  TokenCursor = 1;
  do {
    const std::string token = NextToken();
    if (token == "SRC") {
      source = TrimText(NextValue());
    } else if (token == "TOP") {
      top = NextValue();
    } else if (token == "LEFT") {
      left = NextValue();
    } else if (token == "WIDTH") {
      width = NextValue();
    } else if (token == "HEIGHT") {
      height = NextValue();
    } else if (token == "BORDER") {
      NextToken();  // the "=" only; the value is walked over as a stray token
    } else if (token == "XLSCOL") {
      image.XlsCol = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSCOLS") {
      image.XlsCols = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSROW") {
      image.XlsRow = TruncToInt(ParseLength(NextValue()));
    } else if (token == "XLSROWS") {
      image.XlsRows = TruncToInt(ParseLength(NextValue()));
    }
  } while (!CurrentToken().empty());

  const std::string named = ExpandText(source);
  const std::string fileName = ResolveReportFile(named);
  image.FileName = fileName;
  // An empty resolved name means no file is used. The note is written only when a refused name is
  // reported.
  if (const std::string refused = fileName.empty() ? RefusedReportFile(named) : "";
      !refused.empty()) {
    Note("Picture \"" + refused + "\" is outside " + FileRoot + "; skipped");
  }

  double naturalWidth = 0;
  double naturalHeight = 0;
  if (FileExists(fileName)) {
    try {
      image.Picture = loadPicture(fileName);
    } catch (const PictureError& e) {
      image.Picture = RgbBitmap{};  // an unreadable picture is skipped like a missing one
      Note(std::string("Picture skipped: ") + e.what());
    }
    const double ppi = po.PixelsPerInch();
    if (!image.Picture.empty() && ppi > 0) {
      // The natural size is in inches: 600 pixels at 300 ppi gives 2. A ppi of 0 leaves the size
      // at 0.
      naturalWidth = image.Picture.width() / ppi;
      naturalHeight = image.Picture.height() / ppi;
    }
  }
  image.Width = static_cast<float>(PictureExtent(width, naturalWidth, Units));
  image.Height = static_cast<float>(PictureExtent(height, naturalHeight, Units));

  const PrefixedLength t = ReadPrefixed(top, "+", Units);
  // Only '+' is recognised for an image's TOP. It uses the same base as DRAW, and anything else is
  // absolute.
  if (t.prefix == '+') {
    const double base = InHeader   ? MarginTop
                        : InFooter ? PageHeight - MarginBottom - FooterHeight
                                   : po.GetY();
    image.Top = static_cast<float>(base + t.value);
  } else {
    image.Top = static_cast<float>(t.value);
  }
  const PrefixedLength l = ReadPrefixed(left, "+", Units);
  // With '+', the value is used as is, without ObjectMargin().
  image.Left = static_cast<float>(l.prefix == '+' ? l.value : ObjectMargin() + l.value);
  if (l.value == 0) {  // no LEFT, or LEFT=0: placed by the alignment mode
    if (CenterMode) {
      // Centred on the full page width, not on the text area.
      image.Left = static_cast<float>(PageWidth / 2 - image.Width / 2);
    } else if (RightMode) {
      image.Left = static_cast<float>(PageWidth - MarginRight - image.Width);
    } else {
      image.Left = static_cast<float>(TextMargin() + 0.03);
    }
  }

  // Outside the body, header and footer, the placement is Body, but the image is stored, not
  // drawn.
  image.Placement = InDetail   ? kPlacementBody
                    : InHeader ? kPlacementHeader
                    : InFooter ? kPlacementFooter
                               : kPlacementBody;
  // -1 means the PDF output holds no copy yet. DrawImage sets the number the first time it draws.
  image.PdfImageNumber = -1;
  if (InDetail) {
    DrawImage(image);
  } else {
    Images.push_back(std::move(image));
  }
}

// Takes a reference because it records the PDF image number. Drawings after the first, such as
// header images on later pages, reuse that number.
void TViewParser::DrawImage(TType_Image& image) {
  if (image.Picture.empty() || !FileExists(image.FileName)) return;
  PrintObject& po = *printObject_;
  if (image.PdfImageNumber >= 0) {
    // The PDF output already holds this picture: place it again instead of storing a copy.
    po.DrawStoredImage(image.PdfImageNumber, image.Left, image.Top, image.Width, image.Height);
    return;
  }
  po.DrawGraphic(image.Picture, image.Left, image.Top, image.Width, image.Height);
  image.PdfImageNumber = po.LastImageNumber();
}

void TViewParser::BarcodeTag() {
  // TOP and LEFT are kept as text and read only when drawing, so a '+' refers to the Y at that
  // moment. VALUE is expanded at draw time.
  TType_BarCode barcode;
  TokenCursor = 1;
  do {
    const std::string token = NextToken();
    if (token == "TOP") {
      barcode.Top = UpperText(NextValue());
    } else if (token == "LEFT") {
      barcode.Left = UpperText(NextValue());
    } else if (token == "WIDTH") {
      barcode.Width = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "HEIGHT") {
      barcode.Height = static_cast<float>(ParseLength(NextValue(), true, Units));
    } else if (token == "TYPE") {
      barcode.Type = UpperText(NextValue());
    } else if (token == "VALUE") {
      barcode.Value = UpperText(NextValue());
    } else if (token == "ANGLE") {
      barcode.Angle = TruncToInt(ParseLength(NextValue()));
    }
  } while (!CurrentToken().empty());

  barcode.Placement = InDetail   ? kPlacementBody
                      : InHeader ? kPlacementHeader
                      : InFooter ? kPlacementFooter
                                 : kPlacementBody;
  if (InDetail) {
    DrawBarcode(barcode);
  } else {
    Barcodes.push_back(std::move(barcode));
  }
}

namespace {
constexpr double kBarcodePixelsPerInch = 300;
}  // namespace

void TViewParser::DrawBarcode(const TType_BarCode& barcode) {
  PrintObject& po = *printObject_;
  const std::string text = TrimText(ExpandText(barcode.Value));
  barcode_->SetSymbology(barcode.Type);  // an unlisted type keeps the previous symbology
  // Bars need more pixels than a screen has, or a module shrinks to a pixel or less; the
  // picture is placed at its size in inches whatever its resolution.
  const double ppi = std::max(po.PixelsPerInch(), kBarcodePixelsPerInch);
  RgbBitmap picture;
  try {
    picture = barcode_->Render(text, barcode.Angle, TruncToInt(barcode.Width * ppi),
                               TruncToInt(barcode.Height * ppi));
  } catch (const PictureError& e) {
    // A barcode larger than the picture budget is skipped; the report goes on without it.
    Note("Barcode \"" + text + "\" of report \"" + ReportFile + "\" skipped: " + e.what());
    return;
  }
  if (picture.empty()) return;  // no pixel wide or high: nothing to draw

  const PrefixedLength top = ReadPrefixed(barcode.Top, "+", Units);
  // '+' is relative to the current Y even for a header or footer barcode, unlike DRAW and IMG.
  const double y = top.prefix == '+' ? po.GetY() + top.value : top.value;
  // LEFT takes no prefix and is always measured from ObjectMargin().
  const double x = ObjectMargin() + ParseLength(barcode.Left, true, Units);
  po.DrawGraphic(picture, x, y, barcode.Width, barcode.Height);
}

}  // namespace talvern
