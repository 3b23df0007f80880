// UIUtils: the helpers every screen shares.
//
// Finding nodes in a loaded layout and binding buttons, wrapping a layer in a scene, the dialog
// pop-in and pop-out animations, cached frame animations, fitting layouts to the screen in the
// mode chosen at start-up, a few 2D geometry functions of the world, and the content readers of
// the data files. Its only state is the three fitting values set at start-up.
//
//   Node* root = UIUtils::loadLayout("MainLayer.csb");
//   UIUtils::adjustRootNode(UIUtils::seekNodeByName(root, "panel_main"));
//   UIUtils::initButtonClick(root, "btn_skin", [](engine::Ref* sender) { ... });
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/ui/widget.h"
#include "game/kit/ContentRecords.h"

namespace engine {
class Animation;
class Layer;
class Node;
class Scene;
class SkeletonData;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

class JoyStick;

class UIUtils {
 public:
  // ---- Fitting values, set once at start-up -------------------------------------------------
  static engine::Size designResolutionSize;
  static engine::Size winSize;
  static int fixedModel;  // 1 fixed width, 2 fixed height
  // The player's interface scale, 1 to 1.5 (the app sets it from the settings).
  static float interfaceScale;

  // ---- Layouts, lookup and binding ----------------------------------------------------------
  // Loads a layout file; null (with a message naming the file) when it is missing or broken.
  static engine::Node* loadLayout(const std::string& file);
  // Depth-first, pre-order search by exact name; null for a null root or no match.
  static engine::Node* seekNodeByName(engine::Node* root, const std::string& name);
  // The same search for a node of type T; null when the node found is of another kind.
  template <class T>
  static T* seekNodeByName(engine::Node* root, const std::string& name) {
    return dynamic_cast<T*>(seekNodeByName(root, name));
  }
  static engine::ui::Button* initButtonClick(engine::Node* root, const std::string& name,
                                             engine::ui::ClickCallback callback);
  static engine::ui::Button* initButtonTouch(engine::Node* root, const std::string& name,
                                             engine::ui::TouchCallback callback);
  static engine::Scene* createScene(engine::Layer* layer);

  // ---- Dialog animations --------------------------------------------------------------------
  static void showDialog(engine::Node* root, const std::string& name, float t);
  static void hideDialog(engine::Node* root, const std::string& name, float t);

  // ---- Frame animations ---------------------------------------------------------------------
  // The animation over the frames "name_1.png" .. "name_count.png", delay seconds each, made
  // once and then taken from the animation cache by name.
  static engine::Animation* getEffectAnimation(int count, const char* name, float delay);

  // ---- Screen fitting -----------------------------------------------------------------------
  // adjustNode() on each direct child; then the children grow by the interface scale, each
  // about the corner or edge of the window it is placed against, as far as nothing comes to
  // overlap or leave the window (AnchorGrowth.h). A screen that grows its children again later
  // (the scale changed while it shows) keeps an AnchorLayout of its own instead.
  static void adjustRootNode(engine::Node* root);
  // adjustNode() on each direct child, without the interface scale.
  static void fitChildren(engine::Node* root);
  // The rectangle a fitted panel's children are kept in: its own, within the window.
  static engine::Size fittingArea(const engine::Node* root);
  // Gives each named text under root the string the layout file has for it now: after a
  // language switch the file is the new language's copy, so the screen shows its words.
  static void showLayoutWords(engine::Node* root, const std::string& file);
  static void adjustNode(engine::Node* node);
  static void adjustNodeScale(engine::Node* node);
  static float getNodeScaleDelay();

  // ---- The joystick (in game/screens/match/JoyStick.cpp, beside the stick) ------------------
  // A follow-form stick (radius 100, the "joystick_left_btn.png" thumb over the
  // "joystick_bg_left.png" ring) added to `parent` and handed back through `out`; null when the
  // sheet lacks a frame.
  static void loadRocker(engine::Node* parent, JoyStick*& out);

  // ---- Geometry (radians) -------------------------------------------------------------------
  static float getVectorRadians(float x1, float y1, float x2, float y2);
  static int getZOrderByYAxis(int y);
  static float rotateDirection(float a, float b);
  static engine::Vec2 getRotateByPoint(engine::Vec2 p, engine::Vec2 c, float angle);
  static bool checkTwoSeg(engine::Vec2 a1, engine::Vec2 a2, engine::Vec2 b1, engine::Vec2 b2);

  // ---- Content readers (in game/data/ContentLoaders.cpp, beside the tables they fill) ------
  static std::vector<SkinInformation> loadSkinInformations();
  static std::vector<WeaponInformation> loadWeaponInformations();
  static std::vector<ShopItemInformation> loadShopItemInformations();
  // The name list of the running language, or of the one given by its file ("data_zh/...").
  static std::vector<std::string> loadPlayerName(const char* fileName = "PlayerName.json");
  // The parsed document, or null when the file is missing or not JSON (logged).
  static std::unique_ptr<rapidjson::Document> loadStringJson(const char* fileName);
  static int getJsonIntData(const rapidjson::Value& object, const char* key);
  static std::string getJsonStringData(const rapidjson::Value& object, const char* key);
  static engine::SkeletonData* getSkeletonDataByName(const char* name);
  // The one message content failures write.
  static void logParseError();
};

// True when p lies on the segment a-b (exact float tests).
bool isOnSeq(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b);

}  // namespace game
