#pragma once
// A GL scene test of the player's HUD and its windows, over the game fixture
// D: the HUD a test builds (GUI.instance) is destroyed with the scene, and a
// controller made by `control()` for this test alone is dropped after it.

#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/ui/GUI.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"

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
  rt::Ref<controls::Controller> controller;
};

}  // namespace hudtest
