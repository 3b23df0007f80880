/*
 * Draws the battle in small and drops the missiles of an air strike. initMiniMap() fixes the scale
 * and builds the layers under the map picture, so it has to run before any call that places a
 * marker; those calls take map positions and multiply them by scale_. A strike passes through
 * three methods that share its centre, count and timer: showBoomTips() marks the place,
 * removeBoomTips() arms the count, and update() drops the missiles and then hides the strike
 * layer.
 */
#include "game/world/MiniMap.h"

#include "engine/actions/composite.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/draw_node.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/actors/RoleSprite.h"
#include "game/data/DataManager.h"
#include "game/kit/Random.h"
#include "game/kit/SoundManager.h"
#include "game/world/GameMap.h"
#include "game/world/GasPattern.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {

MiniMap* MiniMap::createMiniMap() {
  return engine::create<MiniMap>();
}

MiniMap::~MiniMap() {
  SpriteManager* world = SpriteManager::getInstance();
  if (world->getMinimap() == this) world->setMinimap(nullptr);
}

bool MiniMap::init() {
  initMiniMap();
  return true;
}

engine::Node* MiniMap::getPlayerMarker() const {
  return playerMarker_.get();
}

engine::Label* MiniMap::makeLabel(const char* key, float size, engine::Color4B color) {
  engine::LabelDesc desc;
  desc.font = "fonts/word.ttf";
  desc.size = size;
  desc.color = color;
  desc.text = DataManager::getInstance()->getTipsStringByName(key);
  return engine::Label::create(desc);
}

void MiniMap::initMiniMap() {
  GameMap* map = SpriteManager::getInstance()->getRoleMap();
  // A player's battle map brings its own picture, the size of the game's.
  engine::Texture* own = map ? map->getMinimapPicture(kPictureSide) : nullptr;
  // The picture is needed twice, once as the visible image and once as the stencil that cuts it,
  // so each call makes a new sprite.
  auto picture = [own] {
    return own ? engine::create<engine::Sprite>(own) : engine::createSpriteWithFile("little_map.png");
  };
  mapImage_ = picture();
  const engine::Size image = mapImage_->getContentSize();
  const float mapWidth = map ? map->getMapSize().width : 0;
  // A picture 204 wide for a map 10200 wide gives 0.02, so map position 5100 lands at 102. Without
  // a map the scale stays 1, which also avoids dividing by zero.
  scale_ = mapWidth > 0 ? image.width / mapWidth : 1;

  engine::Sprite* plate = engine::createSpriteWithFrameName("minimap_bg.png");
  plate->setPosition(image.width / 2, image.height / 2);
  addChild(plate, -1);

  engine::Sprite* stencil = picture();
  auto* clip = engine::create<engine::ClippingNode>(stencil);
  clip->setAlphaThreshold(0.05f);
  clip->setInverted(false);
  // Image and stencil both keep their place at the clip node's origin and so cover each other;
  // moving one alone would shift the cut.
  clip->setPosition(image.width / 2, image.height / 2);
  clip->addChild(mapImage_);
  addChild(clip);

  playerMarker_ = engine::create<engine::DrawNode>();
  playerMarker_->drawSolidCircle({0, 0}, 7, {255, 255, 255, 255}, 20);
  playerMarker_->drawSolidCircle({0, 0}, 5, {244, 0, 0, 255}, 20);
  // Keeps the dot off the picture until update() finds a view point or a player to follow.
  playerMarker_->setPosition(-200, -200);
  mapImage_->addChild(playerMarker_.get(), kPlayerMarkerZ);

  boxMarkers_ = engine::create<engine::Node>();
  mapImage_->addChild(boxMarkers_);
  safeLayer_ = engine::create<engine::Node>();
  mapImage_->addChild(safeLayer_);
  strikeLayer_ = engine::create<engine::Node>();
  strikeLayer_->setVisible(false);
  mapImage_->addChild(strikeLayer_);

  strikeZone_ = engine::createSpriteWithFrameName("img_hongzha.png");
  strikeLayer_->addChild(strikeZone_, 1);
  noEscapeLabel_ = makeLabel("wuchuketao", 11, {255, 0, 0, 255});
  noEscapeLabel_->setVisible(false);
  safeLayer_->addChild(noEscapeLabel_, 1);
  strikeLabel_ = makeLabel("hongzhaqu", 11, {255, 255, 255, 255});
  strikeLabel_->setVisible(false);
  strikeLayer_->addChild(strikeLabel_, 1);
  safeLabel_ = makeLabel("anquanqu", 40, {255, 255, 255, 255});
  safeLabel_->setVisible(false);
  safeLayer_->addChild(safeLabel_);

  strikeActive_ = false;
  scheduleUpdate();
}

