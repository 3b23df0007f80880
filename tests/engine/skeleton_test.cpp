// Skeletons: loading (every shipped skeleton, a table of broken files), posing (exact poses of a
// tiny fixture skeleton), playing (loops, completions, events, queues, tracks, listeners that
// replace the animation or remove the node) and drawing (pixels through the headless view, and
// the shipped "player" against frames of the reference poser tools/skel_preview.py).
//
// Fixtures: tests/data/skeleton/make_fixtures.py describes tiny.json and writes everything there.
#include "engine/skeleton/skeleton_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/headless_view.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_data.h"
#include "tests/support/test_env.h"

namespace {

using namespace engine;
using testing_support::CapturedLog;

// The step that play() and Recorder::run() take by default, and by which the undrawn-skeleton test
// moves its clocks by hand.
constexpr float kFrame = 1.0f / 60;

// Shared set-up for the tests below. The director, the file utilities and the texture cache are
// process-wide singletons, so what a test changes in them has to be undone here, or the next test
// would start from it.
class SkeletonTest : public ::testing::Test {
 protected:
  // shipped() and tiny() overwrite the resource root and search paths, so both are kept here for
  // TearDown() to put back.
  void SetUp() override {
    FileUtils& fu = FileUtils::getInstance();
    savedRoot_ = fu.getResourceRoot();
    savedPaths_ = fu.getSearchPaths();
  }
  // The order matters: the director was given a raw pointer to view_, so it goes before the view
  // does. Then the pool drops what is still waiting in it, and the texture cache is emptied so
  // that no test finds images loaded by an earlier one.
  void TearDown() override {
    Director::destroyInstance();
    view_.reset();
    AutoreleasePool::instance().drain();
    TextureCache::getInstance().removeAll();
    FileUtils& fu = FileUtils::getInstance();
    fu.setResourceRoot(savedRoot_);
    fu.setSearchPaths(savedPaths_);
  }

  // The shipped skeletons, found the way the game finds them.
  static RefPtr<SkeletonData> shipped(const std::string& name) {
    FileUtils& fu = FileUtils::getInstance();
    fu.setResourceRoot(testing_support::resourceRoot());
    fu.setSearchPaths({"spine"});
    return SkeletonData::load(name + ".json", name + ".atlas");
  }

  // Loads the small fixture straight from the test data directory, with no search paths set. The
  // scale goes to the loader, not to a node, so it changes the skeleton's own lengths. The call
  // leaves the root pointing at the fixtures, just as shipped() leaves it at the game's resources.
  static RefPtr<SkeletonData> tiny(float scale = 1) {
    FileUtils& fu = FileUtils::getInstance();
    fu.setResourceRoot(testing_support::testData("skeleton"));
    fu.setSearchPaths({});
    return SkeletonData::load("tiny.json", "tiny.atlas", scale);
  }

  // The node belongs to no scene, so its time moves only when the test calls advance() on it,
  // directly or through play() or Recorder::run().
  static RefPtr<SkeletonAnimation> animationOf(const RefPtr<SkeletonData>& data) {
    return SkeletonAnimation::createWithData(data.get());
  }

  // A running scene on a headless view with one design unit per pixel.
  Scene* stage(int width, int height) {
    // The old director goes first, because assigning view_ on the next line destroys the view that
    // the director may still point to.
    Director::destroyInstance();
    view_ = HeadlessView::create(Size(float(width), float(height)));
    Director* d = Director::getInstance();
    d->setView(view_.get());
    d->setDesignResolutionSize(float(width), float(height), ResolutionPolicy::FixedHeight);
    Scene* scene = create<Scene>();
    d->runWithScene(scene);
    return scene;
  }

