#pragma once
// Shared pieces of the data-loader tests: fresh statics, a captured trace,
// the stores under a temporary data home, the application's resource and
// variable hooks installed, the loader pointed at fixture folders, and a
// scratch folder for mods written by the test.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace modtest {

inline std::vector<std::string>& traceLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traceLines().push_back(v.toString().std()); }

// The fixture folders, relative to the source folder the tests run in.
inline const char* const kFixtures = "tests/fixtures/mods/";

class ModTest : public ::testing::Test {
 protected:
  using ModHandler = orvexfl::adv::ModHandler;

  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    orvexfl::Assets::reset();
    traceLines().clear();
    previousTrace_ = rt::Trace::setFunction(&captureTrace);
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("cragmere-mods-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_ / "home");
    platform::System::setDataHome((dir_ / "home").string());
    platform::SharedObject::closeAll();
    orvexfl::adv::AdvApp::openStores(rt::String("Cragmere"));
    ModHandler::installScriptHooks();
    ModHandler::uiFile = rt::String(std::string(kFixtures) + "no-ui.xml");
    useCore("core/mod.xml");
    useRoots({});
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
    rt::ClassInfo::resetAllStatics();
    orvexfl::Assets::reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The core description, relative to the fixtures ("" for none at all).
  void useCore(const std::string& file) {
    ModHandler::coreFile = rt::String(file.empty() ? std::string(kFixtures) + "none/mod.xml" : kFixtures + file);
  }
  // The mod roots: fixture folders by name, or full paths starting with "/".
  void useRoots(std::initializer_list<std::string> roots) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const std::string& r : roots) list->push(rt::String(r[0] == '/' ? r : kFixtures + r));
    ModHandler::modRoots = list;
  }

  // The scratch root for mods written by a test.
  std::string scratch() const { return (dir_ / "mods").string(); }
  // Writes a file under the scratch root; its path.
  std::string write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / "mods" / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string home() const { return (dir_ / "home").string(); }

  static bool traced(const std::string& part) {
    for (const std::string& l : traceLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  static int countTraced(const std::string& part) {
    int n = 0;
    for (const std::string& l : traceLines())
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
  // The first trace line holding `part` ("" when none does).
  static std::string tracedLine(const std::string& part) {
    for (const std::string& l : traceLines())
      if (l.find(part) != std::string::npos) return l;
    return "";
  }
  // A variable the load left in its map, as text.
  static std::string var(const char* name) {
    return ModHandler::vars ? ModHandler::vars->get(rt::String(name)).toString().std() : "null";
  }
  // The names in the order the mods were enabled.
  static std::vector<std::string> enableOrder() {
    std::vector<std::string> out;
    for (const std::string& l : traceLines())
      if (l.rfind("Enable Mod: ", 0) == 0) out.push_back(l.substr(12));
    return out;
  }

 private:
  std::filesystem::path dir_;
  rt::TraceFn previousTrace_ = nullptr;
};

}  // namespace modtest
