// Runs one libcurl transfer through a multi handle so that the caller stays alive while
// it waits: the pump is called at least every 50 ms (the dialogs process window events
// there; headless runs pass nothing) and the cancel flag is looked at after each call.
//
// Contract: Run drives the easy handle to its end and removes it from the multi handle
// again; the easy handle stays the caller's. A cancelled transfer ends at once with
// TransferStatus::cancelled set and the connection closed.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <string>

namespace talvern {

/// What the caller lends a transfer: a pump for its events and a flag to stop it.
struct TransferControl {
  /// Called at least every 50 ms while a transfer waits.
  std::function<void()> pump;
  /// Set (from the pump, typically by a Close button) to abandon the transfer.
  const std::atomic<bool>* cancel = nullptr;
};

/// The end of one transfer.
struct TransferStatus {
  CURLcode code = CURLE_OK;
  bool cancelled = false;
  /// libcurl's own description of a failure (its error buffer, or the code's text).
  std::string error;
};

/// The libcurl library initialised once for the process.
void EnsureCurlInitialised();

/// Runs the transfer of `easy` to its end; see the contract.
TransferStatus RunTransfer(CURL* easy, const TransferControl& control);

}  // namespace talvern