  // The pixel at design point (x, y) (y up) of the last capture.
  Color4B at(const std::vector<uint8_t>& px, float x, float y) const {
    const int w = int(view_->getFrameSize().width), h = int(view_->getFrameSize().height);
    // Flips y, since rows are stored from the top. On a 200 x 120 stage the point (90, 70) is
    // column 90, row 120 - 1 - 70 = 49, so its bytes begin at (49 * 200 + 90) * 4 = 39560. The
    // point must lie inside the frame: x from 0 to below w, y from 0 to below h.
    const int col = int(x), row = h - 1 - int(y);
    const uint8_t* p = &px[(std::size_t(row) * w + col) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // Null until stage() runs, so at() and each capture need a stage() call before them.
  std::unique_ptr<HeadlessView> view_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
};

// The tolerance of 0.001 units leaves room for float rounding in summed frame times and in the
// sine and cosine of a rotation, while a wrong key or bone offset in the fixture is off by whole
// units.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// Advances in frames of 1/60 s until `seconds` have passed.
void play(SkeletonAnimation* anim, float seconds) {
  // Rounds to the nearest whole frame, because a plain cast could lose one when the division lands
  // just under an integer. For 0.25 s it runs 15 frames; for zero or less it runs none.
  for (int frames = int(std::lround(seconds / kFrame)); frames > 0; --frames) anim->advance(kFrame);
}

// ---- Loading --------------------------------------------------------------------------------

TEST_F(SkeletonTest, HelloPlayerRuns) {
  RefPtr<SkeletonData> data = shipped("player");
  ASSERT_TRUE(data);
  RefPtr<SkeletonAnimation> player = animationOf(data);
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->setAnimation(0, "run", true));
  EXPECT_EQ(player->getCurrentAnimationName(0), "run");
  // Read after setAnimation(), so the comparison below measures 0.1 s of "run" and not the jump
  // from the setup pose to its first key.
  const Vec2 foot = player->getBonePosition("leg_f");
  const Vec2 hand = player->getBonePosition("arm_f");
  player->advance(0.1f);
  EXPECT_NE(player->getBonePosition("leg_f"), foot);
  EXPECT_NE(player->getBonePosition("arm_f"), hand);
  EXPECT_NEAR(player->getTrackTime(0), 0.1f, 1e-6);
}

// tests/data/expected/skeletons.txt: "NAME anim,anim,... | skin,skin,... | event,..." per line.
TEST_F(SkeletonTest, EveryShippedSkeletonHasItsAnimationsSkinsAndEvents) {
  std::ifstream in(testing_support::testData("expected/skeletons.txt"));
  ASSERT_TRUE(in);
  // Empty items are dropped, so a blank list gives an empty vector and not one holding an empty
  // name.
  auto split = [](const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string item; std::getline(ss, item, ',');)
      if (!item.empty()) out.push_back(item);
    return out;
  };
  // A string of nothing but spaces comes out empty: the first erase then removes everything, and
  // for the second one npos + 1 wraps to 0, which is a valid position in an empty string.
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  int skeletons = 0;
  // Declared outside the loop, so it gathers the messages of all the loads for the check at the
  // end.
  CapturedLog log;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // In "tiny spin,move | default | hit" the space is at 4 and the bars at 15 and 25, which cuts
    // the line into its three lists. A line with one bar or none gives bar1 == bar2 and fails the
    // assertion below.
    const std::size_t space = line.find(' '), bar1 = line.find('|'), bar2 = line.rfind('|');
    ASSERT_TRUE(space != std::string::npos && bar1 != bar2) << line;
    const std::string name = line.substr(0, space);
    SCOPED_TRACE(name);
    RefPtr<SkeletonData> data = shipped(name);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getName(), name);
    // Animations and skins are compared as whole vectors, so the expected file has to list them in
    // the order the loader returns them. Events are only looked up by name, so an extra event in
    // the skeleton goes unnoticed.
    EXPECT_EQ(data->getAnimationNames(), split(trim(line.substr(space, bar1 - space))));
    EXPECT_EQ(data->getSkinNames(), split(trim(line.substr(bar1 + 1, bar2 - bar1 - 1))));
    for (const std::string& event : split(trim(line.substr(bar2 + 1))))
      EXPECT_TRUE(data->hasEvent(event)) << event;
    for (const std::string& anim : data->getAnimationNames())
      EXPECT_GT(data->getAnimationDuration(anim), 0) << anim;
    ++skeletons;
  }
  // Guards against a shortened list, which would otherwise pass with fewer skeletons checked. The
  // number has to change together with skeletons.txt.
  EXPECT_EQ(skeletons, 24);
  // Loading must also be silent. The text after << is evaluated only when the expectation fails,
  // so front() is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(SkeletonTest, BrokenFilesGiveNullAndAMessageNamingTheFileAndTheFault) {
  // One pair of files to load. At most one of the two is at fault, so the message can be tied to a
  // single file.
  struct Case {
    const char* json;
    const char* atlas;
    Msg id;
    const char* fragment;  // in the message, besides the file's name
  };
  const Case cases[] = {
      {"broken/empty.json", "tiny.atlas", Msg::ParseError, "empty"},
      {"broken/truncated.json", "tiny.atlas", Msg::ParseError, "line "},
      {"broken/number_too_big.json", "tiny.atlas", Msg::ParseError, "too big"},
      {"broken/deep_nesting.json", "tiny.atlas", Msg::ParseError, "nesting deeper"},
      {"broken/top_level_array.json", "tiny.atlas", Msg::FormatError, "not an object"},
      {"broken/bones_not_array.json", "tiny.atlas", Msg::FormatError, "'bones' is an object"},
      {"broken/bone_x_string.json", "tiny.atlas", Msg::FormatError, "bone 'arm': 'x' is a string"},
      {"broken/huge_number.json", "tiny.atlas", Msg::FormatError, "'x' is out of range"},
      {"broken/unknown_parent.json", "tiny.atlas", Msg::FormatError, "parent 'ghost' is unknown"},
      {"broken/parent_later.json", "tiny.atlas", Msg::FormatError, "parent 'hand' comes after"},
      {"broken/slot_unknown_bone.json", "tiny.atlas", Msg::FormatError, "bone 'ghost' is unknown"},
      {"broken/skin_unknown_slot.json", "tiny.atlas", Msg::FormatError, "slot 'ghost' is unknown"},
      {"broken/unknown_region.json", "tiny.atlas", Msg::FormatError, "unknown region 'ghost'"},
      {"broken/keys_out_of_order.json", "tiny.atlas", Msg::FormatError, "time order"},
      {"broken/negative_time.json", "tiny.atlas", Msg::FormatError, "negative time"},
      {"broken/key_not_object.json", "tiny.atlas", Msg::FormatError,
       "bone 'arm', rotate[1] is a number, not an object"},
      {"broken/key_without_time.json", "tiny.atlas", Msg::FormatError,
       "bone 'arm', translate[1]: 'time' is missing"},
      {"broken/key_angle_string.json", "tiny.atlas", Msg::FormatError,
       "rotate[1]: 'angle' is a string, not a number"},
      {"broken/timeline_not_array.json", "tiny.atlas", Msg::FormatError, "rotate is an object"},
      {"broken/bad_color.json", "tiny.atlas", Msg::FormatError, "not RRGGBBAA"},
      {"broken/bad_blend.json", "tiny.atlas", Msg::FormatError, "blend 'screen'"},
      {"broken/undeclared_event.json", "tiny.atlas", Msg::FormatError,
       "event 'boom' is not declared"},
      {"broken/partial_draw_order.json", "tiny.atlas", Msg::FormatError, "lists 1 of the 2 slots"},
      {"tiny.json", "broken/missing_page.atlas", Msg::FormatError, "'nowhere.png' not found"},
      {"tiny.json", "broken/region_outside.atlas", Msg::FormatError, "region 'red'"},
      {"tiny.json", "broken/no_regions.atlas", Msg::FormatError, "no 'regions'"},
      {"tiny.json", "broken/truncated.atlas", Msg::ParseError, "line 1"},
      {"nowhere.json", "tiny.atlas", Msg::FileNotFound, "nowhere.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.json) + " + " + c.atlas);
    FileUtils::getInstance().setResourceRoot(testing_support::testData("skeleton"));
    FileUtils::getInstance().setSearchPaths({});
    CapturedLog log;
    EXPECT_EQ(SkeletonData::load(c.json, c.atlas), nullptr);
    // Exactly one message of the expected kind: none would hide the fault, and several would mean
    // that one fault is reported repeatedly. The conditional keeps back() away from an empty log
    // when the assertion fails.
    ASSERT_EQ(log.count(c.id), 1) << (log.lines().empty() ? "" : log.lines().back().text);
    const std::string& text = log.lines().back().text;
    // rfind with position 0 can match only at the start, so this asks whether the atlas path
    // begins with "broken/". If so, the message must name the atlas; otherwise the json, which
    // also covers the "nowhere.json" row with its intact atlas.
    const bool atlasFault = std::string(c.atlas).rfind("broken/", 0) == 0;
    EXPECT_NE(text.find(atlasFault ? c.atlas : c.json), std::string::npos) << text;
    EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
  }
  // A page image missing next to its atlas is looked for on the search paths.
  FileUtils::getInstance().setSearchPaths({"."});
  EXPECT_TRUE(SkeletonData::load("tiny.json", "broken/page_elsewhere.atlas"));
}

