/*
 * Builds and drives the escape-definition tab: a file chooser, a four-row options grid, the list
 * of entries and an entry panel. Open creates an EscDefinitionFile and loads the grid and list
 * from it; Close writes the grid back and drops the file. SetFileOpen and SetEditing switch the
 * tab between three states: no file, browsing the list, and editing the panel, where only the
 * panel's controls are enabled. The panel's font is kept in sampleFont_ and its family in the
 * sample label, and Save reads both back.
 */
#include "config/gui/EscFontsPage.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/ConfigModel.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/NamedWidgets.h"

namespace talvern {
namespace {

// Grid rows 2 and 3 hold drop-downs; rows 0 and 1 are plain text cells.
constexpr int kOrientationRow = 2;
constexpr int kPageSizeRow = 3;

QComboBox* ChoiceBox(QWidget* parent, const char* name, const std::vector<std::string>& items) {
  auto* combo = Named<QComboBox>(parent, name);
  for (const std::string& item : items) combo->addItem(Qs(item));
  // No choice is shown until Open presets one.
  combo->setCurrentIndex(-1);
  return combo;
}

// Presets a choice cell: the stored value, added when it is not one of the choices.
void SetChoice(QComboBox* combo, const QString& value) {
  // Example: a stored "A5" is not among the page sizes, so it is appended and selected; an empty
  // value leaves index -1, which shows no choice.
  int index = combo->findText(value, Qt::MatchExactly);
  if (index < 0 && !value.isEmpty()) {
    combo->addItem(value);
    index = combo->count() - 1;
  }
  combo->setCurrentIndex(index);
}

}  // namespace

EscFontsPage::EscFontsPage(std::filesystem::path toolDir, ConfigDialogs& dialogs, QWidget* parent)
    : QWidget(parent), toolDir_(std::move(toolDir)), dialogs_(dialogs) {
  files_ = Named<QComboBox>(this, "cmbEscFile");
  new_ = MakeButton(this, "btnNewEsc", "New");
  open_ = MakeButton(this, "btnOpenEsc", "Open");
  close_ = MakeButton(this, "btnCloseEsc", "Close");
  auto* top = new QHBoxLayout;
  top->addWidget(files_, 1);
  top->addWidget(new_);
  top->addWidget(open_);
  top->addWidget(close_);

  grid_ = Named<QTableWidget>(this, "GridOptions");
  grid_->setColumnCount(2);
  grid_->setRowCount(static_cast<int>(kEscOptionRows.size()));
  grid_->setHorizontalHeaderLabels({QStringLiteral("Option"), QStringLiteral("Value")});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 170);
  for (int row = 0; row < grid_->rowCount(); ++row) {
    auto* label = new QTableWidgetItem(Qs(kEscOptionRows[static_cast<std::size_t>(row)]));
    // Only ItemIsEnabled is set, so the label column cannot be selected or edited.
    label->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(row, 0, label);
    grid_->setItem(row, 1, new QTableWidgetItem);
  }
  orientation_ = ChoiceBox(grid_, "cmbOrientation", kEscOrientations);
  pageSize_ = ChoiceBox(grid_, "cmbPageSize", kEscPageSizes);
  grid_->setCellWidget(kOrientationRow, 1, orientation_);
  grid_->setCellWidget(kPageSizeRow, 1, pageSize_);
  // Caps the grid at its header plus four rows and a small margin, leaving the rest of the height
  // to the entry list and panel.
  grid_->setMaximumHeight(grid_->horizontalHeader()->height() + 4 * grid_->rowHeight(0) + 6);

  entries_ = Named<QListWidget>(this, "lstEscapes");
  add_ = MakeButton(this, "btnAddEsc", "&Add");
  modify_ = MakeButton(this, "btnModifyEsc", "&Modify");
  delete_ = MakeButton(this, "btnDeleteEsc", "&Delete");
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(add_);
  listButtons->addWidget(modify_);
  listButtons->addWidget(delete_);
  auto* left = new QVBoxLayout;
  left->addWidget(entries_);
  left->addLayout(listButtons);

