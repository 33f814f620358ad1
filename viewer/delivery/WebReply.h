// Replies of the web-reports server: text lines, a result line "code=N", and the item
// lines of sections and reports.
//
// Contract: parsing never throws except ResultCode, which throws WebReplyError for a
// result text that is not a decimal number. A reply without a result line is a failure
// for every method (never a list).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// A reply the client cannot use; the message says why.
class WebReplyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A reply body read as text lines.
struct WebReply {
  std::vector<std::string> lines;
  /// Index of the first line beginning with "code=".
  std::optional<std::size_t> resultLine;
  /// The text after "code=" of that line.
  std::string codeText;
};

/// The body split into lines (CR LF or LF), the result line found.
WebReply ParseWebReply(std::string_view body);

/// The result code of a reply with a result line; throws WebReplyError when the reply has
/// none or its text is not a decimal number.
int ResultCode(const WebReply& reply);

/// The message of a known code ("1002 - Bad Password"); empty for other codes and for the
/// codes only the repository knows when asked for the upload's table.
std::string WebCodeMessage(int code, bool repository);

/// A section: identifier and description.
struct WebSection {
  std::string id;
  std::string description;
};

/// A report row: identifier, user name, date, time, title.
struct WebReportRow {
  std::string fields[5];
};

/// Section lines ("id|description") after the result line; blank lines are skipped.
std::vector<WebSection> ParseSections(const WebReply& reply);

/// Report lines (up to five "|"-separated fields) after the result line.
std::vector<WebReportRow> ParseReportRows(const WebReply& reply);

}  // namespace talvern
