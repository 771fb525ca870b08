/*
 * Brings the input tests' global state to a known start and back again afterwards, since gamepads,
 * statics, the stage and the data folder are shared by the whole process. Between the two, a test
 * builds a controller on the fixture's store, attaches record to it and sends keys and frames
 * through the stage. It then compares the log or looks up bindings with actionOf and actionIn.
 */
#include "controls/InputFixture.hpp"

#include <unistd.h>

#include "orvex/common/HashMap.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace inputtest {

void InputFixture::SetUp() {
  platform::app::Gamepad::__disconnectAll();
  rt::ClassInfo::resetAllStatics();
  platform::Lib::reset();
  // Process id and test name keep parallel runs in separate folders; one left behind under the
  // same name is emptied before use.
  home = std::filesystem::temp_directory_path() / ("cragmere-input-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  // Set before getLocal, so that the store is opened under the temporary folder.
  platform::System::setDataHome(home.string());
  store = platform::SharedObject::getLocal(rt::String("settings"));
  orvexfl::adv::AdvApp::hasFocus = true;
  orvexfl::OrvexFL::frameTime = 1.0;
}

void InputFixture::TearDown() {
  platform::app::Gamepad::__disconnectAll();
  // Stores are closed while the data home still points at the temporary folder, and the folder is
  // deleted after that.
  platform::SharedObject::closeAll();
  platform::System::setDataHome("");
  std::filesystem::remove_all(home);
  rt::ClassInfo::resetAllStatics();
  orvexfl::WindowCount::window_ct = 0;
  platform::Lib::reset();
}

rt::Ref<controls::Controller> InputFixture::makeController(int32_t layout) {
  // Static, so it is set before the constructor runs and stays in force for controllers made later
  // in the test.
  controls::Controller::layout = layout;
  return rt::create<controls::Controller>(store, rt::Ref<rt::Array<rt::String>>());
}

void InputFixture::record(const rt::Ref<controls::Controller>& c) {
  static const rt::Atom keyName("key");
  // The listeners capture this fixture, so it must outlive the controller's last event.
  for (rt::Atom type : {controls::Controller::TAP, controls::Controller::PRESS, controls::Controller::RELEASE}) {
    c->addEventListener(
        type, rt::nativeFunction([this, type](rt::Args a) {
          log.push_back(std::string(type.view()) + ":" + rt::Reflect::field(a[0], keyName).toString().std());
          return rt::Dynamic();
        }));
  }
  c->handler->addEventListener(controls::ControlHandler::CONTROLS_CHANGED, rt::nativeFunction([this](rt::Args) {
                                 log.push_back("controls_changed");
                                 return rt::Dynamic();
                               }));
}

void InputFixture::keyDown(int32_t code) {
  platform::Lib::stage()->dispatchEvent(
      rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_DOWN, true, false, 0, code));
}

void InputFixture::keyUp(int32_t code) {
  platform::Lib::stage()->dispatchEvent(
      rt::make<platform::events::KeyboardEvent>(platform::events::KeyboardEvent::KEY_UP, true, false, 0, code));
}

void InputFixture::frame(double delta) {
  // Set first, because frame listeners run inside dispatchEvent and would otherwise read the
  // previous delta.
  orvexfl::OrvexFL::frameTime = delta;
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
}

rt::String InputFixture::actionIn(const rt::Ref<orvexfl::bindings::ControlSettings>& table,
                                  const rt::Ref<orvexfl::bindings::AbstractKey>& key) {
  return table->key_map->get(rt::Dynamic(key)).toStringOrNull();
}

rt::String InputFixture::actionOf(const rt::Ref<controls::Controller>& c, int32_t device,
                                  const rt::Ref<orvexfl::bindings::AbstractKey>& key) {
  return actionIn(c->handler->controls->get(device), key);
}

}  // namespace inputtest
