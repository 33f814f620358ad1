// Tables of the delivery cores' text rules: password scrambling, URL encoding, reply
// parsing, recipient splitting, header encoding and temporary names.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/DeliveryTempFile.h"
#include "viewer/delivery/EmailLog.h"
#include "viewer/delivery/MailAddresses.h"
#include "viewer/delivery/MailMessage.h"
#include "viewer/delivery/SmtpSender.h"
#include "viewer/delivery/WebReply.h"
#include "viewer/delivery/WebReportsClient.h"
#include "viewer/delivery/WebText.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

// The default alphabet is read from a default-constructed WebRepSettings, so these cases follow
// whatever default that type carries.
const std::string kDefaultAlphabet = WebRepSettings{}.ScrambleAlphabet;
// The identity turned by one: each letter becomes the next in the plain alphabet, so a
// case's expected text can be worked out by hand.
const std::string kShifted =
    "BCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789A";

// Each row scrambles a password with the given alphabet. With kShifted the rotation is easy to
// trace: in "a-b" the 'a' at position 0 becomes 'b'. The '-' is copied but still uses up position
// 1, so the 'b' at position 2 is pushed on by two. That 'b' is index 27 of the plain alphabet, so
// it lands on kShifted[29], which is 'e'.
TEST(DeliveryScrambling, Table) {
  struct Case {
    const char* password;
    const std::string* alphabet;
    const char* expected;
    const char* note;
  } cases[] = {
      {"", &kShifted, "", "empty"},
      {"A", &kShifted, "B", "first letter, no rotation yet"},
      {"AA", &kShifted, "BC", "the same letter twice gives two characters"},
      {"AAA", &kShifted, "BCD", "rotation by one per character"},
      {"9", &kShifted, "A", "the last plain character wraps to the first"},
      {"a-b", &kShifted, "b-e", "a copied character still turns the alphabet"},
      {"&%", &kShifted, "&%", "characters outside the alphabet are copied"},
      {"AB", &kDefaultAlphabet, "ag", "the default alphabet: A->a, then B->alphabet[2]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScramblePassword(c.password, *c.alphabet), c.expected) << c.note;
  }
  // After 62 characters the rotation comes back to its start.
  const std::string sixtyThree(63, 'A');
  const std::string scrambled = ScramblePassword(sixtyThree, kDefaultAlphabet);
  EXPECT_EQ(scrambled[0], scrambled[62]);
  EXPECT_NE(scrambled[0], scrambled[1]);
}

// An alphabet with one character dropped, or one with a character repeated, is refused; both full
// alphabets are accepted.
TEST(DeliveryScrambling, AlphabetCheck) {
  EXPECT_TRUE(IsScrambleAlphabet(kDefaultAlphabet));
  EXPECT_TRUE(IsScrambleAlphabet(kPlainAlphabet));
  EXPECT_FALSE(IsScrambleAlphabet(kDefaultAlphabet.substr(1)));
  std::string doubled = kDefaultAlphabet;
  doubled[1] = doubled[0];
  EXPECT_FALSE(IsScrambleAlphabet(doubled));
}

// Spaces become '+', reserved characters and bytes above 0x7F become "%" with two lowercase hex
// digits, and the listed punctuation and alphanumerics pass through unchanged. A literal '+' is
// escaped so it is not read back as a space.
TEST(DeliveryUrlEncoding, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"Monthly Sales", "Monthly+Sales"},
      {"a/b", "a%2fb"},
      {"x&y=z", "x%26y%3dz"},
      {"50%", "50%25"},
      {"!$'()*-.@_", "!$'()*-.@_"},
      {"AZaz09", "AZaz09"},
      {"\xe9t\xe9", "%e9t%e9"},
      {"a+b", "a%2bb"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UrlEncode(in), out) << in;
}

// Each query starts with its fixed method name and adds its keys in a fixed order, with every
// value run through UrlEncode; for example "A B" becomes "sect=A+B".
TEST(DeliveryQueries, EveryValueIsEncoded) {
  EXPECT_EQ(LoadLoginQuery("ann&co", "x%y"), "LoadLogin&username=ann%26co&password=x%25y");
  EXPECT_EQ(LoadSectionsQuery(), "LoadSections");
  EXPECT_EQ(LoadReportsQuery("u", "p", "A B"), "LoadReports&username=u&password=p&sect=A+B");
  EXPECT_EQ(LoadReportQuery("u", "p", "A", "r&1"),
            "LoadReport&username=u&password=p&sect=A&report=r%261");
  EXPECT_EQ(UploadReportQuery("u", "p", "B", "Sales 2026/12"),
            "UploadReport&username=u&password=p&sect=B&title=Sales+2026%2f12");
}

