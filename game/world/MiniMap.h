// MiniMap: the battle screen's small map.
//
// A scaled picture of the battle map ("little_map.png", cut to its own shape; a player's map
// brings its own, GameMap::getMinimapPicture) on which it marks
// the player, the supply boxes, the next safe circle (with a pulse and a label), the gas (a green
// tint outside the gas-free circle, hatched, its edge a ring: GasPattern) and the area of an
// announced air strike. It also runs the strike: once released it drops 15 missiles, one every
// 0.3 to 0.8 s, anywhere within 800 map units of the strike centre on each axis.
//
//   MiniMap* mini = MiniMap::createMiniMap();      // after the battle map exists
//   SpriteManager::getInstance()->setMinimap(mini);
//   mini->showBoomTips(centre);                    // announce ...
//   mini->removeBoomTips();                        // ... and release the strike
//
// Every map position p is drawn at p x getMiniScale() on the picture.
#pragma once

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
class ClippingNode;
class DrawNode;
class Label;
class Sprite;
}  // namespace engine

namespace game {

class GasPattern;

class MiniMap : public engine::Node {
 public:
  static constexpr int kStrikeMissiles = 15;
  static constexpr float kStrikeHalfSide = 800;  // map units
  static constexpr int kPictureSide = 204;  // pixels, the side of the map's picture

  static MiniMap* createMiniMap();
  // Leaves the registry if it is still the minimap registered there.
  ~MiniMap() override;
  bool init();
  void initMiniMap();
  void update(float dt) override;

  void addSafeShow(engine::Vec2 center, float radius, int tag);
  void updateGasLayer(engine::Vec2 gasCenter, float gasRadius);
  // The gas (Duqi) overlay: the map darkened outside a hole the size of the safe circle.
  void createDuqi();
  void createBoxSpriteMini(engine::Vec2 pos, int tag);
  void removeBoxSpriteMini(int tag);
  void showBoomTips(engine::Vec2 center);
  void removeBoomTips();

  virtual int getMapType() const { return mapType_; }
  virtual void setMapType(int type) { mapType_ = type; }
  virtual engine::Vec2 getBoomPos() const { return boomPos_; }
  virtual void setBoomPos(engine::Vec2 p) { boomPos_ = p; }

  float getMiniScale() const { return scale_; }
  bool getIsStrikeActive() const { return strikeActive_; }
  int getStrikeCount() const { return strikeCount_; }
  engine::Sprite* getMapImage() const { return mapImage_; }
  // The player's dot: red with a white rim, 14 units across, over every marker and label. It
  // marks the player, or the world's view point while one is set (the role a dead player watches).
  engine::Node* getPlayerMarker() const;
  static constexpr int kPlayerMarkerZ = 99999;
  engine::Node* getBoxMarkers() const { return boxMarkers_; }
  engine::Node* getSafeLayer() const { return safeLayer_; }
  engine::Node* getStrikeLayer() const { return strikeLayer_; }
  engine::ClippingNode* getGasOverlay() const { return gasOverlay_; }
  // The hatching and the ring over the tint (made with it).
  GasPattern* getGasPattern() const { return gasPattern_; }
  engine::Label* getNoEscapeLabel() const { return noEscapeLabel_; }

 private:
  engine::Label* makeLabel(const char* key, float size, engine::Color4B color);

  float scale_ = 1;
  engine::Sprite* mapImage_ = nullptr;  // children below are the image's
  engine::RefPtr<engine::DrawNode> playerMarker_;
  engine::Node* boxMarkers_ = nullptr;
  engine::Node* safeLayer_ = nullptr;
  engine::Node* strikeLayer_ = nullptr;
  engine::Sprite* strikeZone_ = nullptr;
  engine::Sprite* safeCircle_ = nullptr;
  engine::Sprite* safePulse_ = nullptr;
  engine::Label* safeLabel_ = nullptr;      // "anquanqu"
  engine::Label* noEscapeLabel_ = nullptr;  // "wuchuketao"
  engine::Label* strikeLabel_ = nullptr;    // "hongzhaqu"
  engine::ClippingNode* gasOverlay_ = nullptr;
  engine::Sprite* gasHole_ = nullptr;  // the overlay's stencil
  GasPattern* gasPattern_ = nullptr;

  int mapType_ = 0;
  engine::Vec2 boomPos_;
  bool strikeActive_ = false;
  int strikeCount_ = 0;
  float strikeTimer_ = 0;
};

}  // namespace game
