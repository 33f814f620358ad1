/*
 * Puts Qt windows over another PrintHost that does the actual printing: a modal preview, the print
 * dialog, a progress form and confirmations. OpenPrinter stores the job and hands
 * ChosenPrinterTarget one callback that reads chosen_ when called and one that opens the printer
 * through the wrapped host. RunPrintDialog fills chosen_ in between. The progress form is created
 * on the first ShowProgress and released by HideProgress, and both event-pumping paths are
 * throttled by pump_.
 */
#include "viewer/gui/QtPrintHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "common/values/Win1252.h"
#include "print/PrintDrv.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/PrintBarForm.h"
#include "viewer/printing/CupsDestinations.h"

namespace talvern {

QtPrintHost::QtPrintHost(PrintHost& printers, MessageBoxes& messages,
                         PrintDialogRunner& printDialog, UserRegistry registry)
    : printers_(printers),
      messages_(messages),
      printDialog_(printDialog),
      registry_(std::move(registry)) {}

// progress_ is a raw owning pointer that HideProgress nulls after deleteLater, so this only
// deletes a form that was never hidden.
QtPrintHost::~QtPrintHost() { delete progress_; }

bool QtPrintHost::PrinterInstalled() { return !InstalledPrinters().empty(); }

void QtPrintHost::SetCaption(const std::string& caption) {
  caption_ = caption;
  // A report title is report text, in Windows-1252 like the report's body.
  if (preview_) preview_->setWindowTitle(QString::fromStdString(Win1252ToUtf8(caption)));
}

QWidget* QtPrintHost::DialogParent() const {
  // Dialogs get the preview as parent only while it is visible; otherwise they get no parent.
  if (preview_ && preview_->isVisible()) return preview_.get();
  return nullptr;
}

// ----- preview ------------------------------------------------------------------------------

void QtPrintHost::ShowPreview(TMWPrintObject& printObject, Percentages startPercent) {
  // A call while the preview is visible only refreshes it and returns at once, instead of opening
  // a second modal loop.
  if (preview_ && preview_->isVisible()) {
    preview_->Refresh();
    return;
  }
  preview_ = std::make_unique<TPreviewForm>(printObject, messages_, registry_);
  TPreviewForm& form = *preview_;
  form.ApplySetup(setup_);
  form.SetPrinterInstalled(PrinterInstalled());
  form.SetTranslate(TranslateMessage);
  if (OnPreviewCreated) OnPreviewCreated(form);
  // The window is translated when polished ("TALVERN - " and its translated caption); a
  // report's own title replaces that afterwards.
  form.ensurePolished();
  if (!caption_.empty()) form.setWindowTitle(QString::fromStdString(Win1252ToUtf8(caption_)));
  form.Open(startPercent);
  if (OnPreviewShown) {
    // The zero-delay timer runs the hook from inside the modal loop that exec starts below.
    // Because the timer is bound to the form, it is dropped if the form is destroyed first.
    QTimer::singleShot(0, &form, [this, &form] { OnPreviewShown(form); });
  }
  form.exec();
  // exec returns when the preview closes, and the form is destroyed here, so Preview() and
  // PreviewExists() then report none.
  preview_.reset();
}

void QtPrintHost::PreviewNoPages() {
  if (preview_) preview_->NoPages();
}

// ----- printer and print dialog -----------------------------------------------------------------

std::unique_ptr<PrintTarget> QtPrintHost::OpenPrinter(const PrintDocumentInfo& info) {
  // Each new job clears the previous choice and the cancelled flag before anything is chosen.
  jobInfo_ = info;
  chosen_.reset();
  dialogCancelled_ = false;
  // Without any printer the CUPS host says so (and records why); there is nothing to choose.
  if (!PrinterInstalled()) return printers_.OpenPrinter(info);
  // The first callback reads chosen_ at call time, so it sees whatever RunPrintDialog stores after
  // this returns. The second opens the printer through the wrapped host with the info it is given.
  return std::make_unique<ChosenPrinterTarget>(
      info, [this] { return chosen_; },
      [this](const PrintDocumentInfo& chosen) { return printers_.OpenPrinter(chosen); });
}

std::optional<PrintDialogChoice> QtPrintHost::RunPrintDialog(const PrintDialogRequest& request) {
  PrintDialogSetup setup;
  setup.printers = InstalledPrinters();
  const std::optional<std::string> selected = SelectPrinter(jobInfo_.printerName);
  setup.printer = selected.value_or(std::string());
  setup.copies = jobInfo_.copies;
  setup.range = request;
  const std::optional<PrintDialogResult> result = printDialog_.Run(DialogParent(), setup);
  if (!result) {
    // A cancel is recorded for PrintDialogCancelled and leaves no choice for the target to read.
    dialogCancelled_ = true;
    chosen_.reset();
    return std::nullopt;
  }
  // With all pages chosen, the job options cover 1 to the request's maxPage. For example, maxPage
  // 12 gives 1..12, while a chosen range of 3..5 stays 3..5.
  const PageSpan drawn{result->range.all ? 1 : result->range.fromPage,
                      result->range.all ? request.maxPage : result->range.toPage};
  chosen_ = PrinterChoice{result->printer, result->copies, JobOptionsOf(result->job, drawn)};
  return result->range;
}

// ----- progress ---------------------------------------------------------------------------------

void QtPrintHost::ShowProgress(const ProgressDisplay& display) {
  if (progress_ == nullptr) {
    progress_ = new TPrintBarForm();
    QObject::connect(progress_, &TPrintBarForm::CancelClicked, progress_, [this] {
      // No exception may leave a Qt handler.
      try {
        // Cancel reaches a print object only after Attach; before that the click does nothing.
        if (printObject_ != nullptr) printObject_->ConfirmCancel();
      } catch (const std::exception& e) {
        messages_.ShowError(DialogParent(), e.what());
      }
    });
  }
  if (TranslateMessage) {
    ProgressDisplay translated = display;
    translated.title = TranslateMessage(display.title);
    progress_->Setup(translated);
  } else {
    progress_->Setup(display);
  }
  const QWidget* main = DialogParent();
  if (display.ownColors && main != nullptr) {
    // Printing from the preview: a third of the way into its free width and height.
    const QRect area = main->frameGeometry();
    progress_->move(area.left() + (area.width() - progress_->width()) / 3,
                    area.top() + (area.height() - progress_->height()) / 3);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Otherwise the form is centred in the primary screen's available area. When there is no
    // primary screen, it stays where it is.
    const QRect area = screen->availableGeometry();
    progress_->move(area.center() - QPoint(progress_->width() / 2, progress_->height() / 2));
  }
  progress_->show();
  progress_->raise();
  // One pass of the event loop lets the form paint before the caller goes on with its work.
  QCoreApplication::processEvents();
}

void QtPrintHost::SetProgress(int position) {
  if (progress_ == nullptr) return;
  progress_->SetPosition(position);
  // The position is stored on every call, but the repaint and event processing happen only when
  // the throttle says its interval has passed.
  if (pump_.Due()) {
    progress_->repaint();
    QCoreApplication::processEvents();
  }
}

void QtPrintHost::HideProgress() {
  if (progress_ == nullptr) return;
  progress_->hide();
  // It may be hidden from within its own Cancel handler; it goes when Qt is done with it.
  progress_->deleteLater();
  progress_ = nullptr;
}

bool QtPrintHost::Confirm(const std::string& question) {
  // The progress form is hidden while the question shows. It is shown again only if progress_ was
  // not released during the modal box.
  const bool shown = progress_ != nullptr && progress_->isVisible();
  if (shown) progress_->hide();
  const bool yes = messages_.Confirm(DialogParent(), question);
  if (shown && progress_ != nullptr) progress_->show();
  return yes;
}

void QtPrintHost::ProcessEvents() {
  if (pump_.Due()) QCoreApplication::processEvents();
}

}  // namespace talvern
