/*
 * Shows the queues of one spooler settings file as a sorted list beside an edit panel, reading and
 * writing them through a QueueStore opened on the given file. SetEditing switches between the two
 * halves: while a queue is edited the list and its Add, Modify and Delete buttons are disabled,
 * and otherwise the fields, Save and Cancel are disabled. Fill must run first, because it supplies
 * the printer and ESC entries and the queue names. Save and Delete write to the store at once and
 * change the list only after the store call succeeds. List texts pass through FromStored and
 * ToStored so that they match the stored Windows-1252 bytes.
 */
#include "config/gui/QueuePanel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "common/settings/SettingsFileError.h"
#include "config/ConfigModel.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/NamedWidgets.h"
#include "config/gui/SettingWidgets.h"

namespace talvern {
namespace {

// Object names are the base plus the panel's suffix, e.g. "lstQueues" with "FTP" gives
// "lstQueuesFTP", so the two panels of one window never share a control name.
std::string WithSuffix(const char* base, const char* suffix) { return std::string(base) + suffix; }

}  // namespace

QueuePanel::QueuePanel(const char* suffix, std::filesystem::path file, Directories directories,
                       ConfigDialogs& dialogs, QWidget* parent)
    : QWidget(parent), store_(std::move(file)), directories_(directories), dialogs_(dialogs) {
  // The lambda captures suffix by reference, which holds only while the constructor runs; every
  // name is built here.
  auto name = [&](const char* base) { return WithSuffix(base, suffix); };
  list_ = Named<QListWidget>(this, name("lstQueues").c_str());
  // With sorting on, an item added by Save lands in its sorted place.
  list_->setSortingEnabled(true);
  add_ = MakeButton(this, name("btnAddQueue").c_str(), "&Add");
  modify_ = MakeButton(this, name("btnModifyQueue").c_str(), "&Modify");
  delete_ = MakeButton(this, name("btnDeleteQueue").c_str(), "&Delete");

  auto* panel = Named<QWidget>(this, name("pnlQueue").c_str());
  auto* form = new QFormLayout(panel);
  name_ = AddEdit(form, name("txtQueueName").c_str(), "Queue name");
  // A local directory gets its own row with a browse button; the label is named "lbl" plus the
  // edit's name, which is where CaptionOf looks for a control's caption.
  if (directories_ == Directories::Local) {
    dir_ = Named<QLineEdit>(panel, name("txtDirQueue").c_str());
    browse_ = MakeButton(panel, name("btnBrowDirQueue").c_str(), "...");
    auto* row = new QHBoxLayout;
    row->addWidget(dir_, 1);
    row->addWidget(browse_);
    auto* label = new QLabel(QStringLiteral("Directory Queue"), panel);
    label->setObjectName(QStringLiteral("lbl") + dir_->objectName());
    form->addRow(label, row);
    connect(browse_, &QPushButton::clicked, this, [this] { BrowseDirectory(); });
  } else {
    dir_ = AddEdit(form, name("txtDirQueue").c_str(), "Directory Queue");
  }
  // Both lists start empty; Fill supplies their entries.
  printer_ = AddList(form, name("cmbPrinter").c_str(), "Local Printer", {});
  escFile_ = AddList(form, name("cmbEscFile").c_str(), "ESC file definition", {});
  save_ = MakeButton(panel, name("btnSaveQueue").c_str(), "&Save");
  cancel_ = MakeButton(panel, name("btnCancelQueue").c_str(), "&Cancel");
  auto* panelButtons = new QHBoxLayout;
  panelButtons->addWidget(save_);
  panelButtons->addWidget(cancel_);
  form->addRow(panelButtons);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_);
  buttons->addWidget(modify_);
  buttons->addWidget(delete_);
  auto* left = new QVBoxLayout;
  left->addWidget(list_);
  left->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addWidget(panel, 2);

  // The row-change signal also fires when the list is cleared or an item is deleted; ShowSelected
  // returns early when no item is current.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Modify(); });
  connect(add_, &QPushButton::clicked, this, [this] { Add(); });
  connect(modify_, &QPushButton::clicked, this, [this] { Modify(); });
  connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  // The panel starts out browsing, with the edit fields disabled.
  SetEditing(false);
}