  auto* panel = Named<QGroupBox>(this, "grpEscape");
  panel->setTitle(QStringLiteral("Escape"));
  auto* form = new QFormLayout(panel);
  name_ = AddEdit(form, "txtEscName", "Name");
  escape_ = AddEdit(form, "txtEscape", "Escape");
  escape_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  sample_ = Named<QLabel>(panel, "lblFontSample");
  sample_->setMinimumHeight(40);
  sample_->setFrameShape(QFrame::StyledPanel);
  font_ = MakeButton(panel, "btnFont", "Font");
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(sample_, 1);
  fontRow->addWidget(font_);
  form->addRow(fontRow);
  save_ = MakeButton(panel, "btnSaveEsc", "&Save");
  cancel_ = MakeButton(panel, "btnCancelEsc", "&Cancel");
  auto* panelButtons = new QHBoxLayout;
  panelButtons->addWidget(save_);
  panelButtons->addWidget(cancel_);
  form->addRow(panelButtons);

  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 1);
  middle->addWidget(panel, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_);
  layout->addLayout(middle, 1);

  connect(new_, &QPushButton::clicked, this, [this] { New(); });
  connect(open_, &QPushButton::clicked, this, [this] { Open(); });
  connect(close_, &QPushButton::clicked, this, [this] { Close(); });
  connect(entries_, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
  connect(entries_, &QListWidget::itemDoubleClicked, this, [this] { Modify(); });
  connect(add_, &QPushButton::clicked, this, [this] { Add(); });
  connect(modify_, &QPushButton::clicked, this, [this] { Modify(); });
  connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(font_, &QPushButton::clicked, this, [this] { PickFont(); });

  // Starts with no file open, which leaves only the file chooser, New and Open usable.
  SetFileOpen(false);
}

void EscFontsPage::Fill(const std::vector<std::string>& escNames) {
  // Leaves any New mode: the list becomes read-only again and nothing is chosen.
  files_->setEditable(false);
  files_->clear();
  for (const std::string& name : escNames) files_->addItem(Qs(name));
  files_->setCurrentIndex(-1);
}

void EscFontsPage::SetFileOpen(bool open) {
  new_->setEnabled(!open);
  open_->setEnabled(!open);
  close_->setEnabled(open);
  files_->setEnabled(!open);
  grid_->setEnabled(open);
  entries_->setEnabled(open);
  SetEditing(false);
  if (!open) {
    add_->setEnabled(false);
    modify_->setEnabled(false);
    delete_->setEnabled(false);
  }
}

void EscFontsPage::SetEditing(bool editing) {
  editing_ = editing;
  for (QWidget* w : std::initializer_list<QWidget*>{name_, escape_, font_, save_, cancel_}) {
    w->setEnabled(editing);
  }
  // Browsing needs an open file. While editing, the list and its buttons are disabled so the
  // selection cannot change under the panel.
  const bool browsing = !editing && file_ != nullptr;
  for (QWidget* w : std::initializer_list<QWidget*>{entries_, add_, modify_, delete_}) {
    w->setEnabled(browsing);
  }
}

void EscFontsPage::New() {
  // Clears file_ and makes the chooser editable so a new name can be typed. Open then builds the
  // file object, and the file itself appears on the first write.
  file_.reset();
  files_->setEditable(true);
  files_->setCurrentIndex(-1);
  files_->setEditText(QString());
  files_->setFocus();
}

