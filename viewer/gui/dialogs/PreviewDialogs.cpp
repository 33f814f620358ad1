/*
 * Attaches the export, search, watermark and listing dialogs to the buttons of one preview and
 * hooks that attachment to the print host. AttachPreviewDialogs fills the missing parts of the
 * context with defaults and builds the three reusable dialogs as children of the preview. It keeps
 * them in a DialogSet that each button handler shares through a shared_ptr. Each handler runs
 * through Guarded, so an exception becomes an error box instead of leaving the Qt slot.
 * HookPreviewDialogs builds the context from the viewer commands and calls AttachPreviewDialogs
 * for each preview the host creates.
 */
#include "viewer/gui/dialogs/PreviewDialogs.h"

#include <QToolButton>
#include <memory>
#include <utility>

#include "common/settings/TalvernSettings.h"
#include "common/ui/TTamIdioma.h"
#include "common/ui/qt/QtTranslation.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/QtPrintHost.h"
#include "viewer/preview/ViewerWindows.h"
#include "viewer/gui/dialogs/DebugForm.h"
#include "viewer/gui/dialogs/SearchForm.h"
#include "viewer/gui/dialogs/WatermarkForm.h"

namespace talvern {

namespace {

// Pairs the objectName of a toolbar button with the export kind it opens the export dialog for.
struct ExportButton {
  const char* name;
  ExportType kind;
};

// Buttons are looked up by these names; a name the preview lacks is skipped, not treated as an
// error.
constexpr ExportButton kExportButtons[] = {
    {"btnExportASCII", ExportType::ASCII}, {"btnExportExcel", ExportType::Excel},
    {"btnExportPDF", ExportType::PDF},     {"btnExportBMP", ExportType::BMP},
    {"btnExportJPG", ExportType::JPG},     {"btnExportHTML", ExportType::HTML},
    {"btnExportSYLK", ExportType::SYLK}};

/// The dialogs of one preview.
struct DialogSet {
  // Holds raw pointers only: the dialogs are parented to the preview, so Qt deletes them with it.
  PreviewDialogContext context;
  TFrmExport* exportForm = nullptr;
  TfrmSearch* searchForm = nullptr;
  TfrmWatermark* watermarkForm = nullptr;
};

// Turns a std::exception into ShowError with its what() text and anything else into a fixed text,
// so no exception escapes a button's slot.
void Guarded(TPreviewForm& form, MessageBoxes& messages, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    messages.ShowError(&form, e.what());
  } catch (...) {
    messages.ShowError(&form, "An unexpected error occurred.");
  }
}

}  // namespace

// A function-local static, built on the first call and shared by every preview of the process.
DialogServices& ProgramDialogServices() {
  static QtDialogServices services;
  return services;
}

