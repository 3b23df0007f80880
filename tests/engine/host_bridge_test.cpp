/*
 * Registers lambdas on the shared bridge and checks that a call runs the one whose class, name and
 * argument types match, and otherwise returns false without running anything.
 */
#include "engine/bridge/host_bridge.h"

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace engine {
namespace {

TEST(HostBridge, CallsByClassNameAndSignature) {
  HostBridge& bridge = HostBridge::getInstance();
  bridge.unregisterAll();
  int shown = 0, flag = -1;
  bridge.registerStaticMethod("app/Host", "showVideoStatic", "()V",
                              [&](const HostArgs&) { ++shown; });
  bridge.registerStaticMethod("app/Host", "setIsShowExitDialog", "(I)V",
                              [&](const HostArgs& a) { flag = a.at(0); });
  EXPECT_TRUE(bridge.callStaticVoidMethod("app/Host", "showVideoStatic"));
  EXPECT_TRUE(bridge.callStaticVoidMethod("app/Host", "setIsShowExitDialog", 1));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(flag, 1);
  // The lambdas hold references to this test's locals and the bridge outlives the test, so they
  // must be removed before it returns.
  bridge.unregisterAll();
}

TEST(HostBridge, AFailedLookupDoesNothingAndIsReportedOnce) {
  HostBridge& bridge = HostBridge::getInstance();
  bridge.unregisterAll();
  int calls = 0;
  bridge.registerStaticMethod("app/Host", "gotoApp1", "()V", [&](const HostArgs&) { ++calls; });
  testing_support::CapturedLog log;
  EXPECT_FALSE(bridge.callStaticVoidMethod("app/Other", "gotoApp1"));    // wrong class
  EXPECT_FALSE(bridge.callStaticVoidMethod("app/Host", "gotoApp1", 3));  // wrong signature
  EXPECT_FALSE(bridge.callStaticVoidMethod("app/Host", "gotoApp1", 3));
  EXPECT_EQ(calls, 0);
  // Three failed calls give two lines: one for the wrong class and one for the signature (I)V,
  // whose repeat adds none.
  EXPECT_EQ(log.count(Msg::BridgeMissing), 2);
  bridge.unregisterAll();
}

}  // namespace
}  // namespace engine
