// The title menu on a started game application: its entries by the saves
// present, moving and activating with the keyboard and with a gamepad
// through the controller, the slot each entry asks for, a full set of slots,
// a failed start, and quitting the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

using mining::Main;
using mining::ui::TitleScreen;
using orvexfl::adv::AdvApp;

namespace {

constexpr int32_t KEY_UP = 38, KEY_DOWN = 40, KEY_ENTER = 13;

class TitleScreenTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    platform::app::Gamepad::__disconnectAll();
  }
  void TearDown() override {
    platform::app::Gamepad::__disconnectAll();
    if (previous_) rt::Trace::setFunction(previous_);
    previous_ = nullptr;
    MainFixture::TearDown();
  }
  // Slots holding save bytes before the application starts.
  static void stored(std::initializer_list<const char*> slots) {
    if (!AdvApp::_saves) AdvApp::openStores(rt::String(Main::PRODUCT));
    for (const char* s : slots) Main::setSlot(rt::String(s), rt::io::Bytes::ofData({1, 2, 3}), false);
  }
  // Starts the application (its front end kept) with the slot loads
  // recorded instead of run; a load answers `answer`.
  rt::Ref<TitleScreen> title(rt::Dynamic answer = rt::Dynamic(true)) {
    Main::loadSlot = rt::nativeFunction([this, answer](rt::Args a) {
      asked.push_back(a[0].toString().std());
      return answer;
    });
    platform::SharedObject::closeAll();
    AdvApp::_saves = nullptr;
    AdvApp::settings = nullptr;
    start(true);
    frame(Main::SPLASH_HOLD + Main::SPLASH_FADE + 1);  // the splash blocks input while it shows
    return shown();
  }
  static rt::Ref<TitleScreen> shown() {
    auto layer = rt::as<platform::display::DisplayObjectContainer>(Main::getContainer()->getChildAt(0));
    return layer && layer->get_numChildren() > 0 ? rt::as<TitleScreen>(layer->getChildAt(0)) : nullptr;
  }
  static std::vector<std::string> keys(const rt::Ref<TitleScreen>& t) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < t->entries->length(); ++i) out.push_back(t->entries->get(i)->key.std());
    return out;
  }
  static void press(int32_t code) {
    auto stage = platform::Lib::stage();
    using platform::events::KeyboardEvent;
    stage->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_DOWN, true, false, 0, code));
    stage->dispatchEvent(rt::make<KeyboardEvent>(KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  static std::string lastSlot() {
    auto data = AdvApp::settings ? AdvApp::settings->data : nullptr;
    return data && data->has(rt::Atom(Main::LAST_SLOT)) ? data->get(rt::Atom(Main::LAST_SLOT)).toString().std() : "";
  }
  void captureTrace() {
    static std::vector<std::string>* sink;
    sink = &lines;
    previous_ = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) {
      sink->push_back(v.toString().std());
    });
  }
  bool traced(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> asked;
  std::vector<std::string> lines;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(TitleScreenTest, EntriesFollowTheSavesAndEachAsksForItsSlot) {
  struct Case {
    std::vector<const char*> slots;
    const char* last;  // the settings' last slot, or null
    std::vector<std::string> entries;
    std::string continues;  // the slot Continue asks for
    std::string fresh;      // the slot New game asks for
  };
  const std::vector<Case> cases = {
      {{}, nullptr, {"new_game", "quit"}, "", "slot0"},
      {{"slot0"}, nullptr, {"continue", "new_game", "quit"}, "slot0", "slot1"},
      {{"slot0", "slot3"}, "slot3", {"continue", "new_game", "quit"}, "slot3", "slot1"},
      // The last slot was deleted since: the first stored one is continued.
      {{"slot2"}, "slot5", {"continue", "new_game", "quit"}, "slot2", "slot0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.size());
    TearDown();
    SetUp();
    asked.clear();
    for (const char* s : c.slots) stored({s});
    if (!AdvApp::settings) AdvApp::openStores(rt::String(Main::PRODUCT));
    if (c.last) {
      AdvApp::settings->data->set(rt::Atom(Main::LAST_SLOT), rt::Dynamic(rt::String(c.last)));
      AdvApp::settings->flush();
    }
    auto t = title();
    ASSERT_TRUE(t);
    EXPECT_EQ(keys(t), c.entries);
    if (!c.continues.empty()) {
      t->continueGame();
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked.back(), c.continues);
    }
    asked.clear();
    t->newGame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), c.fresh);
    EXPECT_EQ(lastSlot(), c.fresh);  // a started game is the one Continue resumes next
  }
}

