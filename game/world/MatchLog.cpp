#include "game/world/MatchLog.h"

namespace game {

void MatchLog::advance(double now) {
  if (!finished_) time_ = float(now);
}

void MatchLog::followPlayer(engine::Vec2 at) {
  if (finished_ || time_ < nextRouteTime_) return;
  addRoutePoint(at);
  nextRouteTime_ = time_ + routeStep_;
}

void MatchLog::addRoutePoint(engine::Vec2 at) {
  if (route_.size() >= kMaxRoutePoints) {
    // Keep the whole match at half the detail: every other point goes, the step doubles.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < route_.size(); i += 2) route_[kept++] = route_[i];
    route_.resize(kept);
    routeStep_ *= 2;
  }
  route_.push_back({time_, at});
}

void MatchLog::noteCircle(engine::Vec2 centre, float radius) {
  if (!finished_) circles_.push_back({time_, centre, radius});
}

void MatchLog::noteKill(engine::Vec2 at, const std::string& victim) {
  if (!finished_) kills_.push_back({time_, at, victim});
}

void MatchLog::noteHurt(int amount, DeathCause source, const std::string& by) {
  if (finished_ || amount <= 0) return;
  // The gas bites many times a second and a shotgun hits with three pellets: one entry each.
  if (!hurts_.empty()) {
    Hurt& last = hurts_.back();
    if (last.source == source && last.by == by && time_ - last.time < kHurtMerge) {
      last.amount += amount;
      return;
    }
  }
  if (hurts_.size() < kMaxHurts) hurts_.push_back({time_, amount, source, by});
}

void MatchLog::noteDeath(engine::Vec2 at, const PlayerDeath& how) {
  if (finished_ || hasDeath_) return;
  hasDeath_ = true;
  death_ = {time_, at, how};
}

void MatchLog::finish(engine::Vec2 lastAt) {
  if (finished_) return;
  if (route_.empty() || route_.back().at != lastAt) addRoutePoint(lastAt);
  finished_ = true;
}

}  // namespace game