void EscFontsPage::Open() {
  const QString name = files_->currentText().trimmed();
  if (name.isEmpty()) return;
  try {
    // The file object, options and names are built in locals, and file_ is set only after all
    // reads succeed, so a throw leaves the page as it was.
    auto file = std::make_unique<EscDefinitionFile>(toolDir_, Std(name));
    const auto options = file->ReadOptions();
    const auto names = file->EntryNames();
    file_ = std::move(file);
    // Rows 0 and 1 take the stored text; the two choice rows go through SetChoice.
    for (int row = 0; row < 2; ++row) grid_->item(row, 1)->setText(Qs(options[static_cast<std::size_t>(row)]));
    SetChoice(orientation_, Qs(options[kOrientationRow]));
    SetChoice(pageSize_, Qs(options[kPageSizeRow]));
    entries_->clear();
    for (const std::string& entry : names) entries_->addItem(Qs(entry));
    SetFileOpen(true);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
}

void EscFontsPage::Close() {
  if (!file_) return;
  std::array<std::string, 4> values;
  values[0] = Std(grid_->item(0, 1)->text());
  values[1] = Std(grid_->item(1, 1)->text());
  values[kOrientationRow] = Std(orientation_->currentText());
  values[kPageSizeRow] = Std(pageSize_->currentText());
  try {
    // Options are written first; if that throws, the message is shown and the file stays open with
    // its grid.
    file_->WriteOptions(values);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
    return;
  }
  file_.reset();
  for (int row = 0; row < 2; ++row) grid_->item(row, 1)->setText(QString());
  orientation_->setCurrentIndex(-1);
  pageSize_->setCurrentIndex(-1);
  entries_->clear();
  ClearPanel();
  // A name typed after "New" now names a file of the list.
  const QString typed = files_->currentText().trimmed();
  files_->setEditable(false);
  // findText with MatchExactly keeps a name that is already listed from being added twice.
  if (!typed.isEmpty() && files_->findText(typed, Qt::MatchExactly) < 0) files_->addItem(typed);
  files_->setCurrentIndex(-1);
  SetFileOpen(false);
}

void EscFontsPage::ClearPanel() {
  name_->clear();
  escape_->clear();
  sample_->clear();
}

void EscFontsPage::ShowEntry(const EscEntry& entry) {
  name_->setText(Qs(entry.Name));
  escape_->setText(Qs(entry.Escape));
  sampleFont_ = QFont(Qs(entry.FontName));
  // A size of zero or less shows at 10 points, the same default that Load uses.
  sampleFont_.setPointSize(entry.FontSize > 0 ? entry.FontSize : 10);
  sampleFont_.setBold(entry.FontBold);
  sampleFont_.setItalic(entry.FontItalic);
  sampleFont_.setUnderline(entry.FontUnderline);
  sample_->setFont(sampleFont_);
  sample_->setText(Qs(entry.FontName));
}

void EscFontsPage::ShowSelected() {
  if (!file_ || entries_->currentItem() == nullptr) return;
  try {
    const std::string name = Std(entries_->currentItem()->text());
    auto entry = file_->Load(name);
    if (!entry) {
      // An entry listed by its section (no Name key) reads as that name.
      entry = EscEntry{name, {}, {}, 10, false, false, false};
    }
    ShowEntry(*entry);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
  }
}

void EscFontsPage::Add() {
  ClearPanel();
  SetEditing(true);
  name_->setFocus();
}

void EscFontsPage::Modify() {
  if (entries_->currentItem() == nullptr) return;
  // Reloads the selected entry first, dropping any unsaved text in the panel.
  ShowSelected();
  SetEditing(true);
  name_->setFocus();
}

void EscFontsPage::Save() {
  if (!file_) return;
  EscEntry entry;
  // The name is trimmed before EscDefinitionFile::Save checks it, so a padded name is stored
  // without its blanks.
  entry.Name = Std(name_->text().trimmed());
  entry.Escape = Std(escape_->text());
  // The font name comes from the sample label, which ShowEntry or PickFont filled.
  entry.FontName = Std(sample_->text());
  entry.FontSize = sampleFont_.pointSize() > 0 ? sampleFont_.pointSize() : 10;
  entry.FontBold = sampleFont_.bold();
  entry.FontItalic = sampleFont_.italic();
  entry.FontUnderline = sampleFont_.underline();
  try {
    file_->Save(entry);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
    return;
  }
  // Removes any list item with the saved name so that it is listed once, then appends it at the
  // end.
  for (QListWidgetItem* old : entries_->findItems(Qs(entry.Name), Qt::MatchExactly)) delete old;
  auto* item = new QListWidgetItem(Qs(entry.Name));
  entries_->addItem(item);
  SetEditing(false);
  // Selecting the new item can fire currentRowChanged, whose ShowSelected reloads the panel from
  // the file just written.
  entries_->setCurrentItem(item);
}

void EscFontsPage::Cancel() {
  // ShowSelected restores the panel from the file, or leaves it as it is when nothing is selected.
  ShowSelected();
  SetEditing(false);
}

void EscFontsPage::Delete() {
  if (!file_ || entries_->currentItem() == nullptr) return;
  const QString name = entries_->currentItem()->text();
  // Nothing is written unless the user answers Yes.
  if (!dialogs_.AskYesNo(this, QStringLiteral("Do you want delete Escape: ") + name)) return;
  try {
    file_->Delete(Std(name));
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromUtf8(error.what()));
    return;
  }
  // The list item is removed only after the file delete has succeeded, keeping the list and the
  // file in step.
  delete entries_->currentItem();
  ClearPanel();
}

void EscFontsPage::PickFont() {
  // A cancelled font dialog leaves sampleFont_ and the label unchanged.
  if (auto font = dialogs_.ChooseFont(this, sampleFont_)) {
    sampleFont_ = *font;
    sample_->setFont(sampleFont_);
    // The family shown here is what Save stores as FontName.
    sample_->setText(font->family());
  }
}

}  // namespace talvern