// The body is the boundary, the part headers, the file bytes untouched, a blank line, and the
// boundary again with "--" closing it. The sample bytes include a zero, so the body must be built
// by length and not as a C string.
TEST(DeliveryUploadBody, BytesInOrder) {
  const std::string boundary = std::string(29, '-') + "9og85p38k18";
  EXPECT_EQ(std::string(kUploadBoundary), boundary);
  EXPECT_EQ(UploadBody("12000000.pdv", std::string("\x78\xda\x00", 3)),
            boundary + "\r\nContent-Disposition: form-data; name=\"x_file\"; "
                       "filename=\"12000000.pdv\"\r\nContent-Type: multipart/encrypted\r\n\r\n" +
                std::string("\x78\xda\x00", 3) + "\r\n\r\n" + boundary + "--");
}

// The result line is the line starting with "code=", and it is found even after other lines.
// ResultCode throws WebReplyError when there is no such line or its value is not an integer; the
// message quotes the bad text, including an empty value.
TEST(DeliveryReplies, Table) {
  struct Case {
    const char* body;
    bool hasResult;
    int code;  // when the code reads
    const char* error;  // when it does not
  } cases[] = {
      {"code=0\r\nA|Accounts\r\n", true, 0, nullptr},
      {"code=1004", true, 1004, nullptr},
      {"note\ncode=1002\n", true, 1002, nullptr},
      {"A|Accounts\r\nB|Billing\r\n", false, 0, "holds no result line"},
      {"", false, 0, "holds no result line"},
      {"code=abc\r\n", true, 0, "'abc' is not a valid integer value"},
      {"code=\r\n", true, 0, "'' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    const WebReply reply = ParseWebReply(c.body);
    EXPECT_EQ(reply.resultLine.has_value(), c.hasResult) << c.body;
    if (c.error == nullptr) {
      EXPECT_EQ(ResultCode(reply), c.code) << c.body;
    } else {
      try {
        ResultCode(reply);
        ADD_FAILURE() << "no error for " << c.body;
      } catch (const WebReplyError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    }
  }
}

// Section lines split at the first '|' into id and description. Report lines split into five
// fields: any further '|' stays inside the last field, and fields missing from a short line come
// back empty.
TEST(DeliveryReplies, SectionsAndReports) {
  const WebReply sections = ParseWebReply("code=0\r\nA|Accounts\r\nB|Billing\r\n\r\n");
  const std::vector<WebSection> list = ParseSections(sections);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "A");
  EXPECT_EQ(list[0].description, "Accounts");
  EXPECT_EQ(list[1].id, "B");
  EXPECT_EQ(list[1].description, "Billing");

  const WebReply reports = ParseWebReply(
      "code=0\r\n17|ann|13/12/2026|10:15|Monthly|sales\r\n18|bob|14/12/2026\r\n");
  const std::vector<WebReportRow> rows = ParseReportRows(reports);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fields[0], "17");
  EXPECT_EQ(rows[0].fields[4], "Monthly|sales");
  EXPECT_EQ(rows[1].fields[2], "14/12/2026");
  EXPECT_EQ(rows[1].fields[3], "");
  EXPECT_EQ(rows[1].fields[4], "");
}

// The second argument widens the known codes: 1009 has a message only when it is true. Any unknown
// code gives an empty string.
TEST(DeliveryReplies, CodeMessages) {
  EXPECT_EQ(WebCodeMessage(1002, false), "1002 - Bad Password");
  EXPECT_EQ(WebCodeMessage(1004, false), "1004 - User not allowed for this section");
  EXPECT_EQ(WebCodeMessage(1009, false), "");
  EXPECT_EQ(WebCodeMessage(1009, true), "1009 - Report not found");
  EXPECT_EQ(WebCodeMessage(1020, true), "1020 - Bad Method");
  EXPECT_EQ(WebCodeMessage(4711, true), "");
}

