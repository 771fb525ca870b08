#pragma once
// Shared set-up of the input tests: a fresh stage and statics, a settings
// store in a temporary data folder, a log of the controller events heard on
// Controller.instance, and short ways to send raw input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/Controller.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControlSettings.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "platform/SharedObject.hpp"
#include "platform/app/Gamepad.hpp"

namespace inputtest {

using Log = std::vector<std::string>;

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A controller on the fixture's store; layout fixed to QWERTY unless asked.
  rt::Ref<controls::Controller> makeController(int32_t layout = 0);
  // Records "type:key" for tap / press / release and "controls_changed".
  void record(const rt::Ref<controls::Controller>& c);

  void keyDown(int32_t code);
  void keyUp(int32_t code);
  void frame(double delta = 1.0);

  // The action bound to a key in table `device` of the controller's handler.
  static rt::String actionOf(const rt::Ref<controls::Controller>& c, int32_t device,
                             const rt::Ref<orvexfl::bindings::AbstractKey>& key);
  static rt::String actionIn(const rt::Ref<orvexfl::bindings::ControlSettings>& table,
                             const rt::Ref<orvexfl::bindings::AbstractKey>& key);

  rt::Ref<platform::SharedObject> store;
  Log log;
  std::filesystem::path home;
};

}  // namespace inputtest
