/*
 * Shows the print object's recorded page commands in a list view backed by a lazy list model. The
 * dialog builds a DebugListing from the store's pages (an empty page set when there are none), the
 * total page count and a watermark line, which is empty when the mark has no text. The model
 * formats a line only when the view asks for it. The dialog deletes itself when closed.
 */
#include "viewer/gui/dialogs/DebugForm.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "viewer/gui/dialogs/DialogServices.h"
#include "viewer/gui/dialogs/NamedWidget.h"

namespace talvern {

DebugListingModel::DebugListingModel(std::unique_ptr<DebugListing> listing, QObject* parent)
    : QAbstractListModel(parent), listing_(std::move(listing)) {}

int DebugListingModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const std::size_t count = listing_->LineCount();
  // Qt counts rows as int, so a larger line count is clamped to the int maximum.
  return count > static_cast<std::size_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(count);
}

QVariant DebugListingModel::data(const QModelIndex& index, int role) const {
  // Only display text is supplied; other roles, invalid indexes and negative rows get an empty
  // variant.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0) return {};
  return FromReportText(listing_->Line(static_cast<std::size_t>(index.row())));
}

TfrmDebug::TfrmDebug(const TMWPrintObject& printObject, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDebug"));
  setProperty(kTalvernClassProperty, QStringLiteral("TfrmDebug"));
  setWindowTitle(QStringLiteral("Debug de TMWPrintObject"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(603, 503);
  auto* column = new QVBoxLayout(this);
  list_ = Named<QListView>(this, "lstDebug", "TListBox");
  // Uniform item sizes let the view avoid measuring every row, which keeps long listings quick to
  // show.
  list_->setUniformItemSizes(true);
  const TMWPrintObject::TWaterMark& mark = printObject.WaterMark();
  std::string watermarkLine =
      mark.text.empty() ? std::string() : WatermarkListingLine(mark.text, mark.font.name, mark.font.size);
  // Used when the store has no pages, so the listing always gets a page set that outlives the
  // dialog, together with a page count of 0.
  static const TMWPages kNoPages;
  const TMWPages* pages = printObject.Store().Pages();
  auto listing = std::make_unique<DebugListing>(pages != nullptr ? *pages : kNoPages,
                                                pages != nullptr ? printObject.TotalPages() : 0,
                                                std::move(watermarkLine));
  // The model is parented to the list view and owns the listing, so both go away with the view.
  list_->setModel(new DebugListingModel(std::move(listing), list_));
  column->addWidget(list_, 1);
  auto* bottom = Named<QWidget>(this, "pnlBottom", "TPanel");
  bottom->setFixedHeight(49);
  auto* row = new QHBoxLayout(bottom);
  row->addStretch();
  auto* close = Named<QPushButton>(bottom, "btnCerrar", "TxpBitBtn", QStringLiteral("Cerrar"));
  row->addWidget(close);
  column->addWidget(bottom);
  // Esc closes a dialog already (reject).
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace talvern