// Only ';' separates addresses, so a comma stays inside one entry. Blanks around an entry are
// trimmed, empty entries are dropped, a display name is reduced to the address in angle brackets,
// and CR and LF are removed, so that text stays inside the single address.
TEST(DeliveryRecipients, Table) {
  struct Case {
    const char* to;
    const char* cc;
    std::vector<std::string> expected;
  } cases[] = {
      {"a@x.org;b@x.org", "  c@x.org  ", {"a@x.org", "b@x.org", "c@x.org"}},
      {"", "c@x.org", {"c@x.org"}},
      {"a@x.org,b@x.org", "", {"a@x.org,b@x.org"}},
      {"a@x.org;", "", {"a@x.org"}},
      {";;", " ; ", {}},
      {"", "", {}},
      {"Ann Smith <ann@x.org>; bob@x.org", "", {"ann@x.org", "bob@x.org"}},
      {"a@x.org\r\nBcc: evil@y.org", "", {"a@x.orgBcc: evil@y.org"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitRecipients(c.to, c.cc), c.expected) << c.to << " / " << c.cc;
  }
  // The envelope address is the trimmed text inside the angle brackets, or the whole text when
  // there are none.
  EXPECT_EQ(EnvelopeAddress("  Sales <sales@x.org> "), "sales@x.org");
  EXPECT_EQ(EnvelopeAddress("plain@x.org"), "plain@x.org");
}

// Pure ASCII is kept as it is, even when it looks like an encoded word. Any 8-bit byte makes the
// whole text a windows-1252 Q encoded word, with a space written as '_' and each high byte as "="
// plus uppercase hex. CR and LF are removed.
TEST(DeliveryHeaderEncoding, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"Invoice 42", "Invoice 42"},
      {"Factura a\xf1o", "=?windows-1252?Q?Factura_a=F1o?="},
      {"Line\r\nBcc: x@y", "LineBcc: x@y"},
      {"=?x?=", "=?x?="},
      {"\x80 5", "=?windows-1252?Q?=80_5?="},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EncodeHeaderText(in), out) << in;
  // A long 8-bit subject is split into words of at most 75 characters on folded lines.
  const std::string folded = EncodeHeaderText(std::string(60, '\xe9'));
  std::size_t start = 0;
  int words = 0;
  while (start < folded.size()) {
    std::size_t end = folded.find("\r\n ", start);
    if (end == std::string::npos) end = folded.size();
    EXPECT_LE(end - start, 75u);
    ++words;
    // Adding 3 steps past the CRLF and the folding blank to the start of the next word.
    start = end + 3;
  }
  EXPECT_GT(words, 1);
}

