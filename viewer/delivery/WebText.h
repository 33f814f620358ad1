// The two text transforms of the web-reports requests: the password scrambling shared with
// the server, and the URL encoding of query values.
//
// Contract: pure functions on byte strings.
#pragma once

#include <string>
#include <string_view>

namespace talvern {

/// The plain alphabet of the scrambling: A to Z, a to z, 0 to 9.
inline constexpr std::string_view kPlainAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

/// True when `alphabet` is a permutation of the plain alphabet.
bool IsScrambleAlphabet(std::string_view alphabet);

/// The password scrambled: each plain-alphabet character at position k becomes the
/// character at k of the substitution alphabet in its current rotation, others are copied;
/// after every character the substitution alphabet turns left by one.
std::string ScramblePassword(std::string_view password, std::string_view alphabet);

/// Letters, digits and ! $ ' ( ) * - . @ _ unchanged, a blank as "+", every other byte as
/// "%" and two lower-case hexadecimal digits.
std::string UrlEncode(std::string_view value);

}  // namespace talvern