void MiniMap::update(float dt) {
  SpriteManager* world = SpriteManager::getInstance();
  // A dead player watching the match on sees the dot where the camera looks, not on his body.
  if (world->hasViewPoint())
    playerMarker_->setPosition(world->getViewPoint() * scale_);
  else if (engine::Node* player = world->getPlayerRole())
    playerMarker_->setPosition(player->getPosition() * scale_);
  if (!strikeActive_) return;
  // Reached on the frame after the last missile, so the strike zone stays visible until all of
  // them have been dropped.
  if (strikeCount_ < 1) {
    strikeActive_ = false;
    strikeLayer_->setVisible(false);
    return;
  }
  if (strikeTimer_ > 0) {
    // At most one missile falls per frame, however long dt is. With 0.2 s before the first and 14
    // gaps of 0.3 to 0.8 s, a strike lasts about 4.4 to 11.4 s.
    strikeTimer_ -= dt;
    if (strikeTimer_ <= 0) {
      strikeCount_ -= 1;
      const float dx = float((2 * randomUnit() - 1) * kStrikeHalfSide);
      const float dy = float((2 * randomUnit() - 1) * kStrikeHalfSide);
      world->createOneBoom(boomPos_ + engine::Vec2(dx, dy));
      // The added 0.3 also keeps the timer above zero; at zero the test above would never pass
      // again and the strike would stay active with missiles left.
      strikeTimer_ = float(randomUnit() * 0.5 + 0.3);
    }
  }
}

// Releases the strike at the centre stored in boomPos_ and leaves the markings on screen. A call
// during a running strike starts the count again at 15.
void MiniMap::removeBoomTips() {
  strikeCount_ = kStrikeMissiles;
  strikeTimer_ = 0.2f;
  strikeActive_ = true;
}

void MiniMap::showBoomTips(engine::Vec2 center) {
  SoundManager::getInstance()->playEffectMusic("boomingAlert.mp3", false);
  boomPos_ = center;
  if (!strikeZone_->getParent()) {
    strikeZone_ = engine::createSpriteWithFrameName("img_hongzha.png");
    strikeLayer_->addChild(strikeZone_, 1);
  }
  const float zoneWidth = strikeZone_->getContentSize().width;
  // Stretches the sprite over the square the missiles can hit: at scale 0.02 that is 2 * 800 *
  // 0.02 = 32 units, so a sprite 64 wide gets scale 0.5.
  if (zoneWidth > 0) strikeZone_->setScale(2 * kStrikeHalfSide * scale_ / zoneWidth);
  strikeZone_->setPosition(center * scale_);
  if (!strikeLabel_->getParent()) {
    strikeLabel_ = makeLabel("hongzhaqu", 11, {255, 255, 255, 255});
    strikeLayer_->addChild(strikeLabel_, 2);
  }
  strikeLabel_->setPosition(center * scale_);
  strikeLabel_->setVisible(true);
  strikeLayer_->setVisible(true);
}

void MiniMap::addSafeShow(engine::Vec2 center, float radius, int tag) {
  const engine::Vec2 p = center * scale_;
  SoundManager::getInstance()->playEffectMusic("gasAlert.mp3", false);
  // A circle of at most one unit's radius on the picture gets the label alone, and the circle
  // drawn before is left as it was. At scale 0.02 the limit is a map radius of 50.
  if (radius * scale_ <= 1) {
    if (!noEscapeLabel_->getParent()) {
      noEscapeLabel_ = makeLabel("wuchuketao", 11, {255, 0, 0, 255});
      safeLayer_->addChild(noEscapeLabel_, 11111);
    }
    noEscapeLabel_->setLocalZOrder(11111);
    noEscapeLabel_->setPosition(p);
    noEscapeLabel_->setVisible(true);
    return;
  }
  const float d = 2 * radius * scale_;

  if (!safeCircle_) {
    safeCircle_ = engine::createSpriteWithFrameName("img_w.png");
    safeLayer_->addChild(safeCircle_, tag);
  }
  // The sprite is made once and then refitted for each new circle, its width scaled to the
  // diameter d.
  safeCircle_->setScale(d / safeCircle_->getContentSize().width);
  safeCircle_->setPosition(p);
  safeCircle_->setTag(tag);

  if (!safeLabel_->getParent()) {
    safeLabel_ = makeLabel("anquanqu", 40, {255, 255, 255, 255});
    safeLayer_->addChild(safeLabel_);
  }
  const float labelWidth = safeLabel_->getContentSize().width;
  const float s = labelWidth > 0 ? d / labelWidth : 1;
  // An earlier sequence may still be running, and its closing Hide would make the label vanish too
  // early for the new circle.
  safeLabel_->stopAllActions();
  safeLabel_->setVisible(true);
  safeLabel_->setScale(s);
  safeLabel_->setPosition(p);
  // Scaling to the size it already has changes nothing on screen and serves as a wait: 6 rounds of
  // 0.9 s keep the label up for 5.4 s before it hides.
  safeLabel_->runAction(engine::Sequence::create(
      {engine::Repeat::create(engine::Sequence::create({engine::ScaleTo::create(0.8f, s),
                                                        engine::ScaleTo::create(0.1f, s)}),
                              6),
       engine::Hide::create()}));

  if (!safePulse_) {
    safePulse_ = engine::createSpriteWithFrameName("safe_2.png");
    safeLayer_->addChild(safePulse_);
  }
  const float s2 = d / safePulse_->getContentSize().width;
  safePulse_->stopAllActions();
  safePulse_->setVisible(true);
  safePulse_->setScale(s2);
  safePulse_->setOpacity(255);
  safePulse_->setPosition(p);
  engine::Label* label = safeLabel_;
  // Each round grows the ring to 1.3 times its size while it fades, pauses 0.1 s, then restores
  // size and opacity in zero time for the next one. Six rounds take 5.4 s, the same as the label's
  // sequence.
  safePulse_->runAction(engine::Sequence::create(
      {engine::Repeat::create(engine::Sequence::create(
                                  {engine::Spawn::create({engine::ScaleTo::create(0.8f, s2 * 1.3f),
                                                          engine::FadeOut::create(0.8f)}),
                                   engine::DelayTime::create(0.1f), engine::ScaleTo::create(0, s2),
                                   engine::FadeTo::create(0, 255)}),
                              6),
       engine::CallFunc::create([label] {
         if (label->isVisible()) label->setVisible(false);
       })}));
}

