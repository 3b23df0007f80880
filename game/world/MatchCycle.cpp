/*
 * Runs a match as a status machine: step() takes the frame time off the running timers, and a
 * timer that runs out moves the match on or reports an event. enter() draws the new status time
 * and does that status's opening work, while stepWarning() and stepSpreading() do the work in
 * between. A fresh cycle is calm with its timers at zero, so step() changes nothing until begin()
 * or enter() has set a time.
 */
#include "game/world/MatchCycle.h"

#include "game/kit/Random.h"
#include "game/kit/TipKind.h"
#include "game/kit/Trace.h"
#include "game/world/SpriteManager.h"

namespace game {

using engine::Vec2;

namespace {
// The warning's status time once no circle is left: long enough that no strike comes.
constexpr float kNoMoreCirclesTime = 55555;
}  // namespace

void MatchCycle::begin(Vec2 centre, float radius) {
  gasRadius_ = radius;
  gasCenter_ = centre;
  backToCalm();
}

// Tells the listener before writing the trace line, the other way round from enter(Calm).
void MatchCycle::backToCalm() {
  status_ = Calm;
  statusTime_ = float(15 + 10 * randomUnit());
  listener_->onCycleStatus(Calm);
  trace::emit("status", {trace::number("status", Calm)});
}

void MatchCycle::enter(int status) {
  status_ = status;
  if (status >= Calm && status <= Spreading)
    trace::emit("status", {trace::number("status", status)});
  SpriteManager* world = SpriteManager::getInstance();
  switch (status) {
    case Calm:
      statusTime_ = float(15 + 10 * randomUnit());
      break;
    case Supply:
      statusTime_ = float(5 + 5 * randomUnit());
      if (boxWaveCount_ < 3) {
        listener_->onCycleTip(Tip::BoxesDropped);
        const int count = 10 - 3 * boxWaveCount_;
        world->createBoxs(count);
        boxWaveCount_ += 1;
        trace::emit("boxes", {trace::number("count", count)});
      }
      break;
    case Warning:
      statusTime_ = float(10 + 10 * randomUnit());
      if (world->createSafeCenter()) {
        listener_->onCycleTip(Tip::SafeZoneMarked);
        gasCountdown_ = 20;
        const Vec2 safe = world->getSafeCenterPoint();
        const float shrink = gasRadius_ - world->getSafeCenterRadius();
        // The centre is to arrive just as the radius does: a shrink of 1000 at speed 200 takes 5
        // s, so a centre 500 away moves at 100 per second. Without a shrink there is no such time
        // to divide by, and the velocity is zero.
        gasVelocity_ = shrink > 0 ? (safe - gasCenter_) / (shrink / kGasSpeed) : Vec2();
        trace::emit("safe", {trace::number("x", safe.x), trace::number("y", safe.y),
                             trace::number("r", world->getSafeCenterRadius())});
      } else {
        gasCountdown_ = 5;
        statusTime_ = kNoMoreCirclesTime;
      }
      break;
    case Spreading:
      isSpreading_ = true;
      statusTime_ = float(15 + 10 * randomUnit());
      listener_->onCycleTip(Tip::GasSpreading);
      break;
    default:
      break;
  }
  listener_->onCycleStatus(status);
}

void MatchCycle::step(float dt, bool strikesMayFall) {
  if (status_ == Warning) stepWarning(dt);
  // The strike warning runs on after the warning phase: a strike announced late in it still
  // falls 5 to 8 s later, at the place marked.
  if (strikesMayFall && strikeWarningTime_ > 0) {
    strikeWarningTime_ -= dt;
    if (strikeWarningTime_ <= 0) listener_->onStrikeFalls();
  }
  if (status_ == Calm && statusTime_ > 0) {
    statusTime_ -= dt;
    if (statusTime_ > 0) return;
    // The supply block below runs in this same frame and takes dt off the time just drawn.
    enter(Supply);
  }
  if (status_ == Supply) {
    if (statusTime_ > 0) statusTime_ -= dt;
    if (statusTime_ > 0) return;
    enter(Warning);
  }
  if (status_ == Spreading) stepSpreading(dt);
}

void MatchCycle::stepWarning(float dt) {
  if (gasCountdown_ > 0) {
    gasCountdown_ -= dt;
    if (gasCountdown_ <= 0) {
      gasCountdown_ = 0;
      enter(Spreading);
    }
    listener_->onGasCountdown(gasCountdown_);
  }
  if (statusTime_ > 0) {
    statusTime_ -= dt;
    if (statusTime_ <= 0) announceStrike();
  }
}

void MatchCycle::announceStrike() {
  SpriteManager* world = SpriteManager::getInstance();
  strikeWarningTime_ = float(5 + 3 * randomUnit());
  listener_->onCycleTip(Tip::AirStrike);
  const Vec2 safe = world->getSafeCenterPoint();
  const float reach = world->getSafeCenterRadius() - 800;
  // The two draws stand in separate statements to fix their order; as arguments of one call, C++
  // would leave it open and a seeded match could differ.
  const float dx = float((2 * randomUnit() - 1) * reach);
  const float dy = float((2 * randomUnit() - 1) * reach);
  listener_->onStrikeMarked(safe + Vec2(dx, dy));
}

void MatchCycle::stepSpreading(float dt) {
  SpriteManager* world = SpriteManager::getInstance();
  if (gasRadius_ > world->getSafeCenterRadius()) {
    gasCenter_ += gasVelocity_ * dt;
    gasRadius_ -= kGasSpeed * dt;
  } else {
    // The last step can carry the radius past its target, so both values are set to the exact
    // circle before calm begins.
    gasRadius_ = world->getSafeCenterRadius();
    gasCenter_ = world->getSafeCenterPoint();
    backToCalm();
  }
  listener_->onGasMoved(gasCenter_, gasRadius_);
}

}  // namespace game
