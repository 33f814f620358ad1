/*
 * Resolves a standard PDF or PostScript family name to the face it stands for. It scans one fixed
 * table and compares the two names after both have been normalized the same way. The face comes
 * from the matching entry, and the style combines the key's bold and italic flags with the
 * entry's.
 */
#include "common/fonts/StandardFaces.h"

#include <array>
#include <string>

namespace talvern::fonts {

namespace {

constexpr std::string_view kSans = "Arial";
constexpr std::string_view kSerif = "Times New Roman";
constexpr std::string_view kMono = "Courier New";

// Each entry is standard name, face, bold, italic, in that order. "Times" and "Times-Roman" both
// give regular Times New Roman, so either spelling resolves.
constexpr std::array kTable{
    StandardFace{"Helvetica", kSans, false, false},
    StandardFace{"Helvetica-Bold", kSans, true, false},
    StandardFace{"Helvetica-Oblique", kSans, false, true},
    StandardFace{"Helvetica-BoldOblique", kSans, true, true},
    StandardFace{"Times", kSerif, false, false},
    StandardFace{"Times-Roman", kSerif, false, false},
    StandardFace{"Times-Bold", kSerif, true, false},
    StandardFace{"Times-Italic", kSerif, false, true},
    StandardFace{"Times-BoldItalic", kSerif, true, true},
    StandardFace{"Courier", kMono, false, false},
    StandardFace{"Courier-Bold", kMono, true, false},
    StandardFace{"Courier-Oblique", kMono, false, true},
    StandardFace{"Courier-BoldOblique", kMono, true, true},
};

// Case folded, and the blank some writers put where the standard name has a hyphen
// ("Times Roman", the PDF writer's own name for Times-Roman) read as that hyphen.
std::string Normalized(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // Only ASCII letters are folded; bytes above 0x7F pass through unchanged, so non-ASCII names
    // must match byte for byte.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Any blank becomes a hyphen, not just the one before "Roman", so "Helvetica Bold" also
    // normalizes to "helvetica-bold" and matches.
    out += c == ' ' ? '-' : c;
  }
  return out;
}

}  // namespace

std::span<const StandardFace> StandardFaces() { return kTable; }

std::optional<FontKey> CommonFaceFor(const FontKey& key) {
  const std::string name = Normalized(key.face);
  for (const StandardFace& entry : kTable) {
    // Table names are normalized on every comparison, so the scan costs one string build per entry
    // for each lookup.
    if (Normalized(entry.standardName) != name) continue;
    // Style flags are OR-ed: a bold key for "Helvetica-Oblique" gives Arial with bold and italic
    // both set.
    return FontKey{std::string(entry.commonFace), key.bold || entry.bold, key.italic || entry.italic};
  }
  return std::nullopt;
}

}  // namespace talvern::fonts
