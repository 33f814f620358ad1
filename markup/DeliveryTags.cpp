// REPORT, EMAIL, WEBREPORTS and WATERMARK: values the engine records for the host's
// delivery forms and for the print object's watermark.
#include <optional>
#include <string>

#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {

// Only TITLE is kept, stored as written without expansion. A later TITLE replaces an earlier one.
void TViewParser::ReportTag() {
  TokenCursor = 1;
  do {
    if (NextToken() == "TITLE") ReportTitle = NextValue();
  } while (!CurrentToken().empty());
}

void TViewParser::EmailTag() {
  // Optionals tell an absent attribute from an empty one, so only attributes present in the tag
  // change Delivery.
  std::optional<std::string> from, to, subject, message, authUser, authPass, confirm;
  std::optional<std::string> cc;
  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    if (name == "FROM") {
      from = NextValue();
    } else if (name == "TO") {
      to = NextValue();
    } else if (name == "CC") {
      // Each address is expanded on its own: a variable replaces one placeholder per
      // expansion, so two copies of the same %NAME% both get their value.
      const std::string address = ExpandText(NextValue());
      // Several CC attributes in one tag are joined with ";".
      cc = cc ? *cc + ";" + address : address;
    } else if (name == "SUBJECT") {
      subject = NextValue();
    } else if (name == "MESSAGE") {
      message = NextValue();
    } else if (name == "AUTHUSER") {
      authUser = TrimText(NextValue());
    } else if (name == "AUTHPASS") {
      authPass = TrimText(NextValue());
    } else if (name == "CONFIRM") {
      confirm = TrimText(NextValue());
    }
  } while (!CurrentToken().empty());

  DeliveryRecord& d = Delivery;
  if (from) {
    // A FROM that expands to blank keeps the sender already recorded.
    if (std::string value = ExpandText(*from); !TrimText(value).empty()) d.txtEmailFrom = value;
  }
  if (to) d.txtEmailTo = ExpandText(*to);
  // CC adds to addresses from earlier EMAIL tags, while TO and SUBJECT replace theirs.
  if (cc) d.txtEmailCC = d.txtEmailCC.empty() ? *cc : d.txtEmailCC + ";" + *cc;
  if (subject) d.txtEmailSubject = ExpandText(*subject);
  // Each MESSAGE adds a new entry instead of replacing the comments.
  if (message) d.txtEmailComments.push_back(ExpandText(*message));
  if (authUser) d.AuthUser = ExpandText(*authUser);
  if (authPass) d.AuthPass = ExpandText(*authPass);
  if (confirm) {
    const std::string value = UpperText(ExpandText(*confirm));
    // Only Y, 1 or S set the flag. Any other value leaves chkConfirm as it was, since it is never
    // cleared here.
    if (value == "Y" || value == "1" || value == "S") d.chkConfirm = true;
  }
}

void TViewParser::WebReportsTag() {
  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    if (name == "SECTION") {
      if (std::string value = NextValue(); !value.empty()) Delivery.WebSection = value;
    } else if (name == "DESCRIPTION") {
      // Empty values keep the previous section or description. The description is stored
      // uppercased.
      if (std::string value = UpperText(NextValue()); !value.empty()) {
        Delivery.WebDescription = value;
      }
    }
  } while (!CurrentToken().empty());
}

void TViewParser::WatermarkTag() {
  std::string text, pages = "ALL";
  int direction = 0, transparency = 0;
  TokenCursor = 1;
  do {
    const std::string name = NextToken();
    if (name == "TEXT") {
      text = NextValue();
    } else if (name == "DIRECTION") {
      const std::string value = UpperText(NextValue());
      // Unknown directions give 0.
      direction = value == "VERTICAL" ? 1 : value == "BACKWARD" ? 2 : value == "FORWARD" ? 3 : 0;
    } else if (name == "TRANSPARENCY") {
      transparency = TruncToInt(ParseLength(NextValue()));
    } else if (name == "PAGES") {
      pages = UpperText(NextValue());
    }
  } while (!CurrentToken().empty());
  // Any PAGES value other than ALL is passed on as the page list. ALL passes an empty list and
  // sets allPages. The watermark takes the font current at the tag.
  const bool allPages = pages == "ALL";
  printObject_->SetWatermark(text, direction, CurrentFont, transparency, allPages,
                             allPages ? std::string() : pages);
}

}  // namespace talvern
