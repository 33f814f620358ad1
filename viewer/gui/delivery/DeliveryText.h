// Report text (Windows-1252) to and from Qt strings for the delivery dialogs' fields.
#pragma once

#include <QString>
#include <string>

#include "common/values/Win1252.h"

namespace talvern {

inline QString FromReportText(const std::string& text) {
  return QString::fromStdString(Win1252ToUtf8(text));
}

inline std::string ToReportText(const QString& text) { return Utf8ToWin1252(text.toStdString()); }

}  // namespace talvern