// Requires context.messages and context.printObject to be non-null, because both are dereferenced
// below. The objects they point to must outlive the preview, since the handlers keep pointers to
// them.
void AttachPreviewDialogs(TPreviewForm& form, PreviewDialogContext context) {
  if (context.services == nullptr) context.services = &ProgramDialogServices();
  if (!context.runModal) context.runModal = [](QDialog& dialog) { dialog.exec(); };
  if (!context.translate) context.translate = [](const std::string& text) { return text; };
  auto set = std::make_shared<DialogSet>();
  set->context = std::move(context);
  TPreviewForm* preview = &form;
  MessageBoxes& messages = *set->context.messages;
  TMWPrintObject& printObject = *set->context.printObject;
  // findChild searches all descendants by objectName and returns null when no QToolButton has that
  // name.
  auto button = [&form](const char* name) { return form.findChild<QToolButton*>(name); };
  // The dialogs are made now, so that the language and skin passes over the open windows
  // that follow reach them too.
  if (set->context.exportCall) {
    // Made only when an export call exists; otherwise exportForm stays null and the export
    // handlers return at once. The page-count lambda asks TotalPages at each call, so it sees the
    // current count.
    set->exportForm = new TFrmExport(
        set->context.exportCall, [po = &printObject] { return po->TotalPages(); },
        set->context.exportDir, messages, *set->context.services, set->context.translate, preview);
  }
  set->searchForm = new TfrmSearch(
      printObject, messages, [preview](int page) { preview->GoToPage(page); },
      [preview] { preview->Render(); }, preview);
  set->watermarkForm = new TfrmWatermark(printObject, messages, *set->context.services,
                                         [preview] { preview->Render(); }, preview);

  for (const ExportButton& entry : kExportButtons) {
    QToolButton* exportButton = button(entry.name);
    if (exportButton == nullptr) continue;
    const ExportType kind = entry.kind;
    // Passing the preview as context drops the connection when the preview is destroyed; the
    // captured shared_ptr keeps the DialogSet alive as long as any connection does.
    QObject::connect(exportButton, &QToolButton::clicked, preview, [set, preview, kind, msgs = &messages] {
      Guarded(*preview, *msgs, [&] {
        if (set->exportForm == nullptr) return;
        set->exportForm->Prepare(kind);
        // By default this is exec(), which blocks until the dialog closes.
        set->context.runModal(*set->exportForm);
      });
    });
  }

  // After the dialog closes, Hits is passed on whatever the outcome. After Cancel it still holds
  // the previous search's pages.
  if (QToolButton* search = button("btnSearch")) {
    QObject::connect(search, &QToolButton::clicked, preview, [set, preview, msgs = &messages] {
      Guarded(*preview, *msgs, [&] {
        set->searchForm->Prepare();
        set->context.runModal(*set->searchForm);
        // The finds stay a click away: the hit buttons beside the page box.
        preview->SetSearchHits(set->searchForm->Hits());
      });
    });
  }

  if (QToolButton* watermark = button("btnWatermark")) {
    QObject::connect(watermark, &QToolButton::clicked, preview, [set, preview, msgs = &messages] {
      Guarded(*preview, *msgs, [&] {
        set->watermarkForm->Prepare();
        set->context.runModal(*set->watermarkForm);
      });
    });
  }

  if (QToolButton* debug = button("btnDebug")) {
    QObject::connect(debug, &QToolButton::clicked, preview, [preview, msgs = &messages, po = &printObject] {
      Guarded(*preview, *msgs, [&] {
        // A new listing each time, beside the preview; it frees itself when closed.
        auto* listing = new TfrmDebug(*po, preview);
        // Not modal and shown with show(), so the click returns at once and several listings can
        // be open together.
        listing->setModal(false);
        listing->show();
      });
    });
  }
}

// Without settings, exportDir stays empty, translate is left for AttachPreviewDialogs to make the
// identity, and host.TranslateMessage is not set.
void HookPreviewDialogs(QtPrintHost& host, MessageBoxes& messages, const ViewerCommands& commands) {
  PreviewDialogContext context;
  context.exportCall = commands.Export;
  context.messages = &messages;
  const TalvernSettings* settings = commands.Settings;
  const std::string programDir = commands.ProgramDir;
  if (settings != nullptr) {
    context.exportDir = settings->General.ExportDir;
    // Held by shared_ptr so that every copy of context.translate and the host's title translator
    // use one TTamIdioma.
    auto translator = std::make_shared<TTamIdioma>(MessageTranslator(programDir, settings->General));
    context.translate = [translator](const std::string& text) { return translator->TranslateMessage(text); };
    // The print object's titles carry three dots after the message ("Preparing Report...").
    host.TranslateMessage = [translate = context.translate](const std::string& title) {
      // For example, "Printing..." has the dots, so "Printing" is translated and "..." is appended
      // again; a title without them is translated whole.
      const bool dots = title.size() >= 3 && title.ends_with("...");
      const std::string message = dots ? title.substr(0, title.size() - 3) : title;
      return translate(message) + (dots ? "..." : "");
    };
  }
  // The lambda is mutable, so the print object set from the first preview stays in its copy of the
  // context and is used for each later preview too.
  host.OnPreviewCreated = [context](TPreviewForm& form) mutable {
    if (context.printObject == nullptr) context.printObject = &form.PrintObject();
    // The context is passed by value, so each preview gets its own copy of the defaults filled in
    // there.
    AttachPreviewDialogs(form, context);
  };
}

}  // namespace talvern
