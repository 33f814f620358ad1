/*
 * Implements the password scrambling and the URL encoding used by the web-reports queries. All
 * three functions work character by character on their input and keep no state between calls.
 */
#include "viewer/delivery/WebText.h"

#include <algorithm>

namespace talvern {

bool IsScrambleAlphabet(std::string_view alphabet) {
  // Equal length and equal sorted contents mean a permutation. A repeated character leaves another
  // one missing, so the sorted strings differ.
  if (alphabet.size() != kPlainAlphabet.size()) return false;
  std::string sorted(alphabet), plain(kPlainAlphabet);
  std::sort(sorted.begin(), sorted.end());
  std::sort(plain.begin(), plain.end());
  return sorted == plain;
}

std::string ScramblePassword(std::string_view password, std::string_view alphabet) {
  std::string out;
  out.reserve(password.size());
  const std::size_t n = alphabet.size();
  std::size_t rotation = 0;  // the first character of the current rotation
  for (char c : password) {
    const std::size_t k = kPlainAlphabet.find(c);
    if (k != std::string_view::npos && n != 0) {
      out += alphabet[(rotation + k) % n];
    } else {
      out += c;
    }
    // The rotation advances after every character, copied ones included. With the plain alphabet
    // itself, "AA" becomes "AB" and "A!A" becomes "A!C".
    if (n != 0) rotation = (rotation + 1) % n;
  }
  return out;
}

std::string UrlEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::string_view kKept = "!$'()*-.@_";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        kKept.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace talvern
