#include "viewer/delivery/SmtpSender.h"

#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <string_view>

namespace talvern {

namespace {

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

/// Follows the dialogue from libcurl's debug stream: classifies commands, masks
/// credentials, and turns final replies into finished requests.
class SmtpDialogue {
 public:
  SmtpDialogue(SmtpSender& sender, SmtpOutcome& outcome, bool loginWanted)
      : sender_(sender), outcome_(outcome), loginWanted_(loginWanted) {}

  /// Something went over the connection (or was handed to it).
  void Active() { lastActivity_ = std::chrono::steady_clock::now(); }
  /// The whole message has been handed to the library (it may read ahead of DATA).
  void MessageHandedOver() { messageRead_ = true; }
  /// How long the connection has been silent, and whether the final reply is awaited.
  std::chrono::steady_clock::duration Silence() const {
    return std::chrono::steady_clock::now() - lastActivity_;
  }
  /// After DATA's 354 with the whole message read: the final dot's reply is awaited.
  bool AwaitingFinalReply() const { return inData_ && messageRead_; }

  void Command(std::string_view line) {
    Active();
    if (inAuth_) {
      Emit(sender_.OnCommand, "****");  // a credential answer of the AUTH exchange
      return;
    }
    const std::string verb = UpperWord(line);
    if (verb == "AUTH") {
      inAuth_ = true;
      authSent_ = true;
      const std::size_t mechEnd = line.find(' ', 5);
      Emit(sender_.OnCommand, std::string(line.substr(0, std::min(mechEnd, line.size()))) +
                                  (mechEnd != std::string_view::npos ? " ****" : ""));
      request_ = kSmtpAuth;
      return;
    }
    if (verb == "MAIL" && loginWanted_ && !authSent_ && sender_.OnWarning) {
      sender_.OnWarning(
          "Warning: the mail server offers no authentication; the mail is sent without "
          "logging in (Auth in section Email of the settings)");
    }
    Emit(sender_.OnCommand, std::string(line));
    if (verb == "EHLO") request_ = kSmtpEhlo;
    else if (verb == "HELO") request_ = kSmtpHelo;
    else if (verb == "MAIL") request_ = kSmtpMailFrom;
    else if (verb == "RCPT") request_ = kSmtpRcptTo;
    else if (verb == "DATA") request_ = kSmtpData;
    else if (verb == "QUIT") request_ = kSmtpQuit;
    else request_ = -1;  // STARTTLS and the like: the transport's own steps
  }

  void Reply(std::string_view line) {
    Active();
    Emit(sender_.OnResponse, std::string(line));
    int code = 0;
    if (line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
      code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    }
    if (line.size() > 3 && line[3] == '-') return;  // more lines of the same reply follow
    if (code >= 420 && !outcome_.failed) {
      outcome_.failed = true;
      outcome_.firstFailure = line.size() > 4 ? std::string(line.substr(4)) : std::string();
    }
    if (code == 354) inData_ = true;
    if (code == 334 || code == 354) return;  // the exchange goes on (AUTH, DATA)
    inData_ = false;  // a final reply: in DATA, the one to the final dot
    if (request_ == kSmtpAuth) inAuth_ = false;
    if (request_ >= 0 && sender_.OnRequestDone) sender_.OnRequestDone(request_, code >= 400 ? code : 0);
    request_ = -1;
  }

 private:
  static std::string UpperWord(std::string_view line) {
    std::string word;
    for (char c : line) {
      if (c == ' ') break;
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return word;
  }
  static void Emit(const std::function<void(const std::string&)>& to, const std::string& line) {
    if (to) to(line);
  }

  SmtpSender& sender_;
  SmtpOutcome& outcome_;
  int request_ = kSmtpConnect;  // the greeting completes the connect
  bool inAuth_ = false;
  bool loginWanted_;
  bool authSent_ = false;
  bool messageRead_ = false;
  bool inData_ = false;
  std::chrono::steady_clock::time_point lastActivity_ = std::chrono::steady_clock::now();
};

int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* dialogue = static_cast<SmtpDialogue*>(user);
  if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) {
    if (type == CURLINFO_DATA_OUT || type == CURLINFO_SSL_DATA_OUT) dialogue->Active();
    return 0;
  }
  std::string_view text(data, size);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      if (type == CURLINFO_HEADER_OUT) dialogue->Command(line);
      else dialogue->Reply(line);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}

struct UploadSource {
  const std::string* data;
  SmtpDialogue* dialogue;
  std::size_t offset = 0;
};

size_t ReadCallback(char* buffer, size_t size, size_t count, void* user) {
  auto* source = static_cast<UploadSource*>(user);
  const std::size_t n = std::min(size * count, source->data->size() - source->offset);
  std::copy_n(source->data->data() + source->offset, n, buffer);
  source->offset += n;
  source->dialogue->Active();
  // The library knows the size and asks no further: the final dot follows these bytes
  // once the server has said 354.
  if (source->offset == source->data->size()) source->dialogue->MessageHandedOver();
  return n;
}

}  // namespace

