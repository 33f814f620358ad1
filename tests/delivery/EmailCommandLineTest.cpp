// The real `talvern report.txt /EMAIL` against an SMTP server (aiosmtpd) on 127.0.0.1 with
// a certificate made at test time; the stored message is read back with Python's email
// package and its PDF attachment with pdftotext.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/delivery/DeliveryTestSupport.h"
#include "viewer/delivery/SmtpSender.h"

namespace talvern {
namespace {

using namespace testing_support;

// Report text with CRLF line ends; both of its lines are later looked for in the text of the PDF
// attachment.
constexpr const char* kReportText = "Monthly stock list\r\nWidget 42\r\n";

// Each test gets a running SMTP server with five named listeners. The certificate is made first
// because the TLS listeners load it, and the whole test is skipped when Python lacks aiosmtpd.
class DeliveryEmail : public ViewerHome {
 protected:
  void SetUp() override {
    ViewerHome::SetUp();
    if (std::system("/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null") != 0) {
      GTEST_SKIP() << "python3-aiosmtpd is not installed";
    }
    ASSERT_TRUE(MakeCertificate(Path("key.pem"), Path("cert.pem")));
    // Each "--listen name:0" asks for a listener on a port the system picks. The server writes the
    // name and port of each listener to the port file, which ServerProcess reads so that
    // Port(name) can return them.
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{SourcePath("tests/infra/smtp-server.py").string(),
                                 "--maildir", Path("mail").string(), "--cert",
                                 Path("cert.pem").string(), "--key", Path("key.pem").string(),
                                 "--portfile", Path("ports").string(), "--listen", "plain:0",
                                 "--listen", "plain-auth:0", "--listen", "starttls-auth:0",
                                 "--listen", "tls-auth:0", "--listen", "no-auth:0"},
        Path("ports"), Path("smtp-server.out"));
    // When the server did not come up, its captured output explains why.
    ASSERT_TRUE(server_->Running()) << ReadFile(Path("smtp-server.out"));
    // This directory is the TempDir in talvern.dat; each run must leave it empty, which shows the
    // attachment file was removed.
    fs::create_directories(Path("tmp"));
  }
  // Resetting the pointer stops the server (SIGTERM, then waitpid) before ViewerHome removes the
  // test's home directory.
  void TearDown() override {
    server_.reset();
    ViewerHome::TearDown();
  }

  /// The text added to the server's command log since the last call.
  std::string NewCommands() {
    // commandsSeen_ holds how much of the log was already returned; std::min keeps substr in range
    // if the log is shorter than that.
    const std::string all = ReadFile(Path("mail/commands.log"));
    std::string fresh = all.substr(std::min(commandsSeen_, all.size()));
    commandsSeen_ = all.size();
    return fresh;
  }

