#pragma once
// A GL scene test of the player's HUD and its windows, over the game fixture
// D: the HUD a test builds (GUI.instance) is destroyed with the scene, and a
// controller made by `control()` for this test alone is dropped after it.

#include <string>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/ui/GUI.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace hudtest {

template <class D>
class HudSceneTest : public rendertest::GLSceneTest<D> {
 protected:
  using Data = D;
  void clearScene() override {
    dropHud();
    rendertest::GLSceneTest<D>::clearScene();
    controller = nullptr;
  }
  static void dropHud() {
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
  }
  // The game's controller, made for this test when none is installed.
  void control() {
    if (controls::Controller::instance) return;
    controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
  }
  // The controller's tap of this action, as a key or button press gives it.
  static void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  // The application's UI container on the stage, shrunk to 3/8 so a window
  // fits the picture, 5 pixels down. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE: without a container there is nothing to draw.
  void stageUi() {
    rt::Ref<orvexfl::ContainerSprite> box = orvexfl::Application::instance->container;
    ASSERT_TRUE(box);
    box->set_x(0);
    box->set_y(5);
    box->set_scaleX(0.375);
    box->set_scaleY(0.375);
    this->stage->addChild(box);
  }
  // The stage drawn now: well lit, and as the golden at `golden` (below the
  // source folder).
  void expectStageAsGolden(const std::string& golden) {
    this->renderer->render(*this->stage);
    rt::Ref<platform::display::BitmapData> shot = this->renderer->readPixels();
    EXPECT_GT(rendertest::GLTest::litPixels(*shot), 400);
    testsupport::compareWithGolden(shot, golden);
  }
  rt::Ref<controls::Controller> controller;
};

}  // namespace hudtest
