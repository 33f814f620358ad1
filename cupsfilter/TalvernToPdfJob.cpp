#include "cupsfilter/TalvernToPdfJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>

#include "common/settings/EscDefinitionFile.h"
#include "common/settings/IniFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/TalvernSettings.h"
#include "cupsfilter/FilterArguments.h"
#include "markup/ViewParser.h"
#include "pdf/programs/ProgramArguments.h"
#include "pdf/programs/ReportConversion.h"
#include "viewer/escape/EscConverter.h"

namespace talvern {
namespace {

constexpr const char* kProgram = "talverntopdf: ";

// A temporary file without a name: unlinked as soon as it is made, so that nothing stays
// behind whatever ends the filter. The engine and the PDF writer open it again through
// /proc/self/fd, which works for the file's owner although it has no name.
class UnnamedFile {
 public:
  UnnamedFile() = default;
  ~UnnamedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  /// False with errno set when no file can be made in dir.
  bool Create(const std::string& dir) {
    std::string name = dir + "/talverntopdf-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    ::unlink(name.c_str());
    return true;
  }
  int Fd() const { return fd_; }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_ = -1;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

enum class Copied { kAll, kTooLarge, kReadFailed, kWriteFailed };

// Copies `in` to its end into `out`, stopping once more than `limit` bytes came.
Copied CopyBounded(int in, int out, std::int64_t limit) {
  char buffer[1 << 16];
  std::int64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Copied::kReadFailed;
    if (got == 0) return Copied::kAll;
    total += got;
    if (total > limit) return Copied::kTooLarge;
    if (!WriteAll(out, buffer, static_cast<std::size_t>(got))) return Copied::kWriteFailed;
  }
}

// Copies the whole file from its start, whatever the descriptor's offset.
bool CopyFile(int in, int out) {
  char buffer[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(in, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(out, buffer, static_cast<std::size_t>(got))) return false;
    offset += got;
  }
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Each line of the engine's messages as a scheduler message line.
void PutLines(std::ostream& err, std::string_view prefix, const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) err << prefix << line << '\n';
  }
}

// The escape definition named by the job (empty for none), or a refusal in `problem`.
std::string EscDefinitionFor(const std::string& escName, const FilterDirectories& dirs,
                             const std::string& shownName, std::string& problem) {
  if (escName.empty()) return {};
  if (EscFileHasPath(escName)) {
    problem = "escape definition \"" + escName + "\" of " + shownName +
              " refused: give a name in spooldrv without a directory";
    return {};
  }
  std::string definition = FindFilterEscDefinition(dirs, escName);
  if (definition.empty()) {
    problem = "no escape definition \"" + escName + "\" for " + shownName + " in " +
              dirs.settings + "/spooldrv";
    if (!dirs.shipped.empty() && dirs.shipped != dirs.settings) {
      problem += " or " + dirs.shipped + "/spooldrv";
    }
  }
  return definition;
}

// The path the engine reads the document from: the named file, or standard input copied
// into `copy`; empty, with the reason in `problem`, when the document cannot be had or
// is larger than `limit`.
std::string DocumentPath(const FilterArguments& args, int in, const std::string& tmpDir,
                         std::int64_t limit, const std::string& shownName, UnnamedFile& copy,
                         std::string& problem) {
  const std::string tooLarge = shownName + " is larger than " + std::to_string(limit) +
                               " bytes (setting MaxReportBytes); refused";
  if (args.file) {
    struct stat st {};
    if (::stat(args.file->c_str(), &st) != 0) {
      problem = "cannot read print file \"" + *args.file + "\" of " + shownName + ": " +
                std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
      problem = "print file \"" + *args.file + "\" of " + shownName + " is no regular file";
    } else if (st.st_size > limit) {
      problem = tooLarge;
    }
    return problem.empty() ? *args.file : std::string();
  }
  if (!copy.Create(tmpDir)) {
    problem = "cannot make a temporary file in " + tmpDir + ": " + std::strerror(errno);
    return {};
  }
  switch (CopyBounded(in, copy.Fd(), limit)) {
    case Copied::kAll:
      return copy.Path();
    case Copied::kTooLarge:
      problem = tooLarge;
      break;
    case Copied::kReadFailed:
      problem = "cannot read " + shownName + " from standard input: " + std::strerror(errno);
      break;
    case Copied::kWriteFailed:
      problem = "cannot copy " + shownName + " into " + tmpDir + ": " + std::strerror(errno);
      break;
  }
  return {};
}

}  // namespace

