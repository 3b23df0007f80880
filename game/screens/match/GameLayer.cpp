/*
 * Runs one match on the screen, from the descent through the battle to the results. initGame()
 * builds the map and the parachutists, startGame() swaps them for roles at the landing, and
 * gameOver() freezes play, pays out and leads to the results, with a spell of watching the others
 * in between when the player lost. update() drives each phase, choosing by isInFlight_,
 * isGameOver_ and watchPanel_. The roles live in the shared SpriteManager, the gas and strikes in
 * cycle_, and the on... methods turn their events into HUD changes.
 */
#include "game/screens/match/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/instant.h"
#include "engine/actions/interval.h"
#include "engine/base/clock.h"
#include "engine/base/director.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tilemap/tmx_map.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/actors/InfoTips.h"
#include "game/actors/ItemSprite.h"
#include "game/actors/RoleSprite.h"
#include "game/actors/WeaponSprite.h"
#include "game/data/DataManager.h"
#include "game/data/Settings.h"
#include "game/kit/AdsUtils.h"
#include "game/kit/ContentRecords.h"
#include "game/kit/Random.h"
#include "game/kit/SceneManager.h"
#include "game/kit/SoundManager.h"
#include "game/kit/TextFormat.h"
#include "game/kit/TipKind.h"
#include "game/kit/Trace.h"
#include "game/kit/UIUtils.h"
#include "game/screens/match/DeathNotice.h"
#include "game/screens/match/FlySprite.h"
#include "game/screens/match/HitDirection.h"
#include "game/screens/match/JoyStick.h"
#include "game/screens/match/KeyCap.h"
#include "game/screens/match/RecapNode.h"
#include "game/screens/match/WatchPanel.h"
#include "game/screens/meta/MainLayer.h"
#include "game/world/GameMap.h"
#include "game/world/GasLayer.h"
#include "game/world/GasPattern.h"
#include "game/world/Heading.h"
#include "game/world/MiniMap.h"
#include "game/world/SpriteManager.h"
#include "game/world/ZhangaiRect.h"

namespace game {

using engine::Vec2;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Text;
using engine::ui::TextureResType;

namespace {

constexpr float kTwoPi = 2 * engine::kPi;
constexpr float kTreatCooldown = 20;
// Over the layout, the end panel included.
constexpr int kDeathNoticeZ = 50;
constexpr int kWatchPanelZ = 50;
constexpr int kHitDirectionZ = 40;
// The room a notice banner takes on the HUD, in design units (a usual one; long names widen it).
constexpr engine::Size kNoticeRoom{480, 50};
constexpr float kBannerHeight = 90;  // the kill-streak banner's, the tallest
constexpr float kBannerGap = 8;      // kept between the banner and the pieces beside it
constexpr float kMinimapSide = 204;

// Shared by the whole program rather than held per layer, so a choice made with
// setWatchAfterDeath() also holds for later matches.
bool watchAfterDeath = true;

// Returns a new action per call, as each light needs its own. 60 degrees in 0.1 s is 600 degrees a
// second.
engine::FiniteTimeAction* rotateForever() {
  return engine::RotateBy::create(0.1f, 60);
}

// A bot's landing spot moved straight away from the player's until it keeps the level's
// clearance (the spot itself at Standard, which has none). Near the map's edge the way out may
// end at the edge: then the bot lands that far towards the middle of the map instead, keeping
// its offset across that way so that such bots do not land on one spot.
Vec2 clearOf(Vec2 player, Vec2 landing) {
  const float clearance = matchTuning().botLandingClearance;
  const Vec2 away = landing - player;
  // With a clearance of 300, a landing 350 away stays as it is, while one 100 to the right of the
  // player is moved to 300 on the right.
  if (clearance <= 0 || away.length() >= clearance) return landing;
  SpriteManager* world = SpriteManager::getInstance();
  // A landing exactly on the player has no direction to normalise, so +x stands in.
  const Vec2 out = away.length() > 0 ? away.normalized() : Vec2(1, 0);
  const Vec2 spot = world->getXianZhiPos(player + out * clearance);
  const Vec2 middle((world->getSpawnMinX() + world->getSpawnMaxX()) / 2,
                    (world->getSpawnMinY() + world->getSpawnMaxY()) / 2);
  // The second test also guards the next line: with the player exactly in the middle there is no
  // direction inwards.
  if (spot.distance(player) >= clearance || middle == player) return spot;
  const Vec2 in = (middle - player).normalized();
  const Vec2 across = away - in * away.dot(in);
  // Player (100, 500), middle (1000, 500), clearance 300, landing (60, 530): away is (-40, 30)
  // with length 50, in is (1, 0) and across is (0, 30). The spot is (450, 530), 351 from the
  // player, before getXianZhiPos() has its say. Adding the length of away also spreads out bots
  // that lie on one line.
  return world->getXianZhiPos(player + in * (clearance + away.length()) + across);
}

}  // namespace

GameLayer::GameLayer() = default;
GameLayer::~GameLayer() {
  // The listener captures this layer, so it must not outlive it.
  if (settingsListener_) Settings::getInstance().removeListener(settingsListener_);
  SpriteManager* world = SpriteManager::getInstance();
  // The world is shared: a newer layer may already have registered its own log, and that one must
  // stay.
  if (world->getMatchLog() == &matchLog_) world->setMatchLog(nullptr);
}

GameLayer* GameLayer::createLayer(Vec2 start) {
  // Counted before anything is built, so noteUnbuiltScreen() can tell the faults of this attempt
  // from earlier ones.
  const std::size_t faults = engine::faultCount();
  GameLayer* layer = createNamedLayer<GameLayer>("GameLayer");
  if (!layer) return nullptr;
  layer->initGame(start);
  if (!layer->getMap()) {  // the battle map could not be read (the map named its fault)
    noteUnbuiltScreen("GameLayer", faults);
    return nullptr;  // the pool frees the half-built screen
  }
  return layer;
}

// Unlike createLayer(), this does not call initGame(), so it starts no descent.
engine::Scene* GameLayer::createScene() {
  GameLayer* layer = createNamedLayer<GameLayer>("GameLayer");
  return layer ? UIUtils::createScene(layer) : nullptr;
}

bool GameLayer::init() {
  if (!BaseLayer::init()) return false;
  // Handles the three settings that change the HUD during a match. The returned id is kept for the
  // destructor.
  settingsListener_ = Settings::getInstance().addListener([this](Setting which) {
    if (which == Setting::HudTextSize) applyTextSize();
    if (which == Setting::InterfaceScale) layoutHud();
    // The application has switched the texts and pictures before this listener hears it.
    if (which == Setting::Language) showLanguage();
  });
  SoundManager::getInstance()->playGameBgMusic(2);
  DataManager* dm = DataManager::getInstance();
  secondsFormat_ = dm->getTipsStringByName("miao");
  survivorsFormat_ = dm->getTipsStringByName("cunhuorenshu");
  levelFormat_ = dm->getTipsStringByName("ji");
  scheduleUpdate();
  return true;
}

void GameLayer::initData() {
  DataManager* dm = DataManager::getInstance();
  isMusic_ = dm->getIsMusic();
  isAudio_ = dm->getIsAudio();
  // The clock's whole seconds modulo 2^32, as srand takes them; a negative clock wraps too.
  double seconds = std::fmod(std::floor(engine::currentTimeSeconds()), 4294967296.0);
  // fmod keeps the sign, so -5 becomes 4294967291. The negated test also catches NaN, which ends
  // as 0; converting a negative or NaN double to unsigned would be undefined.
  if (!(seconds >= 0)) seconds = seconds < 0 ? seconds + 4294967296.0 : 0;
  seedRandom(unsigned(seconds));
}

// ---- Layout -------------------------------------------------------------------------------------

Text* GameLayer::textNamed(engine::Node* root, const std::string& name) const {
  return dynamic_cast<Text*>(UIUtils::seekNodeByName(root, name));
}

// Sets a text by name through a cache, as some of these change every frame. A name that the layout
// lacks is passed over silently.
void GameLayer::setText(const char* name, const std::string& text) {
  // A text found before is used again while it is still in the layout under that name.
  auto known = textsByName_.find(name);
  Text* t = known != textsByName_.end() ? dynamic_cast<Text*>(known->second.get()) : nullptr;
  bool inLayout = false;
  // Climbs the parents to root_: the cache may still hold a text that has been taken out of the
  // layout, and that one must be looked up again.
  for (engine::Node* n = t; n && !inLayout; n = n->getParent()) inLayout = n == root_;
  // When t is null inLayout is false, so the name is not read from a null pointer.
  if (!inLayout || t->getName() != name) {
    t = textNamed(root_, name);
    if (t)
      textsByName_[name] = t;
    else if (known != textsByName_.end())
      textsByName_.erase(known);
  }
  if (t) t->setString(text);
}

void GameLayer::setNodeVisible(const char* name, bool visible) {
  if (engine::Node* n = UIUtils::seekNodeByName(root_, name)) n->setVisible(visible);
}

float GameLayer::visibleHeight() const {
  return engine::Director::getInstance()->getVisibleSize().height;
}

// Builds the HUD in a fixed order: the layout is loaded and fitted, the buttons are bound, the
// words are put in, and the text and place keepers collect the pieces last, when they are fitted
// and worded.
void GameLayer::initUI() {
  root_ = UIUtils::loadLayout("GameLayer.csb");
  // Without the layout there is nothing to bind, so the screen refuses to open.
  if (!root_) return refuseToOpen();
  addChild(root_);
  uiPanel_ = UIUtils::seekNodeByName(root_, "panel_ui");
  endPanel_ = UIUtils::seekNodeByName(root_, "panel_end");
  // The end panel dims the whole view, whatever its shape; its contents are fitted later.
  if (endPanel_) endPanel_->setContentSize(visibleSize_);
  UIUtils::fitChildren(uiPanel_);
  bindButtons();
  KeyCap::attachToMatchButtons(root_);

  DataManager* dm = DataManager::getInstance();
  if (auto* music = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, "btn_music")))
    music->loadTextureNormal(dm->getIsMusic() ? "btn_audio_2.png" : "btn_audio_3.png");
  // Hidden for the descent. startGame() shows the ranking, the survivors and the music button; the
  // gas panel waits for the first warning in onCycleStatus().
  for (const char* name : {"panel_rank", "panel_gas", "img_cunhuo", "btn_music"})
    setNodeVisible(name, false);

  if (auto* title = dynamic_cast<ImageView*>(UIUtils::seekNodeByName(root_, "img_end_title")))
    title->ignoreContentAdaptWithSize(true);
  showLanguage();
  hudTexts_.collect(uiPanel_);
  layoutHud();
}

