// SmtpSender: one message through an SMTP server with libcurl, reporting the dialogue as
// the e-mail form logs it.
//
// Contract:
// - TLS is verified by default: certificate and host name against the system store or
//   CAFile, TLS 1.2 at least, the library's ciphers. Explicit TLS (STARTTLS) is required
//   once asked for: a server that does not offer it fails the send before AUTH.
// - OnCommand never sees a credential: the AUTH line keeps its mechanism only, and every
//   line sent after it until the server's final answer is masked.
// - Refused recipients do not stop the others; the send stops at a failure that makes the
//   rest pointless (connect, TLS, AUTH, MAIL FROM, every recipient refused).
// - Environment proxies are ignored; IPv4. The server has 15 seconds for every step
//   (connect, each reply, each stretch of the upload), except the reply to the final dot
//   of DATA, which may take 10 minutes (RFC 5321 4.5.3.2.6): servers that scan the
//   attachment answer late, and giving up early makes the retry a duplicate. The library
//   waits for that reply without returning: the pump is not called meanwhile.
// - Credentials given to a server that offers no authentication are not sent, and the
//   mail goes on unauthenticated; OnWarning says so before MAIL FROM.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "viewer/delivery/TransferRunner.h"

namespace talvern {

/// The server and the account, from the Email settings and the report's overrides.
struct SmtpAccount {
  std::string host;
  /// A number or a service name ("smtp").
  std::string port = "smtp";
  /// 0 none, 1 PLAIN, 2 LOGIN, 3 CRAM-MD5, 4 CRAM-SHA1 (refused), 5 NTLM, 6 automatic.
  int auth = 0;
  std::string user;
  std::string password;
  bool useSSL = false;
  /// With useSSL: 1 implicit TLS, 2 STARTTLS; anything else is a plain connection.
  int sslType = 0;
  bool verifyCert = true;
  std::string caFile;
  long timeoutSeconds = 15;
  /// The wait for the reply after the final dot of DATA.
  long finalReplySeconds = 600;
};

/// Request numbers of the step log, as the e-mail form has always numbered them.
enum SmtpRequest : int {
  kSmtpConnect = 0,
  kSmtpHelo = 1,
  kSmtpMailFrom = 2,
  kSmtpRcptTo = 4,
  kSmtpData = 5,
  kSmtpQuit = 6,
  kSmtpEhlo = 10,
  kSmtpAuth = 11,
};

/// How a send ended.
struct SmtpOutcome {
  /// The server took the message (for at least one recipient).
  bool accepted = false;
  /// A reply with code 420 or more came; the first such reply without its code.
  bool failed = false;
  std::string firstFailure;
  /// The transport's error when the send could not be completed.
  std::string error;
  bool cancelled = false;
};

/// The mechanism option libcurl gets for an Auth setting ("AUTH=LOGIN"...); empty for none
/// and for CRAM-SHA1, which the library does not offer.
std::string SmtpLoginOptions(int auth);

/// The port number of a port setting (a number or a service name); 0 when unknown.
int SmtpPortNumber(const std::string& port);

class SmtpSender {
 public:
  SmtpSender(SmtpAccount account, TransferControl control)
      : account_(std::move(account)), control_(std::move(control)) {}

  /// A command line as sent (credentials masked).
  std::function<void(const std::string&)> OnCommand;
  /// A reply line as received.
  std::function<void(const std::string&)> OnResponse;
  /// A request finished: its number and its error (the reply code when 400 or more, else 0).
  std::function<void(int request, int error)> OnRequestDone;
  /// Something the user should know that does not stop the send.
  std::function<void(const std::string&)> OnWarning;

  /// Sends `message` from `mailFrom` to `recipients` (envelope addresses).
  SmtpOutcome Send(const std::string& mailFrom, const std::vector<std::string>& recipients,
                   const std::string& message);

 private:
  SmtpAccount account_;
  TransferControl control_;
};

}  // namespace talvern
