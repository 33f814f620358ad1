// The font a report writes with, as the markup engine and the print objects pass it
// around: a value, copied wherever a Part says "a copy of the font".
#pragma once

#include <string>

#include "common/values/ValueReaders.h"

namespace talvern {

/// Style set of a font.
struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontStyle&) const = default;
};

/// Character sets a report may ask for ("DEFAULT" 1, "ANSI" 0, "OEM" 255).
enum FontCharset : int { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OEM_CHARSET = 255 };

/// Face name, whole-point size, colour, style and character set.
struct PrintFont {
  std::string name = "Arial";
  int size = 10;
  Color color = 0;
  FontStyle style;
  int charset = DEFAULT_CHARSET;
  bool operator==(const PrintFont&) const = default;
};

}  // namespace talvern
