// A picture of the controls screen against a golden
// (tests/mining/golden/controls_screen.png): the keyboard page on the game's
// 256 x 144 screen at pixel scale 1, the selection moved down to "select",
// and the binding of "inventory" taken by "attack", so its row shows "none".
#include <gtest/gtest.h>

#include <vector>

#include "controls/Controller.hpp"
#include "mining/support/ScreenPicture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Controls.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

class ControlsPictureTest : public minetest::ScreenPictureFixture {};

TEST_F(ControlsPictureTest, TheKeyboardPageWithItsFocus) {
  if (IsSkipped()) return;
  start();
  auto container = orvexfl::Application::instance->container;
  auto controls = rt::make<mining::ui::Controls>(rt::Ref<rt::Object>(container));
  container->addDisplay(controls, 2);
  frame(15);
  controls->onSelect(rt::Dynamic(rt::String("attack")));
  frame(1);
  press('V');
  frame(1);
  press(40);  // down: from the first row to "select"
  frame(2);
  testsupport::compareWithGolden(shoot(), "tests/mining/golden/controls_screen.png");
}

}  // namespace