  std::unique_ptr<ServerProcess> server_;
  std::size_t commandsSeen_ = 0;
};

// One row of the send table; the rows differ in listener, settings and tag, and these fields hold
// the expected outcome.
struct MailCase {
  const char* name;
  const char* listener;
  /// Lines of section Email beside Host, Port, From and SaveLog; "{CA}" is the certificate.
  std::string email;
  /// Attributes of the report's EMAIL tag.
  std::string tag;
  /// The server stored a message, for these recipients.
  bool delivered;
  // Expected envelope recipients, in the order the server stored them.
  std::vector<std::string> recipients;
  /// talvern reports success.
  bool ok;
  /// Text its standard error must hold (empty: none asked).
  std::string stderrHas;
  /// The user the server saw log in (empty: none).
  std::string authUser;
  /// The server must never have seen an AUTH command in this row.
  bool noAuth;
};

// Each row writes a fresh talvern.dat and a report with an EMAIL tag, then runs talvern with
// /EMAIL, /DEL and /LOGEMAIL. It checks the exit status, whether the report was deleted, that the
// temporary attachment is gone, the AUTH commands the server saw and, for delivered rows, the
// stored envelope, headers and PDF text.
TEST_F(DeliveryEmail, SendsTheReportAsPdfOrFailsClearly) {
  // Shared pieces: the recipients and subject used by most rows, and the settings lines of the
  // STARTTLS-with-LOGIN rows, to which each row adds its password and, where used, its CA file.
  const std::string to = "TO=\"first@talvern.test;second@talvern.test\" SUBJECT=\"Stock\"";
  const std::string login = "UseSSL=1\r\nSSLType=2\r\nAuth=2\r\nUsername=tester\r\n";
  // In the first row a second EMAIL tag adds another message line, which later shows up as
  // "Hello|Second line" in the body.
  const MailCase cases[] = {
      {"plain with three recipients", "plain", "",
       to + " CC=\"  third@talvern.test  \" MESSAGE=\"Hello\"><EMAIL MESSAGE=\"Second line\"",
       true,
       {"first@talvern.test", "second@talvern.test", "third@talvern.test"}, true, "", "", true},
      {"STARTTLS and LOGIN", "starttls-auth", login + "Password=secret\r\nCAFile={CA}\r\n", to,
       true, {"first@talvern.test", "second@talvern.test"}, true, "", "tester", false},
      {"implicit TLS and CRAM-MD5", "tls-auth",
       "UseSSL=1\r\nSSLType=1\r\nAuth=3\r\nUsername=tester\r\nPassword=secret\r\nCAFile={CA}\r\n",
       to, true, {"first@talvern.test", "second@talvern.test"}, true, "", "tester", false},
      {"PLAIN", "plain-auth", "Auth=1\r\nUsername=tester\r\nPassword=secret\r\n", to, true,
       {"first@talvern.test", "second@talvern.test"}, true, "", "tester", false},
      {"automatic", "starttls-auth",
       "UseSSL=1\r\nSSLType=2\r\nAuth=6\r\nUsername=tester\r\nPassword=secret\r\nCAFile={CA}\r\n",
       to, true, {"first@talvern.test", "second@talvern.test"}, true, "", "tester", false},
      {"report overrides AUTHUSER and AUTHPASS", "starttls-auth",
       "UseSSL=1\r\nSSLType=2\r\nAuth=2\r\nUsername=nobody\r\nPassword=wrongpass\r\nCAFile={CA}\r\n",
       to + " AUTHUSER=\" tester \" AUTHPASS=\"secret\"", true,
       {"first@talvern.test", "second@talvern.test"}, true, "", "tester", false},
      {"wrong password", "starttls-auth", login + "Password=wrongpass\r\nCAFile={CA}\r\n", to,
       false, {}, false, "The Email not sent::5.7.8 Authentication credentials invalid", "",
       false},
      {"untrusted certificate", "starttls-auth", login + "Password=secret\r\n", to, false, {},
       false, "The Email not sent::", "", true},
      {"verification opted out", "starttls-auth",
       login + "Password=secret\r\nVerifyCert=0\r\n", to, true,
       {"first@talvern.test", "second@talvern.test"}, true, "certificate is not verified",
       "tester", false},
      {"STARTTLS missing", "plain-auth", login + "Password=secret\r\nCAFile={CA}\r\n", to,
       false, {}, false, "The Email not sent::", "", true},
      {"a refused recipient", "plain", "",
       "TO=\"first@talvern.test;refused@talvern.test\" SUBJECT=\"Stock\"", true,
       {"first@talvern.test"}, false, "The Email not sent::5.1.1 Mailbox refused", "", true},
      {"read receipt and an 8-bit subject", "plain", "",
       "TO=\"first@talvern.test\" SUBJECT=\"Stock \xe9t\xe9\" CONFIRM=S", true,
       {"first@talvern.test"}, true, "", "", true},
      {"CRAM-SHA1", "plain", "Auth=4\r\nUsername=tester\r\nPassword=secret\r\n", to, false, {},
       false, "CRAM-SHA1 authentication is not available; choose another method", "", true},
  };
  for (const MailCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string email = c.email;
    // Only the first "{CA}" is replaced with the certificate made in SetUp; the rows hold at most
    // one.
    if (const std::size_t ca = email.find("{CA}"); ca != std::string::npos) {
      email.replace(ca, 4, Path("cert.pem").string());
    }
    // Port comes from the row's listener, and SaveLog=1 makes the e-mail dialogue go to the
    // /LOGEMAIL file.
    WriteFile(Path("talvern.dat"),
              "[General]\r\nTempDir=" + Path("tmp").string() + "/\r\n[Email]\r\nHost=127.0.0.1\r\n"
              "Port=" + std::to_string(server_->Port(c.listener)) +
                  "\r\nFrom=Reports <reports@talvern.test>\r\nSaveLog=1\r\n" + email);
    const fs::path report = Report("r.txt", "<EMAIL " + c.tag + ">\r\n" + kReportText);
    // Counting the stored messages before the run lets each row check that exactly one new
    // message, or none, arrived.
    const std::size_t before = FilesWithExtension(Path("mail"), ".eml").size();

    const RunResult run = Talvern({report.string(), "/EMAIL", "/DEL", "/LOGEMAIL", "mail.log"});

    EXPECT_EQ(run.status, c.ok ? 0 : 1) << run.err;
    // With /DEL the report must be gone after a good send and kept after any failure.
    EXPECT_EQ(fs::exists(report), !c.ok) << "the report is deleted only after a good send";
    if (!c.stderrHas.empty()) EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(Path("tmp"))) << "the attachment is removed";
    const std::string commands = NewCommands();
    if (c.noAuth) EXPECT_EQ(commands.find(" AUTH "), std::string::npos) << commands;
    // The CRAM-SHA1 row is refused before any connection, so the server's command log does not
    // grow at all.
    if (std::string(c.name) == "CRAM-SHA1") EXPECT_EQ(commands, "") << "nothing is sent";

    const std::vector<fs::path> messages = FilesWithExtension(Path("mail"), ".eml");
    // ASSERT ends the whole test on a wrong count, since later rows would compare against the
    // wrong message.
    ASSERT_EQ(messages.size(), before + (c.delivered ? 1 : 0)) << run.err;
    if (!c.delivered) continue;
    const fs::path eml = messages.back();
    fs::path json = eml;
    json.replace_extension(".json");
    const std::string envelope = ReadFile(json);
    std::string rcpts = "\"rcpt_tos\": [";
    for (std::size_t i = 0; i < c.recipients.size(); ++i) {
      rcpts += (i ? ", \"" : "\"") + c.recipients[i] + "\"";
    }
    EXPECT_NE(envelope.find(rcpts + "]"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("\"mail_from\": \"reports@talvern.test\""), std::string::npos);
    if (!c.authUser.empty()) {
      EXPECT_NE(envelope.find("\"auth_user\": \"" + c.authUser + "\""), std::string::npos)
          << envelope;
      // The plain-auth listener has no TLS, so the TLS flag is checked only for rows on the other
      // listeners.
      if (std::string(c.listener) != "plain-auth") {
        EXPECT_NE(envelope.find("\"tls\": true"), std::string::npos) << envelope;
      }
    }

    const fs::path parts = Path("parts");
    fs::remove_all(parts);
    fs::create_directories(parts);
    // read-mail.py prints the parsed headers, body and attachment list to read.txt and saves the
    // attachments into the parts directory.
    const std::string read = "/usr/bin/python3 " +
                             Quote(SourcePath("tests/delivery/read-mail.py").string()) + " " +
                             Quote(eml.string()) + " " + Quote(parts.string()) + " > " +
                             Quote(Path("read.txt").string());
    ASSERT_EQ(std::system(read.c_str()), 0);
    const std::string headers = ReadFile(Path("read.txt"));
    EXPECT_NE(headers.find("From: Reports <reports@talvern.test>\n"), std::string::npos);
    // The attachment must be the only .PDF part; its file name and application/pdf type must
    // appear in the reader's output.
    const std::vector<fs::path> pdfs = FilesWithExtension(parts, ".PDF");
    ASSERT_EQ(pdfs.size(), 1u) << headers;
    EXPECT_NE(headers.find("attachment: " + pdfs[0].filename().string() + " application/pdf"),
              std::string::npos);
    const std::string text = PdfText(pdfs[0]);
    EXPECT_NE(text.find("Monthly stock list"), std::string::npos) << text;
    EXPECT_NE(text.find("Widget 42"), std::string::npos) << text;
    if (std::string(c.name) == "plain with three recipients") {
      EXPECT_NE(headers.find("Cc: third@talvern.test\n"), std::string::npos) << headers;
      EXPECT_NE(headers.find("body: Hello|Second line"), std::string::npos) << headers;
      // Without CONFIRM the header is still present, but empty.
      EXPECT_NE(headers.find("Disposition-Notification-To: \n"), std::string::npos);
    }
    if (std::string(c.name) == "read receipt and an 8-bit subject") {
      // The 8-bit bytes of the tag's subject come back in their UTF-8 form after the reader
      // decodes the encoded word; CONFIRM=S fills the receipt header with the sender.
      EXPECT_NE(headers.find("Subject: Stock \xc3\xa9t\xc3\xa9\n"), std::string::npos) << headers;
      EXPECT_NE(headers.find("Disposition-Notification-To: Reports <reports@talvern.test>\n"),
                std::string::npos)
          << headers;
    }
  }

  // The e-mail log (a bare /LOGEMAIL name lands in the program directory) holds the
  // dialogue but no password, in clear or in base64.
  const std::string log = ReadFile(Path("mail.log"));
  // The log holds the dialogue of every row, since all rows name the same mail.log.
  EXPECT_NE(log.find("EHLO"), std::string::npos);
  EXPECT_NE(log.find("AUTH LOGIN"), std::string::npos);
  EXPECT_NE(log.find("Sending email, step: 2 Error=0"), std::string::npos);
  EXPECT_NE(log.find("Email sended!"), std::string::npos);
  // Each listed string, a password or one of its encoded forms, must be absent from the whole log.
  for (const char* secret : {"secret", "c2VjcmV0", "AHVgx2EgxyKfRTVtEOK", "wrongpass",
                             "d3JvbmdwYXNz", "dGVzdGVy"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  // A log name given with /LOGEMAIL replaces the default one, so the default file is never
  // written.
  EXPECT_FALSE(fs::exists(Path("qevemail.log")));
}

/// The top-level header lines of a stored message, as sent (before any unfolding).
std::vector<std::string> RawHeaderLines(const std::string& eml) {
  // Collects lines up to the first empty line, which ends the header block. Folded continuation
  // lines stay separate, so each physical line can be measured.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < eml.size()) {
    const std::size_t end = eml.find("\r\n", start);
    if (end == std::string::npos || end == start) break;
    lines.push_back(eml.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Fifty recipients joined with ';' and two 1,100-character subjects force folding. The quoted
// display names with commas, in From and Cc, must each stay one address when the lists are written
// with commas.
TEST_F(DeliveryEmail, LongHeadersAreFoldedAndAddressListsUseCommas) {
  std::string to;
  for (int i = 1; i <= 50; ++i) to += (i > 1 ? ";" : "") + ("reader" + std::to_string(i) + "@talvern.test");
  std::string spaced;
  while (spaced.size() < 1100) spaced += "Stock " + std::to_string(spaced.size()) + " ";
  // The loop can overshoot, so the subject is cut to exactly 1,100 characters.
  spaced.resize(1100);
  spaced.back() = 'x';  // a trailing blank means nothing in a header
  struct Case {
    const char* name;
    std::string subject;
  } cases[] = {
      {"a 1,100-character subject of words", spaced},
      {"a 1,100-character subject of one word", std::string(1100, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path("talvern.dat"),
              "[General]\r\nTempDir=" + Path("tmp").string() + "/\r\n[Email]\r\nHost=127.0.0.1\r\n"
              "Port=" + std::to_string(server_->Port("plain")) +
                  "\r\nFrom=\"Sales, North\" <reports@talvern.test>\r\n");
    const fs::path report =
        Report("r.txt", "<EMAIL TO=\"" + to + "\" CC=\"Doe, John <john@talvern.test>;ann@talvern.test\" SUBJECT=\"" +
                            c.subject + "\">\r\n" + kReportText);
    const std::size_t before = FilesWithExtension(Path("mail"), ".eml").size();
    const RunResult run = Talvern({report.string(), "/EMAIL", "/NOPROGRESS"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<fs::path> messages = FilesWithExtension(Path("mail"), ".eml");
    ASSERT_EQ(messages.size(), before + 1);
    const std::string eml = ReadFile(messages.back());
    for (const std::string& line : RawHeaderLines(eml)) {
      // 998 characters is the hard line limit of the mail format; only a line that cannot be
      // broken may go past 78.
      EXPECT_LE(line.size(), 998u) << line.substr(0, 60);
      // Only a line that is one word (after its folding blank) may pass 78.
      if (line.size() > 78) EXPECT_EQ(line.find(' ', 1), std::string::npos) << line.substr(0, 80);
    }
    fs::path json = messages.back();
    json.replace_extension(".json");
    const std::string envelope = ReadFile(json);
    // The envelope lists the To addresses first, then both Cc addresses, with the display name of
    // the first Cc entry removed.
    EXPECT_NE(envelope.find("\"reader50@talvern.test\", \"john@talvern.test\", \"ann@talvern.test\"]"),
              std::string::npos)
        << envelope;

    fs::remove_all(Path("parts"));
    fs::create_directories(Path("parts"));
    const std::string read = "/usr/bin/python3 " +
                             Quote(SourcePath("tests/delivery/read-mail.py").string()) + " " +
                             Quote(messages.back().string()) + " " + Quote(Path("parts").string()) +
                             " > " + Quote(Path("read.txt").string());
    ASSERT_EQ(std::system(read.c_str()), 0);
    const std::string headers = ReadFile(Path("read.txt"));
    // Python's parser must find all fifty To addresses and both Cc addresses, so neither folding
    // nor the commas inside quotes split or merge any of them.
    EXPECT_NE(headers.find("To addresses: 50\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("reader1@talvern.test, reader2@talvern.test,"), std::string::npos);
    EXPECT_NE(headers.find("Cc addresses: 2\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Cc: \"Doe, John\" <john@talvern.test>, ann@talvern.test\n"),
              std::string::npos)
        << headers;
    EXPECT_NE(headers.find("From: \"Sales, North\" <reports@talvern.test>\n"), std::string::npos)
        << headers;
    // After unfolding, the subject must equal the original exactly, and the parser must report no
    // defects.
    EXPECT_NE(headers.find("Subject: " + c.subject + "\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("defects: 0\n"), std::string::npos) << headers;
  }
}

// One row of the refusal table: settings lines, the EMAIL tag attributes, and the text the error
// output must contain.
struct RefusedMailCase {
  const char* name;
  /// Lines of section Email beside Host and Port.
  std::string email;
  std::string tag;
  const char* message;
};

// Each row lacks a sender, a recipient or a subject. Talvern must exit with 1 and keep the report
// despite /DEL, send nothing to the server, and leave no temporary file.
TEST_F(DeliveryEmail, NothingToSendFailsAndKeepsTheReport) {
  const RefusedMailCase cases[] = {
      {"no sender anywhere", "", "TO=\"a@talvern.test\" SUBJECT=\"Stock\"",
       "The Email not sent::no sender is set (From in section Email"},
      {"a blank sender", "From=  <>  \r\n", "TO=\"a@talvern.test\" SUBJECT=\"Stock\"",
       "no sender is set"},
      {"a copy but no recipient", "From=reports@talvern.test\r\n",
       "CC=\"a@talvern.test\" SUBJECT=\"Stock\"", "was not sent: its EMAIL tag names no recipient (TO)"},
      {"no EMAIL tag at all", "From=reports@talvern.test\r\n", "",
       "was not sent: its EMAIL tag names no recipient (TO)"},
      {"no subject", "From=reports@talvern.test\r\n", "TO=\"a@talvern.test\"",
       "was not sent: its EMAIL tag names no subject (SUBJECT)"},
  };
  for (const RefusedMailCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path("talvern.dat"),
              "[General]\r\nTempDir=" + Path("tmp").string() + "/\r\n[Email]\r\nHost=127.0.0.1\r\n"
              "Port=" + std::to_string(server_->Port("plain")) + "\r\n" + c.email);
    const fs::path report =
        Report("r.txt", (std::string(c.tag).empty() ? "" : "<EMAIL " + c.tag + ">\r\n") + kReportText);
    const RunResult run = Talvern({report.string(), "/EMAIL", "/DEL", "/NOPROGRESS"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(report)) << "the report is kept";
    EXPECT_EQ(NewCommands(), "") << "nothing reached the server";
    EXPECT_TRUE(fs::is_empty(Path("tmp")));
  }
}

// The no-auth listener offers no AUTH, while the settings hold a password with UseSSL=0. The send
// still succeeds, both warnings go to the error output and to the log, and no AUTH command is
// sent.
TEST_F(DeliveryEmail, WarnsWhenAPasswordWouldGoInClearOrNowhere) {
  WriteFile(Path("talvern.dat"),
            "[General]\r\nTempDir=" + Path("tmp").string() + "/\r\n[Email]\r\nHost=127.0.0.1\r\n"
            "Port=" + std::to_string(server_->Port("no-auth")) +
                "\r\nFrom=reports@talvern.test\r\nSaveLog=1\r\nAuth=2\r\nUsername=tester\r\n"
                "Password=secret\r\nUseSSL=0\r\n");
  const fs::path report = Report("r.txt", "<EMAIL TO=\"a@talvern.test\" SUBJECT=\"Stock\">\r\n" +
                                              std::string(kReportText));
  const RunResult run =
      Talvern({report.string(), "/EMAIL", "/NOPROGRESS", "/LOGEMAIL", "warn.log"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string log = ReadFile(Path("warn.log"));
  for (const char* warning : {"the mail server offers no authentication",
                              "password is sent without encryption"}) {
    EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
    EXPECT_NE(log.find(warning), std::string::npos) << log;
  }
  EXPECT_EQ(NewCommands().find(" AUTH "), std::string::npos) << "no AUTH to a server without it";
}

/// A server that holds its reply to the final dot of DATA for a few seconds.
class DeliverySlowServer : public ViewerHome {
 protected:
  // Only a plain listener is needed, so no certificate is made; --data-delay 8 holds the reply to
  // the final dot for eight seconds.
  void SetUp() override {
    ViewerHome::SetUp();
    if (std::system("/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null") != 0) {
      GTEST_SKIP() << "python3-aiosmtpd is not installed";
    }
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{SourcePath("tests/infra/smtp-server.py").string(), "--maildir",
                                 Path("mail").string(), "--portfile", Path("ports").string(),
                                 "--listen", "plain:0", "--data-delay", "8"},
        Path("ports"), Path("smtp-server.out"));
    ASSERT_TRUE(server_->Running()) << ReadFile(Path("smtp-server.out"));
  }
  void TearDown() override {
    server_.reset();
    ViewerHome::TearDown();
  }
  std::unique_ptr<ServerProcess> server_;
};

// Drives SmtpSender directly, with no report, so only the two time-outs decide the outcome.
TEST_F(DeliverySlowServer, TheFinalReplyHasItsOwnLongerWait) {
  struct Case {
    const char* name;
    long finalReplySeconds;
    bool accepted;
  } cases[] = {
      // The ordinary wait (5 s, room for a loaded machine) is shorter than the server's 8 s:
      // only the final reply's counts.
      {"a final wait longer than the server takes", 30, true},
      {"a final wait shorter than the server takes", 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpAccount account;
    account.host = "127.0.0.1";
    account.port = std::to_string(server_->Port("plain"));
    // The ordinary 5-second wait alone would fail against the 8-second delay, so success depends
    // on finalReplySeconds being used for the last reply.
    account.timeoutSeconds = 5;
    account.finalReplySeconds = c.finalReplySeconds;
    SmtpSender sender(account, {});
    const SmtpOutcome outcome = sender.Send(
        "reports@talvern.test", {"a@talvern.test"},
        "From: reports@talvern.test\r\nTo: a@talvern.test\r\nSubject: Slow\r\n\r\nBody\r\n");
    EXPECT_EQ(outcome.accepted, c.accepted) << outcome.error;
    // A time-out must not be reported as a cancellation.
    EXPECT_FALSE(outcome.cancelled);
    if (!c.accepted) {
      // Which timer ends the wait (the sender's own or the library's) depends on timing; either
      // names a time-out.
      EXPECT_TRUE(outcome.error.find("did not answer within 6 s") != std::string::npos ||
                  outcome.error.find("timeout") != std::string::npos)
          << outcome.error;
    }
  }
}

}  // namespace
}  // namespace talvern

namespace talvern {
namespace {

using namespace testing_support;

// Needs only a home directory and no mail server, since nothing is sent.
class DeliveryEngineLog : public ViewerHome {};

// The report's three EMAIL tags vary case, spacing around '=' and quoting. In the engine log every
// AUTHPASS value, quoted or not, must read **** while the rest of each tag, AUTHUSER included,
// stays as written.
TEST_F(DeliveryEngineLog, NeverShowsTheMailPasswordOfAReport) {
  const fs::path report =
      Report("r.txt",
             "<EMAIL TO=\"a@talvern.test\" AUTHUSER=tester AUTHPASS=\"top secret\">\r\n"
             "<email authpass = s3cr3t subject=\"x\"><EMAIL AUTHPASS='pa ss'>Text\r\n");
  // /EXPORT-PDF gives the run work that reads the tags without sending mail; /LOG writes
  // talvern.log.
  const RunResult run = Talvern({report.string(), "/LOG", "/EXPORT-PDF", Path("r.pdf").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string log = ReadFile(Path("talvern.log"));
  EXPECT_NE(log.find("AUTHUSER=tester AUTHPASS=****>"), std::string::npos) << log;
  EXPECT_NE(log.find("<email authpass = **** subject=\"x\"><EMAIL AUTHPASS=****>Text"),
            std::string::npos)
      << log;
  for (const char* secret : {"top secret", "s3cr3t", "pa ss"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace talvern
