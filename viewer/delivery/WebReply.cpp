/*
 * Parses a web server's text reply into lines and reads what they hold. ParseWebReply splits the
 * body and marks the first line that starts with "code="; ResultCode turns that line's text into a
 * number, and WebCodeMessage names the known codes. ParseSections and ParseReportRows read the
 * non-blank lines after the result line as bar-separated items, so a reply must be parsed before
 * any of them is called.
 */
#include "viewer/delivery/WebReply.h"

#include <algorithm>
#include <cctype>

namespace talvern {

namespace {

/// Item lines: those after the result line, blank ones skipped.
std::vector<std::string_view> ItemLines(const WebReply& reply) {
  std::vector<std::string_view> items;
  // Without a result line the start is past the end, so there are no items.
  const std::size_t first = reply.resultLine ? *reply.resultLine + 1 : reply.lines.size();
  for (std::size_t i = first; i < reply.lines.size(); ++i) {
    if (!reply.lines[i].empty()) items.push_back(reply.lines[i]);
  }
  return items;
}

}  // namespace

WebReply ParseWebReply(std::string_view body) {
  WebReply reply;
  // A body ending in "\n" gives no empty last line: "a\r\nb\n" yields "a" and "b".
  while (!body.empty()) {
    std::size_t end = body.find('\n');
    std::string_view line = body.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    reply.lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 1);
  }
  for (std::size_t i = 0; i < reply.lines.size(); ++i) {
    if (reply.lines[i].rfind("code=", 0) == 0) {
      reply.resultLine = i;
      reply.codeText = reply.lines[i].substr(5);
      break;
    }
  }
  return reply;
}

int ResultCode(const WebReply& reply) {
  if (!reply.resultLine) throw WebReplyError("the server's reply holds no result line");
  const std::string& text = reply.codeText;
  // One leading sign is allowed; at most nine digits follow, so stoi cannot overflow. "+12" gives
  // 12, while "-" alone leaves no digits and throws.
  std::size_t start = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  const bool digits = start < text.size() && text.size() - start <= 9 &&
                      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  if (!digits) throw WebReplyError("'" + text + "' is not a valid integer value");
  return std::stoi(text);
}

std::string WebCodeMessage(int code, bool repository) {
  switch (code) {
    case 1001: return "1001 - Username or password empty";
    case 1002: return "1002 - Bad Password";
    case 1003: return "1003 - Not found Sections in server";
    case 1004: return "1004 - User not allowed for this section";
    case 1005: return "1005 - Section not found";
    case 1006: return "1006 - User not found";
    // Codes 1007 to 1009 have a text only for the repository; otherwise, like unknown codes, they
    // give an empty string.
    case 1007: return repository ? "1007 - Section empty" : "";
    case 1008: return repository ? "1008 - Section without Reports" : "";
    case 1009: return repository ? "1009 - Report not found" : "";
    case 1020: return "1020 - Bad Method";
    default: return {};
  }
}

std::vector<WebSection> ParseSections(const WebReply& reply) {
  std::vector<WebSection> sections;
  for (std::string_view line : ItemLines(reply)) {
    const std::size_t bar = line.find('|');
    WebSection section;
    section.id = std::string(line.substr(0, bar));
    // A line without a bar becomes both the id and the description.
    section.description =
        bar == std::string_view::npos ? std::string(line) : std::string(line.substr(bar + 1));
    sections.push_back(std::move(section));
  }
  return sections;
}

std::vector<WebReportRow> ParseReportRows(const WebReply& reply) {
  std::vector<WebReportRow> rows;
  for (std::string_view line : ItemLines(reply)) {
    WebReportRow row;
    for (int field = 0; field < 5; ++field) {
      const std::size_t bar = line.find('|');
      // The title is the rest of the line, bars and all.
      if (field == 4 || bar == std::string_view::npos) {
        // A line with fewer than four bars leaves the later fields unassigned.
        row.fields[field] = std::string(line);
        break;
      }
      row.fields[field] = std::string(line.substr(0, bar));
      line.remove_prefix(bar + 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace talvern