// Puts the words and word pictures of the current language in place. It runs once while the screen
// is built and again at a change of language in mid-match, so a text that code has written since
// must be written again here.
void GameLayer::showLanguage() {
  DataManager* dm = DataManager::getInstance();
  const std::pair<const char*, const char*> wordPictures[] = {
      {"img_end_back", "end_btn_back.png"},
      {"img_paiming", "end_rank_1.png"},
      {"img_wei", "end_rank_2.png"},
      {"img_jibai", "end_kill_1.png"},
      {"img_wanjia", "end_kill_2.png"},
      {"img_jiangli", "end_record.png"},
      {"img_paiminghuode", "end_record_rank.png"},
      {"img_jibaihuode", "end_record_kill.png"},
      {"img_rankbg", "rankinglist.png"}};
  for (const auto& [name, file] : wordPictures) {
    if (auto* image = dynamic_cast<ImageView*>(UIUtils::seekNodeByName(root_, name))) {
      image->ignoreContentAdaptWithSize(true);
      image->loadTexture(file, TextureResType::Local);
    }
  }
  UIUtils::showLayoutWords(root_, "GameLayer.csb");
  setText("text_open", dm->getStringByName("kaibaoxiangmianfei"));
  secondsFormat_ = dm->getTipsStringByName("miao");
  survivorsFormat_ = dm->getTipsStringByName("cunhuorenshu");
  levelFormat_ = dm->getTipsStringByName("ji");
  // The format is read anew just above, so this uses the kept count; the old string could not be
  // translated.
  setText("text_peoplenum", formatText(survivorsFormat_, survivors_));
  // The gas line depends on the phase of the cycle, so it is worded again just for the two phases
  // that show it.
  if (cycle_.getStatus() == kWarning)
    setText("text_gistips", dm->getTipsStringByName("duqidaojishi"));
  if (cycle_.getStatus() == kSpreading)
    setText("text_gistips", dm->getTipsStringByName("duqizhengzaikuosan"));
}

// Places and grows the HUD. It runs again whenever a piece is added or the interface scale
// changes, so it must give the same result however often it is called.
void GameLayer::layoutHud() {
  // Growing starts from the restored places: without that, two calls at a scale of 1.2 would leave
  // the pieces at 1.44.
  if (!uiPanel_) return;
  // Back to the fitted places, the pieces the code places put there again, then grown.
  hudLayout_.restore();
  placeMinimap();
  if (tipsNode_) {
    tipsNode_->setPosition(568, 520);
    UIUtils::adjustNode(tipsNode_);
    // A usual banner's room, kept whether a notice shows or not.
    const float fit = tipsNode_->getScale();
    // With a fit of 0.5 the room kept is 240 x 25.
    hudLayout_.reserve(tipsNode_, {kNoticeRoom.width * fit, kNoticeRoom.height * fit});
  }
  hudLayout_.collect(uiPanel_, UIUtils::fittingArea(uiPanel_));
  hudLayout_.apply(UIUtils::interfaceScale);
  // The stick lies on the full-screen panel under the HUD, which keeps its size: it grows itself.
  if (joyStick_) joyStick_->setGrowth(UIUtils::interfaceScale);
  // Read after the growth, as the base that applyTextSize() multiplies.
  if (tipsNode_) tipsScale_ = tipsNode_->getScale();
  applyTextSize();
}

