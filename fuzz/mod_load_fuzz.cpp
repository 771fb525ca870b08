// libFuzzer target: a data folder built from the input, loaded by the mod
// loader with the game's own data kinds (every kind mining::Main registers,
// areas, items and generation among them). The input is cut at every line
// "----" into up to four files:
//   1. the core description       <tmp>/core/mod.xml
//   2. a data file both mods may include as "defs.xml" (beside each description)
//   3. a mod's description         <tmp>/mods/m/mod.xml
//   4. the user interface file     <tmp>/ui.xml
// The files hold XML with embedded scripts. Whatever they say, loading must
// end with the mods loaded or reported, never a crash, a hang or a blow-up;
// a failure of the user interface file is the one failure that reaches the
// caller, as a thrown value.
//
// Bounds: the game's own. Each mod's load runs under the loader's budgets
// (events::LoadBudget: steps per mod and per load, ember::ScriptRunner's
// memory allowance), as at start-up; the user interface file, which the game
// trusts, draws on one outer budget of a whole load's steps. Inputs go up to
// kMaxInput bytes, enough for definitions and data files that reach those
// budgets by their size. Leak detection is off: scripts may build reference
// cycles, which are no loader faults.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_mod_load_fuzz fuzz/corpus/mod_load -max_total_time=60
// (the seeds include inputs that spend each budget; one run of such an input
// takes seconds under the sanitizers).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/MyAchievements.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/LoadBudget.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr size_t kMaxInput = size_t{1} << 20;

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("cragmere-mod-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "core");
    std::filesystem::create_directories(d / "mods" / "m");
    std::filesystem::create_directories(d / "home");
    return d;
  }();
  // The folder goes when the fuzzer exits (registered after `dir` is made,
  // so it runs before `dir` is destroyed).
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ec;
                                 std::filesystem::remove_all(dir, ec);
                               }),
                               true);
  (void)cleanup;
  return dir;
}

void put(const std::filesystem::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::string_view> parts(std::string_view in) {
  std::vector<std::string_view> out;
  while (out.size() < 3) {
    const size_t cut = in.find("\n----\n");
    if (cut == std::string_view::npos) break;
    out.push_back(in.substr(0, cut));
    in.remove_prefix(cut + 6);
  }
  out.push_back(in);
  out.resize(4);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, kMaxInput)) return -1;
  using orvexfl::adv::ModHandler;
  const std::filesystem::path& dir = folder();
  const std::vector<std::string_view> files = parts(std::string_view(reinterpret_cast<const char*>(data), size));
  put(dir / "core" / "mod.xml", files[0]);
  put(dir / "core" / "defs.xml", files[1]);
  put(dir / "mods" / "m" / "defs.xml", files[1]);
  put(dir / "mods" / "m" / "mod.xml", files[2]);
  put(dir / "ui.xml", files[3]);

  rt::ClassInfo::resetAllStatics();
  orvexfl::Assets::reset();
  // The stores and the achievements keeper the game makes before its load,
  // its data kinds and the reset of their registries.
  platform::SharedObject::closeAll();
  platform::System::setDataHome((dir / "home").string());
  orvexfl::adv::AdvApp::openStores(rt::String("Cragmere"));
  rt::make<mining::MyAchievements>(orvexfl::adv::AdvApp::settings);
  ModHandler::addActionEntries = rt::nativeFunction([](rt::Args a) {
    mining::Main::addActionEntries(a.empty() ? nullptr : a[0].as<rt::DynStringMap>());
    return rt::Dynamic();
  });
  ModHandler::onReset = rt::nativeFunction([](rt::Args) {
    mining::Main::resetEntries();
    return rt::Dynamic();
  });
  mining::Main::resetEntries();
  ModHandler::installScriptHooks();
  ModHandler::coreFile = rt::String((dir / "core" / "mod.xml").string());
  ModHandler::uiFile = rt::String((dir / "ui.xml").string());
  ModHandler::modRoots =
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String((dir / "mods").string())});
  {
    // The mods draw on the loader's own budgets inside this one.
    rt::RunBudget budget(orvexfl::events::LoadBudget::stepsPerLoad, ember::ScriptRunner::memoryPerRun);
    rt::RunBudget::Use use(&budget);
    try {
      ModHandler::loadData();
    } catch (...) {
      (void)rt::currentExceptionValue().toString();
    }
  }
  // What a load leaves must read back without failing.
  for (const auto& m : ModHandler::mods->items()) (void)rt::Dynamic(m).toString();
  if (ModHandler::dataOrdered)
    for (const rt::String& kind : ModHandler::dataOrdered->keys()) (void)ModHandler::getDataArray(kind);
  rt::ClassInfo::resetAllStatics();
  orvexfl::Assets::reset();
  platform::SharedObject::closeAll();
  return 0;
}
