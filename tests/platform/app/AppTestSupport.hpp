#pragma once
// Shared set-up of the application tests: a private data folder for local
// stores, and everything global (stage, clock, timers, hook, pads) put back
// afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/app/Gamepad.hpp"
#include "runtime/EventDispatcher.hpp"

namespace apptest {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-app-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    platform::System::setDataHome(home_.string());
  }
  void TearDown() override {
    platform::app::Gamepad::__disconnectAll();
    platform::app::Gamepad::announcer()->removeAllListeners();
    platform::Timer::stopAll();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
    rt::EventDispatcher::criticalError = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::filesystem::path home_;
};

}  // namespace apptest
