// The standard PDF and PostScript family names as the faces they stand for.
//
// Reports and the PDF programs name fonts by the standard names (Helvetica, Times,
// Courier and their style variants), which on the reports' home platform are substitutes
// for the common faces: Helvetica for Arial, Times for Times New Roman, Courier for
// Courier New. fontconfig instead resolves them to other faces with other metrics, so a
// report measured as "Helvetica" and the same report measured as "Arial" broke their
// pages at different lines. Every canvas resolves faces through the font engine, and the
// engine asks this one table before fontconfig; what a PDF writes as the font's name is
// not touched by it.
//
// Contract: names match without regard to ASCII case; a blank or a hyphen between the
// family and "Roman" is the same name ("Times Roman", "Times-Roman"). A style variant's
// bold and italic add to those of the key. Names outside the table give nothing.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "common/fonts/FontEngine.h"

namespace talvern::fonts {

/// One standard name and the common face it stands for, with the style its name adds.
struct StandardFace {
  std::string_view standardName;
  /// The face resolved in its place; fontconfig gives its metric-compatible face
  /// (Liberation Sans, Serif or Mono) where the face itself is not installed.
  std::string_view commonFace;
  bool bold = false;
  bool italic = false;
};

/// Every entry of the table, in the order documented for users.
std::span<const StandardFace> StandardFaces();

/// The common face a standard name stands for, with the name's style added to the key's;
/// nothing for any other name.
std::optional<FontKey> CommonFaceFor(const FontKey& key);

}  // namespace talvern::fonts