// Puts the minimap in the upper left corner and the survivors' picture at its right edge. With a
// view 640 high and a scale of 0.5 the map's lower edge is at 640 - 102 = 538 and the survivors
// start at x = 102.
void GameLayer::placeMinimap() {
  if (!miniMap_) return;
  UIUtils::adjustNodeScale(miniMap_);
  const float s = miniMap_->getScale();
  const float h = visibleHeight();
  miniMap_->setPosition(0, h - kMinimapSide * s);
  if (engine::Node* survivors = UIUtils::seekNodeByName(root_, "img_cunhuo"))
    survivors->setPosition(kMinimapSide * s, h);
}

// Sizes the HUD texts by the setting, where 100 is the plain size and 150 gives k = 1.5. The
// banner's scale is worked out from tipsScale_ and not from its present scale, so the calls from
// update() do not add up.
void GameLayer::applyTextSize() {
  const float k = float(Settings::getInstance().getHudTextSize()) / 100;
  hudTexts_.apply(k);
  if (tipsNode_) tipsNode_->setRestScale(clearNoticeScale(tipsScale_ * k));
}

// Returns the wanted scale, or a smaller one at which the banner fits between its neighbours.
// Boxes are compared in world units, since the pieces hang under different parents.
float GameLayer::clearNoticeScale(float wanted) const {
  // The banner keeps clear of the minimap, the survivors and the rank list beside it: it shrinks
  // about its own middle to the room between them.
  engine::Node* parent = tipsNode_->getParent();
  // A short notice counts as the usual width, so the scale does not jump between short texts; a
  // longer one counts in full.
  const float width = std::max(kNoticeRoom.width, tipsNode_->bannerWidth());
  const engine::Vec2 at = tipsNode_->getPosition();
  const engine::Rect banner = parent->getNodeToWorldTransform().apply(
      engine::Rect(at.x - width * wanted / 2, at.y - kBannerHeight * wanted / 2, width * wanted,
                   kBannerHeight * wanted));
  std::vector<engine::Rect> beside;
  if (miniMap_)
    beside.push_back(
        miniMap_->getNodeToWorldTransform().apply(engine::Rect(0, 0, kMinimapSide, kMinimapSide)));
  for (const char* name : {"img_cunhuo", "panel_rank"}) {
    // A bounding box is in the units of the node's parent, so it is the parent's transform that
    // applies.
    if (engine::Node* n = UIUtils::seekNodeByName(root_, name))
      beside.push_back(n->getParent()->getNodeToWorldTransform().apply(n->getBoundingBox()));
  }
  const float middle = banner.getMidX();
  float half = banner.size.width / 2;
  for (const engine::Rect& box : beside) {
    // A piece wholly above or below the banner takes no room from it.
    if (box.getMaxY() <= banner.getMinY() || box.getMinY() >= banner.getMaxY()) continue;
    // The nearest piece on either side sets half the width, as the banner shrinks about its
    // middle. With the middle at 568 and a piece ending at 360, half is 568 - 360 - 8 = 200; a
    // banner 480 wide then gets 400 / 480 = 0.83 of its scale.
    half = std::min(half, box.getMidX() < middle ? middle - box.getMaxX() - kBannerGap
                                                 : box.getMinX() - middle - kBannerGap);
  }
  // With no room left the division would give a zero or negative scale, so the wanted one is kept.
  if (half <= 0 || banner.size.width <= 0) return wanted;
  return wanted * std::min(1.0f, 2 * half / banner.size.width);
}

// Buttons that need the press as well as the release go to dealButtonTouch(): shooting starts with
// one and stops with the other. Those that just act once go to dealButtonClick(). Both tell the
// buttons apart by node name, so a name here must match the one tested there.
void GameLayer::bindButtons() {
  auto touch = [this](engine::Ref* sender, engine::ui::TouchEventType type) {
    dealButtonTouch(sender, type);
  };
  auto click = [this](engine::Ref* sender) { dealButtonClick(sender); };
  for (const char* name : {"btn_shoot", "btn_att_1", "btn_att_2", "btn_att_3", "btn_end_back"})
    UIUtils::initButtonTouch(root_, name, touch);
  for (const char* name :
       {"btn_open", "btn_music", "btn_teleport", "btn_treat", "btn_reload", "btn_weapon"})
    UIUtils::initButtonClick(root_, name, click);
  // The HUD buttons keep their touches from the joystick under them.
  for (const char* name :
       {"btn_shoot", "btn_teleport", "btn_treat", "btn_reload", "btn_weapon", "btn_music"})
    if (auto* b = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, name)))
      b->setSwallowTouches(true);
}

// ---- The descent --------------------------------------------------------------------------------

void GameLayer::initGame(Vec2 start) {
  // The stick sits on its own panel; without that panel rockCollide() finds no stick and does
  // nothing.
  if (engine::Node* stickPanel = UIUtils::seekNodeByName(root_, "panel_joystick")) {
    UIUtils::loadRocker(stickPanel, joyStick_);
    UIUtils::adjustNode(joyStick_);
  }

  SpriteManager* world = SpriteManager::getInstance();
  // The world manager outlasts a match, so it is emptied before the new map and roles fill it, and
  // the log is registered after that.
  world->clearAllData();
  world->setMatchLog(&matchLog_);
  DataManager::getInstance()->clearAINameIndex();

  map_ = GameMap::createGameMap(2);
  // createLayer() reads the missing map as a failed build.
  if (!map_) return;
  map_->setMapPos(Vec2(visibleSize_.width / 2, visibleSize_.height / 2));
  const engine::Size mapSize = map_->getMapSize();
  // start is a fraction of the map: (0.5, 0.25) on 8000 x 8000 is the point (4000, 2000). The
  // parachutist is put at the same point below.
  map_->setCameraFocus(Vec2(start.x * mapSize.width, start.y * mapSize.height));
  if (engine::Node* play = UIUtils::seekNodeByName(root_, "panel_play"))
    play->addChild(map_);
  else
    addChild(map_, -1);

  initFlySprite();
  if (playerFly_) playerFly_->setPosition(start.x * mapSize.width, start.y * mapSize.height);

  // There is nothing to shoot or reload in the air. Landing shows the shoot, treat and teleport
  // buttons; the reload button waits for a weapon.
  for (const char* name :
       {"btn_weapon", "btn_reload", "btn_treat", "btn_teleport", "btn_shoot", "img_movetips"})
    setNodeVisible(name, false);
  if (engine::Node* light = UIUtils::seekNodeByName(root_, "img_light"))
    light->runAction(engine::RepeatForever::create(rotateForever()));

  miniMap_ = MiniMap::createMiniMap();
  if (miniMap_) {
    if (uiPanel_)
      uiPanel_->addChild(miniMap_);
    else
      addChild(miniMap_);
    miniMap_->setVisible(false);
    world->setMinimap(miniMap_);
    // The minimap takes part in the layout, so the HUD is laid out again now that it exists.
    layoutHud();
  }

  gasLayer_ = GasLayer::createGasLayer();
  if (gasLayer_) map_->getDynamicLayer()->addChild(gasLayer_, 99);
  // Over the puffs, at full resolution: the hatching and the ring must stay sharp.
  gasPattern_ = GasPattern::createGasPattern(GasPattern::kMapStyle);
  if (gasPattern_) map_->getDynamicLayer()->addChild(gasPattern_, 99);
}