// ---- Posing ---------------------------------------------------------------------------------

// world = parent * translate(x, y) * rotate(degrees ccw) * scale; keys offset the setup pose.
TEST_F(SkeletonTest, PosesFollowTheBoneMathAndTheKeys) {
  RefPtr<SkeletonData> data = tiny();
  ASSERT_TRUE(data);
  RefPtr<SkeletonAnimation> anim = animationOf(data);
  expectNear(anim->getBonePosition("hand"), {30, 0}, "setup");

  anim->setAnimation(0, "spin", false);
  anim->advance(0.5f);
  // At 0.5 s the arm, whose origin is at (10, 0), has turned 45 degrees and the hand lies 20 units
  // along it. Each component is 20 * 0.7071 = 14.14, which puts the hand at (24.14, 14.14).
  const float r = 20 * std::sqrt(0.5f);
  expectNear(anim->getBonePosition("hand"), {10 + r, r}, "spin 0.5: arm at 45 degrees");
  // Brings the time to 1.1 s, past the end at 1.0. A once-only animation stays at its last key, 90
  // degrees, so the hand is straight above the arm's origin.
  anim->advance(0.6f);
  expectNear(anim->getBonePosition("hand"), {10, 20}, "spin held at its end");

  anim->setAnimation(0, "move", false);  // starts from the setup pose: the arm turns back
  // The key offset is 5 here and is added to the setup position: 30 + 5 = 35. At 0.75 s the offset
  // stands at 10, and at the end it is 20.
  anim->advance(0.25f);
  expectNear(anim->getBonePosition("hand"), {35, 0}, "move 0.25: linear");
  anim->advance(0.5f);
  expectNear(anim->getBonePosition("hand"), {40, 0}, "move 0.75: stepped key holds");
  anim->setFlippedX(true);
  expectNear(anim->getBonePosition("hand"), {-40, 0}, "mirrored");
  // The hand lies on y = 0, so mirroring in y must leave it where it is. Clearing the x flip as
  // well shows that the two flips are independent.
  anim->setFlippedY(true);
  anim->setFlippedX(false);
  anim->advance(1.0f);
  expectNear(anim->getBonePosition("hand"), {50, 0}, "move held at its end, mirrored in y");

  anim->setToSetupPose();
  // With the tracks gone, nothing puts keys on top of the setup pose again when the bone position
  // is next asked for.
  anim->clearTracks();
  expectNear(anim->getBonePosition("hand"), {30, 0}, "setup pose again");

  RefPtr<SkeletonData> doubled = tiny(2);
  ASSERT_TRUE(doubled);
  RefPtr<SkeletonAnimation> big = animationOf(doubled);
  big->setAnimation(0, "move", false);
  big->advance(0.25f);
  // The setup distance and the key offset are both doubled: (30 + 5) * 2 = 70. If only the bones
  // were scaled, this would be 65.
  expectNear(big->getBonePosition("hand"), {70, 0}, "scale 2 doubles lengths and keys");
}

