// The "Queues" sub-tab of a spooler tab: a sorted list of queues and an edit panel that
// are never usable at the same time. Every save and delete is written at once.
#pragma once

#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "config/QueueStore.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talvern {

class ConfigDialogs;

/// The queue list and edit panel of one spooler file; component names end in suffix.
class QueuePanel : public QWidget {
 public:
  /// Where the queues' directories are: on this machine (checked when a queue is saved,
  /// with a browse button) or on the FTP server.
  enum class Directories { Local, Remote };
  /// suffix is "FTP" or "WIN"; file the spooler settings file.
  QueuePanel(const char* suffix, std::filesystem::path file, Directories directories,
             ConfigDialogs& dialogs, QWidget* parent);

  /// Fills the printer and escape lists and the queue list (the window's FormShow).
  void Fill(const std::vector<std::string>& printers, const std::vector<std::string>& escNames);

  /// True while a queue is being edited.
  bool Editing() const { return editing_; }

 private:
  void SetEditing(bool editing);
  void ShowSelected();
  void Add();
  void Modify();
  void Save();
  void Cancel();
  void Delete();
  void BrowseDirectory();

  QueueStore store_;
  Directories directories_;
  ConfigDialogs& dialogs_;
  bool editing_ = false;
  QListWidget* list_;
  QPushButton* add_;
  QPushButton* modify_;
  QPushButton* delete_;
  QLineEdit* name_;
  QLineEdit* dir_;
  QPushButton* browse_ = nullptr;
  QComboBox* printer_;
  QComboBox* escFile_;
  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace talvern
