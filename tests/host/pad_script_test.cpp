// The try-out controller's script: a fault is named by file and line before anything runs, and a
// loop is written out with its leave-if jumping past the loop's end.
#include "host/pad_script.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(PadScriptTest, AFaultyLineIsNamedWithItsFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"wait 1\njump a\n", "t.pad:2: unknown command 'jump'"},
      {"press start\npress z\n", "t.pad:2: 'press' is missing a value or has one out of range"},
      {"stick 0 2\n", "t.pad:1: 'stick' is missing a value or has one out of range"},
      {"until btn_start\n", "t.pad:1: 'until' is missing a value or has one out of range"},
      {"wait 1 2\n", "t.pad:1: '2' after 'wait'"},
      {"leave-if btn_end_back\n", "t.pad:1: 'leave-if' outside a repeat"},
      {"# loop\nrepeat 2\nwait 1\n", "t.pad:2: 'repeat' without an 'end'"},
      {"end\n", "t.pad:1: 'end' without a repeat"},
      {"repeat 0\nend\n", "t.pad:1: 'repeat' needs a count of at least 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PadScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, "t.pad", error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(PadScriptTest, ALoopIsWrittenOutAndItsLeaveIfGoesOnAfterIt) {
  PadScript script;
  std::string error;
  ASSERT_TRUE(script.parse("repeat 2   # twice\n"
                           "  leave-if panel\n"
                           "  repeat 2\n"
                           "    leave-if inner\n"
                           "    press a 0.5\n"
                           "  end\n"
                           "end\n"
                           "shot x.png panel\n",
                           "t.pad", error))
      << error;
  using Kind = PadScript::Command::Kind;
  const auto& c = script.commands();
  // leave-if, (leave-if, press) x 2, twice over, then the shot.
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].kind, Kind::LeaveIf);
  EXPECT_EQ(c[0].target, 10u);  // the shot
  EXPECT_EQ(c[1].target, 5u);   // past the first copy's inner loop
  EXPECT_EQ(c[3].target, 5u);
  EXPECT_EQ(c[6].target, 10u);
  EXPECT_EQ(c[8].target, 10u);
  EXPECT_EQ(c[5].target, 10u);
  EXPECT_EQ(c[4].kind, Kind::Press);
  EXPECT_FLOAT_EQ(c[4].a, 0.5f);
  EXPECT_EQ(c[10].kind, Kind::Shot);
  EXPECT_EQ(c[10].shownName, "panel");
}

}  // namespace
}  // namespace host
