// Addresses of a mail: the recipients of the To and CC fields, the envelope address of a
// header value, and header values made safe to place on one header line.
//
// Contract: pure functions on Windows-1252 byte strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// The envelope recipients of the To and CC fields: both trimmed, joined with ";" when CC
/// is not blank, split at every ";" (only ";" separates), each piece trimmed and reduced
/// to its envelope address; empty pieces are skipped.
std::vector<std::string> SplitRecipients(std::string_view to, std::string_view cc);

/// The address a "Name <addr>" value gives to MAIL FROM and RCPT TO: the text inside the
/// last angle brackets, else the whole value trimmed. CR and LF never survive.
std::string EnvelopeAddress(std::string_view value);

/// The value with every CR and LF removed: report variables reach the headers, and a line
/// break there would start a header (or the body) of the report's choosing.
std::string StripLineBreaks(std::string_view value);

/// The text without surrounding blanks (spaces, tabs, CR, LF).
std::string TrimBlanks(std::string_view text);

}  // namespace talvern
