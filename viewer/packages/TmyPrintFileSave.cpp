// Saving a report package: the report, then every file its tags refer to, in the order
// the scan meets them.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/pictures/PictureFile.h"
#include "common/pictures/PictureLoader.h"
#include "common/settings/AtomicFile.h"
#include "common/settings/ProgramDirectory.h"
#include "markup/Tokenizer.h"
#include "markup/ViewParser.h"
#include "viewer/packages/PackageCompression.h"
#include "viewer/packages/PackageFormat.h"
#include "viewer/packages/PackageText.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {
namespace {

std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The attribute walk of the engine's IMG tag, kept so that the same SRC value is found:
// each attribute consumes what the tag handler consumes.
std::string ImageSource(const TagTokens& tags) {
  int cursor = 1;
  const auto current = [&]() -> std::string {
    return cursor >= 1 && cursor <= tags.TokenCount ? tags.Tokens[cursor] : std::string();
  };
  const auto next = [&]() {
    if (cursor <= tags.TokenCount) ++cursor;
    return current();
  };
  std::string source;
  do {
    const std::string token = next();
    if (token == "SRC") {
      next();
      source = Trim(next());
    } else if (token == "TOP" || token == "LEFT" || token == "WIDTH" || token == "HEIGHT" ||
               token == "XLSCOL" || token == "XLSCOLS" || token == "XLSROW" ||
               token == "XLSROWS") {
      next();
      next();
    } else if (token == "BORDER") {
      next();
    }
  } while (!current().empty());
  return source;
}

}  // namespace

TmyPrintFile::TmyPrintFile(TViewParser& engine) : engine_(engine) {}

bool TmyPrintFile::SavePackage(const std::string& packagePath) {
  lastError_.clear();
  packed_.clear();
  try {
    PackageContentWriter out;
    std::vector<std::string> lines;
    if (const auto text = ReadWholeFile(ReportFile)) lines = SplitTextLines(*text);
    Claim(ReportFile);
    out.Add(kPackageReport, BareFileName(packagePath), JoinCrLf(lines));
    for (const std::string& line : lines) ScanLine(line, out);
    WriteFileAtomically(packagePath, DeflatePackage(out.Content(), packagePath));
  } catch (const std::exception& e) {
    lastError_ = "cannot save report package \"" + packagePath + "\": " + e.what();
  }
  packed_.clear();
  return lastError_.empty();
}

bool TmyPrintFile::Claim(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
  return packed_.insert(error ? path : full.string()).second;
}

void TmyPrintFile::ScanLine(const std::string& line, PackageContentWriter& out) {
  if (!line.empty() && line.front() == '#') return;
  // Every tag of the line, as the engine interprets tags after text too.
  std::string rest = line;
  for (std::size_t open = rest.find('<'); open != std::string::npos; open = rest.find('<')) {
    rest.erase(0, open);
    const std::size_t close = rest.find('>');
    if (close == std::string::npos) return;
    TagTokens tags;
    TokenizeTag(rest, engine_.Separators().decimal, tags);
    std::size_t end = tags.TagEnd >= 1 ? static_cast<std::size_t>(tags.TagEnd) : close + 1;
    end = std::min(end, rest.size());
    if (tags.TokenCount >= 1) {
      const std::string& name = tags.Tokens[1];
      if (name == "INCLUDE") {
        AddInclude(tags.TokenCount >= 2 ? tags.Tokens[2] : std::string(), out);
      } else if (name == "IMG") {
        AddPicture(ImageSource(tags), out);
      } else if (name == "VAR" && !engine_.InGroup && !engine_.InBand && !engine_.InEvent &&
                 !engine_.InMemo) {
        // Defined exactly as the tag defines it; an open capture block would swallow the
        // line instead, so none may be open.
        engine_.ProcessLine(rest.substr(0, end));
      }
    }
    rest.erase(0, end);
  }
}

void TmyPrintFile::AddInclude(const std::string& file, PackageContentWriter& out) {
  const std::string path = engine_.ResolveReportFile(file);
  // A file already packed is not added again: an include cycle would never end.
  if (path.empty() || !Claim(path)) return;
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(path);
  } catch (const std::exception&) {
    return;  // unreadable like missing: left out
  }
  if (!text) return;
  const std::vector<std::string> lines = SplitTextLines(*text);
  out.Add(kPackageReport, BareFileName(path), JoinCrLf(lines));
  for (const std::string& line : lines) ScanLine(line, out);
}

void TmyPrintFile::AddPicture(const std::string& source, PackageContentWriter& out) {
  const std::string path = engine_.ResolveReportFile(engine_.ExpandText(source));
  if (path.empty() || !Claim(path)) return;
  std::string content;
  try {
    const std::vector<std::uint8_t> bytes = readPictureFile(path);
    PictureFormat format = pictureFormatFromName(path);
    if (format == PictureFormat::Unknown) format = sniffPictureFormat(bytes);
    if (format == PictureFormat::Jpeg || format == PictureFormat::Gif) {
      content.assign(bytes.begin(), bytes.end());
    } else {
      const RgbBitmap bitmap = decodePicture(bytes, format, path);
      const std::vector<std::uint8_t> bmp = encodeBmp(bitmap, bitmap.ppiX(), path);
      content.assign(bmp.begin(), bmp.end());
    }
  } catch (const PictureError&) {
    return;  // a picture that cannot be read is left out, as the engine leaves it empty
  }
  out.Add(kPackagePicture, BareFileName(path), content);
}

}  // namespace talvern
