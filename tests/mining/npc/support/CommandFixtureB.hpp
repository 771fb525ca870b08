#pragma once
// The running game of the handler tests, with what the presentation,
// deferred, scene, weather and session commands show on the screen
// emptied before and after each test: open dialogue boxes, choice menus,
// windows, call boxes, playing scenes, the storm, recorded sounds.

#include <string>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/ui/CallerBox.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"

namespace npctest {

class CommandFixtureB : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    clearScreens();
  }
  void TearDown() override {
    clearScreens();
    HandlerFixture::TearDown();
  }
  static void clearScreens() {
    mining::ui::DialogueBox::open = nullptr;
    mining::ui::Choice::open = nullptr;
    mining::effects::Scene::reset();
    mining::effects::Storm::instance = nullptr;
    mining::renderer::SoundSink::recorded = nullptr;
  }

  // Runs a script of the given elements for the local player.
  rt::Ref<mining::npc::NPCEventHandler> run(const std::string& inner, rt::Ref<rt::DynStringMap> vars = nullptr) {
    auto h = handler("<s>" + inner + "</s>", vars);
    mining::npc::NPCEventHandler::runAll(h);
    return h;
  }

  // A controller tap of the action.
  static void tap(const char* action) {
    if (controls::Controller::instance)
      controls::Controller::instance->dispatchEvent(
          rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }

  // The children of layer `n` of the application container.
  static rt::Ref<platform::display::DisplayObjectContainer> layer(int n) {
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    if (!box || box->get_numChildren() <= n) return nullptr;
    return rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(n));
  }
  // The last child of layer `n` that is of class T, or null.
  template <class T>
  static rt::Ref<T> lastOn(int n) {
    auto l = layer(n);
    if (!l) return nullptr;
    for (int32_t i = l->get_numChildren() - 1; i >= 0; --i)
      if (auto t = rt::as<T>(l->getChildAt(i))) return t;
    return nullptr;
  }
};

}  // namespace npctest
