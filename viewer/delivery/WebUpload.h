// WebUpload: the upload dialog's work without the dialog. It loads the section list, then
// packs the current report and posts it into a section under a title.
//
// Contract:
// - LoadSections and Send report through the listener: process-log lines as the dialog
//   logs them, messages for the boxes, and Send ends with one Finished call.
// - A section list is only taken from a reply whose result line says 0; a failed request,
//   a reply without a result line or another code leaves Sections empty and returns false.
// - The package is a file created exclusively in TempDir and removed on every path; the
//   upload names it by its bare file name. The URL (it carries the scrambled password) is
//   never logged.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/DeliveryListener.h"
#include "viewer/delivery/DeliveryTempFile.h"
#include "viewer/delivery/TransferRunner.h"
#include "viewer/delivery/WebReply.h"

namespace talvern {

/// The scrambling alphabet of the settings; throws WebReplyError naming the setting when
/// it is no permutation of the plain alphabet.
const std::string& CheckedScrambleAlphabet(const WebRepSettings& settings);

class WebUpload {
 public:
  WebUpload(const TalvernSettings& settings, DeliveryListener& listener)
      : settings_(settings), listener_(listener) {}

  /// Events and cancellation of the transfers.
  TransferControl Control;
  /// The clock of the package's name.
  DeliveryClock Clock;
  /// Writes the report package of the current report to the given file; throws
  /// std::exception on failure.
  std::function<void(const std::string& packagePath)> SavePackage;

  /// The sections of the last successful LoadSections.
  std::vector<WebSection> Sections;

  /// Step 1: "Loading Sections...", LoadSections; true when the list was loaded.
  bool LoadSections();
  /// The index of the section with exactly this description; -1 when there is none.
  int FindSection(const std::string& description) const;
  /// Steps 2 and 3: checks the choice, packs and posts; the result is also Finished.
  DeliveryResult Send(int sectionIndex, const std::string& title);

 private:
  DeliveryResult Finish(bool ok, const std::string& message);

  const TalvernSettings& settings_;
  DeliveryListener& listener_;
};

}  // namespace talvern
