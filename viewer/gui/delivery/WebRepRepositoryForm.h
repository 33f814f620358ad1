// TfrmWebRepRepository ("WebReports - Repository reports"): logs in, lists the sections
// and the reports of a section in grid1, and loads the chosen report into the viewer,
// over the WebRepository core.
//
// Contract: 100 ms after it is shown the dialog runs StartSession once: the login loop
// (LoginPrompt) until a login succeeds or is cancelled, then the sections; without them it
// closes. A failed download leaves the viewer's report as it is. The dialog keeps its
// login for as long as it exists. No exception leaves a Qt handler.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

#include "common/settings/TalvernSettings.h"
#include "viewer/delivery/WebRepository.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/delivery/WebRepLoginForm.h"

namespace talvern {

/// Titles and pixel widths of grid1's columns.
inline constexpr const char* kRepositoryColumns[] = {"Report", "Username", "Date", "Time", "Title"};
inline constexpr int kRepositoryColumnWidths[] = {136, 77, 81, 64, 376};

class TfrmWebRepRepository : public QDialog {
  Q_OBJECT

 public:
  TfrmWebRepRepository(const TalvernSettings& settings, MessageBoxes& boxes, LoginPrompt& login,
                       ReportHost& host, QWidget* parent = nullptr);

  /// The timer's work: login loop, then the sections; closes the dialog without them.
  void StartSession();
  /// A section chosen in cmbSecciones.
  void ChooseSection(int index);
  /// "Load Report" or a double click on a report row.
  void LoadReport();

  WebRepository& Repository() { return repository_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ResetGrid();

  WebRepository repository_;
  MessageBoxes& boxes_;
  LoginPrompt& login_;
  ReportHost& host_;

  QComboBox* cmbSecciones;
  QTableWidget* grid1;
  QPushButton* btnLoad;
  QPushButton* btnCancel;
};

}  // namespace talvern
