// TfrmDebug: the page command listing of the report, one line per recorded command. The
// list view reads a lazy model over DebugListing, so that a report of 100,000 pages shows
// at once and only the visible lines are ever formatted.
#pragma once

#include <QAbstractListModel>
#include <QDialog>
#include <memory>

#include "print/PrintDrv.h"
#include "viewer/listing/DebugListing.h"

class QListView;

namespace talvern {

/// One row per line of the listing, formatted when the view asks for it.
class DebugListingModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit DebugListingModel(std::unique_ptr<DebugListing> listing, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::unique_ptr<DebugListing> listing_;
};

class TfrmDebug final : public QDialog {
  Q_OBJECT

 public:
  /// The listing of the print object's pages as they are now (with its watermark line).
  explicit TfrmDebug(const TMWPrintObject& printObject, QWidget* parent = nullptr);
  QListView* List() const { return list_; }

 private:
  QListView* list_ = nullptr;
};

}  // namespace talvern
