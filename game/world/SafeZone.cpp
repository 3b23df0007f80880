// The safe zone: the shrinking safe circles and the animated puffs of the gas.
#include "game/world/SafeZone.h"

#include <vector>

#include "engine/actions/composite.h"
#include "engine/actions/interval.h"
#include "engine/math/random.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/sprite.h"
#include "game/kit/Random.h"
#include "game/world/MiniMap.h"
#include "game/world/SpriteManager.h"

namespace game {

namespace {
// The first circle is inscribed in the square map: the registry starts with the circumscribed
// one, mapWidth / 2 x 1.415.
constexpr float kCircumscribed = 1.415f;
// Stages count from 0, so 4 is the fifth and last circle.
constexpr int kLastStage = 4;
}  // namespace

// The stage is not reset here; SpriteManager::clearAllData() does that, so a new match needs both
// calls.
void SafeZone::startOn(engine::Size mapSize) {
  safeCenterRadius_ = float(double(mapSize.width) * 0.5 * 1.415);
  safeCenterPoint_ = engine::Vec2(mapSize.width / 2, mapSize.height / 2);
  gasRadius_ = safeCenterRadius_;
  gasCenter_ = safeCenterPoint_;
}

bool SafeZone::shrink() {
  const int stage = safeStage_;
  safeStage_ += 1;
  if (stage > kLastStage) return false;
  // On a map 6000 wide the first call brings 4245 back to 3000 and makes the new radius 2000. Each
  // centre coordinate is then drawn from 2000 to 4000, which keeps the new circle within the old
  // one's bounding square.
  float r = safeCenterRadius_;
  if (stage == 0) r /= kCircumscribed;
  const float newRadius = r * 8 / 12;
  const engine::Vec2 m = safeCenterPoint_;
  const float x = engine::random::realRange(m.x - r + newRadius, m.x + r - newRadius);
  const float y = engine::random::realRange(m.y - r + newRadius, m.y + r - newRadius);
  safeCenterPoint_ = engine::Vec2(x, y);
  // The last circle is a point; its centre was still drawn with the two-thirds radius.
  safeCenterRadius_ = stage == kLastStage ? 1 : newRadius;
  return true;
}

// The minimap is told only of a circle that was really drawn; a refused shrink leaves it as it is.
bool SpriteManager::createSafeCenter() {
  if (!safeZone_.shrink()) return false;
  if (minimap_)
    minimap_->addSafeShow(safeZone_.getSafeCenterPoint(), safeZone_.getSafeCenterRadius(), 1);
  return true;
}

engine::RefVector<engine::Sprite> SpriteManager::getGasSprite() {
  engine::RefVector<engine::Sprite> puffs;
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* puff = engine::createSpriteWithFrameName("gas.png");
    const int a = engine::random::intRange(-50, 50);
    const int b = engine::random::intRange(-50, 50);
    puff->setPosition(float(a), float(b));
    puff->setColor({255, 0, 255});
    puff->runAction(getRandomRoundAction());
    puffs.pushBack(puff);
  }
  return puffs;
}

engine::Action* SpriteManager::getRandomRoundAction() {
  const int k = int(randomUnit() * 3.3);
  const float x = float(k);
  std::vector<GasActionData> steps;
  if (k <= 1) {
    // k = 1 enters halfway through the growth: one second to full size, and the last step spends
    // the other second reaching scale 12.5, where the loop takes up again. For k = 0 the last step
    // takes no time.
    steps = {{2 - x, 20, 255}, {1, 30, 0}, {0.3f, 5, 0}, {x, x * 7.5f + 5, x * 127.5f}};
  } else if (k == 2) {
    steps = {{1, 30, 0}, {0.3f, 5, 0}, {2, 20, 255}};
  } else {
    steps = {{0.29999998f, 5, 0}, {2, 20, 255}, {1, 30, 0}, {0, 5, 0}};
  }
  return getSeqByStatesAndTime(steps);
}

engine::Action* SpriteManager::getSeqByStatesAndTime(const std::vector<GasActionData>& steps) {
  std::vector<engine::FiniteTimeAction*> sequence;
  sequence.reserve(steps.size());
  for (const GasActionData& step : steps) {
    // Cut to a whole number before narrowing: 127.5 becomes 127.
    const auto opacity = uint8_t(int(step.opacity));
    sequence.push_back(engine::Spawn::create({engine::ScaleTo::create(step.time, step.scale),
                                              engine::FadeTo::create(step.time, opacity)}));
  }
  return engine::RepeatForever::create(engine::Sequence::create(sequence));
}

}  // namespace game
