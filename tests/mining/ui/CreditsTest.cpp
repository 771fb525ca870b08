// The credits roll on the running application: the scroll's length from the
// segments (negative times count as none), the markup of a segment, the start
// below the band, fast-forward and rewind by holding down and up, the end
// that marks the credits as watched and closes once, and who may skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::Main;
using mining::ui::Credits;
using orvexfl::adv::AdvApp;

constexpr int32_t KEY_UP = 38, KEY_DOWN = 40, KEY_ENTER = 13, KEY_ESCAPE = 27;

class CreditsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    previous_ = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
    start();
    Credits::reset();
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    MainFixture::TearDown();
  }
  static void key(int32_t code, bool down) {
    using platform::events::KeyboardEvent;
    platform::Lib::stage()->dispatchEvent(
        rt::make<KeyboardEvent>(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  static void press(int32_t code) {
    key(code, true);
    key(code, false);
  }
  // A roll shown as Main.showCredits shows it, counting its closes.
  rt::Ref<Credits> roll() {
    Main::showCredits(nullptr, rt::Dynamic(rt::fn([this]() { ++closed; })));
    auto box = Main::getContainer();
    auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(3));
    return rt::as<Credits>(layer->getChildAt(layer->get_numChildren() - 1));
  }
  static bool watched() {
    auto data = AdvApp::settings ? AdvApp::settings->data : nullptr;
    return data && data->has(rt::Atom(Credits::SETTING)) && data->get(rt::Atom(Credits::SETTING)).toBool();
  }
  static void unwatch() {
    if (AdvApp::settings && AdvApp::settings->data) AdvApp::settings->data->set(rt::Atom(Credits::SETTING), rt::Dynamic(false));
  }
  int closed = 0;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(CreditsTest, TheSegmentsLengthenTheScrollAndResetForgetsThem) {
  struct Case {
    std::vector<int32_t> times;
    int32_t frames;
  } cases[] = {{{}, 1000}, {{10}, 1600}, {{-5}, 1000}, {{3, -2, 0}, 1180}};
  for (const Case& c : cases) {
    Credits::reset();
    for (int32_t t : c.times) Credits::addSegment(rt::String("x"), t);
    EXPECT_EQ(Credits::time, c.frames);
  }
  Credits::reset();
  Credits::addSegment(rt::String("Ann"), 1, rt::String("Art"));
  Credits::addSegment(rt::String("Bo"), 1);
  EXPECT_EQ(Credits::segments->get(0).std(), "[color=000066]Art[/color]\n\nAnn");
  EXPECT_EQ(Credits::fullText().std(), Credits::prefix.std() + "\n\n\n[color=000066]Art[/color]\n\nAnn\n\n\nBo" +
                                           Credits::postfix.std());
  Credits::reset();
  EXPECT_FALSE(Credits::segments);
  EXPECT_EQ(Credits::time, 1000);
  EXPECT_EQ(Credits::fullText().std(), Credits::prefix.std() + Credits::postfix.std());
}

TEST_F(CreditsTest, HoldingDownRunsFiveTimesAsFastAndUpRunsBackToTheStart) {
  rt::Ref<Credits> c = roll();
  ASSERT_TRUE(c);
  const double start = c->scroller->get_y();
  EXPECT_EQ(start, 160 - 16);  // just below the band of the backdrop
  EXPECT_EQ(c->text->get_x(), Credits::MARGIN);
  // The frames' share of the way from the start to the text's end past the band.
  const double step = (start + c->text->textHeight() + 13) / Credits::time;
  frame(10);
  EXPECT_NEAR(start - c->scroller->get_y(), 10 * step, 1);
  key(KEY_DOWN, true);
  const double before = c->scroller->get_y();
  frame(10);
  EXPECT_NEAR(before - c->scroller->get_y(), 50 * step, 1);
  key(KEY_DOWN, false);
  key(KEY_UP, true);
  frame(200);  // backwards, and never before the start
  EXPECT_DOUBLE_EQ(c->scroller->get_y(), start);
  key(KEY_UP, false);
  EXPECT_TRUE(c->get_parent());
}

TEST_F(CreditsTest, TheEndMarksTheCreditsWatchedAndClosesOnce) {
  unwatch();
  rt::Ref<Credits> c = roll();
  frame(Credits::time + 1);
  EXPECT_FALSE(c->get_parent());
  EXPECT_TRUE(watched());
  EXPECT_EQ(closed, 1);
  // Written to disk at once: a fresh read of the store has it.
  platform::SharedObject::closeAll();
  AdvApp::openStores(rt::String(Main::PRODUCT));
  EXPECT_TRUE(watched());
  c->_onEnd();  // already closed: the callback does not run again
  EXPECT_EQ(closed, 1);
}

TEST_F(CreditsTest, OnlyTheTitleScreenOrWatchedCreditsMayBeSkipped) {
  struct Case {
    const char* name;
    bool title;
    bool watchedBefore;
    bool skips;
  } cases[] = {
      {"on the title screen", true, false, true},
      {"in a game, never watched", false, false, false},
      {"in a game, watched before", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Main::clearAll();
    if (c.title) Main::getContainer()->addDisplay(rt::make<mining::ui::TitleScreen>(), 0);
    unwatch();
    if (c.watchedBefore) AdvApp::settings->data->set(rt::Atom(Credits::SETTING), rt::Dynamic(true));
    closed = 0;
    rt::Ref<Credits> r = roll();
    frame(2);
    for (int32_t k : {KEY_ENTER, KEY_ESCAPE}) {
      press(k);
      frame(1);
      EXPECT_EQ(!r->get_parent(), c.skips);
    }
    EXPECT_EQ(closed, c.skips ? 1 : 0);
    EXPECT_EQ(watched(), c.watchedBefore);  // a skip does not mark them
    if (r->get_parent()) r->_onEnd();
  }
}

}  // namespace
