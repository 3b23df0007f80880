// RankLayer: the career record dialog. Eight statistics of the profile, each with its label:
// games, wins, top-five finishes, win rate, kills per game not won, average rank, most kills in
// one game and average survival time; below them the rank and the kills of the last matches as
// two plots (CareerPlot), or a line saying that no match was played yet.
//
//   SceneManager::getInstance()->addDialog(RankLayer::createLayer());
#pragma once

#include <string>

#include "game/kit/BaseLayer.h"

namespace engine {
class Scene;
}

namespace game {

class RankLayer : public BaseLayer {
 public:
  static RankLayer* createLayer();
  static engine::Scene* createScene();
  void initUI() override;
  void dealButtonClick(engine::Ref* sender);

  // Statistic i = 1..8 as shown: "25%", "1.50", "#3", "02:05" or a plain integer.
  static std::string formatValue(int i, int value);
};

}  // namespace game