int TalvernToPdfJob::Run(int in, int out, std::ostream& err) const {
  const std::optional<FilterArguments> args = ParseFilterArguments(arguments_);
  if (!args) {
    err << kFilterUsage << '\n';
    return 1;
  }
  const auto fail = [&err](const std::string& message) {
    err << "ERROR: " << kProgram << message << '\n';
    return 1;
  };
  // The document as messages name it: the spool file or a descriptor means nothing to a user.
  const std::string shownName = "\"" + args->title + "\" (job " + args->job + ")";

  TalvernSettings settings;
  ResourceLimits limits;
  try {
    const IniFile ini(TalvernSettingsPath(environment_.dirs.settings));
    settings = ReadTalvernSettings(ini);
    limits = ReadResourceLimits(ini);
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  std::string escName = FilterOption(args->options, kEscFileOption);
  if (UpperAscii(escName) == "NONE") escName.clear();
  const bool escapeFile = environment_.contentType.empty()
                              ? !escName.empty()
                              : environment_.contentType == kEscapeFileType;
  std::string problem;
  const std::string escDefinition =
      escapeFile ? EscDefinitionFor(escName, environment_.dirs, shownName, problem) : "";
  if (!problem.empty()) return fail(problem);
  err << "INFO: Converting " << (escapeFile ? "escape file " : "report ") << shownName
      << (escDefinition.empty() ? std::string() : " with escape definition " + escName)
      << '\n';

  UnnamedFile copy;
  const std::string reportPath = DocumentPath(*args, in, environment_.tmpDir,
                                              limits.MaxReportBytes, shownName, copy, problem);
  if (reportPath.empty()) return fail(problem);

  std::unique_ptr<EscConverter> converter;
  if (escapeFile) {
    // No definition named: the plain file is converted with an empty one (66 lines a page,
    // the default font).
    converter = std::make_unique<EscConverter>(escDefinition);
    if (!escDefinition.empty() && converter->FileProblem()) {
      return fail(*converter->FileProblem());
    }
  }
  UnnamedFile pdf;
  if (!pdf.Create(environment_.tmpDir)) {
    return fail("cannot make a temporary file in " + environment_.tmpDir + ": " +
                std::strerror(errno));
  }

  ReportConversion request;
  request.programName = "talverntopdf";
  request.programDir = environment_.dirs.settings;
  request.reportFile = reportPath;
  request.outputFile = pdf.Path();
  request.settings = {settings.General.PDFcompress,
                      PdfFontModeFromSetting(settings.General.PDFfonts)};
  request.limits = limits;
  // Anybody may print: a report reads no file outside the configuration directory.
  request.prepareEngine = [&converter, this](TViewParser& engine) {
    engine.FileRoot = environment_.dirs.settings;
    if (converter) converter->Install(engine);
  };
  std::ostringstream messages;
  const ConversionOutcome outcome = RunReportConversion(request, messages);
  std::string text = ReplaceAll(messages.str(), "\"" + reportPath + "\"", shownName);
  text = ReplaceAll(text, reportPath, shownName);
  text = ReplaceAll(text, "\"" + pdf.Path() + "\"", "the PDF");
  if (!outcome.succeeded) {
    // The cause comes last: the scheduler shows the last message as the job's state.
    err << "ERROR: " << kProgram << shownName << " was not printed:\n";
    PutLines(err, "ERROR: ", text);
    return 1;
  }
  PutLines(err, "WARNING: ", text);
  if (!CopyFile(pdf.Fd(), out)) {
    return fail("cannot pass the PDF of " + shownName + " on: " + std::strerror(errno));
  }
  return 0;
}

}  // namespace talvern