// Sends up the player's parachutist and one per bot, and opens the descent. The layer keeps the
// bots' parachutists so that startGame() can turn them into roles where they stand.
void GameLayer::initFlySprite() {
  if (!map_) return;
  engine::Node* dynamic = map_->getDynamicLayer();
  playerFly_ = FlySprite::createFlySprite(map_, false);
  if (playerFly_) dynamic->addChild(playerFly_.get(), 99999);

  SpriteManager* world = SpriteManager::getInstance();
  const std::vector<PlayerInfo> bots = world->getPlayerInfo();
  for (std::size_t i = 0; i < bots.size(); ++i) {
    FlySprite* fly = FlySprite::createFlySprite(map_, true);
    if (!fly) continue;
    dynamic->addChild(fly, 9998);
    fly->moveToPos(world->getRandomPos(true));
    // startGame() pairs this list with getPlayerInfo() by index, so the order must stay that of
    // the loop.
    botFlies_.pushBack(fly);
  }
  // The extra one is the player. This cannot count as a win even with no bots, as the player's
  // role does not exist yet.
  updateSurvivalNum(int(bots.size()) + 1);
  showTips(Tip::Jump, "", "", 0);
  isInFlight_ = true;
  trace::emit("phase", {{"phase", "descent"}});
}

// Passes the joystick on, once per frame from update(): to the parachutist during the descent, to
// the living role afterwards.
void GameLayer::rockCollide(float) {
  if (!joyStick_) return;
  const Vec2 d = joyStick_->getDirection();
  // A touched stick at rest in its middle gives (0, 0), which has no heading, so it counts as not
  // steering.
  const bool steering = joyStick_->getIsTouch() && (d.x != 0 || d.y != 0);
  if (isInFlight_) {
    if (!playerFly_) return;
    playerFly_->setIsMove(steering);
    if (steering) playerFly_->changeDirection(headingOf(d));
    return;
  }
  if (!player_ || !player_->getIsAlive()) return;
  if (steering) {
    const float angle = headingOf(d);
    player_->setTargetDirection(angle);
    player_->setIsMove(true);
    player_->setMoveDirection(angle);
  } else if (player_->getRoleStatus() != 0) {
    // Letting go of the stick sets the role back to status 0, and just once, as the test above is
    // false from then on.
    player_->setRoleStatus(0);
  }
}

// ---- The landing --------------------------------------------------------------------------------

void GameLayer::startGame() {
  if (!isInFlight_ || !map_) return;  // lands once
  SpriteManager* world = SpriteManager::getInstance();
  player_ = world->initPlayerRole();
  if (player_) {
    player_->setInVisible(true);
    const Vec2 landing = playerFly_ ? playerFly_->getPosition() : player_->getPosition();
    // The player is placed before the bots, because clearOf() measures their landings from this
    // position.
    player_->setPositionAndZOrder(world->getBearestPoint(landing));
    player_->setLandingGrace(matchTuning().playerLandingGrace);
  }

  const std::vector<PlayerInfo> bots = world->getPlayerInfo();
  // Bounded by both lists, since the bots are asked for afresh here.
  for (std::size_t i = 0; i < botFlies_.size() && i < bots.size(); ++i) {
    FlySprite* fly = botFlies_.at(i);
    RoleSprite* bot = world->addRoleByPlayerInfo(bots[i]);
    if (bot) {
      bot->setMoveDirection(float(randomUnit() * kTwoPi));
      bot->setInVisible(true);
      bot->setPositionAndZOrder(player_ ? clearOf(player_->getPosition(), fly->getPosition())
                                        : fly->getPosition());
    }
    // Removed after its position has been read for the bot.
    fly->removeFromParent();
  }

  if (playerFly_) playerFly_->removeFromParent();
  engine::Node* dynamic = map_->getDynamicLayer();
  // The parachutist's clouds hang on the map and not under it, so removing it leaves them behind.
  if (engine::Node* cloud = dynamic->getChildByName("Cloud")) cloud->removeFromParent();

  isTreatCooling_ = isTeleportCooling_ = false;
  treatTime_ = teleportTime_ = 0;
  for (const char* name : {"btn_treat", "btn_teleport", "btn_shoot"}) setNodeVisible(name, true);

  const engine::Size mapSize = map_->getMapSize();
  if (player_) map_->setCameraFocus(player_->getPosition());
  hitDirection_ = HitDirection::createHitDirection();
  if (hitDirection_) addChild(hitDirection_, kHitDirectionZ);
  map_->createGun();

  showTips(Tip::Landed, "", "", 0);
  // Cleared after the roles are made: updateSurvivalNum() ignores a low count in flight, so a
  // count taken while the player is the sole role is not a win.
  isInFlight_ = false;
  for (const char* name : {"img_cunhuo", "btn_music", "panel_rank"}) setNodeVisible(name, true);
  updateRank();
  if (miniMap_) miniMap_->setVisible(true);
  trace::emit("phase", {{"phase", "battle"}});

  // The gas starts as a circle round the middle of the map with half its width as radius: on a map
  // 8000 wide, 4000. The log gets this circle first, before the safe zones.
  cycle_.begin(Vec2(mapSize.width / 2, mapSize.height / 2), mapSize.width / 2);
  matchLog_.noteCircle(cycle_.getGasCenter(), cycle_.getGasRadius());
}

// ---- The match cycle ----------------------------------------------------------------------------

void GameLayer::changeGameStatus(int status) {
  cycle_.enter(status);
}

// Announces a step of the cycle. A newly marked safe zone also goes into the match log, which
// hands its circles to the recap.
void GameLayer::onCycleTip(int tipKind) {
  if (tipKind == Tip::SafeZoneMarked) {
    const SpriteManager* world = SpriteManager::getInstance();
    matchLog_.noteCircle(world->getSafeCenterPoint(), world->getSafeCenterRadius());
  }
  showTips(tipKind, "", "", 0);
}

// Dresses the gas panel for a phase of the cycle: hidden in the calm, a countdown during the
// warning, a blinking picture while the gas spreads.
void GameLayer::onCycleStatus(int status) {
  auto* gasImage = dynamic_cast<ImageView*>(UIUtils::seekNodeByName(root_, "img_gas"));
  Text* gasTips = textNamed(root_, "text_gistips");
  DataManager* dm = DataManager::getInstance();
  switch (status) {
    case kCalm:
      setNodeVisible("panel_gas", false);
      break;
    case kWarning:
      if (gasImage) {
        gasImage->loadTexture("poison_1.png", TextureResType::Local);
        gasImage->stopAllActions();
        // Stopping the blink can leave the picture half faded, so its opacity is put back.
        gasImage->setOpacity(255);
      }
      if (gasTips) {
        gasTips->setTextColor({255, 255, 255, 255});
        gasTips->setString(dm->getTipsStringByName("duqidaojishi"));
      }
      setNodeVisible("text_gastime", true);
      setNodeVisible("panel_gas", true);
      break;
    case kSpreading:
      if (gasImage) {
        gasImage->loadTexture("poison.png", TextureResType::Local);
        // Stops a blink that may still run, so that two do not work on the opacity at once. One
        // blink takes a second, half out and half in.
        gasImage->stopAllActions();
        gasImage->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f)})));
      }
      setNodeVisible("text_gastime", false);
      if (gasTips) {
        gasTips->setTextColor({0, 255, 0, 255});
        gasTips->setString(dm->getTipsStringByName("duqizhengzaikuosan"));
      }
      setNodeVisible("panel_gas", true);
      break;
    default:
      break;
  }
}