void MiniMap::createDuqi() {
  // A second overlay would lay its tint over the first and darken the map further, so repeated
  // calls do nothing.
  if (gasOverlay_) return;
  gasHole_ = engine::createSpriteWithFrameName("treat_timer.png");
  gasHole_->setScale(2);
  gasHole_->setPosition(0, 0);
  gasOverlay_ = engine::create<engine::ClippingNode>(gasHole_);
  // Inverted, the clip draws the tint everywhere except where the stencil is, which leaves the
  // gas-free circle clear.
  gasOverlay_->setInverted(true);
  gasOverlay_->setAlphaThreshold(0.05f);
  const engine::Size image = mapImage_->getContentSize();
  gasOverlay_->addChild(engine::create<engine::LayerColor>(engine::Color4B{0, 120, 0, 100},
                                                           image.width, image.height));
  mapImage_->addChild(gasOverlay_);
  gasPattern_ = GasPattern::createGasPattern(GasPattern::kMiniMapStyle);
  if (gasPattern_) mapImage_->addChild(gasPattern_);
}

void MiniMap::updateGasLayer(engine::Vec2 gasCenter, float gasRadius) {
  // The first call only builds the overlay; the hole keeps the place and scale from createDuqi()
  // until the next call.
  if (!gasHole_) {
    createDuqi();
    return;
  }
  gasHole_->setPosition(gasCenter * scale_);
  // The scale is the hole's diameter on the picture divided by 94: a gas radius of 2350 at scale
  // 0.02 gives 2 * 2350 * 0.02 / 94 = 1.
  gasHole_->setScale(2 * gasRadius * scale_ / 94);
  if (gasPattern_) {
    const engine::Size image = mapImage_->getContentSize();
    gasPattern_->updatePattern(engine::Rect(0, 0, image.width, image.height), gasCenter * scale_,
                               gasRadius * scale_);
  }
}

void MiniMap::createBoxSpriteMini(engine::Vec2 pos, int tag) {
  // The tag identifies a box, so a second call with the same tag moves its marker instead of
  // adding another.
  engine::Node* marker = boxMarkers_->getChildByTag(tag);
  if (!marker) {
    marker = engine::createSpriteWithFrameName("item_exp.png");
    marker->setAnchorPoint({0.5f, 0.5f});
    marker->setTag(tag);
    boxMarkers_->addChild(marker);
  }
  marker->setVisible(true);
  marker->setPosition(pos * scale_);

  engine::Sprite* ping = engine::createSpriteWithFrameName("map_tips_02.png");
  ping->setPosition(pos * scale_);
  ping->setScale(0.1f);
  boxMarkers_->addChild(ping);
  // The ping swells and shrinks for 0.6 s and then removes itself; without that last action each
  // call would leave a sprite behind.
  ping->runAction(engine::Sequence::create({engine::ScaleTo::create(0.5f, 0.3f),
                                            engine::ScaleTo::create(0.1f, 0.1f),
                                            engine::RemoveSelf::create()}));
}

void MiniMap::removeBoxSpriteMini(int tag) {
  // A tag with no marker is ignored, so removing the same box twice does no harm.
  if (engine::Node* marker = boxMarkers_->getChildByTag(tag)) marker->removeFromParent();
}

}  // namespace game
