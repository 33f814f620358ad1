// The message an e-mail delivery sends: headers, the plain-text body in windows-1252 and
// the report's PDF as a base64 attachment, laid out as multipart/mixed.
//
// Contract: ComposeMailMessage is pure apart from reading nothing; every header value has
// CR and LF stripped, the subject is RFC 2047 encoded when it holds 8-bit characters, the
// body is quoted-printable when it does, and lines end with CR LF. Every header line is
// folded at 78 characters where a blank allows it and is never longer than 998 (RFC 5322
// 2.1.1, 2.2.3): a word that would be is sent as encoded words. Address headers list their
// addresses separated by commas, whatever separator the report used. The SMTP transport
// does the dot-stuffing.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// What the message holds.
struct MailMessage {
  std::string from;
  std::string to;
  std::string cc;
  std::string subject;
  std::vector<std::string> bodyLines;
  /// Adds "Disposition-Notification-To:" with the sender (the read receipt).
  bool confirmationReceipt = false;
  /// The attachment's name in the message and its bytes.
  std::string attachmentName;
  std::string attachmentBytes;
  /// The Date header and the unique parts of Message-ID and boundary.
  std::chrono::system_clock::time_point date;
};

/// A header value as RFC 2047 encoded words ("=?windows-1252?Q?...?=") when it holds a
/// byte outside printable ASCII, else unchanged; CR and LF are stripped first. Encoded
/// words are at most 75 characters and are folded onto continuation lines.
std::string EncodeHeaderText(std::string_view value);

/// The header "Name: value" with CR LF, folded: the words are joined by single blanks,
/// and a line that would pass 78 characters breaks before a word instead (a word is never
/// split). Empty words keep the blanks of the value without ever starting a fold.
std::string FoldedHeader(std::string_view name, const std::vector<std::string>& words);

/// The addresses of a To, Cc or From field as the headers write them: split at ";" (the
/// report's separator), trimmed, empty pieces skipped, and a display name quoted when it
/// holds a character that would split or end it in a reader (a comma, for instance), or
/// encoded when it holds 8-bit characters.
std::vector<std::string> HeaderAddresses(std::string_view field);

/// Base64 of the bytes in lines of 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view bytes);

/// Quoted-printable of the lines (soft breaks keep every line within 76 characters).
std::string QuotedPrintable(const std::vector<std::string>& lines);

/// The whole message as sent after DATA.
std::string ComposeMailMessage(const MailMessage& message);

}  // namespace talvern
