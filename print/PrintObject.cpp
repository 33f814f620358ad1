/*
 * Holds the two helpers both print objects share: messages go to OnMessage or to standard error,
 * and a memo's lines are written one per line, after a page break when they must stay together.
 */
#include "print/PrintObject.h"

#include <cstdio>

namespace talvern {

void PrintObject::Message(const std::string& text) const {
  if (OnMessage) {
    OnMessage(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void PrintObject::LayOutMemo(const std::vector<std::string>& lines, bool restoreY, double left,
                             double y, bool keepTogether) {
  if (restoreY) PushY();
  if (y == kNextLine) {
    NewLine();
  } else if (y != kCurrentLine) {
    SetY(y);
  }
  // Popping before NewPage drops the stale pushed position; pushing again after it makes restoreY
  // return to the new page's position.
  if (keepTogether && LinesLeft() < static_cast<int>(lines.size())) {
    PopY();
    NewPage();
    PushY();
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    WriteText(lines[i], left, kCurrentLine);
    if (i + 1 < lines.size()) NewLine();
  }
  if (restoreY) PopY();
}

}  // namespace talvern
