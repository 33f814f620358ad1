// talverntopdf as a library: the CUPS filter that turns a report (report markup, or a
// plain print file with printer escape sequences) into PDF for the filters after it.
//
// Contract:
// - Arguments as for every filter (FilterArguments). The document is the named file, or
//   standard input copied into an unnamed temporary file of $TMPDIR: the engine reads a
//   report whole, and a pipe made by the scheduler cannot be reopened by its name.
// - The document is an escape file when CONTENT_TYPE is kEscapeFileType; then the job
//   option "talvern-escfile=NAME" (or the queue default) names the escape definition,
//   looked up by name only (FindFilterEscDefinition); without it the file is converted
//   with an empty definition. Without CONTENT_TYPE (a run by hand) the document is an
//   escape file exactly when the option is given. Report markup ignores the option.
// - The settings come from "talvern.dat" of the filter's configuration directory: PDF
//   compression and fonts, and the [Limits] of the run; MaxReportBytes bounds the document.
//   Anybody may print, so the files a report names (INCLUDE, IMG) are read only inside
//   that directory (the engine's FileRoot): a job cannot print another file lp may read,
//   such as the spooled jobs of other users.
//   Copies, page ranges, collation and duplex are left to the filters after this one.
// - Only on success is the PDF written to `out`, whole; exit status 0. Any failure, an
//   omission of the engine included, writes nothing to `out`, puts "ERROR: " lines on err
//   and returns 1: the scheduler then stops the job with those lines in its log. Notes on
//   a successful run (a skipped picture) become "WARNING: " lines; "INFO: " lines say what
//   is converted. No line holds the job's options or a setting: never a password.
// - Nothing is written but `out`, err, and temporary files of $TMPDIR that have no name
//   (unlinked at once), so a cancelled or killed job leaves nothing behind; no log, no
//   settings file, no per-user directory.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cupsfilter/FilterLocations.h"

namespace talvern {

/// The MIME type of report markup.
inline constexpr std::string_view kReportFileType = "application/x-talvern-report";
/// The MIME type of plain print files with printer escape sequences.
inline constexpr std::string_view kEscapeFileType = "application/x-talvern-escape";
/// The job option that names the escape definition.
inline constexpr std::string_view kEscFileOption = "talvern-escfile";

/// What the filter takes from its environment.
struct FilterEnvironment {
  std::string contentType;  ///< CONTENT_TYPE: the document's MIME type, may be empty
  std::string tmpDir;       ///< TMPDIR, "/tmp" when unset
  FilterDirectories dirs;   ///< configuration directories
};

/// One run of the filter.
class TalvernToPdfJob {
 public:
  TalvernToPdfJob(std::vector<std::string> arguments, FilterEnvironment environment)
      : arguments_(std::move(arguments)), environment_(std::move(environment)) {}
  /// Converts the document (from `in` when no file is named) and writes the PDF to `out`;
  /// returns the exit status.
  int Run(int in, int out, std::ostream& err) const;

 private:
  std::vector<std::string> arguments_;
  FilterEnvironment environment_;
};

}  // namespace talvern
