// Barcodes are encoded by zint into its module matrix and drawn here, bar by bar, so that
// the picture has exactly the pixel size the report asked for and carries no text.
#include "markup/BarcodeRenderer.h"

#include <zint.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace talvern {
namespace {

// How a report's value is prepared for zint before encoding.
enum class Input {
  AsIs,
  Ean13,   // up to 12 digits: zero-padded, check digit computed; 13: check digit verified
  Ean8,    // up to 7 digits: zero-padded, check digit computed; 8: verified
  UpcA,    // up to 11 digits: zero-padded, check digit computed; 12: verified
  UpcE0,   // up to 6 digits: number system 0 put in front
  UpcE1,   // up to 6 digits: number system 1 put in front
  Supp2,   // the 2-digit add-on alone
  Supp5,   // the 5-digit add-on alone
  Codabar, // start and stop characters A ... B added unless the value has its own
  Gs1,     // application identifiers in brackets, or in parentheses
};

struct SymbologyName {
  std::string_view name;
  int zint;
  Input input;
};

// The TYPE names a report may use. Code 128 code sets: zint chooses the code sets itself
// (it switches to set C for runs of digits), so "CODE128A" and "CODE128C" encode as Code 128
// with automatic sets and "CODE128B" uses zint's set-B-only variant; every reader decodes
// the same value whichever sets were used. The GS1-128 variants likewise share one encoder.
// Code 93 full ASCII is zint's Code 93, which encodes the whole ASCII range with shifts.
constexpr std::array kSymbologies{
    SymbologyName{"CODE25INTERLEAVED", BARCODE_C25INTER, Input::AsIs},
    SymbologyName{"CODE25INDUSTRIAL", BARCODE_C25IND, Input::AsIs},
    SymbologyName{"CODE25MATRIX", BARCODE_C25STANDARD, Input::AsIs},
    SymbologyName{"CODE39", BARCODE_CODE39, Input::AsIs},
    SymbologyName{"CODE39EXTENDED", BARCODE_EXCODE39, Input::AsIs},
    SymbologyName{"CODE128A", BARCODE_CODE128, Input::AsIs},
    SymbologyName{"CODE128B", BARCODE_CODE128B, Input::AsIs},
    SymbologyName{"CODE128C", BARCODE_CODE128, Input::AsIs},
    SymbologyName{"CODE93", BARCODE_CODE93, Input::AsIs},
    SymbologyName{"CODE93EXTENDED", BARCODE_CODE93, Input::AsIs},
    SymbologyName{"CODEMSI", BARCODE_MSI_PLESSEY, Input::AsIs},
    SymbologyName{"CODEPOSTNET", BARCODE_POSTNET, Input::AsIs},
    SymbologyName{"CODECODABAR", BARCODE_CODABAR, Input::Codabar},
    SymbologyName{"CODEEAN8", BARCODE_EANX, Input::Ean8},
    SymbologyName{"CODEEAN13", BARCODE_EANX, Input::Ean13},
    SymbologyName{"CODEUPCA", BARCODE_UPCA, Input::UpcA},
    SymbologyName{"CODEUPCE0", BARCODE_UPCE, Input::UpcE0},
    SymbologyName{"CODEUPCE1", BARCODE_UPCE, Input::UpcE1},
    SymbologyName{"CODEUPCSUPP2", BARCODE_EANX, Input::Supp2},
    SymbologyName{"CODEUPCSUPP5", BARCODE_EANX, Input::Supp5},
    SymbologyName{"CODEEAN128A", BARCODE_GS1_128, Input::Gs1},
    SymbologyName{"CODEEAN128B", BARCODE_GS1_128, Input::Gs1},
    SymbologyName{"CODEEAN128C", BARCODE_GS1_128, Input::Gs1},
};

constexpr Rgb kBlack{0, 0, 0};

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

std::string PadLeft(std::string_view text, std::size_t length) {
  std::string out(text);
  if (out.size() < length) out.insert(0, length - out.size(), '0');
  return out;
}

bool IsCodabarGuard(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'D';
}

// The module bit of zint's packed matrix (the same test as zint's own module_is_set).
bool ModuleSet(const zint_symbol& symbol, int row, int column) {
  return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

// Draws the module matrix onto a white picture of the given size. Modules get a whole
// number of pixels each when the width allows it, centred so that the margins left over act
// as quiet zones; a picture narrower than the symbol samples the modules proportionally.
void DrawModules(const zint_symbol& symbol, RgbBitmap& picture) {
  const int modules = symbol.width;
  const int rows = symbol.rows;
  if (modules <= 0 || rows <= 0) return;
  const int width = picture.width();
  const int height = picture.height();

  std::vector<double> rowBottom(static_cast<std::size_t>(rows));
  double total = 0;
  for (int r = 0; r < rows; ++r) total += std::max(0.0f, symbol.row_height[r]);
  double sum = 0;
  for (int r = 0; r < rows; ++r) {
    sum += total > 0 ? std::max(0.0f, symbol.row_height[r]) / total : 1.0 / rows;
    rowBottom[static_cast<std::size_t>(r)] = sum * height;
  }

  const int moduleWidth = width / modules;
  const int offset = moduleWidth > 0 ? (width - moduleWidth * modules) / 2 : 0;
  std::vector<int> columnModule(static_cast<std::size_t>(width), -1);
  for (int x = 0; x < width; ++x) {
    int m = moduleWidth > 0 ? (x - offset) / moduleWidth
                            : static_cast<int>(static_cast<long long>(x) * modules / width);
    if (x >= offset && m < modules) columnModule[static_cast<std::size_t>(x)] = m;
  }

  int row = 0;
  for (int y = 0; y < height; ++y) {
    while (row < rows - 1 && y + 0.5 >= rowBottom[static_cast<std::size_t>(row)]) ++row;
    for (int x = 0; x < width; ++x) {
      int m = columnModule[static_cast<std::size_t>(x)];
      if (m >= 0 && ModuleSet(symbol, row, m)) picture.setPixel(x, y, kBlack);
    }
  }
}

// Turns an upright picture counter-clockwise by a multiple of 90 degrees (quarter turns 1..3).
RgbBitmap QuarterTurn(const RgbBitmap& source, int quarters) {
  const int sw = source.width();
  const int sh = source.height();
  const bool swap = quarters % 2 == 1;
  RgbBitmap out(swap ? sh : sw, swap ? sw : sh);
  for (int dy = 0; dy < out.height(); ++dy) {
    for (int dx = 0; dx < out.width(); ++dx) {
      int sx = 0;
      int sy = 0;
      if (quarters == 1) {
        sx = sw - 1 - dy;
        sy = dx;
      } else if (quarters == 2) {
        sx = sw - 1 - dx;
        sy = sh - 1 - dy;
      } else {
        sx = dy;
        sy = sh - 1 - dx;
      }
      out.setPixel(dx, dy, source.pixel(sx, sy));
    }
  }
  return out;
}

// Any other angle: the upright picture turned counter-clockwise about its centre, inside a
// picture of the same size; what leaves the frame is cut off.
RgbBitmap FreeTurn(const RgbBitmap& source, int degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double cx = (source.width() - 1) / 2.0;
  const double cy = (source.height() - 1) / 2.0;
  RgbBitmap out(source.width(), source.height());
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      // Inverse mapping; y grows downwards, so a counter-clockwise turn negates the sine.
      double dx = x - cx;
      double dy = y - cy;
      int sx = static_cast<int>(std::lround(cx + dx * c - dy * s));
      int sy = static_cast<int>(std::lround(cy + dx * s + dy * c));
      if (sx >= 0 && sy >= 0 && sx < source.width() && sy < source.height())
        out.setPixel(x, y, source.pixel(sx, sy));
    }
  }
  return out;
}

}  // namespace

