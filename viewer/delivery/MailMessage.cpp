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

bool IsPlainAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7e) {
      if (c != '\t') return false;
    }
  }
  return true;
}

bool HasEightBit(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    for (unsigned char c : line) {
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
  return std::string{'=', kHex[c >> 4], kHex[c & 15]};
}

std::string RfcDate(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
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
  out.append(name).append(": ").append(StripLineBreaks(value)).append("\r\n");
}

}  // namespace

std::string EncodeHeaderText(std::string_view value) {
  const std::string clean = StripLineBreaks(value);
  if (IsPlainAscii(clean)) return clean;
  const std::string prefix = "=?" + std::string(kCharset) + "?Q?";
  std::string out;
  std::string word;
  for (unsigned char c : clean) {
    const std::string piece = QEncodedChar(c);
    if (prefix.size() + word.size() + piece.size() + 2 > kEncodedWordMax) {
      out += (out.empty() ? "" : "\r\n ") + prefix + word + "?=";
      word.clear();
    }
    word += piece;
  }
  out += (out.empty() ? "" : "\r\n ") + prefix + word + "?=";
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 8);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += n > 1 ? kAlphabet[(value >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[value & 63] : '=';
    column += 4;
    if (column == 76) {
      out += "\r\n";
      column = 0;
    }
  }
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
      if (column + piece.size() > 75) {
        out += "=\r\n";
        column = 0;
      }
      out += piece;
      column += piece.size();
    }
    out += "\r\n";
  }
  return out;
}

std::string ComposeMailMessage(const MailMessage& m) {
  const auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                         m.date.time_since_epoch())
                         .count();
  const std::string unique = std::to_string(stamp) + "." + std::to_string(::getpid());
  const std::string boundary = "----=_TalvernPart_" + unique;

  std::string out;
  Header(out, "From", m.from);
  Header(out, "To", m.to);
  if (!TrimBlanks(m.cc).empty()) Header(out, "Cc", m.cc);
  out += "Subject: " + EncodeHeaderText(m.subject) + "\r\n";
  Header(out, "Date", RfcDate(m.date));
  Header(out, "Message-ID", "<" + unique + "@talvern>");
  if (m.confirmationReceipt) Header(out, "Disposition-Notification-To", m.from);
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  out += "\r\nThis is a multi-part message in MIME format.\r\n\r\n";

  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=\"" + std::string(kCharset) + "\"\r\n";
  if (HasEightBit(m.bodyLines)) {
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += QuotedPrintable(m.bodyLines);
  } else {
    out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
    for (const std::string& line : m.bodyLines) out += StripLineBreaks(line) + "\r\n";
  }
  out += "\r\n--" + boundary + "\r\n";
  const std::string name = StripLineBreaks(m.attachmentName);
  out += "Content-Type: application/pdf; name=\"" + name + "\"\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
  out += Base64Lines(m.attachmentBytes);
  out += "\r\n--" + boundary + "--\r\n";
  return out;
}

}  // namespace talvern