TEST_F(SkeletonTest, HigherTracksApplyOverLowerOnes) {
  RefPtr<SkeletonData> data = tiny();
  RefPtr<SkeletonAnimation> anim = animationOf(data);
  anim->setAnimation(0, "move", true);
  anim->setAnimation(1, "lift", false);
  // At 0.25 s "move" gives x = 30 + 5 and "lift", which is 0.25 s long and so just at its end,
  // gives y = 30. The sum shows that neither track wipes out the other.
  anim->advance(0.25f);
  expectNear(anim->getBonePosition("hand"), {35, 30}, "track 0 moves the arm, track 1 lifts");
  EXPECT_EQ(anim->getCurrentAnimationName(1), "lift");
  anim->clearTrack(1);
  EXPECT_EQ(anim->getCurrentAnimationName(1), "");
  anim->setAnimation(0, "spin", true);  // track 0 changes: back to the setup pose first
  // Neither the 5 units from "move" nor the 30 from the cleared "lift" may linger once the base
  // animation has been replaced.
  expectNear(anim->getBonePosition("hand"), {30, 0}, "new base animation at time 0");
}

TEST_F(SkeletonTest, SkinsAttachmentsAndUnknownNames) {
  RefPtr<SkeletonData> data = tiny();
  RefPtr<SkeletonAnimation> anim = animationOf(data);
  EXPECT_EQ(anim->getSlotRegion("body"), "quad");
  EXPECT_EQ(anim->getSlotRegion("hand"), "red");

  CapturedLog log;
  ASSERT_TRUE(anim->setSkin("alt"));
  EXPECT_EQ(anim->getSkin(), "alt");
  EXPECT_EQ(anim->getSlotRegion("body"), "green");
  EXPECT_EQ(anim->getSlotRegion("hand"), "red") << "not in 'alt': from 'default'";
  // Asked twice on purpose: together with the two tries of "dance", four failed calls must leave
  // two messages. A failed call also leaves the current skin or animation as it was.
  EXPECT_FALSE(anim->setSkin("plaid"));
  EXPECT_FALSE(anim->setSkin("plaid"));
  EXPECT_EQ(anim->getSkin(), "alt");
  anim->setAnimation(0, "spin", true);
  EXPECT_FALSE(anim->setAnimation(0, "dance", true));
  EXPECT_FALSE(anim->addAnimation(0, "dance", true));
  EXPECT_EQ(anim->getCurrentAnimationName(), "spin");
  EXPECT_EQ(log.count(Msg::SkeletonUnknown), 2) << "each unknown name once";
  EXPECT_TRUE(log.contains("'plaid'"));
  EXPECT_TRUE(log.contains("'dance'"));

  anim->setAnimation(0, "swap", false);
  anim->advance(0.6f);
  EXPECT_EQ(anim->getSlotRegion("hand"), "") << "a null key clears the slot";
}

// ---- Playing --------------------------------------------------------------------------------

struct Recorder {
  std::vector<std::string> log;  // "hit@0.50", "complete spin@1.00"
  // Summed up by run() before each advance(), so a callback is stamped with the time at the end of
  // the step that caused it.
  float clock = 0;
  void attach(SkeletonAnimation* anim) {
    // Both listeners capture this, so the recorder has to stay at its address for as long as the
    // animation can call them.
    anim->setEventListener([this](int track, const std::string& e) { note(track, e); });
    anim->setCompleteListener(
        [this](int track, const std::string& a) { note(track, "complete " + a); });
  }
  void note(int track, const std::string& what) {
    char buf[96];
    // Any track other than 0 gets the prefix "1:", whatever its number. Times are rounded to two
    // decimals, so the first two frames print as 0.02 and 0.03.
    std::snprintf(buf, sizeof buf, "%s%s@%.2f", track ? "1:" : "", what.c_str(), clock);
    log.push_back(buf);
  }
  void run(SkeletonAnimation* anim, float seconds, float step = kFrame) {
    for (int n = int(std::lround(seconds / step)); n > 0; --n) {
      clock += step;
      anim->advance(step);
    }
  }
};

