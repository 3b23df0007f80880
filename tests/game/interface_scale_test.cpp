// The interface scale: each control grows about the corner or edge it is placed against, as far as
// it stays clear of its neighbours and inside the window; whole screens at the largest scale keep
// every button and text on the window and apart; a running match follows a new scale or language.
#include "game/kit/AnchorGrowth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/app/MainScene.h"
#include "game/data/Settings.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/GameLayer.h"
#include "game/screens/match/JoyStick.h"
#include "game/screens/match/LeaveMatchLayer.h"
#include "game/screens/match/PlaneLayer.h"
#include "game/world/MiniMap.h"
#include "game/screens/match/PrepareLayer.h"
#include "game/screens/meta/MainLayer.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

using engine::Rect;

constexpr engine::Size kArea{1136, 640};

TEST(AnchorGrowth, EachBoxGrowsAboutItsAnchorAsFarAsItStaysClear) {
  struct Case {
    const char* what;
    std::vector<Rect> boxes;
    float scale;
    std::vector<float> want;
  };
  const Case cases[] = {
      {"top-left button grows from its corner", {{20, 560, 60, 60}}, 1.5f, {1.5f}},
      {"at 100 % nothing grows", {{20, 560, 60, 60}, {500, 300, 100, 40}}, 1, {1, 1}},
      {"the backdrop keeps its size", {{0, 0, 1136, 640}, {20, 20, 60, 60}}, 1.5f, {1, 1.5f}},
      // Two buttons of one corner grow together and never meet.
      {"one corner's buttons grow as one", {{20, 20, 60, 60}, {90, 20, 60, 60}}, 1.5f,
       {1.5f, 1.5f}},
      // A wide dialog in the middle: 600 -> 1136 allows 1.89, 500 tall -> 640 allows 1.28.
      {"a middle dialog stops at the window", {{268, 70, 600, 500}}, 1.5f, {1.28f}},
      // Left and right groups meet in the middle: 0..350 and 786..1136 may each grow to 568.
      {"facing groups give way together", {{0, 300, 350, 40}, {786, 300, 350, 40}}, 1.5f,
       {1.5f, 1.5f}},
      {"facing groups too close stop as they touch",
       {{0, 300, 400, 40}, {736, 290, 400, 60}}, 1.5f, {1.42f, 1.42f}},
      // Boxes that overlap at their own size (a glow under its button) do not hold each other.
      {"overlapping at 100 % does not count", {{20, 20, 300, 200}, {300, 150, 200, 200}}, 1.2f,
       {1.2f, 1.2f}},
      // A row that the thirds would split is one piece, anchored where the whole row lies.
      {"a row of icons grows as one",
       {{213, 10, 75, 100}, {298, 10, 75, 100}, {383, 10, 75, 100}, {468, 10, 75, 100}}, 1.5f,
       {1.5f, 1.5f, 1.5f, 1.5f}},
      // Alike in size and on one line, further apart than a few units but less than a width.
      {"a spaced row of icons grows as one",
       {{213, 10, 75, 100}, {343, 10, 75, 100}, {473, 10, 75, 100}, {603, 10, 75, 100}}, 1.5f,
       {1.5f, 1.5f, 1.5f, 1.5f}},
      {"a plate beside a corner's buttons moves with them",
       {{535, 155, 290, 90}, {835, 25, 90, 118}, {888, 17, 244, 245}}, 1.5f, {1.5f, 1.5f, 1.5f}},
      // A picture hung partly off an edge may keep hanging off it; the other sides stay in.
      {"a box partly off the window", {{-4, 430, 212, 212}}, 1.5f, {1.5f}},
      {"a box partly off the window, held by the far side", {{-4, 100, 212, 500}}, 1.5f,
       {1.14f}},
  };
  for (const Case& c : cases) {
    const std::vector<Growth> got = growAboutAnchors(c.boxes, kArea, c.scale);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i].factor, std::min(c.want[i], c.scale), 0.011f) << c.what << " box " << i;
  }
}