std::string SmtpLoginOptions(int auth) {
  switch (auth) {
    case 1: return "AUTH=PLAIN";
    case 2: return "AUTH=LOGIN";
    case 3: return "AUTH=CRAM-MD5";
    case 5: return "AUTH=NTLM";
    case 6: return "AUTH=*";
    default: return {};
  }
}

int SmtpPortNumber(const std::string& port) {
  if (!port.empty() && std::all_of(port.begin(), port.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    return port.size() <= 5 ? std::stoi(port) : 0;
  }
  servent entry{};
  servent* found = nullptr;
  char buffer[1024];
  if (getservbyname_r(port.c_str(), "tcp", &entry, buffer, sizeof buffer, &found) == 0 &&
      found != nullptr) {
    return ntohs(static_cast<uint16_t>(found->s_port));
  }
  return 0;
}

SmtpOutcome SmtpSender::Send(const std::string& mailFrom,
                             const std::vector<std::string>& recipients,
                             const std::string& message) {
  EnsureCurlInitialised();
  SmtpOutcome outcome;
  const int port = SmtpPortNumber(account_.port);
  if (port <= 0 || port > 65535) {
    outcome.error = "unknown SMTP port \"" + account_.port + "\"";
    return outcome;
  }
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    outcome.error = "cannot start a transfer";
    return outcome;
  }
  CURL* h = easy.get();
  const bool implicitTls = account_.useSSL && account_.sslType == 1;
  const bool startTls = account_.useSSL && account_.sslType == 2;
  const std::string host =
      account_.host.find(':') != std::string::npos ? "[" + account_.host + "]" : account_.host;
  const std::string url =
      std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(port);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROXY, "");  // never an environment proxy
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
  // The library has one reply time-out for every step; it gets the longest, and the pump
  // below holds every other step to the ordinary one. The final reply itself is awaited
  // inside the library (which blocks there), so only the library's time-out ends it.
  const long longest = std::max(account_.timeoutSeconds, account_.finalReplySeconds);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, account_.timeoutSeconds);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, longest);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, longest);
  // The connection ends with the message, so that QUIT belongs to this send's dialogue.
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);

  if (startTls) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, account_.verifyCert ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, account_.verifyCert ? 2L : 0L);
  if (!account_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, account_.caFile.c_str());

  const std::string loginOptions = SmtpLoginOptions(account_.auth);
  if (!loginOptions.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, account_.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, account_.password.c_str());
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, loginOptions.c_str());
  }

  const std::string from = "<" + mailFrom + ">";
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  std::unique_ptr<curl_slist, ListDeleter> rcpt;
  for (const std::string& address : recipients) {
    const std::string entry = "<" + address + ">";
    rcpt.reset(curl_slist_append(rcpt.release(), entry.c_str()));
  }
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);

  SmtpDialogue dialogue(*this, outcome, !loginOptions.empty());
  UploadSource source{&message, &dialogue};
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadCallback);
  curl_easy_setopt(h, CURLOPT_READDATA, &source);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));

  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, DebugCallback);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &dialogue);

  std::atomic<bool> stop{false};
  long silentLimit = 0;
  TransferControl control;
  control.cancel = &stop;
  control.pump = [this, &stop, &dialogue, &silentLimit] {
    if (control_.pump) control_.pump();
    if (control_.cancel != nullptr && control_.cancel->load()) {
      stop = true;
      return;
    }
    const long limit =
        dialogue.AwaitingFinalReply() ? account_.finalReplySeconds : account_.timeoutSeconds;
    if (dialogue.Silence() > std::chrono::seconds(limit)) {
      silentLimit = limit;
      stop = true;
    }
  };
  const TransferStatus status = RunTransfer(h, control);
  outcome.cancelled = status.cancelled && silentLimit == 0;
  outcome.accepted = status.code == CURLE_OK;
  if (silentLimit != 0) {
    outcome.error = "the mail server did not answer within " + std::to_string(silentLimit) + " s";
  } else if (status.code == CURLE_OPERATION_TIMEDOUT && dialogue.AwaitingFinalReply()) {
    outcome.error = "the mail server did not answer within " + std::to_string(longest) +
                    " s after the message; it may have been delivered all the same";
  } else if (!outcome.accepted) {
    outcome.error = status.error;
  }
  // The easy handle is cleaned up here, while the dialogue it reports to still lives.
  easy.reset();
  return outcome;
}

}  // namespace talvern
