// The error the PDF writer raises; its message is the text shown to the user.
#pragma once

#include <stdexcept>

namespace talvern {

/// A failure of the PDF writer (drawing outside a document, an unusable picture or font,
/// a file that cannot be written).
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Message of a drawing or page operation outside BeginDoc ... EndDoc.
inline constexpr const char* kNotPrintingMessage = "Not in pdf printing state";

}  // namespace talvern