TEST(AnchorGrowth, ADialogGrowsAsOnePictureAndStaysInsideTheWindow) {
  struct Case {
    const char* what;
    std::vector<Rect> boxes;
    float want;
    Rect wantWhole;  // the grown union of the boxes
  };
  const Case cases[] = {
      // 400 x 300 in the middle: room for 1.5 all round.
      {"in the middle", {{368, 170, 200, 300}, {568, 170, 200, 300}}, 1.5f,
       {268, 95, 600, 450}},
      // 500 tall allows 1.28; low in the window, the grown whole moves up to stay in.
      {"near the bottom", {{300, 0, 500, 500}}, 1.28f, {230, 0, 640, 640}},
      {"the backdrop stays", {{0, 0, 1136, 640}, {468, 270, 200, 100}}, 1.5f,
       {418, 245, 300, 150}},
  };
  for (const Case& c : cases) {
    const std::vector<Growth> got = growTogether(c.boxes, kArea, 1.5f);
    Rect whole;
    bool any = false;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (isBackdrop(c.boxes[i], kArea)) {
        EXPECT_EQ(got[i].factor, 1) << c.what;
        continue;
      }
      EXPECT_NEAR(got[i].factor, c.want, 0.01f) << c.what;
      const Rect g = grownBox(c.boxes[i], got[i].about, got[i].factor);
      whole = any ? whole.unionWithRect(g) : g;
      any = true;
    }
    EXPECT_NEAR(whole.getMinX(), c.wantWhole.getMinX(), 1) << c.what;
    EXPECT_NEAR(whole.getMinY(), c.wantWhole.getMinY(), 1) << c.what;
    EXPECT_NEAR(whole.getMaxX(), c.wantWhole.getMaxX(), 1) << c.what;
    EXPECT_NEAR(whole.getMaxY(), c.wantWhole.getMaxY(), 1) << c.what;
  }
}

TEST(AnchorGrowth, GrowthMovesEachCornerTowardsTheMiddleAndKeepsEveryBoxApart) {
  // A lobby-like screen: four corners, a top middle title, a bottom middle name plate.
  const std::vector<Rect> boxes = {
      {20, 560, 120, 60},  {996, 560, 120, 60}, {20, 20, 120, 120}, {880, 20, 236, 100},
      {418, 580, 300, 50}, {380, 20, 300, 60},  {150, 20, 100, 100}};
  const std::vector<Growth> growth = growAboutAnchors(boxes, kArea, 1.5f);
  std::vector<Rect> grown;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Anchor a = anchorOf(boxes[i], kArea);
    EXPECT_EQ(growth[i].about, anchorPoint(a, kArea)) << i;
    grown.push_back(grownBox(boxes[i], growth[i].about, growth[i].factor));
    EXPECT_GT(growth[i].factor, 1) << i;
    // The anchor's own corner or edge stays the nearest: growth is towards the middle.
    const Rect& g = grown.back();
    if (a.x == AnchorSide::Low) {
      EXPECT_GE(g.getMinX(), boxes[i].getMinX()) << i;
    }
    if (a.x == AnchorSide::High) {
      EXPECT_LE(g.getMaxX(), boxes[i].getMaxX()) << i;
    }
    if (a.y == AnchorSide::High) {
      EXPECT_LE(g.getMaxY(), boxes[i].getMaxY()) << i;
    }
    EXPECT_GE(g.getMinX(), -0.02f) << i;
    EXPECT_LE(g.getMaxX(), kArea.width + 0.02f) << i;
  }
  for (std::size_t i = 0; i < grown.size(); ++i)
    for (std::size_t j = i + 1; j < grown.size(); ++j) {
      const Rect &a = grown[i], &b = grown[j];
      const bool apart = a.getMaxX() <= b.getMinX() + 0.02f || b.getMaxX() <= a.getMinX() + 0.02f ||
                         a.getMaxY() <= b.getMinY() + 0.02f || b.getMaxY() <= a.getMinY() + 0.02f;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
}

// ---- Whole screens ------------------------------------------------------------------------------

struct Control {
  Rect box;  // in the window
  const engine::Node* node;
};

