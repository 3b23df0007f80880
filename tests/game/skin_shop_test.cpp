// The skin shop, its cards and the details dialog: card states and their precedence, prices and
// what a purchase changes, tap versus drag, a details dialog that closes once, and purchases that
// survive a stop in the middle.
#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/input/touch.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "game/app/MainScene.h"
#include "game/data/DataManager.h"
#include "game/data/ProfileJournal.h"
#include "game/data/Purchases.h"
#include "game/kit/SceneManager.h"
#include "game/kit/UIUtils.h"
#include "game/screens/meta/ShopLayer.h"
#include "game/screens/meta/SkinInfoLayer.h"
#include "game/screens/meta/SkinNode.h"
#include "tests/support/game_env.h"

namespace game {
namespace {

// Runs the skin shop, its cards and the details dialog in a booted lobby, checking widget state
// against the balances and ownership that DataManager holds. Tests set up the profile first and
// then build what they need: a lone card, the whole shop, or a details dialog laid over the main
// scene. Purchases go either straight through Purchases or through the dialog's button, and an
// open shop's cards must follow. Restarting the profile within a test stands for a new start of
// the game and shows what was really stored.
class SkinShopTest : public ::testing::Test {
 protected:
  void SetUp() override { env.bootToLobby(); }
  static DataManager* dm() { return DataManager::getInstance(); }
  static SceneManager* hub() { return SceneManager::getInstance(); }
  SkinNode* card(int skinId, bool choiceMode = false) {
    return SkinNode::createSkinNode(skinId, nullptr, false, choiceMode);
  }
  // Cards are made over many frames, so the shop is usable only after a wait: 95 frames are about
  // 1.58 s at 60 frames a second, a little past the last card. The cast gives null when the main
  // scene has no such child, so callers check the result.
  ShopLayer* openShop() {
    hub()->addDialogByName("ShopLayer");
    auto* shop = dynamic_cast<ShopLayer*>(MainScene::g_mainScene->getChildByName("ShopLayer"));
    env.frames(95);  // 1.45 s: every card exists
    return shop;
  }
  // The returned pointer is not retained here; a test that uses the dialog after it has closed
  // must hold its own reference.
  SkinInfoLayer* details(int skinId) {
    SkinInfoLayer* d = SkinInfoLayer::createLayer(dm()->getSkinInformationBySkinId(skinId));
    hub()->addDialog(d);
    env.frames(1);
    return d;
  }
  // Presses and releases the dialog's action button.
  void pressAction(SkinInfoLayer* d) {
    // Fetched anew on each press because the button's name, and with it the action, changes
    // between presses. The touches go straight to the handler, so no position or hit test is
    // involved.
    engine::ui::Button* b = d->getActionButton();
    d->dealButtonTouch(b, engine::ui::TouchEventType::Began);
    d->dealButtonTouch(b, engine::ui::TouchEventType::Ended);
  }
  testing_support::GameEnv env;
};

TEST_F(SkinShopTest, CardStatesFollowTheirPrecedence) {
  // Skin 4 is worn by a new profile, 1..5 are owned; 6 costs coins, 13 gems, 25 pieces.
  dm()->setPieceNumBySkinId(25, 3);
  dm()->setFreeSkinByIndex(27, true);
  // Each row is a skin whose profile state leads to one kind of card. At most one of the four
  // groups is shown per row.
  struct {
    int skin;
    bool choiceMode;
    const char* state;  // name of the state button
    bool stateShown, price, pieces, trial;
    // Text of the group that is shown: a price, or pieces as held/needed, so 3 pieces of skin 25
    // read "3/14".
    const char* digits;
  } cases[] = {
      {4, false, "useed", true, false, false, false, ""},
      {2, false, "use", true, false, false, false, ""},
      {6, false, "select", false, true, false, false, "800"},
      {13, false, "select", false, true, false, false, "100"},
      {25, false, "select", false, false, true, false, "3/14"},
      {22, true, "select", false, false, false, true, ""},  // choice mode offers the trial first
      {27, true, "use", true, false, false, false, ""},     // a granted trial counts as owned
      {31, false, "select", false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin);
    SkinNode* n = card(c.skin, c.choiceMode);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getStateName(), c.state);
    EXPECT_EQ(n->getStateButton()->isVisible(), c.stateShown);
    EXPECT_EQ(n->getPriceGroup()->isVisible(), c.price);
    EXPECT_EQ(n->getPieceGroup()->isVisible(), c.pieces);
    EXPECT_EQ(n->getTrialButton()->isVisible(), c.trial);
    // Reads only the group the row expects to see, so leftover digits in a hidden group do not
    // matter. Rows with neither group compare two empty strings.
    const std::string shown = c.price    ? n->getPriceDigits()->getString()
                              : c.pieces ? n->getPieceDigits()->getString()
                                         : "";
    EXPECT_EQ(shown, c.digits);
  }
}

TEST_F(SkinShopTest, ASkinWithCoinAndGemPricesIsSoldForCoins) {
  SkinInformation both = dm()->getSkinInformationBySkinId(6);
  // Changes a local copy only; the purchase works from the record it is handed. Both balances
  // would cover their price, so the 1000 untouched gems show that coins win.
  both.needgem = 50;
  dm()->setGemNum(1000);
  dm()->setCoinNum(800);
  EXPECT_EQ(Purchases::buySkin(both), Purchases::SkinBuy::Bought);
  EXPECT_EQ(dm()->getCoinNum(), 0);
  EXPECT_EQ(dm()->getGemNum(), 1000);
}

TEST_F(SkinShopTest, PricesAreChargedOnceAndAnEqualBalanceIsEnough) {
  // For each skin the refused row comes before the bought one. A restart keeps stored ownership,
  // so in the other order the refusal would meet a skin that is already owned.
  struct {
    int skin;
    int coins, gems, pieces;  // balance before
    const char* notice;       // refusal, or "" for a purchase
    int coinsAfter, gemsAfter, piecesAfter;
  } cases[] = {
      {11, 2999, 0, 0, "jinbibuzu", 2999, 0, 0}, {11, 3000, 0, 0, "", 0, 0, 0},
      {13, 0, 99, 0, "zuanshibuzu", 0, 99, 0},   {13, 5, 100, 0, "", 5, 0, 0},
      {23, 0, 0, 9, "suipianbuzu", 0, 0, 9},     {23, 0, 0, 10, "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin);
    env.restartProfile();
    // The balances are written to the store and picked up by loadData, which gives each row exact
    // starting values whatever the row before left behind.
    engine::SettingsStore::getInstance().setIntegerForKey("coinNum", c.coins);
    engine::SettingsStore::getInstance().setIntegerForKey("gemNum", c.gems);
    // Counter 0 is the one behind skin 23, as the check through getPieceNumBySkinId(23) below
    // relies on.
    engine::SettingsStore::getInstance().setIntegerForKey("pieceNum_0", c.pieces);
    dm()->loadData();
    const SkinInformation skin = dm()->getSkinInformationBySkinId(c.skin);
    const Purchases::SkinBuy result = Purchases::buySkin(skin);
    EXPECT_EQ(std::string(Purchases::refusalKey(result)), c.notice);
    // An empty notice marks a purchase, so the skin must be owned exactly when the first character
    // is the terminator.
    EXPECT_EQ(dm()->getSkinStatusByIndex(c.skin), *c.notice == '\0');
    EXPECT_EQ(dm()->getCoinNum(), c.coinsAfter);
    EXPECT_EQ(dm()->getGemNum(), c.gemsAfter);
    EXPECT_EQ(dm()->getPieceNumBySkinId(23), c.piecesAfter);
    // Buying again charges nothing: the skin is owned.
    EXPECT_NE(Purchases::buySkin(skin), Purchases::SkinBuy::Bought);
    // Holds for the refused rows too: their balance is still one short, so the second try fails
    // like the first.
    EXPECT_EQ(dm()->getCoinNum(), c.coinsAfter);
    EXPECT_EQ(dm()->getNowUseSkinIndex(), 4);  // buying never puts the skin on
  }
}

TEST_F(SkinShopTest, BuyingInTheDialogRefreshesTheCardAndUsePutsTheSkinOn) {
  // Exactly the price of skin 23, so the purchase must leave 0 pieces.
  dm()->setPieceNumBySkinId(23, 10);
  ShopLayer* shop = openShop();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->getIsAllCardsMade());
  EXPECT_EQ(shop->getSkinNode(23)->getPieceDigits()->getString(), "10/10");

  SkinInfoLayer* d = details(23);
  // The skin is not owned yet, so this press buys. The same button then turns into "use", and the
  // card in the shop underneath is refreshed without reopening it.
  pressAction(d);
  EXPECT_TRUE(dm()->getSkinStatusByIndex(23));
  EXPECT_EQ(dm()->getPieceNumBySkinId(23), 0);
  EXPECT_EQ(d->getActionButton()->getName(), "use");
  EXPECT_EQ(shop->getSkinNode(23)->getStateName(), "use");
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 4);

