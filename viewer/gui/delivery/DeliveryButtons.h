// The preview's delivery buttons: btnEmail opens TfrmSendEmail, btnWeb TfrmSendWeb and
// btnLoadWeb TfrmWebRepRepository, each over the run's engine, recorded pages and settings.
//
// Contract: AttachDeliveryButtons connects the buttons the window has (by component name)
// and returns how many it found. Everything the context points to must outlive the
// window. The dialogs are modal and made at each click; no exception leaves a handler.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/delivery/WebRepLoginForm.h"

namespace talvern {

class TViewParser;
class TMWPrintObject;

/// What the delivery buttons work with.
struct DeliveryButtonsContext {
  TViewParser* parser = nullptr;
  /// Its recorded pages are exported for the mail.
  TMWPrintObject* printObject = nullptr;
  const TalvernSettings* settings = nullptr;
  std::string programDir;
  /// "/LOGEMAIL" name.
  std::string logEmailName;
  MessageBoxes* boxes = nullptr;
  /// The login of the repository (the Qt dialog unless a test replaces it).
  LoginPrompt* login = nullptr;
  /// The viewer's OpenReport: file, picture directory, files to remove later.
  std::function<bool(const std::string&, const std::string&, std::vector<std::string>)> openReport;
};

/// Connects btnEmail, btnWeb and btnLoadWeb of `window`; returns how many it found.
int AttachDeliveryButtons(QWidget& window, DeliveryButtonsContext context);

/// TfrmSendEmail for the context's report, modal, until the user has sent or closed it
/// ("/SHOWEMAIL", and the e-mail button).
void ShowSendEmail(QWidget* parent, const DeliveryButtonsContext& context);

}  // namespace talvern