bool shows(const engine::Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool overlap(const Rect& a, const Rect& b) {
  constexpr float kTouch = 0.5f;
  return a.getMinX() + kTouch < b.getMaxX() && b.getMinX() + kTouch < a.getMaxX() &&
         a.getMinY() + kTouch < b.getMaxY() && b.getMinY() + kTouch < a.getMaxY();
}

// The part of the box the scrolling views above the node show (false: none).
bool clipToViews(const engine::Node* n, Rect& box) {
  for (const engine::Node* p = n->getParent(); p; p = p->getParent()) {
    auto* w = dynamic_cast<const engine::ui::Widget*>(p);
    if (!w || !w->isClippingChildren()) continue;
    const Rect view = p->getParent()->getNodeToWorldTransform().apply(p->getBoundingBox());
    if (!overlap(view, box)) return false;
    const float x0 = std::max(box.getMinX(), view.getMinX()),
                y0 = std::max(box.getMinY(), view.getMinY());
    box = Rect(x0, y0, std::min(box.getMaxX(), view.getMaxX()) - x0,
               std::min(box.getMaxY(), view.getMaxY()) - y0);
  }
  return true;
}

// Every button and text that shows under root, by its path of child places.
std::map<std::string, Control> controlsOf(engine::Node* root) {
  std::map<std::string, Control> out;
  std::function<void(engine::Node*, const std::string&)> walk = [&](engine::Node* n,
                                                                    const std::string& path) {
    if (!n->isVisible()) return;
    const bool text = dynamic_cast<engine::ui::Text*>(n) &&
                      !static_cast<engine::ui::Text*>(n)->getString().empty();
    if ((dynamic_cast<engine::ui::Button*>(n) || text) && shows(n)) {
      Rect box = n->getParent()->getNodeToWorldTransform().apply(n->getBoundingBox());
      if (clipToViews(n, box)) out[path + "/" + n->getName()] = {box, n};
    }
    int i = 0;
    for (engine::Node* child : n->getChildren()) walk(child, path + "/" + std::to_string(i++));
  };
  walk(root, "");
  return out;
}

bool isAncestor(const engine::Node* a, const engine::Node* b) {
  for (const engine::Node* n = b->getParent(); n; n = n->getParent())
    if (n == a) return true;
  return false;
}

class InterfaceScaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  InterfaceScaleTest() : env(1280, 720, GetParam()) {}
  void SetUp() override { env.bootToLobby(); }
  testing_support::GameEnv env;
};

// The HUD's pieces as they show once the player has landed.
void showWholeHud(GameLayer* battle) {
  for (const char* name : {"btn_shoot", "btn_reload", "btn_treat", "btn_teleport", "panel_rank",
                           "panel_gas", "img_cunhuo", "btn_music"})
    UIUtils::seekNodeByName(battle->getRoot(), name)->setVisible(true);
  for (const auto& [name, text] : {std::pair{"text_gistips", "Gas closes in"},
                                   std::pair{"text_gastime", "20s"},
                                   std::pair{"text_bulletnum", "30"}})
    static_cast<engine::ui::Text*>(UIUtils::seekNodeByName(battle->getRoot(), name))
        ->setString(text);
  if (battle->getMiniMap()) battle->getMiniMap()->setVisible(true);
}

// The screen built at 100 % and at 150 %: at 150 % every button and text is inside the window,
// and no two come to overlap that stood apart at 100 %.
void expectGrownApartAndInside(const char* screen, const std::function<engine::Node*()>& build,
                               bool roomToGrow) {
  Settings::getInstance().setInterfaceScale(100);
  const std::map<std::string, Control> small = controlsOf(build());
  Settings::getInstance().setInterfaceScale(150);
  const std::map<std::string, Control> large = controlsOf(build());
  const engine::Size window = engine::Director::getInstance()->getVisibleSize();
  ASSERT_FALSE(large.empty()) << screen;
  int grown = 0;
  for (const auto& [path, c] : large) {
    EXPECT_GE(c.box.getMinX(), -0.5f) << screen << " " << path;
    EXPECT_GE(c.box.getMinY(), -0.5f) << screen << " " << path;
    EXPECT_LE(c.box.getMaxX(), window.width + 0.5f) << screen << " " << path;
    EXPECT_LE(c.box.getMaxY(), window.height + 0.5f) << screen << " " << path;
    auto before = small.find(path);
    if (before != small.end() && c.box.size.width > before->second.box.size.width * 1.05f) ++grown;
    for (const auto& [otherPath, o] : large) {
      if (otherPath <= path || isAncestor(c.node, o.node) || isAncestor(o.node, c.node)) continue;
      auto a = small.find(path), b = small.find(otherPath);
      const bool apartBefore =
          a != small.end() && b != small.end() && !overlap(a->second.box, b->second.box);
      EXPECT_FALSE(apartBefore && overlap(c.box, o.box))
          << screen << ": " << path << " meets " << otherPath;
    }
  }
  // A screen filled to its edges (a list under its title) may keep its size.
  if (roomToGrow) {
    EXPECT_GE(grown, int(large.size()) / 3) << screen << ": the controls grow";
  }
}