void QueuePanel::Fill(const std::vector<std::string>& printers,
                      const std::vector<std::string>& escNames) {
  printer_->clear();
  for (const std::string& printer : printers) printer_->addItem(Qs(printer));
  // No printer is selected until a queue is shown.
  printer_->setCurrentIndex(-1);
  escFile_->clear();
  // A fixed "none" entry comes first, ahead of the given ESC names.
  escFile_->addItem(QStringLiteral("none"));
  for (const std::string& esc : escNames) escFile_->addItem(Qs(esc));
  escFile_->setCurrentIndex(-1);
  list_->clear();
  // If the store throws partway, the names added before the error stay in the list and the message
  // is shown.
  try {
    for (const std::string& queue : store_.Names()) list_->addItem(FromStored(queue));
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
  // Fill always ends in the browsing state, so calling it while editing drops the edit.
  SetEditing(false);
}

void QueuePanel::SetEditing(bool editing) {
  editing_ = editing;
  for (QWidget* w : std::initializer_list<QWidget*>{name_, dir_, printer_, escFile_, save_, cancel_}) {
    w->setEnabled(editing);
  }
  // browse_ exists only for local directories, so it stays null in a remote panel.
  if (browse_ != nullptr) browse_->setEnabled(editing);
  for (QWidget* w : std::initializer_list<QWidget*>{list_, add_, modify_, delete_}) {
    w->setEnabled(!editing);
  }
}

void QueuePanel::ShowSelected() {
  QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  try {
    // value_or turns a text that cannot be encoded into an empty name.
    const auto queue = store_.Load(ToStored(item->text()).value_or(std::string()));
    // When the store has no queue of that name, the fields keep what they showed.
    if (!queue) return;
    name_->setText(FromStored(queue->Name));
    dir_->setText(FromStored(queue->DirSpool));
    // findText gives -1 for a printer that is not in the list, which leaves no selection.
    printer_->setCurrentIndex(printer_->findText(Qs(queue->Printer), Qt::MatchExactly));
    escFile_->setCurrentIndex(escFile_->findText(Qs(queue->EscFile), Qt::MatchExactly));
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
}

void QueuePanel::Add() {
  name_->clear();
  dir_->clear();
  printer_->setCurrentIndex(-1);
  SetEditing(true);
  name_->setFocus();
}

void QueuePanel::Modify() {
  // The queue is reloaded from the store, so an edit always starts from the saved values.
  if (list_->currentItem() == nullptr) return;
  ShowSelected();
  SetEditing(true);
  name_->setFocus();
}

void QueuePanel::Save() {
  // The name is trimmed, but the directory is kept exactly as typed; both must encode before
  // anything is saved.
  const auto name = ToStored(name_->text().trimmed());
  const auto dir = ToStored(dir_->text());
  if (!name || !dir) {
    dialogs_.ShowMessage(this, QStringLiteral("Cannot save the queue: a character of its name or directory "
                                              "has no place in Windows-1252, the code page of the settings files"));
    return;
  }
  SpoolQueue queue;
  queue.Name = *name;
  queue.DirSpool = *dir;
  // A list with no selection gives an empty current text, which is stored as is.
  queue.Printer = Std(printer_->currentText());
  queue.EscFile = Std(escFile_->currentText());
  // Only local panels check the directory, and only when the name is not empty.
  if (directories_ == Directories::Local && !queue.Name.empty()) {
    // A directory the spooler cannot serve is worth a second look before it is saved.
    if (auto problem = QueueDirectoryProblem(queue.DirSpool)) {
      if (!dialogs_.AskYesNo(this, FromStored(*problem) + QStringLiteral(" Save the queue anyway?"))) return;
    }
  }
  try {
    // If the store throws, the panel stays in editing so the user can correct the input and save
    // again.
    store_.Save(queue);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
    return;
  }
  // The section of that name was replaced: its old list entry goes, the saved one comes.
  for (QListWidgetItem* old : list_->findItems(FromStored(queue.Name), Qt::MatchExactly)) delete old;
  auto* item = new QListWidgetItem(FromStored(queue.Name));
  list_->addItem(item);
  SetEditing(false);
  // Making the new item current fires currentRowChanged, so ShowSelected reloads the queue just
  // saved.
  list_->setCurrentItem(item);
}

void QueuePanel::Cancel() {
  // The selected queue's stored values replace the typed ones; with no current item, the typed
  // text stays in the fields.
  ShowSelected();
  SetEditing(false);
}

void QueuePanel::Delete() {
  QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  const QString name = item->text();
  if (!dialogs_.AskYesNo(this, QStringLiteral("Do you want delete queue: ") + name)) return;
  try {
    // The list entry is removed only after the store has deleted the section.
    store_.Delete(ToStored(name).value_or(std::string()));
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
    return;
  }
  delete item;
}

void QueuePanel::BrowseDirectory() {
  // A cancelled directory dialog leaves the typed directory as it was.
  if (const auto dir = dialogs_.ChooseDirectory(this, QStringLiteral("Directory Queue"), dir_->text())) {
    dir_->setText(*dir);
  }
}

}  // namespace talvern
