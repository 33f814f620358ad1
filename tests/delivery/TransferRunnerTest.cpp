// The transfer runner keeps its caller alive while a server keeps silent, and a cancel
// from the pump (a Close button) ends the transfer at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "viewer/delivery/SmtpSender.h"

namespace talvern {
namespace {

/// A socket that accepts connections into its backlog and never says a word.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(DeliveryTransferRunner, PumpsWhileWaitingAndCancels) {
  const SilentServer server;
  std::atomic<bool> cancel{false};
  int pumps = 0;
  TransferControl control;
  control.cancel = &cancel;
  control.pump = [&] {
    if (++pumps == 6) cancel = true;  // about 300 ms into a greeting that never comes
  };
  SmtpAccount account;
  account.host = "127.0.0.1";
  account.port = std::to_string(server.Port());
  SmtpSender sender(account, control);
  const auto start = std::chrono::steady_clock::now();
  const SmtpOutcome outcome = sender.Send("a@talvern.test", {"b@talvern.test"}, "Subject: x\r\n\r\nx\r\n");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(pumps, 6);
  // Cancelled long before the 15 seconds the server would have been given.
  EXPECT_LT(waited, std::chrono::seconds(10));
}

}  // namespace
}  // namespace talvern
