// The minimap: where it marks the player, how a strike drops its missiles, the last safe circle,
// box markers and the gas tint.
#include "game/world/MiniMap.h"

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/world/GameMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"
#include "tests/support/battle_map_scene.h"

namespace game {
namespace {

// Runs one minimap inside a live battle scene and checks what it draws against map coordinates.
// SetUp attaches the minimap to the scene, so env.frames advances its timers and markers, and
// registers it with the world, which the last test reads back. Expected positions are map units
// times getMiniScale, and each test starts with a fresh minimap.
class MiniMapTest : public testing_support::BattleMapScene {
 protected:
  void SetUp() override {
    BattleMapScene::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would run on a half-built scene.
    if (HasFatalFailure()) return;
    mini = MiniMap::createMiniMap();
    scene->addChild(mini);
    world->setMinimap(mini);
  }
  // Counts only children with a tag of zero or more, the range the box tags use, so that the
  // short-lived pings under the same parent stay out of the count.
  int markers() const {
    int n = 0;
    for (engine::Node* child : mini->getBoxMarkers()->getChildren()) n += child->getTag() >= 0;
    return n;
  }
  MiniMap* mini = nullptr;
};

TEST_F(MiniMapTest, MarksThePlayerAtTheScaledPosition) {
  ASSERT_EQ(map->getMapSize().width, 6000);
  EXPECT_FLOAT_EQ(mini->getMiniScale(), 204.f / 6000);
  RoleSprite* player = world->initPlayerRole();
  ASSERT_NE(player, nullptr);
  player->setPosition(3000, 3000);
  env.frames(1);
  // The scale is 204 / 6000 = 0.034, so 3000 lands at 102, the middle of the image.
  EXPECT_FLOAT_EQ(mini->getPlayerMarker()->getPositionX(), 102);
  EXPECT_FLOAT_EQ(mini->getPlayerMarker()->getPositionY(), 102);
  // Over everything else on the image, labels and markers included, and easy to see.
  for (engine::Node* sibling : mini->getMapImage()->getChildren())
    if (sibling != mini->getPlayerMarker()) {
      EXPECT_LT(sibling->getLocalZOrder(), mini->getPlayerMarker()->getLocalZOrder());
    }
  auto* dot = dynamic_cast<engine::DrawNode*>(mini->getPlayerMarker());
  ASSERT_NE(dot, nullptr);
  EXPECT_GE(dot->getDrawBounds().size.width, 12);
}

TEST_F(MiniMapTest, AReleasedStrikeDropsFifteenMissilesAndThenHidesItsZone) {
  mini->showBoomTips({3000, 2000});
  EXPECT_TRUE(mini->getStrikeLayer()->isVisible());
  EXPECT_EQ(mini->getBoomPos().x, 3000);
  env.frames(60);
  EXPECT_FALSE(mini->getIsStrikeActive());  // announced only
  mini->removeBoomTips();
  EXPECT_EQ(mini->getStrikeCount(), 15);
  env.frames(11);  // 0.18 s: the first falls at 0.2 s
  EXPECT_EQ(mini->getStrikeCount(), 15);
  // Thirteen frames in all make about 0.217 s, just past the first drop.
  env.frames(2);
  EXPECT_EQ(mini->getStrikeCount(), 14);
  // 14 gaps of 0.8 s take 11.2 s at most, and 720 frames give 12 s.
  env.frames(60 * 12);  // 14 more at most 0.8 s apart
  EXPECT_EQ(mini->getStrikeCount(), 0);
  EXPECT_FALSE(mini->getIsStrikeActive());
  EXPECT_FALSE(mini->getStrikeLayer()->isVisible());
}

TEST_F(MiniMapTest, ThePointSizedLastCircleShowsNoEscapeInsteadOfACircle) {
  mini->addSafeShow({3000, 3000}, 1, 1);
  EXPECT_TRUE(mini->getNoEscapeLabel()->isVisible());
  for (engine::Node* child : mini->getSafeLayer()->getChildren()) {
    EXPECT_TRUE(child == mini->getNoEscapeLabel() || !child->isVisible());
  }
  // A normal circle on the same minimap must bring the sprites back after the point-sized one hid
  // them.
  mini->addSafeShow({3000, 3000}, 2000, 1);
  int sprites = 0;
  for (engine::Node* child : mini->getSafeLayer()->getChildren())
    sprites += dynamic_cast<engine::Sprite*>(child) != nullptr && child->isVisible();
  EXPECT_EQ(sprites, 2);  // the circle and its pulse
}

TEST_F(MiniMapTest, ReplacedBoxesLeaveOnlyTheNewMarkers) {
  for (int tag = 0; tag < 10; ++tag) mini->createBoxSpriteMini({100.f * tag, 500}, tag);
  EXPECT_EQ(markers(), 10);
  for (int tag = 0; tag < 10; ++tag) mini->removeBoxSpriteMini(tag);
  // Reuses tags 0 to 6, which works only if the removal above freed them.
  for (int tag = 0; tag < 7; ++tag) mini->createBoxSpriteMini({100.f * tag, 900}, tag);
  EXPECT_EQ(markers(), 7);
  env.frames(60);  // the pings remove themselves
  // Unlike markers(), this counts every child, so a leftover ping would fail it.
  EXPECT_EQ(mini->getBoxMarkers()->getChildrenCount(), 7u);
}

TEST_F(MiniMapTest, TheGasTintLeavesAHoleOfTheGasRadius) {
  EXPECT_EQ(mini->getGasOverlay(), nullptr);
  mini->updateGasLayer({3000, 3000}, 3000);  // the first frame only builds the tint
  ASSERT_NE(mini->getGasOverlay(), nullptr);
  EXPECT_TRUE(mini->getGasOverlay()->isInverted());
  // The second call moves and sizes the hole: x is 1500 * 0.034 = 51 and the scale 68 / 94, about
  // 0.72.
  mini->updateGasLayer({1500, 3000}, 1000);
  engine::Node* hole = mini->getGasOverlay()->getStencil();
  EXPECT_FLOAT_EQ(hole->getPositionX(), 1500 * mini->getMiniScale());
  EXPECT_FLOAT_EQ(hole->getScale(), 2 * 1000 * mini->getMiniScale() / 94);
}

TEST_F(MiniMapTest, LeavesTheRegistryWhenItGoes) {
  // The test holds no reference of its own, so mini must not be used after this.
  mini->removeFromParent();
  env.frames(1);
  EXPECT_EQ(world->getMinimap(), nullptr);
}

}  // namespace
}  // namespace game
