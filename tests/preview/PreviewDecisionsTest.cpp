// Keys, window placement, hidden buttons and the printer chosen in the print dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/settings/UserRegistry.h"
#include "viewer/preview/ChosenPrinterTarget.h"
#include "viewer/preview/EventPump.h"
#include "viewer/preview/PreviewComponents.h"
#include "viewer/preview/PreviewKeys.h"
#include "viewer/preview/WindowPlacement.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

// Every key listed here has exactly one action, and any key outside the list is Other, which does
// nothing.
TEST(PreviewKeys, EachKeyHasItsAction) {
  const std::pair<PreviewKey, PreviewAction> cases[] = {
      {PreviewKey::Escape, PreviewAction::Close},
      {PreviewKey::PageUp, PreviewAction::PreviousPage},
      {PreviewKey::PageDown, PreviewAction::NextPage},
      {PreviewKey::Up, PreviewAction::ScrollUp},
      {PreviewKey::Down, PreviewAction::ScrollDown},
      {PreviewKey::KeypadPlus, PreviewAction::ZoomIn},
      {PreviewKey::KeypadMinus, PreviewAction::ZoomOut},
      {PreviewKey::F3, PreviewAction::Search},
      {PreviewKey::Home, PreviewAction::FirstPage},
      {PreviewKey::End, PreviewAction::LastPage},
      {PreviewKey::Other, PreviewAction::None},
  };
  for (const auto& [key, action] : cases) {
    // The key is printed as a number because the enum has no printer of its own.
    EXPECT_EQ(ActionOfKey(key), action) << static_cast<int>(key);
  }
}

// A positive wheel delta scrolls up and a negative one down; with control held they zoom in and
// out instead, and a zero delta does nothing either way.
TEST(PreviewKeys, TheWheelScrollsAndWithControlZooms) {
  EXPECT_EQ(ActionOfWheel(120, false), PreviewAction::ScrollUp);
  EXPECT_EQ(ActionOfWheel(-120, false), PreviewAction::ScrollDown);
  EXPECT_EQ(ActionOfWheel(120, true), PreviewAction::ZoomIn);
  EXPECT_EQ(ActionOfWheel(-120, true), PreviewAction::ZoomOut);
  EXPECT_EQ(ActionOfWheel(0, true), PreviewAction::None);
}

// ScrollBy clamps the new position to 0 and the maximum: 50 + kScrollStep giving 60 shows a step
// of 10, and 95 + 10 = 105 is held to 100.
TEST(PreviewKeys, ScrollingStopsAtTheTopAndTheBottom) {
  EXPECT_EQ(ScrollBy(5, -kScrollStep, 100), 0);
  EXPECT_EQ(ScrollBy(95, kScrollStep, 100), 100);
  EXPECT_EQ(ScrollBy(50, kScrollStep, 100), 60);
  EXPECT_EQ(ScrollBy(0, kScrollStep, 0), 0);
  // Positions beyond the range of int must work, so the arithmetic is 64-bit: 9,000,000,000 + 10
  // is held to 9,000,000,005.
  EXPECT_EQ(ScrollBy(9'000'000'000LL, kScrollStep, 9'000'000'005LL), 9'000'000'005LL);
}

class Placement : public ::testing::Test {
 protected:
  // Each test gets an empty directory named after the process id; remove_all first clears anything
  // left by an earlier run.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("talvern-placement-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// When the registry file does not exist yet, the window opens maximised and no position is given.
TEST_F(Placement, WithoutValuesTheWindowOpensMaximised) {
  const UserRegistry registry(dir_ / "registry.ini");
  const WindowPlacement placement = ReadWindowPlacement(registry);
  EXPECT_TRUE(placement.maximised);
  EXPECT_FALSE(placement.top.has_value());
}

TEST_F(Placement, ANormalPlacementGoesThroughTheRegistryFile) {
  UserRegistry registry(dir_ / "registry.ini");
  // The fields are maximised, top, left, width and height, in the order the reads below check
  // them.
  WriteWindowPlacement(registry, {false, 40, 30, 900, 600});
  // Reading through a second UserRegistry on the same file shows the values were written to the
  // file.
  const WindowPlacement read = ReadWindowPlacement(UserRegistry(dir_ / "registry.ini"));
  EXPECT_FALSE(read.maximised);
  EXPECT_EQ(read.top, 40);
  EXPECT_EQ(read.left, 30);
  EXPECT_EQ(read.width, 900);
  EXPECT_EQ(read.height, 600);
  // The values stand under the suite's key, by their own names.
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "PreviewWidth"), "900");
  // The stored names differ in case, "PreviewWidth" and "previewmax", and the flag is kept as the
  // text "0".
  EXPECT_EQ(registry.ReadString(kTalvernRegistryKey, "previewmax"), "0");
}

