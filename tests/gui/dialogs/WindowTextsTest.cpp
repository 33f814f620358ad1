// Every window of every program in every shipped language: each window is created after
// the translation hook was installed with spanish.lng (as the programs install it), shown
// under the offscreen platform, and its widget tree walked. Each visible text (a caption,
// a hint, the entries of a list) must have an entry in english.lng and in spanish.lng, and
// the window must show the Spanish entry: proof that the hook reached it, however late
// the window was made.
#include <QAbstractButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>

#include <map>
#include <set>

#include "chart/ZERIzaraZizaz.h"
#include "common/ui/UiFiles.h"
#include "common/ui/qt/QtComponent.h"
#include "common/ui/qt/QtTranslation.h"
#include "config/ConfigModel.h"
#include "config/gui/ConfigDialogs.h"
#include "config/gui/TFormMainCfg.h"
#include "spooler/gui/SpoolerDialogs.h"
#include "spooler/gui/SpoolerWindow.h"
#include "tests/gui/dialogs/DialogsTestSupport.h"
#include "viewer/gui/PrintBarForm.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/gui/chart/GraphGen.h"
#include "viewer/gui/chart/GraphView.h"
#include "viewer/gui/delivery/SendEmailForm.h"
#include "viewer/gui/delivery/SendWebForm.h"
#include "viewer/gui/delivery/WebRepLoginForm.h"
#include "viewer/gui/delivery/WebRepRepositoryForm.h"

namespace talvern {
namespace {

using namespace gui_testing;

/// The entries of section Translations, keys in capitals.
std::map<std::string, std::string> Translations(const fs::path& file) {
  std::map<std::string, std::string> entries;
  const UiFileSection section(file, "Translations");
  for (const auto& entry : section.Entries()) entries[UpperAscii(entry.key)] = entry.value;
  return entries;
}

/// Texts no language file holds: states and counts set at run time, lists filled from
/// data (printers, queues, escape definitions, language and skin files) or made of the
/// keywords and symbols the files store. Keys as "FORM.COMPONENT.PROPERTY".
const std::set<std::string> kRunTimeTexts = {
    "TMENUPRINWIN.PANEL0.CAPTION",        "TMENUPRINFTP.PANEL0.CAPTION",
    "TMENUPRINWIN.PANEL1.CAPTION",        "TMENUPRINFTP.PANEL1.CAPTION",
    "FORMMAINCFG.CMBPRINTERWIN.ITEMS",    "FORMMAINCFG.CMBPRINTERFTP.ITEMS",
    "FORMMAINCFG.CMBESCFILEWIN.ITEMS",    "FORMMAINCFG.CMBESCFILEFTP.ITEMS",
    "FORMMAINCFG.CMBIDIOMA.ITEMS",        "FORMMAINCFG.CMBSKIN.ITEMS",
    "FORMMAINCFG.CMBPAGESIZE.ITEMS",      "FORMMAINCFG.CMBORIENTATION.ITEMS",
    "FRMEXPORT.COMBOSEPARATOR.ITEMS",
};

bool HasLetter(const std::string& text) {
  return QString::fromStdString(text).contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

/// A list value of a language file as a window shows it: the items one a line.
std::string AsShown(const std::string& key, const std::string& value) {
  if (!key.ends_with(".ITEMS")) return value;
  std::string lines;
  for (const QString& item : QString::fromStdString(value).split(QLatin1Char(','))) {
    lines += (lines.empty() ? "" : "\n") + item.trimmed().toStdString();
  }
  return lines;
}

/// One visible text of a window: its key and what the window shows.
struct ShownText {
  std::string key;
  std::string shown;
  /// The key as the files write it ("frmSearch.btnSearch.Caption").
  std::string path;
  /// For the caption of a tab page: the key of its tab widget's "Tabs", which names it too.
  std::string tabsKey;
};

std::vector<ShownText> VisibleTexts(QWidget* window) {
  std::vector<ShownText> texts;
  QtComponent form(window);
  auto add = [&](UiComponent& component, const std::string& path) {
    for (const char* property : {"Caption", "Hint", "Items"}) {
      if (!component.FindProperty(property)) continue;
      const std::string shown = component.ReadProperty(property);
      if (HasLetter(shown)) {
        texts.push_back({UpperAscii(path + "." + property), shown, path + "." + property});
      }
    }
  };
  add(form, form.Name());
  for (auto& component : form.OwnedComponents()) {
    QObject* object = static_cast<QtComponent&>(*component).Object();
    // A list filled from data (printers, queues, fonts) holds no interface text.
    if (qobject_cast<QListWidget*>(object)) continue;
    const std::size_t first = texts.size();
    add(*component, form.Name() + "." + component->Name());
    auto* page = qobject_cast<QWidget*>(object);
    QWidget* stack = page != nullptr ? page->parentWidget() : nullptr;
    auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs == nullptr || tabs->indexOf(page) < 0 || tabs->objectName().isEmpty()) continue;
    for (std::size_t i = first; i < texts.size(); ++i) {
      texts[i].tabsKey = UpperAscii(form.Name() + "." + tabs->objectName().toStdString() + ".Tabs");
    }
  }
  return texts;
}

class NoChartDialogs final : public ChartDialogs {
 public:
  void ShowMessage(QWidget*, const std::string&) override {}
  std::optional<std::string> AskText(QWidget*, const std::string&, const std::string&,
                                     const std::string&) override {
    return std::nullopt;
  }
  std::optional<Color> ChooseColor(QWidget*, Color) override { return std::nullopt; }
  std::optional<std::pair<std::string, int>> ChooseFont(QWidget*, const std::string&, int) override {
    return std::nullopt;
  }
  std::optional<std::string> ChoosePrinter(QWidget*) override { return std::nullopt; }
};

class NoConfigDialogs final : public ConfigDialogs {
 public:
  void ShowMessage(QWidget*, const QString&) override {}
  bool AskYesNo(QWidget*, const QString&) override { return false; }
  std::optional<QString> ChooseFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> ChooseDirectory(QWidget*, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
};

class NoSpoolerDialogs final : public SpoolerDialogs {
 public:
  bool ConfirmYesNo(QWidget*, const QString&) override { return false; }
  void About(QWidget*, const QString&, const QString&) override {}
};

class NoReportHost final : public ReportHost {
 public:
  explicit NoReportHost(TViewParser& parser) : parser_(parser) {}
  TViewParser& Engine() override { return parser_; }
  void OpenReport(const std::string&, const std::string&) override {}
  void AddTempFile(const std::string&) override {}

