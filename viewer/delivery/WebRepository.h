// WebRepository: the repository dialog's work without the dialog: log in, list sections
// and reports, download one report package and open it in the viewer.
//
// Contract:
// - Every method returns false on failure with LastError() holding the text the dialog
//   shows; a failed request or a reply without a result line is a failure (never a list,
//   never a package).
// - LoadReport opens the downloaded report only when the package extracted: a failed
//   download or a package that does not load leaves the current report as it is. The
//   extracted files and their directory are handed to the host's temporary files, which
//   the viewer removes when it ends; the downloaded package file itself is removed at once.
#pragma once

#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/DeliveryTempFile.h"
#include "viewer/delivery/TransferRunner.h"
#include "viewer/delivery/WebReply.h"

namespace talvern {

class TViewParser;

/// The viewer as the repository sees it.
class ReportHost {
 public:
  virtual ~ReportHost() = default;
  /// The engine report packages are read with.
  virtual TViewParser& Engine() = 0;
  /// Runs `reportFile` afresh with `searchDir` as its search directory (the viewer's
  /// OpenReport).
  virtual void OpenReport(const std::string& reportFile, const std::string& searchDir) = 0;
  /// Registers a file or directory to remove when the viewer ends.
  virtual void AddTempFile(const std::string& path) = 0;
};

class WebRepository {
 public:
  explicit WebRepository(const TalvernSettings& settings) : settings_(settings) {}

  /// Events and cancellation of the transfers.
  TransferControl Control;
  /// The clock of the package's name.
  DeliveryClock Clock;

  /// LoadLogin with the typed name and password; success keeps them for the session.
  bool Login(const std::string& user, const std::string& password);
  /// LoadSections; fills Sections.
  bool LoadSections();
  /// LoadReports of a section; fills Reports (emptied on failure).
  bool LoadReports(int sectionIndex);
  /// LoadReport of a row of Reports in a section, then opens it in the host.
  bool LoadReport(int sectionIndex, int reportIndex, ReportHost& host);

  bool LoggedIn() const { return loggedIn_; }
  bool SectionsLoaded() const { return sectionsLoaded_; }
  const std::string& LastError() const { return lastError_; }

  std::vector<WebSection> Sections;
  std::vector<WebReportRow> Reports;

 private:
  /// The result code of a reply; sets LastError and returns -1 when there is none.
  int CodeOf(const std::string& body);
  std::string Scrambled();

  const TalvernSettings& settings_;
  std::string user_;
  std::string password_;
  bool loggedIn_ = false;
  bool sectionsLoaded_ = false;
  std::string lastError_;
};

}  // namespace talvern
