// HurtNumbers: every damage number in flight on one map, stepped by one action.
//
// A crowded fight shows dozens of hits a frame, so about sixty times as many numbers fly at once;
// as actions of their own each would cost the action manager an entry, a look-up on the way in
// and another on the way out. This one action, run on the layer that holds the numbers, steps
// each number's HurtNumberFlight exactly as the manager would have: in the order they were
// added, from the frame after the one that added them (also when a number is added during the
// action step itself), with the frame's time. A number whose node leaves its parent some other
// way stops flying, as its own action would have stopped with the node.
//
//   auto* numbers = HurtNumbers::create();
//   layer->runAction(numbers);
//   layer->addChild(label, kHurtNumZ);
//   numbers->add(label, curve);          // starts the flight at the label's position now
//
// Holds (retains) the numbers in flight and their flights; never finishes (it stops with its
// node, letting go of every number).
#pragma once

#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "game/world/HurtNumberFlight.h"

namespace game {

class HurtNumbers : public engine::Action {
 public:
  static HurtNumbers* create();
  bool init() { return true; }

  // The number (already in the tree) starts its flight along `curve`.
  void add(engine::Node* number, const engine::BezierConfig& curve);
  // Numbers still flying.
  std::size_t size() const { return flying_.size() - landed_; }

  void stop() override;
  bool isDone() const override { return false; }
  float step(float dt) override;
  // An empty one: numbers are not shared.
  HurtNumbers* clone() const override;

 private:
  struct Flying {
    engine::RefPtr<engine::Node> number;  // null once landed
    engine::RefPtr<HurtNumberFlight> flight;
    unsigned long addedInFrame;  // the director's frame count when it was added
  };
  // Lets go of a number whose flight is over or whose node has gone.
  void land(Flying& f);

  std::vector<Flying> flying_;  // in the order they were added
  std::size_t landed_ = 0;      // entries of flying_ let go of, not yet dropped
};

}  // namespace game
