// The preview's dialogs hooked to its buttons: the export buttons open TFrmExport for
// their kind, btnSearch (and F3, which clicks it) TfrmSearch, btnWatermark TfrmWatermark,
// and "Dbg" a new TfrmDebug, not modally. The dialogs are children of the preview, made
// when it is hooked, and live as long as it does.
#pragma once

#include <functional>
#include <string>

#include "viewer/gui/GuiServices.h"
#include "viewer/gui/dialogs/DialogServices.h"
#include "viewer/gui/dialogs/ExportForm.h"

namespace talvern {

class TPreviewForm;
class TMWPrintObject;

/// What the dialogs need from the run.
struct PreviewDialogContext {
  TMWPrintObject* printObject = nullptr;
  /// Writes an export; empty: the export buttons do nothing.
  TFrmExport::ExportCall exportCall;
  std::string exportDir;
  MessageBoxes* messages = nullptr;
  DialogServices* services = nullptr;
  MessageTranslation translate;
  /// Runs a modal dialog; tests replace it to drive the dialog without a loop.
  std::function<void(QDialog&)> runModal;
};

/// Connects the buttons of `form` to the dialogs.
void AttachPreviewDialogs(TPreviewForm& form, PreviewDialogContext context);

/// The Qt dialog services of the program (one per process).
DialogServices& ProgramDialogServices();

}  // namespace talvern

namespace talvern {

class QtPrintHost;
struct ViewerCommands;

/// Hooks the preview of `host` to its dialogs (exports through commands.Export) and, when
/// the run has settings, translates the windows and their messages with the language of
/// commands.Settings and applies its skin when the preview is created.
void HookPreviewDialogs(QtPrintHost& host, MessageBoxes& messages, const ViewerCommands& commands);

}  // namespace talvern
