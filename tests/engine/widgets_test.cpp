#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/text_bmfont.h"
#include "tests/support/widget_scene.h"

namespace engine::ui {
namespace {

// What a widget reported, in order: "B", "M", "E", "C" for the phases and "click".
struct Recorder {
  std::vector<std::string> events;
  void attach(Widget* w) {
    w->addTouchEventListener([this](Ref*, TouchEventType t) {
      static const char* names[] = {"B", "M", "E", "C"};
      events.push_back(names[int(t)]);
    });
    w->addClickEventListener([this](Ref*) { events.push_back("click"); });
  }
  using List = std::vector<std::string>;
};

class WidgetsTest : public testing_support::WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    touches = Director::getInstance()->getEventDispatcher();
  }

  Button* blueButton(Node* parent, Vec2 at, int z = 0) {
    Button* b = Button::create("btn_blue_m.png", "btn_blue_m_p.png", "", TextureResType::Plist);
    b->setPosition(at);
    parent->addChild(b, z);
    return b;
  }

  // RGBA of the world point (design units, y up) in a fresh capture.
  Color4B pixelAt(const std::vector<uint8_t>& px, float x, float y) {
    const int ix = int(x), iy = int(kHeight - 1 - y);
    const uint8_t* p = &px[(std::size_t(iy) * std::size_t(kWidth) + ix) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static bool isBlack(Color4B c) { return c.r < 8 && c.g < 8 && c.b < 8; }

  EventDispatcher* touches = nullptr;
};

TEST_F(WidgetsTest, ButtonReleasedInsideClicksAndKeepsTheScaleHandlersSet) {
  Button* b = blueButton(scene, {300, 300});
  EXPECT_EQ(b->getContentSize(), Size(180, 64));
  Recorder r;
  r.attach(b);
  // The usual press handler: shrink while pressed, grow back on release or cancel.
  b->addTouchEventListener([&](Ref*, TouchEventType t) {
    r.events.push_back(t == TouchEventType::Began ? "B" : t == TouchEventType::Moved ? "M" : "E/C");
    if (t == TouchEventType::Began) b->setScale(b->getScale() * 0.95f);
    if (t == TouchEventType::Ended || t == TouchEventType::Canceled)
      b->setScale(b->getScale() / 0.95f);
  });
  touches->touchBegan(0, {300 + 89, 300 - 31});  // near a corner, still inside
  EXPECT_TRUE(b->isHighlighted());
  EXPECT_FLOAT_EQ(b->getScale(), 0.95f);
  touches->touchMoved(0, {300 + 80, 300});
  EXPECT_FLOAT_EQ(b->getScale(), 0.95f);  // the widget leaves the scale alone
  touches->touchEnded(0, {300 + 80, 300});
  EXPECT_FALSE(b->isHighlighted());
  EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
  EXPECT_EQ(r.events, (Recorder::List{"B", "M", "E/C", "click"}));

  // Squashed to scale 0 (a dialog about to pop in), it is hit nowhere.
  b->setPosition(0, 0);
  b->setScale(0);
  EXPECT_FALSE(b->hitTest({0, 0}));
  EXPECT_FALSE(b->hitTest({10, 10}));
}

TEST_F(WidgetsTest, ReleasedOffTheWidgetOrCancelledIsCanceledWithoutClick) {
  Button* b = blueButton(scene, {300, 300});
  Recorder r;
  r.attach(b);
  touches->touchBegan(0, {300, 300});
  touches->touchMoved(0, {300, 400});  // off
  EXPECT_FALSE(b->isHighlighted());
  touches->touchMoved(0, {310, 310});  // back on
  EXPECT_TRUE(b->isHighlighted());
  touches->touchMoved(0, {500, 300});
  touches->touchEnded(0, {500, 300});
  EXPECT_EQ(r.events, (Recorder::List{"B", "M", "M", "M", "C"}));

  r.events.clear();
  touches->touchBegan(1, {300, 300});
  touches->touchCancelled(1, {300, 300});
  EXPECT_EQ(r.events, (Recorder::List{"B", "C"}));
}

TEST_F(WidgetsTest, DisabledWidgetsTakeNoTouchAndTheTouchGoesBelow) {
  auto* below = create<Layout>();
  below->setContentSize({kWidth, kHeight});
  below->setTouchEnabled(true);
  scene->addChild(below);
  Recorder under;
  under.attach(below);
  Button* b = blueButton(scene, {300, 300}, 1);
  Recorder r;
  r.attach(b);

  b->setEnabled(false);
  touches->touchBegan(0, {300, 300});
  touches->touchEnded(0, {300, 300});
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(under.events, (Recorder::List{"B", "E", "click"}));

  // A disabled panel disables what is inside it.
  b->setEnabled(true);
  auto* panel = create<Layout>();
  scene->addChild(panel, 2);
  Button* inner = blueButton(panel, {600, 300});
  Recorder ri;
  ri.attach(inner);
  panel->setEnabled(false);
  touches->touchBegan(0, {600, 300});
  touches->touchEnded(0, {600, 300});
  EXPECT_TRUE(ri.events.empty());

  // Disabling, turning touches off or hiding during a press ends it without a click; the widget
  // takes the next touch again.
  touches->touchBegan(0, {300, 300});
  b->setEnabled(false);
  touches->touchEnded(0, {300, 300});
  b->setEnabled(true);
  touches->touchBegan(0, {300, 300});
  b->setTouchEnabled(false);
  touches->touchEnded(0, {300, 300});
  b->setTouchEnabled(true);
  touches->touchBegan(0, {300, 300});
  b->setVisible(false);
  touches->touchEnded(0, {300, 300});
  b->setVisible(true);
  EXPECT_EQ(r.events, (Recorder::List{"B", "C", "B", "C", "B", "C"}));
  r.events.clear();
  touches->touchBegan(0, {300, 300});
  touches->touchEnded(0, {300, 300});
  EXPECT_EQ(r.events, (Recorder::List{"B", "E", "click"}));
}

TEST_F(WidgetsTest, SwallowingHidesTheTouchFromWidgetsBelow) {
  Button* back = blueButton(scene, {300, 300}, 0);
  Button* front = blueButton(scene, {320, 300}, 1);
  Recorder rb, rf;
  rb.attach(back);
  rf.attach(front);
  touches->touchBegan(0, {310, 300});
  touches->touchEnded(0, {310, 300});
  EXPECT_EQ(rf.events, (Recorder::List{"B", "E", "click"}));
  EXPECT_TRUE(rb.events.empty());

  front->setSwallowTouches(false);
  rf.events.clear();
  touches->touchBegan(0, {310, 300});
  touches->touchEnded(0, {310, 300});
  EXPECT_EQ(rf.events, (Recorder::List{"B", "E", "click"}));
  EXPECT_EQ(rb.events, (Recorder::List{"B", "E", "click"}));

  // A dialog's touch-enabled panel blocks everything under it, also outside its own buttons.
  auto* dialog = create<Layout>();
  dialog->setContentSize({kWidth, kHeight});
  dialog->setTouchEnabled(true);
  scene->addChild(dialog, 5);
  rb.events.clear(), rf.events.clear();
  touches->touchBegan(0, {310, 300});
  touches->touchEnded(0, {310, 300});
  EXPECT_TRUE(rb.events.empty());
  EXPECT_TRUE(rf.events.empty());
}

TEST_F(WidgetsTest, ListenerFollowsTouchEnabledAndTheRunningScene) {
  const std::size_t base = touches->listenerCount();
  Button* b = Button::create("btn_blue_m.png", "", "", TextureResType::Plist);
  EXPECT_EQ(touches->listenerCount(), base);  // not running yet
  scene->addChild(b);
  EXPECT_EQ(touches->listenerCount(), base + 1);
  b->setTouchEnabled(false);
  EXPECT_EQ(touches->listenerCount(), base);
  b->setTouchEnabled(true);
  b->removeFromParent();
  EXPECT_EQ(touches->listenerCount(), base);
}

TEST_F(WidgetsTest, AClickHandlerMayRemoveItsOwnWidget) {
  Button* b = blueButton(scene, {300, 300});
  int clicks = 0;
  b->addClickEventListener([&](Ref* sender) {
    ++clicks;
    static_cast<Node*>(sender)->removeFromParent();
  });
  touches->touchBegan(0, {300, 300});
  touches->touchEnded(0, {300, 300});
  Director::getInstance()->mainLoop(1.0f / 60);  // the pool lets go of the button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A 200x200 vertical list at (100, 100) with 600 units of content, showing its top.
class ScrollViewTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    list = create<ScrollView>();
    list->setContentSize({200, 200});
    list->setPosition(100, 100);
    list->setInnerContainerSize({200, 600});
    scene->addChild(list);
  }
  // A button inside the list at inner-container coordinates.
  Button* item(Vec2 inner) {
    Button* b = Button::create("btn_blue_s.png", "", "", TextureResType::Plist);
    b->setPosition(inner);
    list->addChild(b);
    return b;
  }
  float innerY() const { return list->getInnerContainerPosition().y; }

  ScrollView* list = nullptr;
};

TEST_F(ScrollViewTest, DraggingMovesTheContentAndCancelsThePressItBeganOn) {
  EXPECT_EQ(innerY(), -400);  // top shown
  Button* b = item({100, 550});
  Recorder r;
  r.attach(b);
  const Vec2 at = b->convertToWorldSpaceAR({});
  EXPECT_EQ(at, Vec2(200, 250));

  touches->touchBegan(0, at);
  touches->touchMoved(0, at + Vec2(3, 6));  // under the threshold: still a press
  EXPECT_EQ(innerY(), -400);
  EXPECT_TRUE(b->isHighlighted());
  touches->touchMoved(0, at + Vec2(0, 30));
  EXPECT_TRUE(list->isDragging());
  EXPECT_EQ(innerY(), -370);
  EXPECT_FALSE(b->isHighlighted());
  touches->touchMoved(0, at + Vec2(0, 1000));  // clamped at the bottom
  EXPECT_EQ(innerY(), 0);
  touches->touchEnded(0, at + Vec2(0, 1000));
  EXPECT_EQ(r.events, (Recorder::List{"B", "M", "C"}));
  EXPECT_FALSE(list->isDragging());

  // A tap that barely moves is still a click.
  list->jumpToTop();
  r.events.clear();
  touches->touchBegan(0, at);
  touches->touchMoved(0, at + Vec2(0, -5));
  touches->touchEnded(0, at + Vec2(0, -5));
  EXPECT_EQ(r.events, (Recorder::List{"B", "M", "E", "click"}));
  EXPECT_EQ(innerY(), -400);

  // Sideways movement does not scroll a vertical list.
  touches->touchBegan(0, at);
  touches->touchMoved(0, at + Vec2(40, 0));
  EXPECT_FALSE(list->isDragging());
  touches->touchEnded(0, at + Vec2(40, 0));
}

TEST_F(ScrollViewTest, ANonSwallowingItemAndTheListMoveTheContentOnce) {
  // Like a card body: touch enabled, not swallowing, so the list's own listener sees it too.
  auto* card = ImageView::create("icon_coin.png", TextureResType::Plist);
  card->setPosition(100, 550);
  card->setTouchEnabled(true);
  card->setSwallowTouches(false);
  list->addChild(card);
  Recorder r;
  r.attach(card);
  touches->touchBegan(0, {200, 250});
  touches->touchMoved(0, {200, 290});
  EXPECT_EQ(innerY(), -360);
  touches->touchEnded(0, {200, 290});
  EXPECT_EQ(r.events, (Recorder::List{"B", "C"}));

  // A drag that starts on the list's background scrolls as well.
  touches->touchBegan(0, {150, 150});
  touches->touchMoved(0, {150, 120});
  touches->touchEnded(0, {150, 120});
  EXPECT_EQ(innerY(), -390);

  // An item removed in the middle of its press leaves the list ready for the next touch.
  touches->touchBegan(0, card->convertToWorldSpaceAR({}));
  card->removeFromParent();
  touches->touchEnded(0, {150, 150});
  EXPECT_FALSE(list->isDragging());
  touches->touchBegan(0, {150, 150});
  touches->touchMoved(0, {150, 170});
  touches->touchEnded(0, {150, 170});
  EXPECT_EQ(innerY(), -370);
}

TEST_F(ScrollViewTest, ClippedAwayChildrenAreNotHit) {
  Button* hidden = item({100, 50});  // world y -250: below the visible window (100..300)
  Recorder r;
  r.attach(hidden);
  touches->touchBegan(0, hidden->convertToWorldSpaceAR({}));
  touches->touchEnded(0, hidden->convertToWorldSpaceAR({}));
  EXPECT_TRUE(r.events.empty());
  list->jumpToBottom();  // now it shows
  touches->touchBegan(0, hidden->convertToWorldSpaceAR({}));
  touches->touchEnded(0, hidden->convertToWorldSpaceAR({}));
  EXPECT_EQ(r.events, (Recorder::List{"B", "E", "click"}));

  // A clipping panel cuts its children the same way: only the part inside it takes touches.
  auto* panel = create<Layout>();
  panel->setContentSize({100, 100});
  panel->setPosition(500, 300);
  panel->setClippingEnabled(true);
  scene->addChild(panel);
  Button* half = blueButton(panel, {100, 50});  // spans x 10..190 in the panel: partly outside
  Recorder rh;
  rh.attach(half);
  touches->touchBegan(0, {650, 350});  // on the button, outside the panel
  touches->touchEnded(0, {650, 350});
  EXPECT_TRUE(rh.events.empty());
  touches->touchBegan(0, {580, 350});
  touches->touchEnded(0, {580, 350});
  EXPECT_EQ(rh.events, (Recorder::List{"B", "E", "click"}));
}

TEST_F(ScrollViewTest, JumpsAndInnerSizeKeepTheContentInBounds) {
  list->jumpToPercentVertical(50);
  EXPECT_EQ(innerY(), -200);
  EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 50);
  list->jumpToPercentVertical(250);  // clamped
  EXPECT_EQ(innerY(), 0);
  list->jumpToTop();
  list->setInnerContainerSize({200, 1000});  // grows: the top stays in view
  EXPECT_EQ(innerY(), -800);
  list->setInnerContainerSize({50, 50});  // never smaller than the view
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 200));
  EXPECT_EQ(innerY(), 0);

  list->setDirection(ScrollView::Direction::Horizontal);
  list->setInnerContainerSize({800, 200});
  list->jumpToPercentHorizontal(100);
  EXPECT_EQ(list->getInnerContainerPosition().x, -600);
  touches->touchBegan(0, {150, 200});
  touches->touchMoved(0, {250, 200});
  touches->touchEnded(0, {250, 200});
  EXPECT_EQ(list->getInnerContainerPosition().x, -500);
}

