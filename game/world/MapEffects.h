// MapEffects: the short effects on one map's actors (damage numbers in flight, bullet impacts),
// stepped by one action.
//
// A crowded fight shows dozens of hits and impacts a frame, and each effect lives for many
// frames; as actions of their own each would cost the action manager an entry, a look-up on the
// way in and another on the way out. This one action, run on the layer that holds the actors,
// steps each effect exactly as the manager would have: in the order they were added, from the
// frame after the one that added them (also when one is added during the action step itself),
// with the frame's time. An effect whose node leaves its parent some other way stops, as its own
// action would have stopped with the node. The nodes share this action's pause.
//
//   auto* effects = MapEffects::create();
//   layer->runAction(effects);
//   layer->addChild(label, kHurtNumZ);
//   effects->add(label, HurtNumberFlight::create(curve));   // started at once, as runAction does
//
// Holds (retains) the effects and their nodes while they run; never finishes (it stops with its
// node, stopping and letting go of every effect).
#pragma once

#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace game {

class MapEffects : public engine::Action {
 public:
  static MapEffects* create();
  bool init() { return true; }

  // Starts `effect` on `node` (a node in the tree; the effect runs nowhere else).
  void add(engine::Node* node, engine::FiniteTimeAction* effect);
  // Effects still running.
  std::size_t size() const { return running_.size() - ended_; }

  void stop() override;
  bool isDone() const override { return false; }
  float step(float dt) override;
  // An empty one: effects are not shared.
  MapEffects* clone() const override;

 private:
  struct Running {
    engine::RefPtr<engine::Node> node;  // null once ended
    engine::RefPtr<engine::FiniteTimeAction> effect;
    unsigned long addedInFrame;  // the director's frame count when it was added
  };
  // Lets go of an effect that is over or whose node has gone.
  void end(Running& r);

  std::vector<Running> running_;  // in the order they were added
  std::size_t ended_ = 0;         // entries of running_ let go of, not yet dropped
};

}  // namespace game
