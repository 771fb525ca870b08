#pragma once
// The in-play script budget as one place of the game sees it, for the tests
// of the places that run a script of their own (a structure's power test, a
// smelter's multiplier, a radar's colour function, a fighter's frame
// script...): in play a script that never ends is stopped at the in-play
// figure and reported once with its place; stopped three times in a row it
// is switched off for the session and not run again, and a run that ends
// in between clears the count.
//
// A test gives the place's name and `run(script)`, which makes one run of
// the place with that script text (always `kScript`) and with
// `play_strikes::addTick(vars)` in the variables the script sees. Where the
// place drops a script that failed (a radar's function, an NPC's job),
// `run` makes a fresh one each time. Example:
//   play_strikes::Mod mod("Forge", "data/mods/forge");
//   play_strikes::expectStoppedAndSwitchedOff(
//       "mod Forge, data/mods/forge/, structure 'kiln' > multiplier", [&](const std::string& script) {
//         auto kiln = smelter("multiplier='" + script + "'");
//         play_strikes::addTick(kiln->getVars(nullptr));
//         EXPECT_EQ(kiln->getMultiplier(), 0);
//       });

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"

namespace play_strikes {

// The in-play figure of these tests, and a load figure far above it: a run
// that counted more ticks than kPlaySteps did not take the in-play figure.
inline constexpr int64_t kPlaySteps = 20'000;
inline constexpr int64_t kLoadSteps = 2'000'000;

// The script every run is given: it counts its loops, and never ends while
// `spinning()` holds (the same text either way, so that it is one script
// for the places that name a script by its text).
inline const std::string kScript = "while (tick()) {}";

inline int64_t& ticks() {
  static int64_t n = 0;
  return n;
}
inline bool& spinning() {
  static bool on = true;
  return on;
}

// Puts the counting function "tick" into a variable map.
inline void addTick(const rt::Ref<rt::DynStringMap>& vars) {
  vars->set(rt::String("tick"), rt::Dynamic(rt::fn([]() {
              ++ticks();
              return spinning();
            })));
}

// A mod of that name over the folder while it lives (the places name it).
class Mod {
 public:
  Mod(const char* name, const char* path) : saved_(orvexfl::adv::ModHandler::mods) {
    auto mod = rt::make<orvexfl::adv::ModInfo>(rt::EmptyTag{});
    mod->name = rt::String(name);
    mod->path = rt::String(path);
    orvexfl::adv::ModHandler::mods = rt::make<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>>();
    orvexfl::adv::ModHandler::mods->push(mod);
  }
  ~Mod() { orvexfl::adv::ModHandler::mods = saved_; }
  Mod(const Mod&) = delete;
  Mod& operator=(const Mod&) = delete;

 private:
  rt::Ref<rt::Array<rt::Ref<orvexfl::adv::ModInfo>>> saved_;
};

// The trace lines written while it lives.
class Lines {
 public:
  Lines() { previous_ = rt::Trace::setFunction(&Lines::record); }
  ~Lines() {
    rt::Trace::setFunction(previous_);
    all().clear();
  }
  static std::vector<std::string>& all() {
    static std::vector<std::string> l;
    return l;
  }

 private:
  static void record(const rt::Dynamic& v, const rt::PosInfos&) { all().push_back(v.toString().std()); }
  rt::TraceFn previous_;
};

// In play: two stops, a run that ends, three stops (the third switches the
// script off), then two runs that are skipped. Only the first stop and the
// switch-off are written.
inline void expectStoppedAndSwitchedOff(const std::string& where, const std::function<void(const std::string&)>& run) {
  struct Restore {
    int64_t load = ember::ScriptRunner::stepsPerRun;
    int64_t play = ember::PlayBudget::stepsPerRun;
    ~Restore() {
      ember::PlayBudget::end();
      ember::PlayBudget::clear();
      ember::ScriptRunner::stepsPerRun = load;
      ember::PlayBudget::setSteps(play);
    }
  } restore;
  ember::PlayBudget::end();
  ember::PlayBudget::clear();
  ember::ScriptRunner::stepsPerRun = kLoadSteps;
  ember::PlayBudget::setSteps(kPlaySteps);
  ember::PlayBudget::begin();
  ASSERT_EQ(ember::ScriptRunner::stepsPerRun, kPlaySteps);

  enum Kind { kStopped, kEnds, kSkipped };
  const struct {
    bool spins;
    Kind kind;
  } runs[] = {{true, kStopped}, {true, kStopped}, {false, kEnds},    {true, kStopped},
              {true, kStopped}, {true, kStopped}, {true, kSkipped}, {false, kSkipped}};
  Lines lines;
  int i = 0;
  for (const auto& r : runs) {
    SCOPED_TRACE("run " + std::to_string(++i) + (r.spins ? ", spinning" : ", ending"));
    ticks() = 0;
    spinning() = r.spins;
    run(kScript);
    switch (r.kind) {
      case kStopped:
        EXPECT_GT(ticks(), 0);
        EXPECT_LE(ticks(), kPlaySteps);  // the in-play figure, not the load one
        break;
      case kEnds:
        EXPECT_EQ(ticks(), 1);
        break;
      case kSkipped:
        EXPECT_EQ(ticks(), 0);
        break;
    }
  }
  const std::vector<std::string> expected = {
      where + ": script stopped: Step budget exhausted (" + std::to_string(kPlaySteps) + " steps per run)",
      where + ": switched off for this session: it ran out of its budget 3 times in a row"};
  // What the place writes about its scripts (other lines, such as a
  // fixture's missing art, are not counted).
  std::vector<std::string> written;
  for (const std::string& l : Lines::all())
    if (l.rfind(where, 0) == 0 || l.find("Script Error") != std::string::npos ||
        l.find("script stopped") != std::string::npos || l.find("switched off") != std::string::npos)
      written.push_back(l);
  EXPECT_EQ(written, expected);
  spinning() = true;
}

}  // namespace play_strikes