TEST_F(Placement, AMaximisedWindowIgnoresItsStoredPosition) {
  UserRegistry registry(dir_ / "registry.ini");
  WriteWindowPlacement(registry, {true, 40, 30, 900, 600});
  // When the window was maximised, reading back gives no size even though one was written.
  EXPECT_FALSE(ReadWindowPlacement(registry).width.has_value());
}

TEST_F(Placement, AnUnreadableRegistryGivesTheDefault) {
  // A directory at the file's path makes the registry unreadable and unwritable; reading falls
  // back to maximised and writing must not throw.
  fs::create_directories(dir_ / "registry.ini");  // a directory where the file should be
  UserRegistry registry(dir_ / "registry.ini");
  EXPECT_TRUE(ReadWindowPlacement(registry).maximised);
  WriteWindowPlacement(registry, {false, 1, 2, 3, 4});  // ignored, no exception
}

TEST(PlacementOnScreens, APlacementOnNoScreenOpensMaximised) {
  // One 1920 by 1080 screen; the four trailing numbers give the position and size used when a
  // placement lacks its own, as the sized case relies on.
  const std::vector<ScreenArea> screens = {{0, 0, 1920, 1080}};
  const WindowPlacement inside{false, 100, 100, 800, 600};
  EXPECT_FALSE(PlacementOnScreens(inside, screens, 0, 0, 877, 495).maximised);
  // A second monitor that is gone: the window lay at x = 2500.
  const WindowPlacement gone{false, 100, 2500, 800, 600};
  EXPECT_TRUE(PlacementOnScreens(gone, screens, 0, 0, 877, 495).maximised);
  // Only a sliver left on the screen.
  const WindowPlacement sliver{false, 1060, 100, 800, 600};
  EXPECT_TRUE(PlacementOnScreens(sliver, screens, 0, 0, 877, 495).maximised);
  // Only the size stored: the default position counts.
  const WindowPlacement sized{false, {}, {}, 800, 600};
  EXPECT_FALSE(PlacementOnScreens(sized, screens, 0, 0, 877, 495).maximised);
}

TEST(PreviewComponents, NamesAreUniqueAndParentsExist) {
  // Each table is checked by itself, so a name may appear in two tables but only once within one.
  for (auto table : {PreviewFormComponents(), PrintBarFormComponents(), PrintDialogComponents()}) {
    for (const ComponentName& c : table) {
      int count = 0;
      // The count includes the component itself, so 1 means no other component has its name.
      for (const ComponentName& other : table) count += other.name == c.name ? 1 : 0;
      EXPECT_EQ(count, 1) << c.name;
      if (!c.parent.empty()) {
        // A parent must be a component of the same table.
        EXPECT_NE(FindComponent(table, c.parent), nullptr) << c.name;
      }
    }
  }
  ASSERT_NE(FindComponent(PreviewFormComponents(), "panelZoom"), nullptr);
  EXPECT_EQ(FindComponent(PreviewFormComponents(), "panelZoom")->className, "TxpPanel");
  EXPECT_EQ(FindComponent(PreviewFormComponents(), "txtNumPage")->className, "TEdit");
}

TEST(PreviewComponents, NoButtonCodesHideTheirButtons) {
  // Eleven codes hide twelve buttons because code "4" hides both web buttons.
  const std::set<std::string> all = ButtonsOfNoButtonCodes("123456789AB");
  EXPECT_EQ(all.size(), 12u);  // "4" hides both web buttons
  EXPECT_TRUE(all.contains("btnLoadWeb"));
  // The unknown code "x" is ignored and "B" alone hides btnPrint.
  EXPECT_EQ(ButtonsOfNoButtonCodes("xB"), (std::set<std::string>{"btnPrint"}));
  EXPECT_TRUE(ButtonsOfNoButtonCodes("b").empty());  // codes are the capitals as given
  // Every button a code hides must exist on the preview form.
  for (const std::string& button : all) {
    EXPECT_NE(FindComponent(PreviewFormComponents(), button), nullptr) << button;
  }
}

