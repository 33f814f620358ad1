#include "viewer/delivery/TransferRunner.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <vector>

namespace talvern {

namespace {

constexpr int kPumpIntervalMs = 50;

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The sockets a transfer opened, so that a cancel can cut them: a protocol that says
// good-bye on disconnect (SMTP's QUIT) would otherwise wait for a silent server's answer.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC,
                                    address->protocol);
  if (fd != CURL_SOCKET_BAD) static_cast<std::vector<curl_socket_t>*>(user)->push_back(fd);
  return fd;
}

// A closed socket leaves the list before its number can be given to another file.
int CloseSocket(void* user, curl_socket_t fd) {
  auto& sockets = *static_cast<std::vector<curl_socket_t>*>(user);
  std::erase(sockets, fd);
  return ::close(fd);
}

}  // namespace

void EnsureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransferStatus RunTransfer(CURL* easy, const TransferControl& control) {
  EnsureCurlInitialised();
  TransferStatus status;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);

  // Declared before the multi handle: connections it closes at its end still report here.
  std::vector<curl_socket_t> sockets;
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi) {
    status.code = CURLE_OUT_OF_MEMORY;
    status.error = curl_easy_strerror(status.code);
    return status;
  }
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &sockets);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &sockets);
  curl_multi_add_handle(multi.get(), easy);
  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    if (running == 0) break;
    curl_multi_poll(multi.get(), nullptr, 0, kPumpIntervalMs, nullptr);
    if (control.pump) control.pump();
    if (control.cancel != nullptr && control.cancel->load()) {
      status.cancelled = true;
      break;
    }
  }
  if (!status.cancelled) {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        status.code = message->data.result;
      }
    }
  } else {
    status.code = CURLE_ABORTED_BY_CALLBACK;
    for (curl_socket_t fd : sockets) ::shutdown(fd, SHUT_RDWR);
  }
  curl_multi_remove_handle(multi.get(), easy);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  if (status.cancelled) {
    status.error = "cancelled";
  } else if (status.code != CURLE_OK) {
    status.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(status.code);
  }
  return status;
}

}  // namespace talvern