  pressAction(d);  // "use"
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 23);
  EXPECT_EQ(d->getActionButton()->getName(), "useed");
  EXPECT_EQ(shop->getSkinNode(23)->getStateName(), "useed");
  // Putting on skin 23 changes two cards: the one now worn and the one worn before, which falls
  // back to "use".
  EXPECT_EQ(shop->getSkinNode(4)->getStateName(), "use");
  pressAction(d);  // "useed" does nothing
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 23);
}

TEST_F(SkinShopTest, ARefreshedPieceCardShowsOnlyThePiecesNeeded) {
  dm()->setPieceNumBySkinId(24, 3);
  SkinNode* n = card(24);
  EXPECT_EQ(n->getPieceDigits()->getString(), "3/12");
  dm()->setPieceNumBySkinId(24, 2);
  // A new card shows held and needed, "3/12", while a refresh writes the needed count alone.
  n->refushSkin();
  EXPECT_EQ(n->getPieceDigits()->getString(), "12");
  // Opens the skin without a purchase, so the refresh alone has to move the card from pieces to
  // owned.
  dm()->openSkinStatusByIndex(24);
  n->refushSkin();
  EXPECT_EQ(n->getStateName(), "use");
  EXPECT_FALSE(n->getPieceGroup()->isVisible());
  EXPECT_TRUE(n->getStateButton()->isVisible());
}

