#pragma once
// Shared start for tests of the GOG glue and the achievements store: a
// scripted Galaxy service installed for the test, a settings store under a
// temporary data home, the trace log captured, and a frame pump standing in
// for the application's frame listeners (a listener that answers false is
// removed, as the application does).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "gog/GoGAPI.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/ScriptedBackend.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace galaxytest {

inline constexpr const char* kClientId = "31415926535897932";
inline constexpr const char* kClientSecret = "0d1e2a3d4b5e6e7f8c0f1f2e3e4d5a6b7c8d9e0f1a2b3c4d5e6f708192a3b4c5";

inline std::vector<std::string>& traces() {
  static std::vector<std::string> lines;
  return lines;
}

inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); }

class GalaxyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-galaxy-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    platform::System::setDataHome(home_.string());
    platform::SharedObject::closeAll();
    rt::ClassInfo::resetAllStatics();
    sdk = std::make_shared<platform::galaxy::ScriptedBackend>();
    platform::galaxy::Galaxy::setBackend(sdk);
    traces().clear();
    previous_ = rt::Trace::setFunction(&captureTrace);
    adder = rt::fn([this](rt::Ref<rt::Function> f) { pumps.push_back(f); });
  }

  void TearDown() override {
    gog::GoGAPI::shutdown();
    platform::galaxy::Galaxy::setBackend(nullptr);
    pumps.clear();
    adder = nullptr;
    rt::ClassInfo::resetAllStatics();
    rt::Trace::setFunction(previous_);
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
    std::filesystem::remove_all(home_);
  }

  // One frame: every pump runs once; one that answers false is removed.
  void frame() {
    auto now = pumps;
    for (auto& p : now)
      if (!p->call(rt::Args()).toBool()) pumps.erase(std::find(pumps.begin(), pumps.end(), p));
  }

  bool start() { return gog::GoGAPI::init(kClientId, kClientSecret, adder); }

  // Started, signed in, statistics and leaderboards retrieved.
  void signIn() {
    ASSERT_TRUE(start());
    frame();  // the sign-in answer
    frame();  // the two retrievals
    ASSERT_TRUE(gog::GoGAPI::isLoggedIn && gog::GoGAPI::hasStats && gog::GoGAPI::hasLeaderboards);
  }

  rt::Ref<platform::SharedObject> settings() { return platform::SharedObject::getLocal("settings", "cragmere"); }

  // The store as the next run sees it: read again from its file.
  rt::Ref<platform::SharedObject> reopenedSettings() {
    platform::SharedObject::closeAll();
    return settings();
  }

  int count(const std::string& call) const {
    auto r = sdk->requests();
    return static_cast<int>(std::count(r.begin(), r.end(), call));
  }

  std::shared_ptr<platform::galaxy::ScriptedBackend> sdk;
  rt::Ref<rt::Function> adder;
  std::vector<rt::Ref<rt::Function>> pumps;

 private:
  std::filesystem::path home_;
  rt::TraceFn previous_ = nullptr;
};

}  // namespace galaxytest