TEST_P(InterfaceScaleTest, ScreensAtTheLargestScaleKeepEveryControlInsideAndApart) {
  SceneManager* hub = SceneManager::getInstance();
  auto scene = [] { return engine::Director::getInstance()->getRunningScene(); };
  expectGrownApartAndInside("MainLayer", [&] {
    hub->addLayer(MainLayer::createLayer());
    env.frames(2);
    return scene()->getChildByName("MainLayer");
  }, true);
  for (const char* dialog : {"ShopLayer", "GunLayer", "SettingsLayer"})
    expectGrownApartAndInside(dialog, [&] {
      hub->addLayer(MainLayer::createLayer());
      hub->addDialogByName(dialog);
      env.frames(30);  // past the pop-in
      return scene()->getChildByName(dialog);
    }, false);
  expectGrownApartAndInside("PrepareLayer", [&] {
    hub->addLayer(PrepareLayer::createLayer());
    env.frames(2);
    return scene()->getChildByName("PrepareLayer");
  }, true);
  expectGrownApartAndInside("GameLayer", [&] {
    GameLayer* battle = GameLayer::createLayer({0.5f, 0.5f});
    hub->addLayer(battle);
    env.frames(2);
    showWholeHud(battle);
    return battle;
  }, false);
}

TEST_P(InterfaceScaleTest, ARunningMatchTakesANewScaleAndLanguageAsItRuns) {
  Settings::getInstance().setInterfaceScale(100);
  GameLayer* battle = GameLayer::createLayer({0.5f, 0.5f});
  ASSERT_NE(battle, nullptr);
  SceneManager::getInstance()->addLayer(battle);
  env.frames(2);
  showWholeHud(battle);
  // The minimap hangs off the top-left corner: it grows from there.
  engine::Node* map = battle->getMiniMap();
  ASSERT_NE(map, nullptr);
  const float fitted = map->getScale();
  const engine::Vec2 place = map->getPosition();
  // The stick (on the full-screen panel under the HUD) grows by the scale too.
  ASSERT_NE(battle->getJoyStick(), nullptr);
  auto stickWidth = [&] {
    engine::Node* back = battle->getJoyStick()->getChildByTag(JoyStick::kBackgroundTag);
    const engine::Size s = back->getContentSize();
    return back->convertToWorldSpace({s.width, 0}).x - back->convertToWorldSpace({0, 0}).x;
  };
  const float stick = stickWidth();
  Settings& settings = Settings::getInstance();
  settings.setInterfaceScale(150);
  EXPECT_GT(map->getScale(), fitted * 1.05f);
  EXPECT_LT(map->getPosition().y, place.y);  // its top stays at the window's top
  EXPECT_NEAR(stickWidth(), stick * 1.5f, 0.01f * stick);
  settings.setInterfaceScale(120);
  settings.setInterfaceScale(100);
  EXPECT_FLOAT_EQ(map->getScale(), fitted);
  EXPECT_FLOAT_EQ(map->getPosition().y, place.y);
  EXPECT_NEAR(stickWidth(), stick, 0.01f * stick);

  auto shown = [&](const char* name) {
    return static_cast<engine::ui::Text*>(UIUtils::seekNodeByName(battle->getRoot(), name))
        ->getString();
  };
  const std::string title = shown("text_gradetitle"), survivors = shown("text_peoplenum");
  const bool english = std::string(GetParam()) == "en";
  // Chosen from the settings over the leave question: the question switches too.
  LeaveMatchLayer::ask();
  ASSERT_NE(LeaveMatchLayer::showing(), nullptr);
  auto asked = [](const char* name) {
    return static_cast<engine::ui::Text*>(
               UIUtils::seekNodeByName(LeaveMatchLayer::showing(), name))
        ->getString();
  };
  const std::string stay = asked("text_stay");
  settings.setLanguage(english ? Language::Chinese : Language::English);
  EXPECT_EQ(shown("text_gradetitle"), english ? "选择一项强化" : "Choose an upgrade");
  EXPECT_NE(shown("text_gradetitle"), title);
  EXPECT_NE(shown("text_peoplenum"), survivors);
  EXPECT_EQ(asked("text_stay"), english ? "继续" : "Stay");
  EXPECT_NE(asked("text_stay"), stay);
  LeaveMatchLayer::showing()->stay();
  // The same match runs on.
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByName("GameLayer"),
            battle);
}

