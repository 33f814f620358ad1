// Completion of export file names and the separator choice of the export dispatch.
#include <algorithm>

#include "common/settings/ProgramDirectory.h"
#include "pdf/programs/ProgramArguments.h"
#include "viewer/exports/ExportDispatch.h"

namespace talvern {

std::string_view DefaultExtension(ExportType type) {
  switch (type) {
    case ExportType::ASCII: return ".TXT";
    case ExportType::Excel: return ".XLS";
    case ExportType::PDF: return ".PDF";
    case ExportType::HTML: return ".html";
    case ExportType::SYLK: return ".slk";
    case ExportType::BMP:
    case ExportType::JPG:
    case ExportType::None: break;
  }
  return {};
}

std::string CompleteExportFileName(const std::string& name, ExportType type,
                                   const std::string& exportDir, bool& applyExportDir) {
  std::string completed = name;
  const std::string bare = BareFileName(name);
  if (applyExportDir && bare == name) completed = JoinPath(exportDir, name);
  applyExportDir = false;
  // The extension is looked for in the file name only: a dot in a directory name is none.
  // A pipe or a device (/dev/stdout) is written as named.
  if (bare.find('.') == std::string::npos && !IsStreamTarget(completed)) {
    completed += DefaultExtension(type);
  }
  return completed;
}

char ChooseColumnSeparator(const std::string& exportSeparator) {
  if (exportSeparator.size() == 1 &&
      std::find(kColumnSeparators.begin(), kColumnSeparators.end(), exportSeparator[0]) !=
          kColumnSeparators.end()) {
    return exportSeparator[0];
  }
  return kColumnSeparators.front();
}

}  // namespace talvern
