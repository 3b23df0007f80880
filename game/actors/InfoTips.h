// InfoTips: the banner in the middle of the screen.
//
// Two instances exist: the battle screen's own (match announcements, deaths, kills, multi-kill
// panel) and the global message node of the navigation hub (short menu messages). Each shows one
// banner at a time; a new one cuts the running one short.
#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine::ui {
class Text;
class TextBMFont;
}  // namespace engine::ui

namespace game {

class InfoTips : public engine::Node {
 public:
  // The message node.
  static InfoTips* createInfoTips();
  // The battle node, showing its first banner.
  static InfoTips* createInfoTips(int type, const std::string& a, const std::string& b, int n);
  bool initInfoTips();
  bool initInfoTips(int type, const std::string& a, const std::string& b, int n);

  // A match banner of a Tip kind (game/kit/TipKind.h).
  void showInfo(int type, const std::string& a, const std::string& b, int n);
  // A message; with isKey the text is a key of the general dictionary.
  void showInfo(const std::string& text, bool isKey);

  // The scale a match banner rests at between its pop in and out (the screen's fit times the
  // text size); taken at once when no banner is popping.
  void setRestScale(float scale);
  // The width of the widest banner, at scale 1.
  float bannerWidth() const;

  void update(float dt) override;
  virtual int getTipsType() const { return tipsType_; }
  virtual void setTipsType(int type) { tipsType_ = type; }

 private:
  bool loadLayout();
  // The banner behind the content text, as wide as the text: a notice reads over the map and
  // over the lobby's own labels.
  void fitBacking();

  int tipsType_ = 0;
  float restScale_ = 1;
  engine::Node* killPanel_ = nullptr;
  engine::ui::TextBMFont* killNumText_ = nullptr;
  engine::ui::Text* killNameText_ = nullptr;
  engine::ui::Text* contentText_ = nullptr;
  engine::Node* contentBacking_ = nullptr;
};

}  // namespace game
