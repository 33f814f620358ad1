// Bounds that keep a hostile or broken report from running for hours, filling the disk or
// taking all memory. Each is a key of the [Limits] section of "talvern.dat"; the defaults
// are far beyond what a real report needs, so only a runaway report meets them.
//
// Contract: ReadResourceLimits never throws; a missing, zero, negative or malformed key
// keeps its default. The values are plain numbers the hosts hand to the markup engine and
// to the picture readers before a report runs.
#pragma once

#include <cstdint>

namespace talvern {

class IniFile;

/// The bounds of one report run.
struct ResourceLimits {
  /// MaxPicturePixels: a picture whose header declares more pixels is skipped before any
  /// pixel memory is taken (100 megapixels, some 300 MB decoded).
  std::int64_t MaxPicturePixels = 100'000'000;
  /// MaxPages: a report that would produce more pages stops with a message, its pages up
  /// to the bound written. 0, the default, sets no bound: the PDF programs write any
  /// number of pages in constant memory, so pages are not what a bound must guard.
  std::int64_t MaxPages = 0;
  /// MaxLineBytes: a report line longer than this is left out with a message.
  std::int64_t MaxLineBytes = 1 << 20;
  /// MaxBlockBytes: a band, group or memo that collects more text stops collecting.
  std::int64_t MaxBlockBytes = 16 << 20;
  /// MaxIncludedLines: lines interpreted from INCLUDE files in one run, all copies counted.
  std::int64_t MaxIncludedLines = 2'000'000;
  /// MaxBandLines: band lines replayed for one report line (bands that print bands).
  std::int64_t MaxBandLines = 100'000;
  /// MaxVariables: distinct report variables; further new names are not stored.
  std::int64_t MaxVariables = 10'000;
  /// MaxReportBytes: a print job of the CUPS filter larger than this is refused before it
  /// is read whole (the engine holds a report in memory; a print queue takes any sender's).
  std::int64_t MaxReportBytes = std::int64_t{256} << 20;
  /// Field-wise equality.
  bool operator==(const ResourceLimits&) const = default;
};

/// Reads the [Limits] section of the viewer's settings file (its keys are declared with
/// the file's other keys in TalvernSettingsKeys()).
ResourceLimits ReadResourceLimits(const IniFile& ini);

}  // namespace talvern
