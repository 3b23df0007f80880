/*
 * Shows one notice at a time: either the kill panel with a name and a count, or a line of text on
 * a backing fitted to it. Each showInfo stops the running actions, sets the content, calls
 * fitBacking and starts a sequence that ends in Hide, so a new notice replaces the current one.
 * Layout parts that were not found stay null and are skipped. A typed notice settles at
 * restScale_, while the free-text one leaves the scale alone and moves the node upwards.
 */
#include "game/actors/InfoTips.h"

#include "engine/actions/composite.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/director.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "game/data/DataManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/TipKind.h"
#include "game/kit/Trace.h"
#include "game/kit/UIUtils.h"

namespace game {
namespace {

// How far the notice banner reaches beyond its text on each side (its ends fade out).
constexpr float kBackingMargin = 70;

// Null means the type is silent, and showInfo then plays nothing.
const char* soundOfType(int type) {
  switch (type) {
    case Tip::Landed:
      return "noticeFindGun.mp3";
    case Tip::BoxesDropped:
      return "noticeExpShow.mp3";
    case Tip::SafeZoneMarked:
      return "noticeGasComing.mp3";
    case Tip::GasSpreading:
      return "noticeGasDiffusion.mp3";
    case Tip::AirStrike:
      return "noticeBoomComing.mp3";
    default:
      return nullptr;
  }
}

}  // namespace

InfoTips* InfoTips::createInfoTips() {
  auto* tips = new (std::nothrow) InfoTips();
  if (tips && tips->init() && tips->initInfoTips()) {
    tips->autorelease();
    return tips;
  }
  delete tips;
  return nullptr;
}

InfoTips* InfoTips::createInfoTips(int type, const std::string& a, const std::string& b, int n) {
  auto* tips = new (std::nothrow) InfoTips();
  if (tips && tips->init() && tips->initInfoTips(type, a, b, n)) {
    tips->autorelease();
    return tips;
  }
  delete tips;
  return nullptr;
}

bool InfoTips::loadLayout() {
  engine::Node* root = UIUtils::loadLayout("TipsNode.csb");
  if (!root) return true;  // a missing layout leaves an empty node, not a failure
  addChild(root);
  killPanel_ = UIUtils::seekNodeByName(root, "panel_killtips");
  // A node of another class casts to null and is then treated like a missing one.
  killNameText_ = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_name"));
  killNumText_ =
      dynamic_cast<engine::ui::TextBMFont*>(UIUtils::seekNodeByName(root, "bfl_killnum"));
  contentText_ = dynamic_cast<engine::ui::Text*>(UIUtils::seekNodeByName(root, "text_content"));
  contentBacking_ = UIUtils::seekNodeByName(root, "img_contentBg");
  return true;
}

// Reads the text's visibility and width, so it must run after both are set. While the kill panel
// shows, the text is hidden and the backing goes with it.
void InfoTips::fitBacking() {
  if (!contentBacking_) return;
  const bool shown = contentText_ && contentText_->isVisible();
  contentBacking_->setVisible(shown);
  if (!shown) return;
  const float plate = contentBacking_->getContentSize().width;
  const float width = contentText_->getContentSize().width + 2 * kBackingMargin;
  // A text 260 wide needs 260 + 2 x 70 = 400, so a plate of 200 is stretched by 2. The test keeps
  // a plate without width from dividing by zero.
  if (plate > 0) contentBacking_->setScaleX(width / plate);
}

bool InfoTips::initInfoTips() {
  loadLayout();
  if (killPanel_) killPanel_->setVisible(false);
  if (contentText_) contentText_->setVisible(true);
  scheduleUpdate();
  return true;
}

bool InfoTips::initInfoTips(int type, const std::string& a, const std::string& b, int n) {
  loadLayout();
  showInfo(type, a, b, n);
  if (auto* kill = dynamic_cast<engine::ui::ImageView*>(UIUtils::seekNodeByName(this, "img_kill")))
    kill->loadTexture("combo_10.png", engine::ui::TextureResType::Local);
  scheduleUpdate();
  return true;
}

void InfoTips::update(float) {}

void InfoTips::setRestScale(float scale) {
  restScale_ = scale;
  // During a notice the running ScaleTo owns the scale, so the new value waits for the next typed
  // notice.
  if (getNumberOfRunningActions() == 0) setScale(scale);
}

float InfoTips::bannerWidth() const {
  return killPanel_ ? killPanel_->getContentSize().width : 0;
}

void InfoTips::showInfo(int type, const std::string& a, const std::string& b, int n) {
  // Without this, the Hide at the end of the previous sequence would cut the new notice short.
  stopAllActions();
  tipsType_ = type;
  DataManager* dm = DataManager::getInstance();
  if (type == Tip::MultiKill) {
    if (contentText_) contentText_->setVisible(false);
    if (killPanel_) killPanel_->setVisible(true);
    if (killNameText_) killNameText_->setString(a);
    if (killNumText_) killNumText_->setString(std::to_string(n));
  } else {
    if (killPanel_) killPanel_->setVisible(false);
    if (contentText_) {
      contentText_->setVisible(true);
      const std::string key = "tips_" + std::to_string(type);
      std::string text = dm->getTipsStringByName(key.c_str());
      // Only these types fill a and b into their text; the other text notices ignore them.
      if (type == Tip::GasDeath || type == Tip::StrikeDeath || type == Tip::Kill)
        text = formatText(text, {a, b});
      contentText_->setString(text);
      trace::emit("notice", {trace::number("type", type), {"text", text}});
    }
  }
  fitBacking();
  // With restScale_ 0.8 the notice starts at 1.6, shrinks to 0.8 in 0.1 s, stays 2 s and grows
  // back to 1.6 as it fades. It is hidden after about 2.2 s.
  setScale(2 * restScale_);
  setOpacity(0);
  setVisible(true);
  runAction(engine::Sequence::create(
      {engine::Spawn::create(
           {engine::ScaleTo::create(0.1f, restScale_), engine::FadeIn::create(0.1f)}),
       engine::DelayTime::create(2),
       engine::Spawn::create(
           {engine::ScaleTo::create(0.1f, 2 * restScale_), engine::FadeOut::create(0.08f)}),
       engine::Hide::create()}));
  if (const char* sound = soundOfType(type))
    SoundManager::getInstance()->playEffectMusic(sound, false);
}

void InfoTips::showInfo(const std::string& text, bool isKey) {
  stopAllActions();
  const std::string shown =
      isKey ? DataManager::getInstance()->getStringByName(text.c_str()) : text;
  if (contentText_) contentText_->setString(shown);
  fitBacking();
  trace::emit("notice", {{"text", shown}});
  setOpacity(0);
  // Starts 30 above half the visible height: on a height of 640 that is 350, and the move below
  // carries it to 430.
  setPositionY(engine::Director::getInstance()->getVisibleSize().height / 2 + 30);
  setVisible(true);
  // The Spawn lasts as long as its longer part, so the text rises for 0.8 s, fades on for another
  // 0.4 s and is hidden 1.4 s after the start.
  runAction(engine::Sequence::create({engine::FadeIn::create(0.2f),
                                      engine::Spawn::create({engine::MoveBy::create(0.8f, {0, 80}),
                                                             engine::FadeOut::create(1.2f)}),
                                      engine::Hide::create()}));
}

}  // namespace game
