/*
 * Builds the complete text of a mail in a fixed shape. It writes the address and subject headers,
 * folded at blanks, and a Date and Message-ID. Then come a plain-text part and a base64 PDF part
 * inside one multipart/mixed body. Header values go through StripLineBreaks before output. Text
 * with 8-bit bytes becomes RFC 2047 "Q" encoded words in windows-1252, and an 8-bit body becomes
 * quoted-printable. ComposeMailMessage drives the helpers in header order and returns one
 * CRLF-terminated string.
 */
#include "viewer/delivery/MailMessage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "viewer/delivery/MailAddresses.h"

namespace talvern {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::string_view kCharset = "windows-1252";
constexpr std::size_t kEncodedWordMax = 75;
constexpr std::size_t kFoldAt = 78;   // RFC 5322 2.1.1: lines SHOULD stay within 78
constexpr std::size_t kLineMax = 998;  // RFC 5322 2.1.1: lines MUST stay within 998

bool IsPlainAscii(std::string_view text) {
  for (unsigned char c : text) {
    // Only bytes 0x20 to 0x7E and tab count as plain, so other control bytes also force encoding.
    if (c < 0x20 || c > 0x7e) {
      if (c != '\t') return false;
    }
  }
  return true;
}

bool HasEightBit(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    for (unsigned char c : line) {
      // Only bytes 0x80 and above make the body 8-bit; control bytes alone keep it 7bit.
      if (c >= 0x80) return true;
    }
  }
  return false;
}

// RFC 2047 "Q": letters, digits and a few marks stay; a blank is "_"; the rest is =XX.
std::string QEncodedChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
      c == '!' || c == '*' || c == '+' || c == '-' || c == '/') {
    return std::string(1, static_cast<char>(c));
  }
  if (c == ' ') return "_";
  // The byte 0xE9 becomes "=E9"; '=', '?' and '_' are always escaped this way because they are
  // special inside an encoded word.
  return std::string{'=', kHex[c >> 4], kHex[c & 15]};
}

std::string RfcDate(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // tm_gmtoff is in seconds east of UTC. An offset of -330 minutes prints "-0530", with hours and
  // minutes taken from its absolute value.
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', (offset < 0 ? -offset : offset) / 60,
                (offset < 0 ? -offset : offset) % 60);
  return text;
}

void Header(std::string& out, std::string_view name, std::string_view value) {
  // The value is written on one line without folding, so callers pass short values.
  out.append(name).append(": ").append(StripLineBreaks(value)).append("\r\n");
}

// The RFC 2047 words of a value that holds 8-bit characters: each at most 75 characters,
// the first at most `firstMax` (so that it fits on the header's first line).
std::vector<std::string> EncodedWords(std::string_view clean,
                                      std::size_t firstMax = kEncodedWordMax) {
  // The prefix "=?windows-1252?Q?" has 17 characters and the closing "?=" adds 2. A full
  // 75-character word therefore carries at most 56 characters of encoded text.
  const std::string prefix = "=?" + std::string(kCharset) + "?Q?";
  std::vector<std::string> words;
  std::string word;
  for (unsigned char c : clean) {
    const std::string piece = QEncodedChar(c);
    const std::size_t max = words.empty() ? firstMax : kEncodedWordMax;
    // A word is closed before a piece would overflow it, so a three-character "=XX" piece is never
    // split between words.
    if (prefix.size() + word.size() + piece.size() + 2 > max) {
      words.push_back(prefix + word + "?=");
      word.clear();
    }
    word += piece;
  }
  // The last word is always pushed, so even an empty value gives one encoded word.
  words.push_back(prefix + word + "?=");
  return words;
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    // Each single space is a split point, so consecutive spaces give empty words that FoldedHeader
    // turns back into extra blanks.
    const std::size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) {
      words.emplace_back(text.substr(start));
      return words;
    }
    words.emplace_back(text.substr(start, blank - start));
    start = blank + 1;
  }
}

