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

}  // namespace talvern