TEST_F(TitleScreenTest, TheKeyboardMovesTheHighlightAndStartsTheSelectedEntry) {
  auto t = title();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->selectedKey().std(), "new_game");
  EXPECT_FALSE(t->entry(rt::String("new_game"))->bg->get_visible());  // the highlight face shows
  press(KEY_DOWN);
  EXPECT_EQ(t->selectedKey().std(), "quit");
  EXPECT_TRUE(t->entry(rt::String("quit"))->hover->get_visible());
  EXPECT_FALSE(t->entry(rt::String("new_game"))->hover->get_visible());
  press(KEY_DOWN);  // wraps
  EXPECT_EQ(t->selectedKey().std(), "new_game");
  press(KEY_UP);
  press(KEY_UP);
  EXPECT_EQ(t->selectedKey().std(), "new_game");
  press(KEY_ENTER);
  EXPECT_EQ(asked, (std::vector<std::string>{"slot0"}));
}

TEST_F(TitleScreenTest, AGamepadDrivesTheMenuThroughTheController) {
  stored({"slot0"});
  auto t = title();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->selectedKey().std(), "continue");
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  pad->__axis(1, 0.9);  // left stick down
  pad->__axis(1, 0.0);
  EXPECT_EQ(t->selectedKey().std(), "new_game");
  pad->__axis(1, 0.9);
  pad->__axis(1, 0.0);
  EXPECT_EQ(t->selectedKey().std(), "quit");
  pad->__axis(1, -0.9);  // up
  pad->__axis(1, 0.0);
  pad->__button(0, true);  // A: select
  pad->__button(0, false);
  EXPECT_EQ(asked, (std::vector<std::string>{"slot1"}));
}

TEST_F(TitleScreenTest, EverySlotInUseStartsNothing) {
  for (int i = 0; i < Main::SLOT_COUNT; ++i) stored({("slot" + std::to_string(i)).c_str()});
  auto t = title();
  ASSERT_TRUE(t);
  EXPECT_TRUE(Main::freeSlot().isNull());
  t->newGame();
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(Main::isTitleScreen());
}

TEST_F(TitleScreenTest, AFailedStartIsLoggedAndTheTitleComesBack) {
  Main::loadSlot = rt::nativeFunction([](rt::Args) -> rt::Dynamic { rt::throwString("broken slot"); });
  start(true);
  captureTrace();
  rt::Ref<TitleScreen> before = shown();
  ASSERT_TRUE(before);
  before->newGame();
  EXPECT_TRUE(traced("The game of slot slot0 could not be started: broken slot"));
  rt::Ref<TitleScreen> after = shown();
  ASSERT_TRUE(after);
  EXPECT_NE(after.get(), before.get());
  EXPECT_EQ(lastSlot(), "");  // nothing started: Continue is not pointed at it
  // A load that gives no game also returns to the title.
  lines.clear();
  Main::loadSlot = rt::nativeFunction([](rt::Args) { return rt::Dynamic(); });
  after->newGame();
  EXPECT_TRUE(traced("The game of slot slot0 could not be started"));
  EXPECT_TRUE(Main::isTitleScreen());
}

TEST_F(TitleScreenTest, TitleScreensShownAgainLeaveNothingBehind) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  title();
  // The console's log would keep the lines traced meanwhile ("No Music found").
  rt::TraceFn before = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  Main::titleScreen();  // texts and faces are cached from here on
  // Twice: garbage an earlier test left (the title's music start keeps some
  // of it reachable a little longer) can need a second pass; counted as live
  // here, it would be freed during the loop.
  rt::collectCycles();
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  for (int i = 0; i < 3; ++i) Main::titleScreen();
  rt::collectCycles();
  const int64_t after = rt::Object::liveCount();
  rt::Trace::setFunction(before);
  EXPECT_LE(after, live);  // what earlier tests left may go meanwhile
}

TEST_F(TitleScreenTest, QuitEndsTheProgramWithCodeZero) {
  auto program = rt::make<platform::Application>(platform::WindowConfig(), true);
  auto t = title();
  ASSERT_TRUE(t);
  press(KEY_DOWN);
  ASSERT_EQ(t->selectedKey().std(), "quit");
  press(KEY_ENTER);
  EXPECT_TRUE(program->get_exiting());
  EXPECT_EQ(program->finish(), 0);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