TEST_F(SkeletonTest, LoopsCompleteAtEveryLoopEndAfterTheirLastEvents) {
  RefPtr<SkeletonData> data = tiny();
  RefPtr<SkeletonAnimation> anim = animationOf(data);
  Recorder rec;
  rec.attach(anim.get());
  anim->setAnimation(0, "spin", true);
  // 195 frames: three whole loops of 1 s and a quarter of the fourth, which stops short of the
  // next "hit" at 3.50.
  rec.run(anim.get(), 3.25f);
  const std::vector<std::string> looping = {"hit@0.50", "end@1.00", "complete spin@1.00",
                                            "hit@1.50", "end@2.00", "complete spin@2.00",
                                            "hit@2.50", "end@3.00", "complete spin@3.00"};
  EXPECT_EQ(rec.log, looping);

  // Once: one completion, then it holds its last pose and says nothing more.
  rec = Recorder();
  // Assigning a new Recorder clears the log and the clock in place, so the address that the
  // listeners hold stays valid. The setAnimation() that follows restarts the track, so the
  // leftover quarter loop does not carry over.
  rec.attach(anim.get());
  anim->setAnimation(0, "spin", false);
  rec.run(anim.get(), 2.5f);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"hit@0.50", "end@1.00", "complete spin@1.00"}));
  // The track time stops at the animation's length instead of running on to 2.5.
  EXPECT_FLOAT_EQ(anim->getTrackTime(0), 1.0f);
  EXPECT_EQ(anim->getCurrentAnimationName(0), "spin");

  // Without events, a loop still completes at each of its ends (frame steps: on the frame that
  // reaches the end), and its time starts again there.
  rec = Recorder();
  rec.attach(anim.get());
  anim->setAnimation(0, "lift", true);
  // 66 frames, and a loop of 0.25 s takes 15 of them. The ends fall on frames 15, 30, 45 and 60,
  // and the 6 frames left over make the 0.1 s checked below.
  rec.run(anim.get(), 1.1f);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"complete lift@0.25", "complete lift@0.50",
                                               "complete lift@0.75", "complete lift@1.00"}));
  EXPECT_NEAR(anim->getTrackTime(0), 0.1f, 1e-3);

  // One long step crosses several loops: every event and completion of each, in order.
  rec = Recorder();
  rec.attach(anim.get());
  anim->setAnimation(0, "spin", true);
  // A single step, so everything is stamped 2.50. It covers two full loops and half of a third,
  // whose "hit" at 0.5 lies exactly on the new time and still counts as reached.
  rec.run(anim.get(), 2.5f, 2.5f);
  EXPECT_EQ(rec.log,
            (std::vector<std::string>{"hit@2.50", "end@2.50", "complete spin@2.50", "hit@2.50",
                                      "end@2.50", "complete spin@2.50", "hit@2.50"}));
  EXPECT_NEAR(anim->getTrackTime(0), 0.5f, 1e-5);

  // A zero-length loop completes once per step; its event at 0 comes first.
  rec = Recorder();
  rec.attach(anim.get());
  // "blink" goes on track 1 while "spin" keeps looping on track 0. Hence the "1:" in the expected
  // entries, and counts in place of a comparison with the whole log.
  anim->setAnimation(1, "blink", true);
  rec.run(anim.get(), 2 * kFrame);
  EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "1:complete blink@0.02"), 1);
  EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "1:complete blink@0.03"), 1);
  EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "1:hit@0.03"), 1);
}

// Nobody draws most skeletons of a headless run: their pose is only computed when drawn or
// asked for, while time, events and completions advance exactly as for a drawn one.
TEST_F(SkeletonTest, AnUndrawnSkeletonPlaysExactlyLikeADrawnOne) {
  Scene* scene = stage(200, 120);
  RefPtr<SkeletonData> data = tiny();
  auto* drawn = SkeletonAnimation::createWithData(data.get());
  drawn->setPosition(100, 60);
  scene->addChild(drawn);
  RefPtr<SkeletonAnimation> hidden = animationOf(data);
  Recorder seen, unseen;
  for (auto [anim, rec] : {std::pair{drawn, &seen}, std::pair{hidden.get(), &unseen}}) {
    // Sets both listeners; the setCompleteListener() call further down then replaces the
    // completion one, while the event listener stays. The replacement copies the pointers, since
    // the loop variables end with each round.
    rec->attach(anim);
    anim->setAnimation(0, "spin", false);
    anim->setAnimation(1, "blink", true);
    // As the game's listeners do: a finished once-only animation starts another.
    anim->setCompleteListener([anim = anim, rec = rec](int track, const std::string& name) {
      rec->note(track, "complete " + name);
      // The first completion, about 1 s in, starts a looping "spin". Once the clock has passed 2
      // s, a completion starts it as once-only again, so both ways of restarting are covered.
      // Track 1 is only recorded.
      if (track == 0) anim->setAnimation(0, "spin", name == "spin" && rec->clock < 2);
    });
  }
  for (int frame = 0; frame < 200; ++frame) {
    // The clocks move before the nodes advance, as in Recorder::run(), so both logs use the same
    // time stamps.
    for (Recorder* rec : {&seen, &unseen}) rec->clock += kFrame;
    drawn->advance(kFrame);
    hidden->advance(kFrame);
    // Drawing on every seventh frame mixes steps whose pose gets computed with steps where it does
    // not, which would expose any playback state that depends on the pose.
    if (frame % 7 == 0) view_->capture();
  }
  // Two empty logs would compare equal, so the comparison below needs this to mean anything.
  EXPECT_FALSE(seen.log.empty());
  EXPECT_EQ(seen.log, unseen.log);
  EXPECT_FLOAT_EQ(drawn->getTrackTime(0), hidden->getTrackTime(0));
  expectNear(hidden->getBonePosition("hand"), drawn->getBonePosition("hand"), "pose on demand");
}