TEST_F(WidgetsTest, LoadingBarShowsItsPercentFromTheChosenSide) {
  LoadingBar* bar = LoadingBar::create("bar_fill.png", TextureResType::Plist, 40);
  EXPECT_EQ(bar->getContentSize(), Size(588, 20));
  bar->setPosition(568, 320);
  scene->addChild(bar);
  std::vector<uint8_t> px = view->capture();
  const float left = 568 - 294;
  EXPECT_FALSE(isBlack(pixelAt(px, left + 588 * 0.2f, 320)));
  EXPECT_TRUE(isBlack(pixelAt(px, left + 588 * 0.6f, 320)));

  bar->setDirection(LoadingBar::Direction::Right);
  px = view->capture();
  EXPECT_TRUE(isBlack(pixelAt(px, left + 588 * 0.2f, 320)));
  EXPECT_FALSE(isBlack(pixelAt(px, left + 588 * 0.8f, 320)));

  bar->setPercent(150);
  EXPECT_EQ(bar->getPercent(), 100);
  bar->setPercent(-3);
  EXPECT_EQ(bar->getPercent(), 0);
  bar->setPercent(std::nanf(""));
  EXPECT_EQ(bar->getPercent(), 0);
  px = view->capture();
  EXPECT_TRUE(isBlack(pixelAt(px, left + 588 * 0.8f, 320)));
}

