#pragma once
// Puts the engine's process-wide state back after a test that started the
// application stack: every registered static (rt::ClassInfo::resetAllStatics),
// the default font's value, timers, the clock, the stage, the stores, and the
// temporary data home.

#include <filesystem>
#include <system_error>

#include "orvex/text/FontManager.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassInfo.hpp"

inline void resetEngineState(const std::filesystem::path& dataHome) {
  rt::ClassInfo::resetAllStatics();
  orvex::text::FontManager::defaultFont->value = rt::Dynamic();
  platform::Timer::stopAll();
  platform::Lib::useSystemTime();
  platform::Lib::reset();
  platform::SharedObject::closeAll();
  platform::System::setDataHome("");
  std::error_code ec;
  std::filesystem::remove_all(dataHome, ec);
}
