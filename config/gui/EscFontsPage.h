// The "escFonts" tab: creates and edits the escape-definition files of "spooldrv". Entry
// saves and deletes are written at once; "Close" writes the options grid.
#pragma once

#include <QFont>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/EscDefinitionFile.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace talvern {

class ConfigDialogs;

/// The escape-definition editor.
class EscFontsPage : public QWidget {
 public:
  EscFontsPage(std::filesystem::path toolDir, ConfigDialogs& dialogs, QWidget* parent);

  /// Fills the file list with the escape-definition names (the window's FormShow).
  void Fill(const std::vector<std::string>& escNames);

  /// The open file, if any.
  const EscDefinitionFile* OpenFile() const { return file_.get(); }

 private:
  void SetFileOpen(bool open);
  void SetEditing(bool editing);
  void New();
  void Open();
  void Close();
  void ShowSelected();
  void ShowEntry(const EscEntry& entry);
  void Add();
  void Modify();
  void Save();
  void Cancel();
  void Delete();
  void PickFont();
  void ClearPanel();

  std::filesystem::path toolDir_;
  ConfigDialogs& dialogs_;
  std::unique_ptr<EscDefinitionFile> file_;
  bool editing_ = false;
  QFont sampleFont_;

  QComboBox* files_;
  QPushButton* new_;
  QPushButton* open_;
  QPushButton* close_;
  QTableWidget* grid_;
  QComboBox* orientation_;
  QComboBox* pageSize_;
  QListWidget* entries_;
  QPushButton* add_;
  QPushButton* modify_;
  QPushButton* delete_;
  QLineEdit* name_;
  QLineEdit* escape_;
  QLabel* sample_;
  QPushButton* font_;
  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace talvern