// A subject as words to fold: its blanks are the folding points; a word too long for any
// line (RFC 5322 2.1.1: 998 characters) makes the whole subject encoded words, which can
// be cut anywhere.
std::vector<std::string> SubjectWords(std::string_view subject) {
  // "Subject: " takes 9 characters, which leaves 69 for the first encoded word on a 78-character
  // line.
  constexpr std::size_t kFirstLine = kFoldAt - std::string_view("Subject: ").size();
  const std::string clean = StripLineBreaks(subject);
  if (!IsPlainAscii(clean)) return EncodedWords(clean, kFirstLine);
  std::vector<std::string> words = SplitAtBlanks(clean);
  for (const std::string& word : words) {
    // Triggers when any plain word is longer than 989 characters, since with "Subject: " its line
    // would pass 998.
    if (word.size() + std::string_view("Subject: ").size() > kLineMax) {
      return EncodedWords(clean, kFirstLine);
    }
  }
  return words;
}

// RFC 5322 3.2.3: these end or split a display name unless it is quoted.
bool NeedsQuotes(std::string_view name) {
  // A name already wrapped in double quotes is passed through unchanged.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return false;
  return name.find_first_of("()<>[]:;@\\,.\"") != std::string_view::npos;
}

std::string DisplayName(std::string_view name) {
  if (!IsPlainAscii(name)) {
    std::string out;
    for (const std::string& word : EncodedWords(name)) out += (out.empty() ? "" : " ") + word;
    return out;
  }
  if (!NeedsQuotes(name)) return std::string(name);
  std::string out = "\"";
  for (char c : name) {
    // Inside quotes, a double quote or backslash is escaped with a backslash, so 'A "B"' becomes
    // '"A \"B\""'.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// An address field as words to fold, the addresses separated by commas (RFC 5322 3.4).
std::vector<std::string> AddressWords(std::string_view field) {
  std::vector<std::string> words;
  const std::vector<std::string> addresses = HeaderAddresses(field);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    std::vector<std::string> parts = SplitAtBlanks(addresses[i]);
    // Every address but the last gets a comma on its final word, so the commas stay attached when
    // the line is folded.
    if (i + 1 < addresses.size()) parts.back() += ',';
    words.insert(words.end(), parts.begin(), parts.end());
  }
  return words;
}

}  // namespace

std::string FoldedHeader(std::string_view name, const std::vector<std::string>& words) {
  std::string out(name);
  out += ':';
  std::size_t lineLength = out.size();
  bool wordOnLine = false;
  std::string blanks = " ";
  for (const std::string& word : words) {
    if (word.empty()) {
      blanks += ' ';
      continue;
    }
    // RFC 5322 2.2.3: a fold is a CR LF put before blanks; unfolding takes it out again.
    if (wordOnLine && lineLength + blanks.size() + word.size() > kFoldAt) {
      out += "\r\n";
      // The blanks are written after the CRLF, so each continuation line starts with whitespace as
      // folding requires.
      lineLength = 0;
    }
    out += blanks;
    out += word;
    lineLength += blanks.size() + word.size();
    wordOnLine = true;
    // Blanks pending before a trailing run of empty words are never written, so the header does
    // not end in spaces.
    blanks = " ";
  }
  return out + "\r\n";
}

std::vector<std::string> HeaderAddresses(std::string_view field) {
  const std::string clean = StripLineBreaks(field);
  std::vector<std::string> addresses;
  std::size_t start = 0;
  while (start <= clean.size()) {
    std::size_t end = clean.find(';', start);
    if (end == std::string::npos) end = clean.size();
    const std::string piece = TrimBlanks(std::string_view(clean).substr(start, end - start));
    start = end + 1;
    // Empty pieces, such as the space between ";;", are skipped.
    if (piece.empty()) continue;
    const std::size_t open = piece.rfind('<');
    const std::size_t close = open == std::string::npos ? open : piece.find('>', open);
    // A piece with no '<', or with '<' but no later '>', is kept as written.
    if (close == std::string::npos) {
      addresses.push_back(piece);
      continue;
    }
    const std::string name = TrimBlanks(std::string_view(piece).substr(0, open));
    const std::string angle = piece.substr(open, close - open + 1);
    // Anything after the closing '>' is dropped. A bare "<addr>" piece keeps no display name.
    addresses.push_back(name.empty() ? angle : DisplayName(name) + " " + angle);
  }
  return addresses;
}

