/*
 * Fills the career screen once, in initUI, from the data manager: eight rows of numbers and
 * labels, two titles and two plots of past matches. Nothing is refreshed later, so new figures
 * need a new layer. formatValue turns a row number and a plain int into the row's text, and the
 * two buttons leave the screen or ask the host to play the last match.
 */
#include "game/screens/match/RankLayer.h"

#include <cstdio>
#include <vector>

#include "engine/bridge/host_bridge.h"
#include "engine/ui/text.h"
#include "game/data/DataManager.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/ReplayOffer.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/CareerPlot.h"

namespace game {

RankLayer* RankLayer::createLayer() {
  return createNamedLayer<RankLayer>("RankLayer");
}

engine::Scene* RankLayer::createScene() {
  return UIUtils::createScene(createLayer());
}

// i is the row's number on the screen, counted from 1, and decides how the int is read.
std::string RankLayer::formatValue(int i, int value) {
  char buffer[48];
  switch (i) {
    case 4:
      std::snprintf(buffer, sizeof buffer, "%d%%", value);
      break;
    case 5:
      // Kept in hundredths: 250 shows as 2.50.
      std::snprintf(buffer, sizeof buffer, "%.02f", value / 100.0);
      break;
    case 6:
      // No match played yet: no average to tell.
      std::snprintf(buffer, sizeof buffer, value > 0 ? "#%d" : "-", value);
      break;
    case 8: {
      // A damaged store may hold a negative time: show it as none rather than "-1:-5".
      const int seconds = value > 0 ? value : 0;
      // Minutes are not folded into hours: 125 gives 02:05 and 3725 gives 62:05.
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
      break;
    }
    default:
      std::snprintf(buffer, sizeof buffer, "%d", value);
  }
  return buffer;
}

void RankLayer::initUI() {
  engine::Node* root = UIUtils::loadLayout("RankLayer.csb");
  if (!root) return refuseToOpen();
  addChild(root);
  engine::Node* panel = root->getChildByName("panel_rank");
  DataManager* dm = DataManager::getInstance();
  const std::vector<int> values = dm->getGameData();
  auto text = [&](const std::string& name) {
    return dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, name));
  };
  for (int i = 1; i <= 8; ++i) {
    const std::string n = std::to_string(i);
    // Row i takes entry i - 1; a row beyond the end of the data shows as zero instead of reading
    // past it.
    if (auto* t = text("text_data_" + n))
      t->setString(formatValue(i, i <= int(values.size()) ? values[i - 1] : 0));
    const std::string label = dm->getStringByName(("text_des_" + n).c_str());
    // Each label is written to two nodes, numbered i and i + 20, and either may be absent.
    for (const std::string& name : {"text_des_" + n, "text_des_" + std::to_string(i + 20)})
      if (auto* t = text(name)) t->setString(label);
  }
  for (const char* key : {"text_title_1", "text_title_2"})
    if (auto* t = text(key)) t->setString(dm->getStringByName(key));
  // The last matches as plots, or the line that says none was played yet.
  const std::vector<MatchSummary>& history = dm->getMatchHistory();
  const std::pair<const char*, CareerPlot::Kind> plots[] = {{"node_plot_rank", CareerPlot::Rank},
                                                            {"node_plot_kills", CareerPlot::Kills}};
  for (const auto& [name, kind] : plots) {
    engine::Node* slot = UIUtils::seekNodeByName(root, name);
    // With no matches the slots stay bare and the line below is shown in their place.
    if (!slot || history.empty()) continue;
    if (CareerPlot* plot = CareerPlot::createCareerPlot(kind, history)) slot->addChild(plot);
  }
  if (auto* none = text("text_plot_empty")) none->setVisible(history.empty());
  UIUtils::initButtonClick(panel, "btn_back", [this](engine::Ref* s) { dealButtonClick(s); });
  // The host plays the last match's replay in a window of its own; this screen stays. Shown only
  // when there is one and the host can play it.
  if (engine::Node* watch = UIUtils::seekNodeByName(panel, "btn_watch"))
    watch->setVisible(isLastMatchWatchable());
  // Captures nothing, as it needs only the shared managers and not this layer.
  UIUtils::initButtonClick(panel, "btn_watch", [](engine::Ref*) {
    SoundManager::getInstance()->playBtnClickAudio();
    engine::HostBridge::getInstance().callStaticVoidMethod(kHostClass, "watchLastMatch");
  });
  UIUtils::adjustRootNode(panel);
}

void RankLayer::dealButtonClick(engine::Ref*) {
  SoundManager::getInstance()->playBtnClickAudio();
  // Comes last, since the layer may be gone once the manager has removed it.
  SceneManager::getInstance()->removeLayer(this);
}

}  // namespace game
