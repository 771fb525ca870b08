// The selection check of the clickable handler as the transitions use it:
// confirm and cancel reaching the window's hooks, the global cancel hook, a
// selected clickable, and press against tap under autoAdvance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "controls/ClickableWindow.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "runtime/Anon.hpp"

using controls::ClickableHandler;
using controls::ClickableWindow;
using rt::Ref;
using Log = std::vector<std::string>;

namespace {

class Probe : public ClickableWindow {
 public:
  Probe(Log* log, bool selectable) : ClickableWindow(nullptr, nullptr, true, false, false), log(log), selectable(selectable) {}
  void onEmptySelect() override { log->push_back("empty"); }
  void onCancel() override { log->push_back("cancel"); }
  bool canSelect() override { return selectable; }
  Log* log;
  bool selectable;
};

Ref<rt::Event> action(const char* name) { return rt::make<rt::Event>(rt::String(name)); }

class ClickableHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Lib::reset(); }
  void TearDown() override {
    ClickableHandler::onGlobalCancel = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    platform::Lib::reset();
  }
};

TEST_F(ClickableHandlerTest, SelectionCheck) {
  struct Case {
    const char* action;
    bool selectable;
    bool withSelected;
    Log want;
  };
  std::vector<Case> cases = {
      {"select", true, false, {"empty"}},
      {"select", false, false, {}},
      {"select", true, true, {"clickable"}},
      {"cancel", false, false, {"hook", "cancel"}},
      {"up", true, false, {}},
  };
  for (const Case& c : cases) {
    Log log;
    auto w = rt::make<Probe>(&log, c.selectable);
    ClickableHandler::onGlobalCancel = rt::nativeFunction([&](rt::Args) {
      log.push_back("hook");
      return rt::Dynamic();
    });
    if (c.withSelected)
      w->clickables->selected = rt::anon({{"select", rt::nativeFunction([&](rt::Args) {
                                             log.push_back("clickable");
                                             return rt::Dynamic();
                                           })}});
    w->clickables->checkSelect(action(c.action));
    EXPECT_EQ(log, c.want) << c.action << " selectable " << c.selectable;
  }
}

TEST_F(ClickableHandlerTest, PressAndTapFollowAutoAdvance) {
  for (bool autoAdvance : {false, true}) {
    Log log;
    auto w = rt::make<Probe>(&log, true);
    w->clickables->autoAdvance = autoAdvance;
    w->clickables->press(action("select"));
    w->clickables->tap(action("select"));
    w->clickables->tap(action("left"));  // a direction never advances
    EXPECT_EQ(log, (Log{"empty"})) << autoAdvance;
  }
}

TEST_F(ClickableHandlerTest, TheWindowHooksTheHandlerWithItsStageLife) {
  Log log;
  auto w = rt::make<Probe>(&log, true);
  EXPECT_FALSE(w->clickables->get_active());
  platform::Lib::current()->addChild(w);
  EXPECT_TRUE(w->clickables->get_active());
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 2);
  platform::Lib::current()->removeChild(w);
  EXPECT_FALSE(w->clickables->get_active());
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
  EXPECT_EQ(w->clickables->window().get(), w.get());
}

}  // namespace