TEST_F(SkeletonTest, AddAnimationQueuesAfterTheCurrentOneEnds) {
  struct Check {
    // Counted from the moment start() returns. The looping case has already played 1.5 s by then,
    // so its check at 0.25 finds "spin" 1.75 s in, at 0.75 of its second loop.
    float at;  // seconds since the start
    const char* name;
    float trackTime;
  };
  struct Case {
    const char* what;
    std::function<void(SkeletonAnimation*)> start;
    std::vector<Check> checks;
  };
  const std::vector<Case> cases = {
      {"after a once-only animation",
       [](SkeletonAnimation* a) {
         a->setAnimation(0, "move", false);
         a->addAnimation(0, "spin", true);
       },
       {{0.95f, "move", 0.95f}, {1.25f, "spin", 0.25f}}},
      {"with a delay after the end",
       [](SkeletonAnimation* a) {
         // "move" ends at 1.0 and the delay runs to 1.5. In between, at 1.25, the track still
         // reports "move" held at 1.0; at 1.75 "spin" has played 0.25 s.
         a->setAnimation(0, "move", false);
         a->addAnimation(0, "spin", true, 0.5f);
       },
       {{1.25f, "move", 1.0f}, {1.75f, "spin", 0.25f}}},
      {"after the current loop of a looping one",
       [](SkeletonAnimation* a) {
         a->setAnimation(0, "spin", true);
         // Stops in the middle of the second loop. The queued "move" waits for that loop to end
         // 0.5 s later, so at 0.75 it is 0.25 s in.
         a->advance(1.5f);
         a->addAnimation(0, "move", false);
       },
       {{0.25f, "spin", 0.75f}, {0.75f, "move", 0.25f}}},
      {"on an empty track, after the delay",
       [](SkeletonAnimation* a) { a->addAnimation(1, "spin", false, 0.5f); },
       {{0.25f, "", 0}, {0.75f, "spin", 0.25f}}},
      {"one after another",
       [](SkeletonAnimation* a) {
         // "move" fills 0 to 1, "spin" 1 to 2, and the delay holds "spin" at its end until 2.25.
         // So 2.2 still shows "spin" at 1.0, and 2.5 shows "swap" at 0.25.
         a->setAnimation(0, "move", false);
         a->addAnimation(0, "spin", false);
         a->addAnimation(0, "swap", false, 0.25f);
       },
       {{1.5f, "spin", 0.5f}, {2.2f, "spin", 1.0f}, {2.5f, "swap", 0.25f}}},
  };
  RefPtr<SkeletonData> data = tiny();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<SkeletonAnimation> anim = animationOf(data);
    c.start(anim.get());
    // The track is chosen by the case's label: one containing "empty" is checked on track 1.
    // Rewording a label can therefore change which track is read.
    const int track = std::string(c.what).find("empty") != std::string::npos ? 1 : 0;
    float now = 0;
    for (const Check& check : c.checks) {
      // Plays only the gap since the previous check, so the checks of a case must be in rising
      // order of time.
      play(anim.get(), check.at - now);
      now = check.at;
      EXPECT_EQ(anim->getCurrentAnimationName(track), check.name) << "at " << check.at;
      EXPECT_NEAR(anim->getTrackTime(track), check.trackTime, 1e-3) << "at " << check.at;
    }
  }
}

TEST_F(SkeletonTest, ListenersMayChangeOrRemoveTheNode) {
  RefPtr<SkeletonData> data = tiny();
  // Idle variations: each completion picks the next animation.
  {
    RefPtr<SkeletonAnimation> anim = animationOf(data);
    std::vector<std::string> completed;
    // The listener is stored in the node, so capturing the RefPtr instead would make the node hold
    // a reference to itself and never be freed.
    SkeletonAnimation* raw = anim.get();
    anim->setCompleteListener([&completed, raw](int, const std::string& name) {
      completed.push_back(name);
      if (name == "spin") raw->setAnimation(0, "move", false);
      if (name == "move") raw->setAnimation(0, "spin", true);
    });
    anim->setAnimation(0, "spin", true);
    play(raw, 1.0f);
    EXPECT_EQ(anim->getCurrentAnimationName(), "move");
    // What is left of the frame that finished "spin" is not passed on to the animation the
    // listener started.
    EXPECT_NEAR(anim->getTrackTime(), 0, 1e-6) << "the new animation starts with the next frame";
    play(raw, 1.0f);
    EXPECT_EQ(completed, (std::vector<std::string>{"spin", "move"}));
    EXPECT_EQ(anim->getCurrentAnimationName(), "spin");
  }
  // A listener that drops itself, clears the tracks or queues more, mid-advance.
  {
    RefPtr<SkeletonAnimation> anim = animationOf(data);
    SkeletonAnimation* raw = anim.get();
    int events = 0;
    anim->setEventListener([&events, raw](int, const std::string& e) {
      ++events;
      // The listener removes itself while it is running, so nothing it captured is used after this
      // call. The "end" event and the later "hit"s of the same long step must then go unheard,
      // which leaves the count at 1.
      if (e == "hit") raw->setEventListener(nullptr);
    });
    anim->setCompleteListener([raw](int, const std::string&) {
      // Clears the very track whose completion is being reported, then fills it again and starts
      // track 3, with 1 and 2 left unused. The advance in progress has to cope with its tracks
      // changing under it.
      raw->clearTracks();
      raw->addAnimation(0, "move", false);
      raw->setAnimation(3, "spin", false);
    });
    anim->setAnimation(0, "spin", true);
    raw->advance(2.5f);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(anim->getCurrentAnimationName(3), "spin");
  }
  // An effect that removes itself on its event while the scene runs it (held by nothing else).
  {
    Scene* scene = stage(64, 64);
    RefPtr<SkeletonData> boom = shipped("boomEffect");
    ASSERT_TRUE(boom);
    auto* effect = SkeletonAnimation::createWithData(boom.get());
    effect->setScale(2);
    // These are captured by reference, so the listener reads the loop's current frame number when
    // the event arrives.
    int finished = 0, frames = 0, frameOfEvent = 0;
    effect->setEventListener([&, effect](int, const std::string& e) {
      if (e != "runFinished") return;
      ++finished;
      frameOfEvent = frames;
      effect->removeFromParent();
    });
    effect->setAnimation(0, "boom1", false);
    scene->addChild(effect);
    Director* d = Director::getInstance();
    for (frames = 1; frames <= 90; ++frames) d->mainLoop();
    EXPECT_EQ(finished, 1);
    // 0.86 * 60 = 51.6, so frame 51 is still short of the key and frame 52 is the first to pass
    // it.
    EXPECT_EQ(frameOfEvent, 52) << "keyed at 0.86 s: the 52nd frame of 1/60 s reaches it";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
  }
}

