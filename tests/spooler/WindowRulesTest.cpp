// The spooler window's button and closing rules, without a toolkit.
#include <gtest/gtest.h>

#include "spooler/WindowRules.h"

namespace talvern {
namespace {

using Box = SpoolerWindowRules::CloseBoxAction;
using Decision = SpoolerWindowRules::CloseDecision;

TEST(SpoolerWindowRules, ButtonsFollowRunningAndSettings) {
  const SpoolerWindowRules both(true, true);
  EXPECT_TRUE(both.ConnectEnabled(false));
  EXPECT_FALSE(both.ConnectEnabled(true));
  EXPECT_TRUE(both.DisconnectEnabled(true));
  EXPECT_FALSE(both.DisconnectEnabled(false));
  EXPECT_TRUE(both.QuitEnabled());
  const SpoolerWindowRules neither(false, false);
  EXPECT_FALSE(neither.DisconnectEnabled(true));
  EXPECT_FALSE(neither.QuitEnabled());
}

TEST(SpoolerWindowRules, WithAllowQuitTheCloseBoxAsksAndActivationForgets) {
  SpoolerWindowRules rules(true, true);
  EXPECT_EQ(rules.OnCloseQuery(), Decision::Allow);  // a session end closes at once
  EXPECT_EQ(rules.OnCloseBox(), Box::Close);
  EXPECT_EQ(rules.OnCloseQuery(), Decision::Ask);
  rules.ClearQuitRequest();
  EXPECT_EQ(rules.OnCloseQuery(), Decision::Allow);
  rules.OnQuit();
  EXPECT_EQ(rules.OnCloseQuery(), Decision::Ask);
}

TEST(SpoolerWindowRules, WithoutAllowQuitTheCloseBoxOnlyHides) {
  SpoolerWindowRules rules(false, true);
  EXPECT_EQ(rules.OnCloseBox(), Box::Hide);
  EXPECT_FALSE(rules.QuitRequested());
  rules.OnQuit();  // the button is disabled; even so it asks nothing
  EXPECT_EQ(rules.OnCloseQuery(), Decision::Allow);
}

}  // namespace
}  // namespace talvern