void GameLayer::onGasCountdown(float secondsLeft) {
  // The fraction is cut off: 9.8 seconds left reads as 9.
  setText("text_gastime", formatText(secondsFormat_, int(secondsLeft)));
}

void GameLayer::onStrikeMarked(Vec2 at) {
  if (miniMap_) miniMap_->showBoomTips(at);
}

void GameLayer::onStrikeFalls() {
  if (!miniMap_) return;
  miniMap_->removeBoomTips();
  // Read after the mark is removed, so the minimap must keep the position past removeBoomTips().
  const Vec2 at = miniMap_->getBoomPos();
  trace::emit("strike", {trace::number("x", at.x), trace::number("y", at.y)});
}

void GameLayer::onGasMoved(Vec2 centre, float radius) {
  if (miniMap_) miniMap_->updateGasLayer(centre, radius);
}

// Draws the gas round the centre of the view while it spreads, and passes the circle on to the
// roles' world. It runs in play and while watching, after the cycle's step, so that it uses the
// circle of this frame.
void GameLayer::refreshGasView() {
  if (!cycle_.getIsSpreading() || !gasLayer_ || !player_ || !map_) return;
  const Vec2 gasCenter = cycle_.getGasCenter();
  const float gasRadius = cycle_.getGasRadius();
  const Vec2 p = viewCentre();
  const float hw = visibleSize_.width / 2, hh = visibleSize_.height / 2;
  const Vec2 corners[] = {
      {p.x - hw, p.y + hh}, {p.x + hw, p.y + hh}, {p.x - hw, p.y - hh}, {p.x + hw, p.y - hh}};
  bool inView = false;
  for (const Vec2& corner : corners) {
    // A circle is convex: if the four corners are inside it, so is the whole rectangle. One corner
    // outside is therefore enough to draw. With a radius of 1000 round (0, 0), a corner at (1268,
    // 320) is 1308 away and shows gas.
    if (corner.distance(gasCenter) > gasRadius) {
      gasLayer_->updateGasLayer(p, gasCenter, gasRadius, map_->getMapScale());
      inView = true;
      break;
    }
  }
  if (gasPattern_) {
    // The area the puffs cover, so the pattern reaches every edge of the screen.
    const float scale = map_->getMapScale() > 0 ? map_->getMapScale() : 1;
    // The higher the zoom, the less of the map is seen: at 0.8 the area is 1750 x 1000 map units.
    // The guard above keeps a zero scale from dividing.
    const float w = 1400 / scale, h = 800 / scale;
    if (inView)
      gasPattern_->updatePattern(engine::Rect(p.x - w / 2, p.y - h / 2, w, h), gasCenter,
                                 gasRadius);
    else if (!gasPattern_->isEmpty())
      gasPattern_->clear();
  }
  // Done whether or not gas is in view, as the circle matters to roles elsewhere on the map too.
  SpriteManager::getInstance()->updateSafeData(gasCenter, gasRadius);
}

void GameLayer::countDownCooldowns(float dt) {
  // The references tie each row to the layer's own members, so the loop below changes the real
  // timers.
  struct Cooldown {
    bool& cooling;
    float& left;
    const char* button;
    const char* readyImage;
    const char* text;
  };
  Cooldown cooldowns[] = {
      {isTreatCooling_, treatTime_, "btn_treat", "btn_treat_1.png", "text_treattime"},
      {isTeleportCooling_, teleportTime_, "btn_teleport", "btn_move_1.png", "text_teleporttime"}};
  for (Cooldown& c : cooldowns) {
    // Skips a button that is ready, so its hidden text is not rewritten each frame.
    if (!c.cooling || !(c.left > 0)) continue;
    c.left -= dt;
    // Zero is set exactly, the button gets its ready picture and the text goes. The number shown
    // is cut to whole seconds, so 19.6 reads as 19 and the last second as 0.
    if (c.left <= 0) {
      c.cooling = false;
      c.left = 0;
      if (auto* b = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, c.button)))
        b->loadTextureNormal(c.readyImage, TextureResType::Plist);
      setNodeVisible(c.text, false);
    }
    setText(c.text, std::to_string(int(c.left)));
  }
}

void GameLayer::update(float dt) {
  // Tested before isGameOver_, which is already set while watching and would otherwise stop the
  // match behind the panel.
  if (watchPanel_) {
    watchMatch(dt);
    return;
  }
  if (isGameOver_ || isPause_) return;
  // An offered weapon that someone else took is no longer on offer.
  pickup_.withdrawIfGone(root_);
  elapsedTime_ += dt;
  // The log's clock moves before the position is noted, so the position belongs to this frame's
  // time. elapsedTime_ counts the descent as well.
  matchLog_.advance(elapsedTime_);
  if (player_ && player_->getIsAlive()) matchLog_.followPlayer(player_->getPosition());
  rockCollide(dt);
  if (hitDirection_) hitDirection_->follow(player_.get());
  countDownCooldowns(dt);
  // Grown texts keep apart as their strings change (a name in the ranking, the seconds left).
  if (Settings::getInstance().getHudTextSize() != 100) applyTextSize();

  // The second argument is false until the landing; watchMatch() passes true, as it runs just
  // after a battle.
  cycle_.step(dt, !isInFlight_);
  refreshGasView();
}

// ---- Announcements and counters -----------------------------------------------------------------

void GameLayer::showTips(int type, const std::string& a, const std::string& b, int n) {
  // Comes before the banner is touched, so the watch panel hears of a kill even when no banner can
  // be made.
  if (watchPanel_ && type == Tip::Kill) watchPanel_->noteKill(a, b);
  // The banner node is made at the first notice and used again for later ones. The layout must run
  // once it exists, to place it and keep its room.
  if (!tipsNode_) {
    tipsNode_ = InfoTips::createInfoTips(type, a, b, n);
    if (!tipsNode_) return;
    tipsNode_->setPosition(568, 520);
    if (uiPanel_)
      uiPanel_->addChild(tipsNode_);
    else
      addChild(tipsNode_);
    layoutHud();
    return;
  }
  tipsNode_->showInfo(type, a, b, n);
}

