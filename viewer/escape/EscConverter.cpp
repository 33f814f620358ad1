// Conversion of line-printer output with escape sequences into report markup.
#include "viewer/escape/EscConverter.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "common/settings/IniFile.h"
#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"
#include "common/settings/SettingsFileError.h"
#include "common/values/Colors.h"
#include "common/values/DateTimeFormat.h"
#include "markup/ViewParser.h"

namespace talvern {
namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kDefaultSection = "ESC_DEFAULT";
constexpr std::string_view kEntryPrefix = "ESC_";
constexpr int kDefaultPageLength = 66;
constexpr int kDefaultDataBound = 60;
constexpr int kDefaultBaseSize = 8;

// Blank as the converter sees it: nothing left once codes 0 to 32 are trimmed away.
bool IsBlank(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

// The engine's debug log line format, for the converter's own messages.
void AppendToEngineLog(const TViewParser& parser, const std::string& message) {
  if (!parser.LogEnabled) return;
  const std::string path = parser.LogFile.empty()
                               ? JoinPath(parser.ProgramDir, kMarkupLogName)
                               : parser.LogFile;
  std::ofstream log(path, std::ios::binary | std::ios::app);
  if (!log) return;  // a log that cannot be written never stops a report
  const DateTime now = CurrentDateTime();
  log << FormatDateTime("ddddd", now, parser.DateFormats_) << ' '
      << FormatDateTime("tt", now, parser.DateFormats_) << ' ' << message << '\n';
}

std::string HexColor(Color color) {
  const Color rgb = ColorToRGB(color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
  return text;
}

}  // namespace

EscConverter::EscConverter(const std::filesystem::path& definitionFile) {
  try {
    file_ = std::make_unique<IniFile>(definitionFile);
    if (!std::filesystem::exists(definitionFile)) {
      fileProblem_ = "ESC definition file " + definitionFile.string() +
                     " does not exist; lines are converted without escape entries";
    }
  } catch (const SettingsFileError& e) {
    // Read as an empty file: the report still prints, with the default set-up.
    fileProblem_ = std::string(e.what()) + "; lines are converted without escape entries";
    file_ = std::make_unique<IniFile>(std::filesystem::path());
  }
  LoadEscEntries();
}

EscConverter::~EscConverter() = default;

void EscConverter::Install(TViewParser& parser) {
  OnLog = [&parser](const std::string& message) { AppendToEngineLog(parser, message); };
  parser.OnEscLinea = [this](const std::string& line) { return ConvertEscLine(line); };
}

void EscConverter::LoadEscEntries() {
  for (const std::string& section : file_->ReadSections()) {
    if (section.compare(0, kEntryPrefix.size(), kEntryPrefix) != 0) continue;
    if (section == kDefaultSection) continue;
    TTypeEscFile entry;
    // The face's default doubles as the sequence's default, as the definition files
    // were always read.
    entry.Escape = DecodeEscapeNotation(file_->ReadString(section, "Escape", "Courier New"));
    entry.FontName = file_->ReadString(section, "FontName", "Courier New");
    entry.FontSize = file_->ReadString(section, "FontSize", "10");
    entry.FontBold = file_->ReadBool(section, "FontBold", false);
    entry.FontItalic = file_->ReadBool(section, "FontItalic", false);
    entry.FontUnderline = file_->ReadBool(section, "FontUnderline", false);
    entries_.push_back(std::move(entry));
  }
}

PrintFont EscConverter::ReadBaseFont() const {
  PrintFont font;
  font.name = std::string(kEscDefaultFace);
  font.size = kDefaultBaseSize;
  // No key sets the colour: it is the window-text colour of the desktop.
  font.color = ColorToRGB(*ColorFromName("clWindowText"));
  if (!file_->SectionExists(kDefaultSection)) return font;
  if (std::string face = file_->ReadString(kDefaultSection, "FontName", ""); !face.empty()) {
    font.name = std::move(face);
  }
  font.size = file_->ReadInteger(kDefaultSection, "FontSize", kDefaultBaseSize);
  font.style = FontStyle{};
  font.style.bold = file_->ReadBool(kDefaultSection, "FontBold", false);
  font.style.italic = file_->ReadBool(kDefaultSection, "FontItalic", false);
  font.style.underline = file_->ReadBool(kDefaultSection, "FontUnderline", false);
  return font;
}

bool EscConverter::ApplyEscEntries(std::string& line) const {
  return ReplaceEscEntries(line, nullptr);
}

bool EscConverter::ReplaceEscEntries(std::string& line, std::string* printedText) const {
  // Which bytes of the line are font tags put in by a replacement, so that what is left
  // of the print file's own text can be told apart from them.
  std::vector<bool> fromTag(line.size(), false);
  bool replaced = false;
  for (const TTypeEscFile& entry : entries_) {
    if (entry.Escape.empty()) continue;
    const std::size_t at = line.find(entry.Escape);
    if (at == std::string::npos) continue;
    const std::string tag = EscFontTag(entry);
    line.replace(at, entry.Escape.size(), tag);
    const auto first = fromTag.begin() + static_cast<std::ptrdiff_t>(at);
    fromTag.erase(first, first + static_cast<std::ptrdiff_t>(entry.Escape.size()));
    fromTag.insert(fromTag.begin() + static_cast<std::ptrdiff_t>(at), tag.size(), true);
    replaced = true;
  }
  if (printedText) {
    printedText->clear();
    for (std::size_t i = 0; i < line.size(); ++i)
      if (!fromTag[i]) *printedText += line[i];
  }
  return replaced;
}

std::string EscConverter::PageSetup() {
  std::string s = "<PAGE SIZE=\"" + file_->ReadString(kGeneral, "Default_Page_Size", "") +
                  "\" ORIENTATION=\"" + file_->ReadString(kGeneral, "Default_Orientation", "") +
                  "\">";
  s += "<MARGIN TOP=\"0.30\" BOTTOM=\"0.20\">";
  s += "<BODY>";
  const PrintFont base = ReadBaseFont();
  s += "<FONT NAME=\"" + base.name + "\" SIZE=\"" + std::to_string(base.size) + "\" COLOR=\"" +
       HexColor(base.color) + "\">";
  if (base.style.bold) s += "<B>";
  if (base.style.italic) s += "<I>";
  if (base.style.underline) s += "<U>";
  pageLength_ = file_->ReadInteger(kGeneral, "Report_File_Lines", kDefaultPageLength);
  dataBound_ = file_->ReadInteger(kGeneral, "Report_Data_Lines", kDefaultDataBound);
  s += "<SET AUTOLINE=\"OFF\"><br>";
  return s;
}

std::string EscConverter::ConvertSegment(std::string segment) {
  // A line that switched fonts is overprinted by the next: no break, not counted. Text
  // it carries is the first text of a new page as much as a plain line's would be.
  std::string printedText;
  if (ReplaceEscEntries(segment, &printedText)) {
    if (!IsBlank(printedText)) {
      if (newPagePending_) {
        segment.insert(0, "<NEWPAGE>");
        newPagePending_ = false;
      }
      textOnPage_ = true;
    }
    return segment;
  }
  if (lineNumber_ == pageLength_) {
    newPagePending_ = true;
    lineNumber_ = 1;
    textOnPage_ = false;
  } else {
    if (newPagePending_ && !IsBlank(segment)) {
      segment.insert(0, "<NEWPAGE>");
      newPagePending_ = false;
    }
    segment += "<br>";
    ++lineNumber_;
  }
  if (lineNumber_ > dataBound_) segment.clear();
  return segment;
}

void EscConverter::EndPhysicalPage() {
  // A form feed on a page that has neither a counted line nor text yet (the start of the
  // run, or just after a page end) ejects nothing, as a printer at the top of a form
  // does not.
  if (lineNumber_ <= 1 && !textOnPage_) return;
  newPagePending_ = true;
  lineNumber_ = 1;
  textOnPage_ = false;
}

std::string EscConverter::ConvertEscLine(const std::string& Linea) {
  std::string result;
  if (lineNumber_ == -1) {
    // The set-up goes before the first line's text: the PAGE tag restarts the print job,
    // which would drop anything written ahead of it.
    result = PageSetup();
    lineNumber_ = 1;
  }
  std::size_t start = 0;
  for (std::size_t ff = Linea.find('\f'); ff != std::string::npos;
       ff = Linea.find('\f', start)) {
    if (ff > start) result += ConvertSegment(Linea.substr(start, ff - start));
    EndPhysicalPage();
    start = ff + 1;
  }
  // Without a form feed the whole line is one segment, blank or not; after a form feed
  // only text that follows it counts as a line of the new page.
  if (start == 0 || start < Linea.size()) result += ConvertSegment(Linea.substr(start));
  if (OnLog) OnLog("ESC convertida: " + result);
  return result;
}

}  // namespace talvern