TEST_F(SkinShopTest, CardsOpenTheDetailsOnlyOnATapOnceAllExist) {
  hub()->addDialogByName("ShopLayer");
  auto* shop = dynamic_cast<ShopLayer*>(MainScene::g_mainScene->getChildByName("ShopLayer"));
  ASSERT_NE(shop, nullptr);
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  // Touches the middle of a card, moves sideways by the given distance and tells whether a details
  // dialog is now in the main scene. An open dialog stays there, so the one call expected to
  // succeed has to come last.
  auto touchCard = [&](int skinId, float move) {
    engine::Node* body = shop->getSkinNode(skinId)->getCardBody();
    engine::Size size = body->getContentSize();
    engine::Vec2 p = body->convertToWorldSpace({size.width / 2, size.height / 2});
    dispatcher->touchBegan(0, p);
    env.frames(1);
    if (move > 0) dispatcher->touchMoved(0, {p.x + move, p.y});
    env.frames(1);
    dispatcher->touchEnded(0, {p.x + move, p.y});
    env.frames(1);
    return MainScene::g_mainScene->getChildByName("SkinInfoLayer") != nullptr;
  };
  env.frames(10);  // card 1 exists, the last does not
  ASSERT_NE(shop->getSkinNode(1), nullptr);
  EXPECT_FALSE(touchCard(1, 0));
  env.frames(90);
  ASSERT_TRUE(shop->getIsAllCardsMade());
  // A sideways move of 25 counts as a drag and one of 15 still as a tap, so the limit lies between
  // them.
  EXPECT_FALSE(touchCard(1, 25));
  EXPECT_TRUE(touchCard(1, 15));
}