void GameLayer::updateSurvivalNum(int n) {
  // Kept so that showLanguage() can word the count again.
  survivors_ = n;
  setText("text_peoplenum", formatText(survivorsFormat_, n));
  // A win needs a match in progress and a player alive to have won it.
  if (n > 1 || isGameOver_ || isInFlight_ || !player_ || !player_->getIsAlive()) return;
  player_->playWin();
  SceneManager::getInstance()->gameOver(true);
}

void GameLayer::refush(bool) {}

// ---- The end ------------------------------------------------------------------------------------

EndCoins GameLayer::getEndCoins(int rank, int kills) {
  EndCoins coins;
  coins.rank = 300 - 10 * rank;
  coins.kill = 50 * kills;
  coins.total = coins.kill + coins.rank;
  return coins;
}

// Ends the play: fixes the rank, closes the log and starts the timed steps that follow. The result
// is settled after 1 s, and the way back opens 2 s later unless the player has been watching.
void GameLayer::gameOver(bool win) {
  // The end comes once: a late rocket after a win or a bot's count after a loss changes nothing.
  if (isGameOver_) return;
  if (win && (!player_ || !player_->getIsAlive())) return;
  isGameOver_ = true;
  isPause_ = true;
  auto* title = dynamic_cast<ImageView*>(UIUtils::seekNodeByName(root_, "img_end_title"));
  if (win) {
    if (title) title->loadTexture("end_text_chicken.png", TextureResType::Local);
    setNodeVisible("img_eatchicken", true);
    endRank_ = 1;
  } else {
    if (title) title->loadTexture("end_text_normal.png", TextureResType::Local);
    setNodeVisible("img_eatchicken", false);
    // The roles left, plus one: with 4 still standing the player is fifth. The count must no
    // longer include the player.
    endRank_ = SpriteManager::getInstance()->getRoleNum() + 1;
  }
  endWin_ = win;
  // A win has no cause of death, and the empty text keeps both the notice and the line on the end
  // panel away.
  if (win) deathText_.clear();
  if (player_) matchLog_.finish(player_->getPosition());
  showDeathNotice();
  // beginWatching() schedules the updates again if the match is to go on.
  unscheduleUpdate();
  if (joyStick_) joyStick_->setVisible(false);
  trace::emit("phase", {{"phase", "end"}});
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(1), engine::CallFunc::create([this] { settleResult(); }),
       engine::DelayTime::create(2), engine::CallFunc::create([this] {
         // Tests watched_ and not watchPanel_: the panel may already be closed by now, and then
         // continueToResults() shows the button after its own 2 s.
         if (!watched_) showEndBackButton();
       })}));
}

// Must be called before gameOver(), which shows the words kept here; a later call is ignored. Gas
// and strikes leave the killer's name empty for the watch panel.
void GameLayer::notePlayerDeath(const PlayerDeath& death) {
  if (isGameOver_) return;
  deathText_ = deathNoticeText(death);
  if (player_) matchLog_.noteDeath(player_->getPosition(), death);
  killerName_ = death.cause == DeathCause::Bullet ? death.killer : "";
}

void GameLayer::setWatchAfterDeath(bool on) {
  watchAfterDeath = on;
}

// The point the gas is drawn round: the watched role while watching, else the player, else the
// origin.
Vec2 GameLayer::viewCentre() const {
  if (watchPanel_) return watchPanel_->getFocus();
  return player_ ? player_->getPosition() : Vec2();
}

void GameLayer::showDeathNotice() {
  if (deathText_.empty()) return;
  deathNotice_ = DeathNotice::createDeathNotice(deathText_);
  if (!deathNotice_) return;
  // Below the player, clear of the banners at the top.
  deathNotice_->setPosition(visibleSize_.width / 2, visibleSize_.height * 0.32f);
  UIUtils::adjustNodeScale(deathNotice_);
  addChild(deathNotice_, kDeathNoticeZ);
}

// Fixes the result, pays it and then chooses between watching and the results.
void GameLayer::settleResult() {
  // Paid now, whatever comes after: a player who quits while watching has been paid too.
  const int kills = player_ ? player_->getKillNum() : 0;
  const EndCoins coins = getEndCoins(endRank_, kills);
  // Whole seconds, rounded down: 93.7 counts as 93.
  const int survival = int(std::floor(elapsedTime_));
  DataManager::getInstance()->payOutMatch(coins.total, endRank_, kills, survival);
  // Kept for showResults(), which may run long after this if the player watches.
  endResult_ = {endWin_, endRank_, kills, coins.total, survival};
  trace::emit("end", {{"win", endWin_ ? "true" : "false", true},
                      trace::number("rank", endRank_),
                      trace::number("kills", kills),
                      trace::number("coins", coins.total),
                      trace::number("survival", survival)});
  SceneManager::getInstance()->noteMatchEnded();
  // Watching needs a loss, the setting and someone to watch; if beginWatching() returns false, the
  // results follow at once.
  if (!endWin_ && watchAfterDeath && beginWatching()) return;
  showResults();
}

// Hands the screen over to the watch panel and starts the updates again. On false nothing has been
// changed, so the caller can go straight on to the results.
bool GameLayer::beginWatching() {
  WatchPanel* watch =
      WatchPanel::createWatchPanel(killerName_, deathText_, [this] { continueToResults(); });
  if (!watch || !watch->getWatched()) return false;  // nobody is left to watch
  // From here on update() goes to watchMatch() and viewCentre() follows the panel.
  watchPanel_ = watch;
  watched_ = true;
  addChild(watchPanel_, kWatchPanelZ);
  // The banner carries the notice's words from here on.
  if (deathNotice_) deathNotice_->removeFromParent();
  deathNotice_ = nullptr;
  if (hitDirection_) hitDirection_->setVisible(false);
  // Withdraws a weapon still on offer, since the player can no longer take it.
  pickup_.withdraw(root_);
  for (const char* name : {"btn_shoot", "btn_treat", "btn_teleport", "btn_reload", "btn_weapon",
                           "text_treattime", "text_teleporttime", "panel_gradeatt"})
    setNodeVisible(name, false);
  // The match goes on: its cycle steps again, now after the roles.
  scheduleUpdate();
  return true;
}

// One frame of watching. The panel steps first, since it decides who is watched, and the camera,
// the view point and the gas then use its focus.
void GameLayer::watchMatch(float dt) {
  watchPanel_->step(dt);
  if (!watchPanel_->getWatched()) {  // the last ones fell together
    continueToResults();
    return;
  }
  const Vec2 at = watchPanel_->getFocus();
  if (map_) map_->setCameraFocus(at);
  SpriteManager::getInstance()->setViewPoint(at);
  cycle_.step(dt, true);
  refreshGasView();
}

void GameLayer::continueToResults() {
  // Both the panel's callback and watchMatch() lead here, so a second call must do nothing.
  if (!watchPanel_) return;
  // The call can come from the panel's own callback. Without this reference, removing the panel
  // could free it while its code is still running.
  engine::RefPtr<WatchPanel> keep(watchPanel_);
  watchPanel_->removeFromParent();
  // Cleared before the results, so that no later update() or notice reaches the removed panel.
  watchPanel_ = nullptr;
  SpriteManager::getInstance()->clearViewPoint();
  unscheduleUpdate();
  showResults();
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(2), engine::CallFunc::create([this] { showEndBackButton(); })}));
}

