// The message an e-mail delivery sends: headers, the plain-text body in windows-1252 and
// the report's PDF as a base64 attachment, laid out as multipart/mixed.
//
// Contract: ComposeMailMessage is pure apart from reading nothing; every header value has
// CR and LF stripped, the subject is RFC 2047 encoded when it holds 8-bit characters, the
// body is quoted-printable when it does, and lines end with CR LF. The SMTP transport does
// the dot-stuffing.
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

/// Base64 of the bytes in lines of 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view bytes);

/// Quoted-printable of the lines (soft breaks keep every line within 76 characters).
std::string QuotedPrintable(const std::vector<std::string>& lines);

/// The whole message as sent after DATA.
std::string ComposeMailMessage(const MailMessage& message);

}  // namespace talvern