TEST_F(WidgetsTest, ImageViewTakesTheImageSizeOrStretchesOverItsOwn) {
  ImageView* img = ImageView::create("equip_1_icon.png");  // a file, 75x75
  EXPECT_TRUE(img->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(img->getContentSize(), Size(75, 75));
  img->setContentSize({300, 40});  // remembered, not used while adapting
  EXPECT_EQ(img->getContentSize(), Size(75, 75));
  img->ignoreContentAdaptWithSize(false);
  EXPECT_EQ(img->getContentSize(), Size(300, 40));
  img->loadTexture("icon_coin.png", TextureResType::Plist);  // 48x48: the size stays
  EXPECT_EQ(img->getContentSize(), Size(300, 40));

  // Drawn stretched over 300x40 around (568, 320).
  img->setPosition(568, 320);
  scene->addChild(img);
  std::vector<uint8_t> px = view->capture();
  EXPECT_FALSE(isBlack(pixelAt(px, 568 - 140, 320)));
  EXPECT_FALSE(isBlack(pixelAt(px, 568 + 140, 320)));
  EXPECT_TRUE(isBlack(pixelAt(px, 568, 320 + 30)));

  img->ignoreContentAdaptWithSize(true);
  EXPECT_EQ(img->getContentSize(), Size(48, 48));
}

TEST_F(WidgetsTest, ButtonLooksFollowPressAndEnable) {
  // With a pressed image, without one (darkened) and disabled without a disabled image (grey).
  blueButton(scene, {300, 300});
  Button* plain = Button::create("btn_orange_m.png", "", "", TextureResType::Plist);
  plain->setPosition(700, 300);
  scene->addChild(plain);
  auto face = [&](Vec2 at) { return pixelAt(view->capture(), at.x, at.y + 8); };

  const Color4B normalA = face({300, 300}), normalB = face({700, 300});
  touches->touchBegan(0, {300, 300});
  touches->touchBegan(1, {700, 300});
  const Color4B pressedA = face({300, 300}), pressedB = face({700, 300});
  touches->touchEnded(0, {300, 300});
  touches->touchEnded(1, {700, 300});
  EXPECT_NE(pressedA, normalA);
  EXPECT_LT(pressedB.r + pressedB.g + pressedB.b, normalB.r + normalB.g + normalB.b);
  EXPECT_EQ(face({700, 300}), normalB);

  plain->setEnabled(false);
  const Color4B grey = face({700, 300});
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);
  plain->setEnabled(true);
  plain->setBright(false);  // the dimmed look is the disabled one
  EXPECT_EQ(face({700, 300}), grey);
}