void GameLayer::showEndBackButton() {
  setNodeVisible("btn_end_back", true);
}

// Fills and opens the end panel, from the result kept by settleResult() rather than from the live
// match, which may have gone on since.
void GameLayer::showResults() {
  // The end panel keeps the words of the notice.
  if (deathNotice_) deathNotice_->removeFromParent();
  deathNotice_ = nullptr;
  if (hitDirection_) hitDirection_->setVisible(false);
  setText("text_endcause", deathText_);
  setNodeVisible("text_endcause", !deathText_.empty());

  if (miniMap_) {
    miniMap_->setVisible(false);
    miniMap_->unscheduleUpdate();
  }
  // Hidden at first; the timers, or showEndChest() when it has no chest to offer, show it.
  setNodeVisible("btn_end_back", false);
  if (uiPanel_) uiPanel_->setVisible(false);

  const EndCoins coins = getEndCoins(endResult_.rank, endResult_.kills);
  if (Text* name = textNamed(root_, "text_playname"); name && player_) {
    name->setString(player_->getRoleName());
    const engine::Color3B c = DataManager::getSkinNameColor(player_->getSkinColorType());
    name->setTextColor({c.r, c.g, c.b, 255});
  }
  setText("text_end_killnum", std::to_string(endResult_.kills));
  setText("text_end_ranknum", std::to_string(endResult_.rank));
  setText("text_end_totalcoinnum", std::to_string(coins.total));
  setText("text_end_rankcoinnum", std::to_string(coins.rank));
  setText("text_end_killcoinnum", std::to_string(coins.kill));
  if (endPanel_) endPanel_->setVisible(true);
  showRecap();
  showEndChest();
  // Comes last, so that the recap and the chest added just above are fitted together with the
  // panel.
  UIUtils::adjustRootNode(endPanel_);
}

// Adds the picture of the match's course to its slot; a layout without the slot or a match without
// a map simply has none.
void GameLayer::showRecap() {
  engine::Node* slot = UIUtils::seekNodeByName(root_, "node_recap");
  if (!slot || !map_) return;
  engine::Texture* ownPicture = map_->getMinimapPicture(MiniMap::kPictureSide);
  if (RecapNode* recap = RecapNode::createRecapNode(matchLog_, map_->getMapSize(), ownPicture))
    slot->addChild(recap);
}

// Offers a chest when a video is loaded. Without one there is nothing to open, so the button is
// hidden and the way back opens at once.
void GameLayer::showEndChest() {
  AdsUtils* ads = AdsUtils::getInstance();
  if (DataManager::getInstance()->getLoadedVideoNum() < 1) {
    ads->showInstl();
    setNodeVisible("btn_open", false);
    setNodeVisible("btn_end_back", true);
    return;
  }
  ads->showIns();
  setNodeVisible("btn_open", false);
  engine::SkeletonData* data = DataManager::getInstance()->getCachedSkeletonData("box_1");
  if (!data || !endPanel_) {
    setNodeVisible("btn_open", true);  // no chest to animate: offer it at once
    return;
  }
  engine::SkeletonAnimation* chest = engine::SkeletonAnimation::createWithData(data);
  if (!chest) {
    setNodeVisible("btn_open", true);
    return;
  }
  // Above the button that opens it.
  const engine::Node* open = UIUtils::seekNodeByName(root_, "btn_open");
  chest->setPosition(open ? open->getPositionX() : 780, 220);
  endPanel_->addChild(chest);
  chest->setAnimation(0, "appear", true);
  chest->setCompleteListener([this, chest](int, const std::string& name) {
    // A prefix test: names such as "appear" pass. The listener also hears the end of "await", and
    // without the test that would start it over each time round.
    if (name.rfind("appear", 0) != 0) return;
    setNodeVisible("btn_open", true);
    // The first full run of "appear" ends here, though it was set to loop.
    chest->setAnimation(0, "await", true);
  });
  // On a win, gameOver() showed this picture; it gives way to the chest.
  setNodeVisible("img_eatchicken", false);
}

// ---- HUD controls -------------------------------------------------------------------------------

void GameLayer::dealButtonTouch(engine::Ref* sender, engine::ui::TouchEventType type) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!button) return;
  using engine::ui::TouchEventType;
  if (type == TouchEventType::Began) {
    SoundManager::getInstance()->playBtnClickAudio();
    button->setScale(button->getScale() * 0.95f);
  } else if (type == TouchEventType::Ended || type == TouchEventType::Canceled) {
    // Dividing by the same factor restores whatever scale the fitting gave. A cancelled touch
    // counts too, or the button would stay small.
    button->setScale(button->getScale() / 0.95f);
  }
  const std::string& name = button->getName();
  const bool armed = player_ && !isGameOver_ && player_->getWeaponsprite();
  if (name == "btn_shoot") {
    if (!armed) return;
    if (type == TouchEventType::Began) {
      player_->setIsAutoAim(true);
      player_->attack(SpriteManager::getInstance()->getAutoAimRadian());
    } else if (type == TouchEventType::Ended || type == TouchEventType::Canceled) {
      player_->stopAttack();
    }
    return;
  }
  // The buttons below act on the release, so a cancelled touch chooses nothing.
  if (type != TouchEventType::Ended) return;
  if (name == "btn_end_back") {
    SceneManager::getInstance()->addLayer(MainLayer::createLayer());
    return;
  }
  for (int k = 1; k <= 3; ++k) {
    if (name != "btn_att_" + std::to_string(k)) continue;
    // Button k stands for the offer that showUpgrade() stored at k - 1.
    const int attType = upgradeChoices_[k - 1];
    if (player_ && attType >= 1 && attType <= 4) {
      // The upgrade comes first, because updateAttPanel() reads the new level from the player.
      player_->upgrade(attType, 1);
      updateAttPanel(attType);
    }
    setNodeVisible("panel_gradeatt", false);
    return;
  }
}

void GameLayer::dealButtonClick(engine::Ref* sender) {
  SoundManager::getInstance()->playBtnClickAudio();
  auto* button = dynamic_cast<Button*>(sender);
  if (!button) return;
  const std::string& name = button->getName();
  DataManager* dm = DataManager::getInstance();
  if (name == "btn_reload") {
    if (!isGameOver_ && player_) player_->reload();
  } else if (name == "btn_music") {
    // The picture is chosen before the switch, so it shows the state to come: while music is on,
    // the press loads the picture for off. initUI() picks by the present state, hence the reverse
    // order there.
    button->loadTextureNormal(dm->getIsMusic() ? "btn_audio_3.png" : "btn_audio_2.png");
    dm->setIsMusic(!dm->getIsMusic());
  } else if (name == "btn_treat") {
    useTreat();
  } else if (name == "btn_weapon") {
    chanageWeapon();
  } else if (name == "btn_teleport") {
    useTeleport();
  } else if (name == "btn_open") {
    // Disabled at the first press, so a second one cannot ask for the gift again.
    button->setEnabled(false);
    dm->dealGiftBuy(10);
  }
}

