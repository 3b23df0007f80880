// A controller in a real window, through SDL's virtual joystick: its buttons and stick reach
// KeyInput under their names, a removed controller lets go of what it held and is closed, and a
// mappings file beside the profile is read.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/key_input.h"
#include "engine/platform/window_view.h"
#include "tests/support/test_env.h"

namespace engine {
namespace {

class WindowPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDesc desc;
    desc.width = 320, desc.height = 180;
    desc.allowAccelerated = false;
    desc.controllerMappings = folder.file("gamecontrollerdb.txt");
    std::ofstream(desc.controllerMappings)
        << "03000000aaaa0000bbbb000000000000,Desk Test Pad,a:b0,b:b1,platform:" << SDL_GetPlatform()
        << ",\n";
    // A window of the dummy video driver never has the focus; SDL keeps a pad's events from an
    // application without it unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    view = WindowView::create(desc, &error);
    if (!view) GTEST_SKIP() << error;
  }
  void TearDown() override {
    KeyInput::getInstance().releaseAll();
    view.reset();
  }
  // Lets SDL turn the joystick's new state into events and the view hand them on.
  void pump() {
    for (int i = 0; i < 3; ++i) view->pollEvents();
  }

  testing_support::TempDir folder;
  std::unique_ptr<WindowView> view;
};

TEST_F(WindowPadTest, APadsButtonsAndStickArriveByNameAndARemovedPadIsClosed) {
  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  pad.name = "Virtual test pad";
  const int index = SDL_JoystickAttachVirtualEx(&pad);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
  pump();
  EXPECT_NE(SDL_GameControllerFromInstanceID(id), nullptr);  // the view opened it

  KeyInput& keys = KeyInput::getInstance();
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  pump();
  EXPECT_TRUE(keys.isDown("Pad dpright"));
  EXPECT_TRUE(keys.isDown("Pad a"));
  EXPECT_EQ(keys.getLastDevice(), InputDevice::Pad);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
  pump();
  EXPECT_FALSE(keys.isDown("Pad dpright"));

  // The stick past half way is a press of that side, let go nearer the centre.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -30000);
  pump();
  EXPECT_TRUE(keys.isDown("Pad stickup"));
  EXPECT_GT(keys.getStick().y, 0.8f);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -12000);
  pump();
  EXPECT_TRUE(keys.isDown("Pad stickup"));
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -3000);
  pump();
  EXPECT_FALSE(keys.isDown("Pad stickup"));

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  pump();
  EXPECT_TRUE(keys.isDown("Pad stickright"));
  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  pump();
  EXPECT_FALSE(keys.isDown("Pad a"));
  EXPECT_FALSE(keys.isDown("Pad stickright"));
  EXPECT_EQ(keys.getStick().x, 0.0f);
  EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr);
}

TEST_F(WindowPadTest, TheMappingsFileBesideTheProfileIsRead) {
  SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000");
  char* mapping = SDL_GameControllerMappingForGUID(guid);
  ASSERT_NE(mapping, nullptr);
  EXPECT_NE(std::string(mapping).find("Desk Test Pad"), std::string::npos);
  SDL_free(mapping);
}

}  // namespace
}  // namespace engine