std::string EncodeHeaderText(std::string_view value) {
  const std::string clean = StripLineBreaks(value);
  if (IsPlainAscii(clean)) return clean;
  std::string out;
  // Encoded words are joined with CRLF and a space, so the value is already folded between words.
  for (const std::string& word : EncodedWords(clean)) out += (out.empty() ? "" : "\r\n ") + word;
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 8);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The final group may hold one or two bytes. Two bytes give three characters and one "=", and
    // one byte gives two characters and "==".
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += n > 1 ? kAlphabet[(value >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[value & 63] : '=';
    column += 4;
    // Nineteen groups of four fill a 76-character line before the CRLF.
    if (column == 76) {
      out += "\r\n";
      column = 0;
    }
  }
  // A partial last line is terminated. Input that is a multiple of 57 bytes already ends in CRLF,
  // and empty input gives an empty string.
  if (column != 0) out += "\r\n";
  return out;
}

std::string QuotedPrintable(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i + 1 == line.size();
      std::string piece;
      if (c == '=' || c >= 0x7f || (c < 0x20 && c != '\t') ||
          ((c == ' ' || c == '\t') && last)) {
        piece = {'=', kHex[c >> 4], kHex[c & 15]};
      } else {
        piece = std::string(1, static_cast<char>(c));
      }
      // The soft break comes before a piece that would pass column 75, so a line never exceeds 76
      // characters counting the "=".
      if (column + piece.size() > 75) {
        out += "=\r\n";
        column = 0;
      }
      out += piece;
      column += piece.size();
    }
    // Each input line ends in a hard CRLF, including an empty line.
    out += "\r\n";
  }
  return out;
}

std::string ComposeMailMessage(const MailMessage& m) {
  const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                         m.date.time_since_epoch())
                         .count();
  // Microseconds of the message date plus the process id give one token. It serves both the MIME
  // boundary and the Message-ID, so a fixed test date still differs between processes.
  const std::string unique = std::to_string(stamp) + "." + std::to_string(::getpid());
  const std::string boundary = "----=_TalvernPart_" + unique;

  std::string out;
  out += FoldedHeader("From", AddressWords(m.from));
  out += FoldedHeader("To", AddressWords(m.to));
  // The Cc header is written only when the field is not blank, but To is always written, even if
  // empty.
  if (!TrimBlanks(m.cc).empty()) out += FoldedHeader("Cc", AddressWords(m.cc));
  out += FoldedHeader("Subject", SubjectWords(m.subject));
  Header(out, "Date", RfcDate(m.date));
  Header(out, "Message-ID", "<" + unique + "@talvern>");
  if (m.confirmationReceipt) {
    // The receipt request goes to the same addresses as From.
    out += FoldedHeader("Disposition-Notification-To", AddressWords(m.from));
  }
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
  out += "\r\nThis is a multi-part message in MIME format.\r\n\r\n";

  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=\"" + std::string(kCharset) + "\"\r\n";
  if (HasEightBit(m.bodyLines)) {
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += QuotedPrintable(m.bodyLines);
  } else {
    out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
    // In the 7bit branch any CR or LF inside a line is removed, so each entry stays one line.
    for (const std::string& line : m.bodyLines) out += StripLineBreaks(line) + "\r\n";
  }
  out += "\r\n--" + boundary + "\r\n";
  // CR and LF are removed from the file name so it cannot break out of the quoted parameters.
  const std::string name = StripLineBreaks(m.attachmentName);
  out += "Content-Type: application/pdf; name=\"" + name + "\"\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
  out += Base64Lines(m.attachmentBytes);
  // The closing delimiter is the boundary with a trailing "--", which ends the multipart body.
  out += "\r\n--" + boundary + "--\r\n";
  return out;
}

}  // namespace talvern