 private:
  TViewParser& parser_;
};

class WindowTexts : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    english_ = Translations(fs::path(TALVERN_SOURCE_DIR) / "lang" / "english.lng");
    spanish_ = Translations(fs::path(TALVERN_SOURCE_DIR) / "lang" / "spanish.lng");
    // As the programs do it: once, before any of their windows exists.
    WindowLook look;
    look.languageFile = fs::path(TALVERN_SOURCE_DIR) / "lang" / "spanish.lng";
    InstallWindowTranslation(look);
  }
  void TearDown() override {
    InstallWindowTranslation({});
    DialogFixture::TearDown();
  }

  /// Shows the window and checks each visible text of it and of the windows it owns.
  void Check(QWidget& window) {
    window.show();
    QApplication::processEvents();
    std::vector<QWidget*> windows{&window};
    for (QWidget* owned : window.findChildren<QWidget*>()) {
      if (owned->isWindow()) windows.push_back(owned);
    }
    for (QWidget* w : windows) {
      SCOPED_TRACE(w->objectName().toStdString());
      EXPECT_FALSE(w->objectName().isEmpty()) << "a window without a name cannot be translated";
      // Translated texts are longer than the English ones: no button clips its text.
      for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(w)) {
          EXPECT_GE(button->minimumWidth(), button->sizeHint().width())
              << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
        }
      }
      const std::string prefix = w->property(kCaptionPrefixProperty).toString().toStdString();
      for (const ShownText& text : VisibleTexts(w)) {
        if (kRunTimeTexts.contains(text.key)) continue;
        if (!text.tabsKey.empty() && english_.contains(text.tabsKey) && spanish_.contains(text.tabsKey)) {
          continue;  // the tab widget's "Tabs" names this page (its value is checked there)
        }
        EXPECT_TRUE(english_.contains(text.key)) << "english.lng lacks " << text.path << "=" << text.shown;
        const auto spanish = spanish_.find(text.key);
        if (spanish == spanish_.end()) {
          ADD_FAILURE() << "spanish.lng lacks " << text.path << "=" << text.shown;
          continue;
        }
        const bool windowCaption = text.key == UpperAscii(w->objectName().toStdString()) + ".CAPTION";
        EXPECT_EQ(text.shown, (windowCaption ? prefix : "") + AsShown(text.key, spanish->second))
            << text.key;
      }
    }
  }

  std::map<std::string, std::string> english_;
  std::map<std::string, std::string> spanish_;
};