// The CRLF in To is removed, so "Bcc:" never starts a header line of its own. A confirmation
// receipt copies the sender into Disposition-Notification-To, 8-bit body text is quoted-printable,
// and the attachment is base64 with each line ending in CRLF.
TEST(DeliveryMailMessage, HeadersAndParts) {
  MailMessage m;
  m.from = "Reports <reports@x.org>";
  m.to = "a@x.org\r\nBcc: evil@y.org";
  m.subject = "Stock";
  m.bodyLines = {"Hello", "caf\xe9"};
  m.confirmationReceipt = true;
  m.attachmentName = "12000000.PDF";
  m.attachmentBytes = "%PDF-1.4";
  m.date = std::chrono::system_clock::now();
  const std::string text = ComposeMailMessage(m);
  EXPECT_NE(text.find("To: a@x.orgBcc: evil@y.org\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
  EXPECT_NE(text.find("Disposition-Notification-To: Reports <reports@x.org>\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("caf=E9\r\n"), std::string::npos);
  EXPECT_NE(text.find("filename=\"12000000.PDF\""), std::string::npos);
  EXPECT_NE(text.find(Base64Lines("%PDF-1.4")), std::string::npos);
  EXPECT_EQ(Base64Lines("%PDF-1.4"), "JVBERi0xLjQ=\r\n");
}

// Each Auth setting maps to a login option string, and settings 0 and 4 give none. A port is
// either a number or a service name looked up in the system's services database, which maps "smtp"
// to 25; an unknown name gives 0.
TEST(DeliverySmtpSettings, MechanismsAndPorts) {
  EXPECT_EQ(SmtpLoginOptions(0), "");
  EXPECT_EQ(SmtpLoginOptions(1), "AUTH=PLAIN");
  EXPECT_EQ(SmtpLoginOptions(2), "AUTH=LOGIN");
  EXPECT_EQ(SmtpLoginOptions(3), "AUTH=CRAM-MD5");
  EXPECT_EQ(SmtpLoginOptions(4), "");
  EXPECT_EQ(SmtpLoginOptions(5), "AUTH=NTLM");
  EXPECT_EQ(SmtpLoginOptions(6), "AUTH=*");
  EXPECT_EQ(SmtpPortNumber("2525"), 2525);
  EXPECT_EQ(SmtpPortNumber("smtp"), 25);
  EXPECT_EQ(SmtpPortNumber("no-such-service"), 0);
}

// Fixes the calendar day so only the time of day varies. tm_isdst = -1 lets mktime decide daylight
// saving for local time, and the milliseconds are added afterwards because time_t holds whole
// seconds.
std::chrono::system_clock::time_point LocalTime(int h, int m, int s, int ms) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(ms);
}

// The stamp is hours, minutes and seconds followed by hundredths, truncated: 123 ms gives 12, 999
// ms gives 99 and 5 ms gives 00.
TEST(DeliveryTempNames, StampUnderAFixedClock) {
  EXPECT_EQ(TempNameStamp(LocalTime(9, 5, 7, 123)), "09050712");
  EXPECT_EQ(TempNameStamp(LocalTime(23, 59, 59, 999)), "23595999");
  EXPECT_EQ(TempNameStamp(LocalTime(0, 0, 0, 5)), "00000000");
}

// The clock returns the same hundredth for three readings and then moves 10 ms on. The first file
// takes hundredth 10; the second call finds that name taken and keeps reading until the hundredth
// reaches 11.
TEST(DeliveryTempNames, CreatedExclusivelyWithAFreshTimeWhenTaken) {
  const fs::path dir = fs::temp_directory_path() / ("talvern-tempnames-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string prefix = dir.string() + "/";
  int ticks = 0;
  // Two sends in the same hundredth: the second waits for a fresh time.
  const DeliveryClock clock = [&ticks] {
    return LocalTime(10, 20, 30, 100 + 10 * (ticks++ / 3));
  };
  const std::string first = CreateDeliveryTempFile(prefix, ".PDF", clock);
  const std::string second = CreateDeliveryTempFile(prefix, ".PDF", clock);
  EXPECT_EQ(first, prefix + "10203010.PDF");
  EXPECT_EQ(second, prefix + "10203011.PDF");
  // A created file is readable and writable by its owner only.
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  {
    // A scoped DeliveryTempFile exists while it lives; after the block only the first two files
    // remain, so it was removed on destruction.
    const DeliveryTempFile scoped(prefix, ".pdv", clock);
    EXPECT_TRUE(fs::exists(scoped.Path()));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  // A link planted under the next name is never followed: the name is skipped.
  fs::create_symlink(dir / "target", prefix + "10203013.PDF");
  int later = 0;
  const DeliveryClock next = [&later] { return LocalTime(10, 20, 30, 130 + 10 * later++); };
  const std::string third = CreateDeliveryTempFile(prefix, ".PDF", next);
  EXPECT_EQ(third, prefix + "10203014.PDF");
  EXPECT_FALSE(fs::exists(dir / "target"));
  // A prefix in a directory that does not exist makes creation throw instead of returning a name.
  EXPECT_THROW(CreateDeliveryTempFile(prefix + "missing/", ".PDF", clock), DeliveryTempFileError);
  fs::remove_all(dir);
}

// An empty log name gives qevemail.log in the program directory, and a bare name is joined to that
// directory. An absolute path is kept, and a name containing a backslash is returned unchanged.
// The stamp is day, abbreviated month and two-digit year, then the time, in brackets followed by a
// blank.
TEST(DeliveryEmailLog, PathAndStamp) {
  EXPECT_EQ(EmailLogPath("/opt/talvern", ""), "/opt/talvern/qevemail.log");
  EXPECT_EQ(EmailLogPath("/opt/talvern", "mail.log"), "/opt/talvern/mail.log");
  EXPECT_EQ(EmailLogPath("/opt/talvern", "/var/log/mail.log"), "/var/log/mail.log");
  EXPECT_EQ(EmailLogPath("/opt/talvern", "logs\\mail.log"), "logs\\mail.log");
  EXPECT_EQ(EmailLogStamp(LocalTime(8, 4, 2, 0)), "[14/Dec/26 08:04:02] ");
}

}  // namespace
}  // namespace talvern