TEST_P(InterfaceScaleTest, TheWaitingRoomFollowsANewScaleAndLanguageWithItsDotsBesideTheNotice) {
  Settings& settings = Settings::getInstance();
  settings.setInterfaceScale(100);
  SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
  env.frames(2);
  auto* room = dynamic_cast<PrepareLayer*>(
      engine::Director::getInstance()->getRunningScene()->getChildByName("PrepareLayer"));
  ASSERT_NE(room, nullptr);
  engine::Node* exit = UIUtils::seekNodeByName(room->getRoot(), "btn_exit");
  engine::Node* notice = UIUtils::seekNodeByName(room->getRoot(), "img_timetips");
  engine::Node* dot = UIUtils::seekNodeByName(room->getRoot(), "img_wait_1");
  const float fitted = exit->getScale();
  // The first dot stands just right of the notice, however wide the notice is drawn.
  auto expectDotBeside = [&](const char* when) {
    const float gap = dot->getBoundingBox().getMinX() - notice->getBoundingBox().getMaxX();
    EXPECT_GT(gap, 0) << when;
    EXPECT_LT(gap, 40 * notice->getScaleX()) << when;
  };
  expectDotBeside("at 100 %");
  settings.setInterfaceScale(150);
  EXPECT_GT(exit->getScale(), fitted * 1.1f);
  expectDotBeside("at 150 %");
  const float wide = notice->getBoundingBox().size.width;
  settings.setLanguage(std::string(GetParam()) == "en" ? Language::Chinese : Language::English);
  EXPECT_NE(notice->getBoundingBox().size.width, wide);  // the other language's picture
  expectDotBeside("in the other language");
  settings.setInterfaceScale(100);
  EXPECT_FLOAT_EQ(exit->getScale(), fitted);

  // A room opened at 150 % has its stick grown from the start.
  settings.setInterfaceScale(150);
  SceneManager::getInstance()->addLayer(PrepareLayer::createLayer());
  env.frames(2);
  room = dynamic_cast<PrepareLayer*>(
      engine::Director::getInstance()->getRunningScene()->getChildByName("PrepareLayer"));
  ASSERT_NE(room, nullptr);
  ASSERT_NE(room->getJoyStick(), nullptr);
  EXPECT_FLOAT_EQ(room->getJoyStick()->getThumb()->getScale(), 1.5f);
  settings.setInterfaceScale(100);
}

TEST_P(InterfaceScaleTest, ThePlaneKeepsItsCourseThroughANewScaleAndLanguage) {
  Settings& settings = Settings::getInstance();
  SceneManager::getInstance()->addLayer(PlaneLayer::createLayer());
  auto* flight = dynamic_cast<PlaneLayer*>(
      engine::Director::getInstance()->getRunningScene()->getChildByName("PlaneLayer"));
  ASSERT_NE(flight, nullptr);
  env.frames(30);
  auto* hint = dynamic_cast<engine::ui::Text*>(
      UIUtils::seekNodeByName(flight->getRoot(), "text_pickhint"));
  ASSERT_NE(hint, nullptr);
  const std::string words = hint->getString();
  const engine::Vec2 at = flight->getPlane()->getPosition();
  const float size = flight->getPlane()->getScale();
  settings.setInterfaceScale(150);
  settings.setLanguage(std::string(GetParam()) == "en" ? Language::Chinese : Language::English);
  EXPECT_NE(hint->getString(), words);
  EXPECT_EQ(flight->getPlane()->getPosition(), at);
  EXPECT_FLOAT_EQ(flight->getPlane()->getScale(), size);
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceScaleTest, ::testing::Values("en", "zh"));

}  // namespace
}  // namespace game