TEST(RunTimeMessages, GoThroughTheLanguageFile) {
  struct Case {
    const char* language;
    const char* shown;
    const char* expected;
  } cases[] = {
      {"spanish.lng", "Text not found", "No encontro texto"},
      {"english.lng", "Text not found", "Text not found"},
      {"spanish.lng", "The EMAIL has been Sent", "El correo ha sido enviado"},
      {"spanish.lng", "The Email not sent::5.7.8 Authentication credentials invalid",
       "El correo no se ha enviado::5.7.8 Authentication credentials invalid"},
      {"english.lng", "The Email not sent::no sender is set", "The Email not sent::no sender is set"},
      {"spanish.lng", "A message no file knows", "A message no file knows"},
  };
  for (const Case& c : cases) {
    auto scripted = std::make_unique<ScriptedMessages>();
    ScriptedMessages& shown = *scripted;
    TranslatedMessageBoxes boxes(std::move(scripted));
    TTamIdioma language;
    language.LanguageFile = fs::path(TALVERN_SOURCE_DIR) / "lang" / c.language;
    boxes.SetLanguage(std::move(language));
    boxes.ShowMessage(nullptr, c.shown);
    EXPECT_EQ(shown.messages, std::vector<std::string>{c.expected}) << c.language << ": " << c.shown;
  }
}

TEST_F(WindowTexts, TheViewerWindows) {
  TPreviewForm& preview =
      Open("<DEFCOL COL=1 LEN=10 TITLE=\"Item\"><DEFCOL COL=2 LEN=8 TITLE=\"Qty\" TYPE=N>\r\n"
           "<COL>Bolt<COL>4\r\n<COL>Nut<COL>7\r\n");
  Check(preview);
  TPrintBarForm progress;
  Check(progress);

  NoChartDialogs chartDialogs;
  TFrmGraphGen wizard(report_->Parser(), chartDialogs, dir_ / "talvern.dat");
  Check(wizard);
  ZERIzaraZizaz chart;
  TfrmGraphView chartWindow(chart, chartDialogs, dir_ / "talvern.dat");
  Check(chartWindow);

  TfrmSendEmail email(settings_, dir_.Path().string(), messages_);
  Check(email);
  TfrmSendWeb web(settings_, messages_);
  Check(web);
  TfrmWebRepLogin login;
  Check(login);
  QtLoginPrompt prompt;
  NoReportHost host(report_->Parser());
  TfrmWebRepRepository repository(settings_, messages_, prompt, host);
  Check(repository);
}

TEST_F(WindowTexts, TheConfigurationTool) {
  WriteText(dir_ / "talvern.dat", "[General]\r\nLanguage=spanish.lng\r\n");
  fs::copy_file(fs::path(TALVERN_SOURCE_DIR) / "lang" / "spanish.lng", dir_ / "spanish.lng");
  ConfigModel model(dir_.Path().string());
  NoConfigDialogs dialogs;
  UserRegistry registry(dir_ / "registry.ini");
  TFormMainCfg form(model, dialogs, {"Office"}, registry);
  Check(form);
}

TEST_F(WindowTexts, BothSpoolerWindows) {
  TMenuPrinWIN dir(dir_.Path().string(), dir_.Path().string(), std::make_unique<NoSpoolerDialogs>());
  Check(dir);
  TMenuPrinFTP net(dir_.Path().string(), dir_.Path().string(), std::make_unique<NoSpoolerDialogs>());
  Check(net);
}

}  // namespace
}  // namespace talvern
