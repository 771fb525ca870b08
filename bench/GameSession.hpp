#pragma once
// A fresh program state for benchmarks of play: the main object made as the
// program makes it and put on the stage, a scratch data home, manual time and
// no open window (the local player does nothing at all while one is, and the
// shell's start-up opened some). `end` takes down the current HUD and puts
// everything back (the script budget's load figure too).

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ember/PlayBudget.hpp"
#include "mining/Main.hpp"
#include "mining/ui/GUI.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"

namespace bench {

struct GameSession {
  char home[32] = "/tmp/cragmere-bench-XXXXXX";
  rt::TraceFn previous = nullptr;
  rt::Ref<mining::Main> app;
  bool begin() {
    previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
    if (!::mkdtemp(home)) return false;
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    rt::ClassInfo::resetAllStatics();
    platform::System::setDataHome(home);
    app = rt::create<mining::Main>();
    platform::Lib::current()->addChild(app);
    orvexfl::WindowCount::window_ct = 0;
    return true;
  }
  void end() {
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    if (app) {
      app->player = nullptr;
      if (app->get_parent()) app->get_parent()->removeChild(app);
    }
    app = nullptr;
    rt::ClassInfo::resetAllStatics();
    // The session's frames began play: back to the load figure, no script switched off.
    ember::PlayBudget::end();
    ember::PlayBudget::clear();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
    platform::System::setDataHome("");
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    rt::Trace::setFunction(previous);
  }
};

}  // namespace bench
