// CareerPlot: one small plot of the player's last matches on the career screen.
//
// Rank draws a line through a dot per match on an axis with rank 1 at the top; Kills draws a bar
// per match from 0 up. The matches run from the oldest at the left to the newest at the right,
// and the axis says so; the value axis has its ticks labelled (PlotScale.h). The title names how
// many matches it shows ("ui_plot_rank", "ui_plot_kills"). With no match it draws nothing but its
// plate: the screen says why (the "ui_plot_empty" text).
//
//   auto history = DataManager::getInstance()->getMatchHistory();
//   panel->addChild(CareerPlot::createCareerPlot(CareerPlot::Rank, history));
//
// Design units: kWidth x kHeight from the node's position (its lower left corner) up and to the
// right. It draws only; the history is read once, at creation.
#pragma once

#include <vector>

#include "engine/scene/node.h"
#include "game/data/DataManager.h"

namespace game {

class CareerPlot : public engine::Node {
 public:
  enum Kind { Rank, Kills };
  static constexpr float kWidth = 360;
  static constexpr float kHeight = 190;

  static CareerPlot* createCareerPlot(Kind kind, const std::vector<MatchSummary>& history);
  bool init(Kind kind, const std::vector<MatchSummary>& history);

  // Where the values are drawn, in the node's own units.
  static engine::Rect plotBox();
};

}  // namespace game