// Starts a recovery and its cool-down. At full health it does nothing, so the treatment is not
// wasted.
void GameLayer::useTreat() {
  if (isGameOver_ || isTreatCooling_ || !player_) return;
  if (player_->getCurrHp() >= player_->getMaxHp()) return;
  isTreatCooling_ = true;
  treatTime_ = kTreatCooldown;
  // Written at once, so the text does not open with the 0 left from the last cool-down.
  setText("text_treattime", std::to_string(int(kTreatCooldown)));
  setNodeVisible("text_treattime", true);
  if (auto* b = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, "btn_treat")))
    b->loadTextureNormal("btn_treat.png", TextureResType::Plist);
  player_->startRecovery();
}

// Works like useTreat() but has no health test, and its cool-down comes from the player.
void GameLayer::useTeleport() {
  if (isGameOver_ || isTeleportCooling_ || !player_) return;
  player_->teleport();
  isTeleportCooling_ = true;
  // The skin's cool-down attribute shortens it (10 s without one).
  teleportTime_ = player_->getShanXianCDTime();
  setText("text_teleporttime", std::to_string(int(teleportTime_)));
  setNodeVisible("text_teleporttime", true);
  if (auto* b = dynamic_cast<Button*>(UIUtils::seekNodeByName(root_, "btn_teleport")))
    b->loadTextureNormal("btn_move.png", TextureResType::Plist);
}

// Reports an item within reach to pickup_. When that returns true, the clip count is written and
// the reload button, hidden since the descent, appears.
void GameLayer::showPickupBtn(ItemSprite* item) {
  if (!item || !player_ || isGameOver_) return;
  if (!pickup_.reach(root_, player_.get(), item)) return;
  refushClipNum();
  setNodeVisible("btn_reload", true);
}

void GameLayer::hidePickupBtn() {
  pickup_.withdraw(root_);
}

void GameLayer::chanageWeapon() {
  if (isGameOver_ || !player_) return;
  // The clip count is rewritten when the offer was taken, since the weapon in hand has changed.
  if (pickup_.accept(root_, player_.get())) refushClipNum();
}

void GameLayer::refushClipNum() {
  if (!player_ || !player_->getWeaponsprite()) return;
  setText("text_bulletnum", std::to_string(player_->getWeaponsprite()->getWeaponInfo().currclip));
}

// Fills the five rows of the ranking and hides those left over: with 3 roles, rows 4 and 5
// disappear.
void GameLayer::updateRank() {
  const std::vector<RoleRank> ranks = SpriteManager::getInstance()->getRoleRanks();
  engine::Node* panel = UIUtils::seekNodeByName(root_, "panel_rank");
  const int rows = int(std::min<std::size_t>(5, ranks.size()));
  for (int i = 1; i <= 5; ++i) {
    Text* name = textNamed(panel, "text_name_" + std::to_string(i));
    Text* kills = textNamed(panel, "text_killnum_" + std::to_string(i));
    const bool shown = i <= rows;
    if (name) name->setVisible(shown);
    if (kills) kills->setVisible(shown);
    if (!shown) continue;
    const RoleRank& row = ranks[std::size_t(i - 1)];
    engine::Color4B colour{255, 255, 255, 255};
    // The player's row is found by name index and takes the colour of the player's skin; the
    // others are white.
    if (player_ && row.nameIndex == player_->getNameIndex()) {
      const engine::Color3B c = DataManager::getSkinNameColor(player_->getSkinColorType());
      colour = {c.r, c.g, c.b, 255};
    }
    if (name) {
      name->setString(row.name);
      name->setTextColor(colour);
    }
    if (kills) {
      kills->setString(std::to_string(row.killNum));
      kills->setTextColor(colour);
    }
  }
}

// Shows the player's level in one of the four attributes, numbered from 1, so type 1 is at index 0
// of the levels. A level below 1 hides the icon.
void GameLayer::updateAttPanel(int type) {
  if (!player_ || type < 1 || type > 4) return;
  const int lv = player_->getAttLv()[std::size_t(type - 1)];
  engine::Node* image = UIUtils::seekNodeByName(root_, "img_att_" + std::to_string(type));
  if (!image) return;
  if (lv < 1) {
    image->setVisible(false);
    return;
  }
  DataManager* dm = DataManager::getInstance();
  const std::string key = "att_" + std::to_string(type);
  if (Text* content = textNamed(image, "text_attcontent"))
    content->setString(formatText(dm->getTipsStringByName(key.c_str()),
                                  DataManager::getAttNumByAttType(type, lv)));
  // Level 4 is still written as a number; from 5 on it reads "Max".
  if (Text* level = textNamed(image, "text_attlv"))
    level->setString(lv < 5 ? formatText(levelFormat_, lv) : "Max");
  if (auto* view = dynamic_cast<ImageView*>(image))
    view->loadTexture("equip_" + std::to_string(type) + "_icon.png", TextureResType::Local);
  image->setVisible(true);
  // The tag marks the flash, so an icon gets one however often its attribute rises.
  if (!image->getChildByTag(999)) {
    if (engine::Node* flash = SpriteManager::getInstance()->createFlash(Vec2(37.5f, 37.5f))) {
      flash->setTag(999);
      image->addChild(flash);
    }
  }
}

// Puts up to three offers on the upgrade buttons and opens their panel. dealButtonTouch() closes
// it when one is chosen.
void GameLayer::showUpgrade(const std::vector<AttData>& offers) {
  engine::Node* panel = UIUtils::seekNodeByName(root_, "panel_gradeatt");
  DataManager* dm = DataManager::getInstance();
  for (int k = 0; k < 3; ++k) {
    auto* button =
        dynamic_cast<Button*>(UIUtils::seekNodeByName(panel, "btn_att_" + std::to_string(k + 1)));
    if (!button) continue;
    // With 2 offers the third button is hidden, so its old choice cannot be pressed.
    const bool shown = std::size_t(k) < offers.size();
    button->setVisible(shown);
    if (!shown) continue;
    const AttData& offer = offers[std::size_t(k)];
    const std::string key = "att_" + std::to_string(offer.attType);
    if (Text* content = textNamed(button, "text_attcontent"))
      content->setString(formatText(dm->getTipsStringByName(key.c_str()), offer.attNum));
    if (Text* level = textNamed(button, "text_attlv"))
      level->setString(offer.attLv > 4 ? "Max" : formatText(levelFormat_, offer.attLv));
    if (engine::Node* light = UIUtils::seekNodeByName(button, "img_light"))
      light->runAction(engine::RepeatForever::create(rotateForever()));
    const std::string icon = "equip_" + std::to_string(offer.attType) + "_icon.png";
    button->loadTextureNormal(icon, TextureResType::Local);
    button->loadTexturePressed(icon, TextureResType::Local);
    // Remembered for dealButtonTouch(), which knows just the number of the button.
    upgradeChoices_[k] = offer.attType;
  }
  if (panel) panel->setVisible(true);
}

}  // namespace game