// ---- Drawing --------------------------------------------------------------------------------

// The 40 x 40 "quad" body is centred on the node: red top-left, green top-right, blue
// bottom-left, yellow bottom-right; the red 10 x 10 hand sits 30 to the right.
TEST_F(SkeletonTest, DrawsRegionsUprightMirroredTintedAndBySkin) {
  Scene* scene = stage(200, 120);
  RefPtr<SkeletonData> data = tiny();
  auto* anim = SkeletonAnimation::createWithData(data.get());
  anim->setPosition(100, 60);
  scene->addChild(anim);
  const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      yellow{255, 255, 0, 255}, black{0, 0, 0, 255};

  // The probes sit 10 units to either side of the node's centre at (100, 60), one in each quadrant
  // of the quad. (70, 60) is outside it, where the hand will appear once mirrored.
  std::vector<uint8_t> px = view_->capture();
  EXPECT_EQ(at(px, 90, 70), red);
  EXPECT_EQ(at(px, 110, 70), green);
  EXPECT_EQ(at(px, 90, 50), blue);
  EXPECT_EQ(at(px, 110, 50), yellow);
  EXPECT_EQ(at(px, 130, 60), red) << "hand";
  EXPECT_EQ(at(px, 70, 60), black);

  anim->setFlippedX(true);
  px = view_->capture();
  EXPECT_EQ(at(px, 90, 70), green);
  EXPECT_EQ(at(px, 110, 50), blue);
  EXPECT_EQ(at(px, 70, 60), red) << "hand mirrored to the left";
  EXPECT_EQ(at(px, 130, 60), black);
  anim->setFlippedX(false);
  anim->setFlippedY(true);
  px = view_->capture();
  EXPECT_EQ(at(px, 90, 70), blue);
  anim->setFlippedY(false);

  anim->setSkin("alt");
  px = view_->capture();
  EXPECT_EQ(at(px, 90, 70), green);
  EXPECT_EQ(at(px, 110, 50), green);

  // Back to the four-coloured quad, because the tint checks below need a red and a green quarter.
  anim->setSkin("default");

  // Node colour and opacity cascade from the parent and multiply the slot colours.
  auto* holder = create<Node>();
  // The node leaves the scene before it gets a new parent. The holder stays at the origin, so the
  // same probe points still apply.
  anim->removeFromParent();
  holder->addChild(anim);
  scene->addChild(holder);
  holder->setOpacity(128);
  // Magenta has no green, so the red quarter keeps its hue while the green one turns black. With
  // opacity 128 the red comes to about 128, and the hand to 255 * 0.75 * 0.5 = 96; the tolerance
  // of 2 covers rounding.
  holder->setColor({255, 0, 255});
  anim->setAnimation(0, "swap", false);
  anim->advance(0.25f);  // the hand's own alpha is 0.75 by now
  px = view_->capture();
  EXPECT_NEAR(at(px, 90, 70).r, 128, 2) << "red at half opacity";
  EXPECT_EQ(at(px, 110, 70), black) << "green times magenta";
  EXPECT_NEAR(at(px, 130, 60).r, 96, 2) << "0.75 x 0.5 of the red hand";
}

// Composites RGBA onto opaque black, the way the headless frame starts.
std::vector<uint8_t> onBlack(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out(rgba.size());
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // Adding 127 before the division rounds to the nearest value. A channel of 200 at alpha 128
    // gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < 3; ++c) out[i + c] = uint8_t((rgba[i + c] * rgba[i + 3] + 127) / 255);
    out[i + 3] = 255;
  }
  return out;
}