static_assert(kSymbologies[3].name == "CODE39");

BarcodeRenderer::BarcodeRenderer() : symbology_(3) {}  // Code 39 until a report names one

BarcodeRenderer::~BarcodeRenderer() = default;

bool BarcodeRenderer::SetSymbology(std::string_view typeName) {
  for (std::size_t i = 0; i < kSymbologies.size(); ++i) {
    if (kSymbologies[i].name == typeName) {
      symbology_ = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::string_view BarcodeRenderer::SymbologyName() const {
  return kSymbologies[static_cast<std::size_t>(symbology_)].name;
}

RgbBitmap BarcodeRenderer::Render(std::string_view text, int angle, int widthPixels,
                                  int heightPixels) {
  if (widthPixels <= 0 || heightPixels <= 0) return {};
  angle %= 360;
  if (angle < 0) angle += 360;
  const bool sideways = angle == 90 || angle == 270;
  RgbBitmap upright(sideways ? heightPixels : widthPixels,
                    sideways ? widthPixels : heightPixels, "barcode");
  if (!text.empty()) {
    const auto& entry = kSymbologies[static_cast<std::size_t>(symbology_)];
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) return upright;
    symbol->symbology = entry.zint;
    symbol->show_hrt = 0;
    std::string data(text);
    switch (entry.input) {
      case Input::AsIs:
        break;
      case Input::Ean13:
        if (data.size() == 13) symbol->symbology = BARCODE_EANX_CHK;
        else data = PadLeft(data, 12);
        break;
      case Input::Ean8:
        if (data.size() == 8) symbol->symbology = BARCODE_EANX_CHK;
        else data = PadLeft(data, 7);
        break;
      case Input::UpcA:
        if (data.size() < 11) data = PadLeft(data, 11);
        break;
      case Input::UpcE0:
      case Input::UpcE1:
        if (data.size() <= 6) data = (entry.input == Input::UpcE0 ? "0" : "1") + PadLeft(data, 6);
        break;
      case Input::Supp2:
        data = PadLeft(data, 2);
        break;
      case Input::Supp5:
        data = PadLeft(data, 5);
        break;
      case Input::Codabar:
        if (data.size() < 2 || !IsCodabarGuard(data.front()) || !IsCodabarGuard(data.back()))
          data = "A" + data + "B";
        break;
      case Input::Gs1:
        symbol->input_mode = data.front() == '(' ? (GS1_MODE | GS1PARENS_MODE) : GS1_MODE;
        break;
    }
    int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
    // Warnings (below ZINT_ERROR) still give a valid symbol; errors leave the picture white.
    if (error < ZINT_ERROR) DrawModules(*symbol, upright);
  }
  if (angle == 0) return upright;
  if (angle % 90 == 0) return QuarterTurn(upright, angle / 90);
  return FreeTurn(upright, angle);
}

}  // namespace talvern
