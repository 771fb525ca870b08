#pragma once
// Puts the engine's process-wide state back after a test that started the
// application stack: font caches, the frame hub, timers, the clock, the stage,
// the stores, and the temporary data home.

#include <filesystem>
#include <system_error>

#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"

inline void resetEngineState(const std::filesystem::path& dataHome) {
  orvexfl::Application::instance = nullptr;
  orvexfl::TouchAdapter::instance = nullptr;
  orvex::common::Lang::fontCache = nullptr;
  orvex::text::FontManager::defaultFont->value = rt::Dynamic();
  orvexfl::OrvexFL::__reset();
  platform::Timer::stopAll();
  platform::Lib::useSystemTime();
  platform::Lib::reset();
  platform::SharedObject::closeAll();
  platform::System::setDataHome("");
  std::error_code ec;
  std::filesystem::remove_all(dataHome, ec);
}
