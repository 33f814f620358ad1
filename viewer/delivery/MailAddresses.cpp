/*
 * Extracts addresses from the mail's header values and cleans those values. Recipients are split
 * at semicolons, and each piece is cut to the text in its last angle brackets.
 */
#include "viewer/delivery/MailAddresses.h"

namespace talvern {

std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // A value made only of blanks yields an empty string.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string StripLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

std::string EnvelopeAddress(std::string_view value) {
  const std::string clean = StripLineBreaks(value);
  // The last '<' is used, so "A <x> B <y>" gives "y". A '<' with no '>' after it falls back to the
  // whole trimmed value.
  const std::size_t open = clean.rfind('<');
  if (open != std::string::npos) {
    const std::size_t close = clean.find('>', open);
    if (close != std::string::npos) return TrimBlanks(clean.substr(open + 1, close - open - 1));
  }
  return TrimBlanks(clean);
}

std::vector<std::string> SplitRecipients(std::string_view to, std::string_view cc) {
  std::string all = TrimBlanks(to);
  // CC is appended only when it is not blank, so an empty CC adds no trailing separator.
  if (const std::string copy = TrimBlanks(cc); !copy.empty()) all += ";" + copy;
  std::vector<std::string> recipients;
  std::size_t start = 0;
  // The <= lets the piece after the final ';' be examined. For "a; b;c" the pieces are "a", " b"
  // and "c"; ";;" yields empty pieces that are skipped.
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    if (std::string address = EnvelopeAddress(std::string_view(all).substr(start, end - start));
        !address.empty()) {
      recipients.push_back(std::move(address));
    }
    start = end + 1;
  }
  return recipients;
}

}  // namespace talvern
