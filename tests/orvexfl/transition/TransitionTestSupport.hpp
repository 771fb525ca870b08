#pragma once
// Shared pieces of the transition tests: the running application (an AdvApp
// of 256 x 144 whose transition layer is 3, on the stage with the frame hub
// hooked at priority 1000), a fresh stage and manual clock per test, frames
// of 20 ms, confirm and cancel through the clickable handler, a keyframe
// sprite without a driver, and a callback that logs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ClickableWindow.hpp"
#include "lerp/ApplicationLink.hpp"
#include "lerp/LerpSprite.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::transition::test {

constexpr int32_t kLayer = 3;
constexpr const char* kFont = "data/fonts/transition-test.fnt";

class TestApp : public adv::AdvApp {
 public:
  TestApp() : adv::AdvApp("test", kFont, 256, 144, rt::make<platform::geom::Point>(16, 16)) {}
  int32_t getTransitionLayer() override { return kLayer; }
  int32_t getUILayer() override { return 2; }
};

// A keyframe sprite stepped only by explicit advanceFrame calls (and by the
// modal transitions); its stage hooks do nothing.
class Manual : public lerps::LerpSpriteBase {
 public:
  void init(const rt::Ref<rt::Event>&) override {}
  void destroy(const rt::Ref<rt::Event>&) override {}
};

// Appends `what` to the log when called.
inline rt::Ref<rt::Function> logs(std::vector<std::string>& log, std::string what,
                                  std::function<void()> then = nullptr) {
  return rt::nativeFunction(
      [&log, what = std::move(what), then = std::move(then)](rt::Args) {
        log.push_back(what);
        if (then) then();
        return rt::Dynamic();
      },
      0);
}

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetStatics();
    // The application reads its default font through the language tables' cache.
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set(kFont, rt::make<orvex::text::Font>());
    app = rt::make<TestApp>();
    platform::Lib::current()->addChild(app);  // init: the hub on the stage, the container as child
    errors.clear();
    rt::EventDispatcher::criticalError = rt::nativeFunction([this](rt::Args a) {
      errors.push_back(rt::arg(a, 0).toString().std());
      return rt::Dynamic();
    });
  }
  void TearDown() override {
    rt::EventDispatcher::criticalError = nullptr;
    if (app && app->get_parent()) app->get_parent()->removeChild(app);
    app = nullptr;
    resetStatics();
    orvex::text::FontManager::defaultFont->value = rt::Dynamic();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
  }
  static void resetStatics() {
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    rt::ClassInfo::resetAllStatics();
  }

  // One stage frame 20 ms after the previous one (delta 1): the hub first,
  // then the self-stepping sprites, then the listeners of priority 0.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }
  static void confirm(controls::ClickableWindow& w) {
    w.clickables->checkSelect(rt::make<rt::Event>(controls::ClickableHandler::SELECT));
  }
  static void cancel(controls::ClickableWindow& w) {
    w.clickables->checkSelect(rt::make<rt::Event>(controls::ClickableHandler::CANCEL));
  }
  // The transition layer of the application's container (made by the first add).
  rt::Ref<platform::display::DisplayObjectContainer> layer() {
    return rt::cast<platform::display::DisplayObjectContainer>(app->container->getChildAt(kLayer));
  }

  rt::Ref<TestApp> app;
  std::vector<std::string> errors;  // values thrown by frame listeners
};

}  // namespace orvexfl::transition::test