TEST(PreviewComponents, GroupsWhoseButtonsAreAllHiddenHide) {
  // Nothing hidden by the caller: only the e-mail and web buttons (not allowed) go, which
  // hides the Internet group, and the Save group and Dbg button start hidden.
  PreviewVisibility v = PreviewHiddenParts({}, false, false);
  EXPECT_TRUE(v.hidden.contains("panelInternet"));
  EXPECT_TRUE(v.hidden.contains("panelSave"));
  EXPECT_TRUE(v.hidden.contains("btnDebug"));
  EXPECT_FALSE(v.hidden.contains("panelSearch"));
  EXPECT_FALSE(v.secondTabRemoved);
  // E-mail allowed: the group stays.
  EXPECT_FALSE(PreviewHiddenParts({}, true, false).hidden.contains("panelInternet"));
  // Search and chart hidden: their group goes; with every export too, the whole tab.
  std::set<std::string> hide = ButtonsOfNoButtonCodes("12");
  v = PreviewHiddenParts(hide, false, false);
  EXPECT_TRUE(v.hidden.contains("panelSearch"));
  EXPECT_FALSE(v.hidden.contains("panelExport"));
  // These codes together with btnExportSYLK hide every export button, so the export group goes and
  // the second tab is removed.
  hide = ButtonsOfNoButtonCodes("12356789A");
  hide.emplace("btnExportSYLK");
  v = PreviewHiddenParts(hide, false, false);
  EXPECT_TRUE(v.hidden.contains("panelExport"));
  EXPECT_TRUE(v.secondTabRemoved);
  // With e-mail and web allowed nothing of the Internet group goes.
  EXPECT_FALSE(PreviewHiddenParts({}, true, true).hidden.contains("panelInternet"));
  EXPECT_FALSE(PreviewHiddenParts({}, true, true).secondTabRemoved);
}

// A printer document that records what it was opened with.
struct FakeTarget : PrintTarget {
  void BeginDocument(const std::string& t) override { title = t; }
  // Throws because these tests open a document but never draw on it.
  Canvas& PageCanvas() override { throw std::logic_error("no canvas"); }
  void NewPage() override {}
  void EndDocument() override {}
  std::string title;
};

TEST(ChosenPrinterTarget, ThePrinterAndCopiesOfTheDialogReachTheJob) {
  PrintDocumentInfo info;
  info.printerName = "FIRST";
  info.copies = 1;
  PrintDocumentInfo opened;
  std::optional<PrinterChoice> choice;
  // The choice function captures the optional by reference, so the value set after construction is
  // what BeginDocument sees.
  ChosenPrinterTarget target(
      info, [&choice] { return choice; },
      [&opened](const PrintDocumentInfo& i) {
        opened = i;
        return std::make_unique<FakeTarget>();
      });
  // The dialog's printer and copies replace FIRST and 1 from the info given to the constructor.
  choice = PrinterChoice{"SECOND", 2};  // the dialog runs after the printer was asked for
  target.BeginDocument("t");
  EXPECT_EQ(opened.printerName, "SECOND");
  EXPECT_EQ(opened.copies, 2);
}

TEST(ChosenPrinterTarget, NoPrinterIsAnError) {
  // Empty info, an empty choice function and a factory that returns no target: BeginDocument must
  // throw PrintTargetError.
  ChosenPrinterTarget target({}, {}, [](const PrintDocumentInfo&) { return nullptr; });
  EXPECT_THROW(target.BeginDocument("t"), PrintTargetError);
}

TEST(PumpThrottle, PumpsAtMostOncePerInterval) {
  PumpThrottle pump;
  // A fixed time point 100 seconds after the clock's epoch, so the test needs no real clock.
  const auto t0 = PumpThrottle::Clock::time_point{} + std::chrono::seconds(100);
  EXPECT_TRUE(pump.Due(t0));
  EXPECT_FALSE(pump.Due(t0 + std::chrono::milliseconds(29)));
  // The interval is 30 ms: 29 ms after the first pump is too early, 30 ms is due, and 31 ms is
  // only 1 ms after that pump.
  EXPECT_TRUE(pump.Due(t0 + std::chrono::milliseconds(30)));
  EXPECT_FALSE(pump.Due(t0 + std::chrono::milliseconds(31)));
}

}  // namespace
}  // namespace talvern