// Share of the pixels covered in either image whose colours differ by more than 64 in a channel.
double mismatch(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int covered = 0, differ = 0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    // A pixel counts as covered when its channels add up to more than 24 in either image, so the
    // shared black background does not water down the share. Both images must have the same size,
    // as one index serves both.
    const bool any = a[i] + a[i + 1] + a[i + 2] > 24 || b[i] + b[i + 1] + b[i + 2] > 24;
    if (!any) continue;
    ++covered;
    for (int c = 0; c < 3; ++c) {
      // A difference of exactly 64 still passes. The break counts a pixel once, however many of
      // its channels are off.
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 64) {
        ++differ;
        break;
      }
    }
  }
  // Two blank images return 1.0, a total mismatch, so a character that is not drawn at all cannot
  // pass as a perfect match.
  return covered ? double(differ) / covered : 1.0;
}

// The reference frames (tests/data/skeleton/reference, drawn by tools/skel_preview.py) put the
// root at (60, 110) from the top-left of 120 x 130, one pixel per unit.
TEST_F(SkeletonTest, PlayerRunsLikeTheReferencePoser) {
  Scene* scene = stage(120, 130);
  RefPtr<SkeletonData> data = shipped("player");
  ASSERT_TRUE(data);
  auto* player = SkeletonAnimation::createWithData(data.get());
  // The reference measures 110 down from the top while the scene's y goes up, so the root is at
  // 130 - 110 = 20.
  player->setPosition(60, 130 - 110);
  scene->addChild(player);
  // setAnimation() restarts the track at 0 each time, so advance(t) poses the player at exactly t,
  // whatever an earlier call left behind.
  auto frame = [&](const std::string& skin, float t) {
    player->setSkin(skin);
    player->setAnimation(0, "run", true);
    player->advance(t);
    return view_->capture();
  };
  for (const char* skin : {"red", "knight"}) {
    for (int ms : {0, 125, 250, 375}) {
      SCOPED_TRACE(std::string(skin) + " " + std::to_string(ms));
      char name[96];
      std::snprintf(name, sizeof name, "skeleton/reference/player_run_%s_%03d.png", skin, ms);
      RefPtr<Texture> ref = loadTextureFromFile(testing_support::testData(name));
      ASSERT_TRUE(ref);
      // The reference has transparent parts, while the captured frame is opaque, so the two can be
      // compared only after this step.
      const std::vector<uint8_t> expected = onBlack(ref->getPixels());
      const double same = mismatch(frame(skin, ms / 1000.0f), expected);
      EXPECT_LT(same, 0.03);  // about 1% here: edges, nearest texel against bilinear
      // The measure tells poses apart: a quarter loop later, or mirrored, is far off.
      const double later = mismatch(frame(skin, ms / 1000.0f + 0.125f), expected);
      // The root is in the middle of the 120-wide frame, so the mirrored player stays in view. The
      // flip is taken back right after the capture, or the next round would start mirrored.
      player->setFlippedX(true);
      const double mirrored = mismatch(frame(skin, ms / 1000.0f), expected);
      player->setFlippedX(false);
      // The limit grows with the true match: if that is 0.01 off, a wrong pose has to be more than
      // 0.06 off.
      EXPECT_GT(later, 2 * same + 0.04);
      EXPECT_GT(mirrored, 2 * same + 0.04);
    }
  }
}

// Several characters in different skins, four frames of "run" each: /tmp/skeleton_runtime.png
// (compare with `tools/skel_preview.py player`).
TEST_F(SkeletonTest, ScreenshotOfCharactersRunning) {
  const char* skins[] = {"default", "red", "knight", "ninja", "robot", "wizard"};
  Scene* scene = stage(4 * 120, 6 * 130);
  // Added before the characters so that they are drawn over it; its colour is also what the loop
  // at the end takes as an empty cell.
  scene->addChild(create<LayerColor>(Color4B{214, 222, 232, 255}));
  RefPtr<SkeletonData> data = shipped("player");
  ASSERT_TRUE(data);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 4; ++col) {
      auto* p = SkeletonAnimation::createWithData(data.get());
      ASSERT_TRUE(p->setSkin(skins[row]));
      p->setAnimation(0, "run", true);
      p->advance(col * 0.125f);
      // y goes up, so (5 - row) puts the first skin in the top row: row 0 stands at y = 670 and
      // row 5 at y = 20. Each root is 60 units into its 120 x 130 cell and 20 above its bottom.
      p->setPosition(col * 120 + 60.0f, (5 - row) * 130 + 20.0f);
      scene->addChild(p);
    }
  }
  const std::vector<uint8_t> px = view_->capture();
  EXPECT_TRUE(view_->saveScreenshot("/tmp/skeleton_runtime.png"));
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Probes 40 units above each root, where the character's figure should cover the background.
      // This proves that something was drawn in the cell, not that the pose or skin is right.
      const Color4B c = at(px, col * 120 + 60.0f, (5 - row) * 130 + 60.0f);
      EXPECT_NE(c, (Color4B{214, 222, 232, 255})) << skins[row] << " frame " << col;
    }
  }
}

}  // namespace
