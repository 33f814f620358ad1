/*
 * Applies the language and skin chosen in the settings to Qt windows, either once over the whole
 * application or through an application-wide event filter that dresses each named window the first
 * time it is polished. WindowLookOf gathers the file paths into a WindowLook, which the hook keeps
 * and hands to ApplyWindowLook for each window; that function runs the language component, then
 * the skin component when a skin file is set, then the caption prefix and button widening. A
 * dynamic property on each window records that it has been dressed, so later polish events leave
 * it alone. Message look-ups use a separately built language component.
 */
#include "common/ui/qt/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

#include <exception>
#include <iostream>

#include "common/ui/TTamSkins.h"
#include "common/ui/qt/QtComponent.h"

namespace talvern {

namespace {

/// Set on a window once the hook has dressed it.
constexpr const char* kDressedProperty = "talvernLookApplied";
constexpr const char* kHookName = "talvernWindowTranslation";

/// The application's event filter that dresses each window before it first shows.
class WindowTranslationHook final : public QObject {
 public:
  // The hook keeps its own copy of the look, so later changes to the settings reach windows only
  // after InstallWindowTranslation is called again.
  WindowTranslationHook(WindowLook look, QObject* parent) : QObject(parent), look_(std::move(look)) {
    // The object name is how InstallWindowTranslation finds and deletes an earlier hook.
    setObjectName(QLatin1String(kHookName));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Polish reaches a widget before it is first shown; every other event, and every non-widget,
    // passes through untouched.
    if (event->type() != QEvent::Polish || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    Dress(widget);
    // The dialogs a window owns are often made with it and filled before they show (the
    // export dialog is prepared hidden): they are dressed with their owner.
    for (QWidget* owned : widget->findChildren<QWidget*>()) {
      if (owned->isWindow()) Dress(owned);
    }
    // Returning false lets the widget handle its polish event as usual.
    return false;
  }

 private:
  void Dress(QWidget* window) {
    // Windows without an objectName are skipped. The flag is set before the look is applied, so a
    // window whose dressing throws is not tried again on its next polish.
    if (window->objectName().isEmpty() || window->property(kDressedProperty).toBool()) return;
    window->setProperty(kDressedProperty, true);
    try {
      ApplyWindowLook(window, look_);
    } catch (const std::exception& e) {
      std::cerr << "Warning: window " << window->objectName().toStdString()
                << " keeps its texts: " << e.what() << '\n';
    }
  }

  WindowLook look_;
};

// Translated texts are longer than the English ones they replace ("Multipágina"): no
// button may be laid out narrower than its text.
void WidenButtons(QWidget* window) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const int wanted = button->sizeHint().width();
    // The maximum is raised before the minimum, and neither is ever lowered: a hint of 90 with
    // maximum 80 and minimum 0 ends as 90 and 90.
    if (button->maximumWidth() < wanted) button->setMaximumWidth(wanted);
    if (button->minimumWidth() < wanted) button->setMinimumWidth(wanted);
  }
}

}  // namespace

WindowLook WindowLookOf(const std::string& programDir, const GeneralSettings& general,
                        bool skinned, std::vector<std::string> skinProperties) {
  WindowLook look;
  look.languageFile = LanguageFilePath(programDir, general);
  // The skin path stays empty unless both the caller asks for a skin and the settings use one,
  // which ApplyWindowLook reads as "no skin".
  if (skinned && UsesSkin(general)) look.skinFile = SkinFilePath(programDir, general);
  look.skinProperties = std::move(skinProperties);
  return look;
}

void ApplyWindowLook(QWidget* window, const WindowLook& look) {
  QtComponent form(window);
  TTamIdioma lang;
  lang.LanguageFile = look.languageFile;
  lang.ObjStart = &form;
  lang.Translate();
  if (!look.skinFile.empty()) {
    TTamSkins skin;
    skin.LanguageFile = look.skinFile;
    skin.Properties = look.skinProperties;
    skin.ObjStart = &form;
    skin.ApplySkin();
  }
  // The startsWith check keeps a second application of the look from adding the prefix twice.
  const QString prefix = window->property(kCaptionPrefixProperty).toString();
  if (!prefix.isEmpty() && !window->windowTitle().startsWith(prefix)) {
    window->setWindowTitle(prefix + window->windowTitle());
  }
  WidenButtons(window);
}

void InstallWindowTranslation(WindowLook look) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without a running application object there is nothing to attach the filter to, so nothing is
  // installed.
  if (app == nullptr) return;
  // Deleting the earlier hook also takes its event filter off the application, which leaves only
  // one hook. Because the hook's parent is the application, the application owns the new one.
  delete app->findChild<QObject*>(QLatin1String(kHookName), Qt::FindDirectChildrenOnly);
  app->installEventFilter(new WindowTranslationHook(std::move(look), app));
}

void TranslateApplication(const std::string& programDir, const GeneralSettings& general) {
  QtApplicationComponent app;
  TTamIdioma lang;
  lang.LanguageFile = LanguageFilePath(programDir, general);
  lang.ObjStart = &app;
  lang.Translate();
}

void ApplySkinToApplication(const std::string& programDir, const GeneralSettings& general,
                            const std::vector<std::string>& properties) {
  if (!UsesSkin(general)) return;
  QtApplicationComponent app;
  TTamSkins skin;
  skin.LanguageFile = SkinFilePath(programDir, general);
  skin.Properties = properties;
  skin.ObjStart = &app;
  skin.ApplySkin();
}

TTamIdioma MessageTranslator(const std::string& programDir, const GeneralSettings& general) {
  TTamIdioma lang;
  lang.LanguageFile = LanguageFilePath(programDir, general);
  return lang;
}

std::string TranslateShownMessage(TTamIdioma& language, const std::string& text) {
  const std::size_t separator = text.find("::");
  if (separator == std::string::npos) return language.TranslateMessage(text);
  // The detail keeps its "::": "The Email not sent::5.7.8 x" becomes the translation of "The Email
  // not sent" followed by "::5.7.8 x".
  return language.TranslateMessage(text.substr(0, separator)) + text.substr(separator);
}

}  // namespace talvern