// The description sits low in the card's window (156 wide, its lower corners rounded by 12), in a
// box two lines high: every skin's text, in each language, wraps inside the window in two lines.
TEST(SkinCardText, EveryDescriptionFitsItsCardInBothLanguages) {
  constexpr float kWindowWidth = 156, kCornerRadius = 12;
  for (const char* lang : {"en", "zh"}) {
    testing_support::GameEnv env(1136, 640, lang);
    env.bootToLobby();
    for (int skinId = 1; skinId <= 30; ++skinId) {
      SCOPED_TRACE(std::string(lang) + " skin " + std::to_string(skinId));
      SkinNode* card = SkinNode::createSkinNode(skinId, nullptr, true, true);
      ASSERT_NE(card, nullptr);
      auto* des = UIUtils::seekNodeByName<engine::ui::Text>(card, "text_des");
      ASSERT_NE(des, nullptr);
      EXPECT_FALSE(des->getString().empty());
      EXPECT_LE(des->getTextAreaSize().width, kWindowWidth - kCornerRadius);
      EXPECT_LE(des->getRenderer()->getLineCount(), 2);
    }
  }
}

TEST_F(SkinShopTest, TheDetailsDialogClosesOnceWhateverIsTapped) {
  SkinInfoLayer* d = details(6);
  // Closing takes the dialog out of its parent, which may drop the last reference. This one keeps
  // the pointer valid for the checks that follow and is given back at the end.
  d->retain();
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  // Two taps beside the buttons and the close button, all while the picture shrinks.
  dispatcher->touchBegan(0, {20, 20});
  dispatcher->touchEnded(0, {20, 20});
  dispatcher->touchBegan(1, {30, 30});
  dispatcher->touchEnded(1, {30, 30});
  d->dealButtonClick(nullptr);
  EXPECT_TRUE(d->getIsClosing());
  // One action after three requests to close: the later two neither restart the shrinking nor
  // queue a second removal.
  EXPECT_EQ(d->getNumberOfRunningActions(), 1u);
  env.frames(6);
  EXPECT_NE(d->getParent(), nullptr);  // still shrinking
  env.frames(10);
  EXPECT_EQ(d->getParent(), nullptr);
  EXPECT_EQ(MainScene::g_mainScene->getChildByName("SkinInfoLayer"), nullptr);
  d->release();
}

TEST_F(SkinShopTest, APurchaseCutShortByAStopIsFinishedAtTheNextStart) {
  dm()->setCoinNum(1000);
  // The change lists its final values; the stop comes after the first of its two writes.
  ProfileJournal change;
  change.set("coinNum", 200);
  change.set("skin_6", 1);
  // The restart happens inside the callback, after the coins are written but before the skin is,
  // so ownership can only come from the journal. Since it lists final values, finishing the change
  // sets 200 coins and does not take 800 off again.
  change.commit([&] {
    dm()->setCoinNum(-800);
    env.restartProfile();  // the process stops here; the next start reads the profile
    EXPECT_EQ(dm()->getCoinNum(), 200);
    EXPECT_TRUE(dm()->getSkinStatusByIndex(6));
  });
  // A second restart shows that the finished change neither gets lost nor alters the balance
  // again.
  env.restartProfile();
  EXPECT_EQ(dm()->getCoinNum(), 200);
  EXPECT_TRUE(dm()->getSkinStatusByIndex(6));

  // A whole purchase, then a restart: the skin stays bought, worn once put on.
  dm()->loadData();
  dm()->setGemNum(100);
  ASSERT_EQ(Purchases::buySkin(dm()->getSkinInformationBySkinId(13)), Purchases::SkinBuy::Bought);
  dm()->setNowUseSkinIndex(13);
  env.restartProfile();
  EXPECT_TRUE(dm()->getSkinStatusByIndex(13));
  EXPECT_EQ(dm()->getGemNum(), 0);
  EXPECT_EQ(dm()->getNowUseSkinIndex(), 13);
}

}  // namespace
}  // namespace game
