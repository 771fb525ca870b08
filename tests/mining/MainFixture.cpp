/*
 * Sets up and takes down a running application around each test. The clock, the statics, the
 * stores and the data home belong to the whole process, so both ends reset them, and the temporary
 * home is deleted last. Tests call start once the arguments are set, then move time on with frame.
 */
#include "mining/MainFixture.hpp"

#include <stdlib.h>

#include <system_error>

#include "orvex/text/FontManager.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"

namespace minetest {

void MainFixture::SetUp() {
  char tmpl[] = "/tmp/cragmere-main-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  home = tmpl;
  platform::Lib::reset();
  platform::Lib::useManualTime(1000);
  rt::ClassInfo::resetAllStatics();
  // Stores opened under an earlier home are closed before the home changes, so later ones open in
  // the new folder.
  platform::SharedObject::closeAll();
  platform::System::setDataHome(home.string());
  platform::System::setArgs(std::vector<rt::String>{});
}

void MainFixture::TearDown() {
  // The application leaves the stage and is released before the statics it relies on are reset.
  if (app && app->get_parent()) app->get_parent()->removeChild(app);
  app = nullptr;
  orvexfl::DeveloperConsole::end();
  rt::ClassInfo::resetAllStatics();
  orvex::text::FontManager::defaultFont->value = rt::Dynamic();
  platform::Timer::stopAll();
  platform::Lib::useSystemTime();
  platform::Lib::reset();
  platform::SharedObject::closeAll();
  platform::System::setDataHome("");
  // With an error code the removal reports a failure without throwing, so teardown cannot end in
  // an exception.
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

rt::Ref<mining::Main> MainFixture::start(bool frontEnd) {
  app = rt::create<mining::Main>();
  platform::Lib::current()->addChild(app);
  if (!frontEnd) {
    if (auto splash = mining::Main::splashSprite()) orvexfl::OrvexFL::remove(splash);
    mining::Main::clearAll();
  }
  return app;
}

void MainFixture::frame(int n) {
  for (int i = 0; i < n; ++i) {
    // The clock moves before the frame is sent, so handlers already see the new time.
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  }
}

rt::Ref<rt::Function> MainFixture::noteFn(const std::string& text) {
  return rt::nativeFunction([this, text](rt::Args) {
    // Captures the fixture, so the function must not be called after the test has ended.
    notes.push_back(text);
    return rt::Dynamic(text);
  });
}

rt::Ref<rt::DynStringMap> MainFixture::noteVars() {
  auto vars = rt::make<rt::DynStringMap>();
  vars->set(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
              notes.push_back(rt::arg(a, 0).toString().std());
              return rt::Dynamic();
            })));
  return vars;
}

}  // namespace minetest