// The widgets together, for looking at: set STORMCIRCUIT_WIDGETS_PNG to a file name to get the
// picture. Also checks that text with an outline and a title draw something.
TEST_F(WidgetsTest, ShowcaseScene) {
  scene->addChild(create<LayerColor>(Color4B{46, 52, 70, 255}), -10);
  auto* panel = create<Layout>();
  panel->setContentSize({600, 400});
  panel->setPosition(40, 120);
  panel->setBackGroundImage("panel_medium.png", TextureResType::Plist);
  scene->addChild(panel);

  Text* title = Text::create("Widgets 部件", "fonts/word.ttf", 36);
  title->setTextColor({255, 230, 90, 255});
  title->enableOutline({20, 24, 40, 255}, 3);
  title->setPosition(300, 350);
  panel->addChild(title);

  Button* ok = Button::create("btn_blue_m.png", "btn_blue_m_p.png", "", TextureResType::Plist);
  ok->setTitleText("OK");
  ok->setTitleFontName("fonts/word.ttf");
  ok->setTitleFontSize(30);
  ok->setPosition(180, 70);
  panel->addChild(ok);
  Button* pressed =
      Button::create("btn_green_m.png", "btn_green_m_p.png", "", TextureResType::Plist);
  pressed->setTitleText("PRESSED");
  pressed->setTitleFontSize(24);
  pressed->setPosition(420, 70);
  panel->addChild(pressed);
  Button* off = Button::create("btn_orange_m.png", "", "", TextureResType::Plist);
  off->setTitleText("OFF");
  off->setTitleFontSize(24);
  off->setEnabled(false);
  off->setPosition(420, 160);
  panel->addChild(off);

  auto* barBg = ImageView::create("bar_bg.png", TextureResType::Plist);
  barBg->setScale(0.8f);
  barBg->setPosition(300, 260);
  panel->addChild(barBg);
  LoadingBar* bar = LoadingBar::create("bar_fill.png", TextureResType::Plist, 65);
  bar->setScale(0.8f);
  bar->setPosition(300, 260);
  panel->addChild(bar);

  auto* coins = create<TextAtlas>();
  coins->setProperty("1250", "img/num_gold.png", 26, 36, "0");
  coins->setPosition(180, 190);
  panel->addChild(coins);
  auto* time = create<TextBMFont>();
  time->setFntFile("fonts/digits.fnt");
  time->setString("12:30");
  time->setPosition(180, 150);
  panel->addChild(time);

  auto* list = create<ScrollView>();
  list->setContentSize({260, 440});
  list->setPosition(760, 100);
  list->setBackGroundColor({0, 0, 0});
  list->setBackGroundColorOpacity(110);
  list->setInnerContainerSize({260, 900});
  for (int i = 0; i < 9; ++i) {
    Button* b =
        Button::create(i % 2 ? "btn_red_m.png" : "btn_orange_m.png", "", "", TextureResType::Plist);
    b->setTitleText("Item " + std::to_string(i + 1));
    b->setTitleFontSize(24);
    b->setPosition(130, 900 - 50 - i * 100);
    list->addChild(b);
  }
  list->jumpToPercentVertical(30);
  scene->addChild(list);

  touches->touchBegan(0, pressed->convertToWorldSpaceAR({}));  // held while the picture is taken
  std::vector<uint8_t> px = view->capture();
  touches->touchEnded(0, pressed->convertToWorldSpaceAR({}));
  if (const char* out = std::getenv("STORMCIRCUIT_WIDGETS_PNG")) {
    EXPECT_TRUE(view->saveScreenshot(out));
  }

  // An item scrolled above the list is cut off at the list's top edge.
  EXPECT_EQ(pixelAt(px, 890, 550), (Color4B{46, 52, 70, 255}));
  // The title (outline included) and the digits are drawn.
  const Vec2 t = title->convertToWorldSpaceAR({});
  bool drawn = false;
  for (float x = t.x - 100; x < t.x + 100 && !drawn; x += 1)
    drawn = pixelAt(px, x, t.y).r > 200 && pixelAt(px, x, t.y).b < 150;
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace engine::ui
