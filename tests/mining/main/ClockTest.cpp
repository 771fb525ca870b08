// The game clock: wrapping, night, fades across midnight, the script setter,
// sunlight by depth and the calendar tests (local time read as UTC).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <optional>
#include <string>

#include "mining/MainFixture.hpp"
#include "mining/TimeEvent.hpp"
#include "mining/network/Client.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

using mining::Main;

namespace {

// Makes local time equal UTC for each test and lets now() freeze the game's clock; both are
// process-wide, so TearDown puts them back.
class MainClockTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    const char* tz = ::getenv("TZ");
    // Copied into a string because the setenv below may invalidate the pointer from getenv. The
    // optional stays empty when TZ was not set, so TearDown can unset it again.
    if (tz) savedTz = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    // Otherwise later tests would go on reading the frozen time.
    Main::clock = nullptr;
    if (savedTz)
      ::setenv("TZ", savedTz->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
    MainFixture::TearDown();
  }
  // Fixes "now" at a UTC date and time.
  static void now(int year, int month, int day, int hour = 12, int min = 0, int sec = 0) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so December 2026 is 126 and 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    // timegm reads the fields as UTC whatever TZ says, and gives whole seconds.
    fixedNow = static_cast<double>(timegm(&t));
    // Reads the static when called, so the hook needs no capture and holds nothing of the fixture.
    Main::clock = [] { return fixedNow; };
  }
  static inline double fixedNow = 0;
  std::optional<std::string> savedTz;
};

TEST_F(MainClockTest, SetGameTimeWrapsAndHandsTheSkyTheValueAsGiven) {
  auto m = start();
  struct Case {
    double t, stored, sky;
  };
  // Hours wrap into the range from 0 up to but not including 24: 24 gives 0, -1 gives 23 and 29.5
  // gives 5.5. The sky's hour matches the stored one in each case.
  for (const Case& c : {Case{24, 0, 0}, Case{-1, 23, 23}, Case{29.5, 5.5, 5.5}, Case{6, 6, 6}}) {
    m->setGameTime(c.t);
    EXPECT_EQ(m->game_time, c.stored) << c.t;
    EXPECT_EQ(mining::renderer::Parallax::hour, c.sky) << c.t;
  }
  struct Night {
    double t;
    bool night;
  };
  // Both limits belong to the day: 5.0 and 20.0 are not night, 4.99 and 20.01 are.
  for (const Night& n : {Night{5.0, false}, Night{20.0, false}, Night{4.99, true}, Night{20.01, true}, Night{12, false}}) {
    m->setGameTime(n.t);
    EXPECT_EQ(Main::isNight(), n.night) << n.t;
  }
}

TEST_F(MainClockTest, FadesRunThroughMidnightInTheirDirection) {
  auto m = start();
  struct Case {
    bool forwards;
    double low, high;  // the range the intermediate hours stay in (unwrapped)
  };
  for (const Case& c : {Case{true, 22, 26}, Case{false, 2, 22}}) {
    SCOPED_TRACE(c.forwards);
    m->setGameTime(22);
    // From 22 to 2 is 4 hours forwards through midnight but 20 hours backwards through noon, over
    // the same 8 frames.
    Main::__setGameTime(2, 8, c.forwards);
    bool sawEarly = false, sawLate = false;
    for (int i = 0; i < 8; ++i) {
      frame();
      const double t = m->game_time;
      if (c.forwards) {
        // game_time is stored wrapped, so the forward path is two pieces, 22 to 24 and 0 to 2.
        EXPECT_TRUE(t >= 22 || t <= 2) << t;
        if (t < 1) sawEarly = true;
        if (t > 23) sawLate = true;
      } else {
        EXPECT_TRUE(t <= 22 && t >= 2) << t;
        if (t < 12) sawEarly = true;
        if (t > 12) sawLate = true;
      }
    }
    // Hours on both sides must turn up, so a jump straight to the target would fail.
    EXPECT_TRUE(sawEarly && sawLate);
    // The tolerance leaves room for the clock's normal advance during the frames.
    EXPECT_NEAR(m->game_time, 2, 0.01);
  }
  // getTargetTime during a fade to 26 is 2; the same hour forwards changes nothing.
  m->setGameTime(20);
  Main::__setGameTime(26, 10, true);
  frame();
  EXPECT_NEAR(m->getTargetTime(), 2, 1e-9);
  m->setGameTime(6);
  Main::__setGameTime(6, 5, true);
  for (int i = 0; i < 5; ++i) {
    frame();
    // A fade that took "forwards" as a full turn of 24 hours would leave 6 on the first frame.
    EXPECT_NEAR(m->game_time, 6, 0.01);  // the frame's own advance aside
  }
}

TEST_F(MainClockTest, ScriptSetterRoundsTheFadeTellsTheStateAndCallsBack) {
  auto m = start();
  auto state = rt::make<rt::EventDispatcher>();
  m->state = state;
  std::vector<std::string> heard;
  state->addEventListener(mining::TimeEvent::SET_TIME, rt::nativeFunction([&](rt::Args a) {
                            auto e = rt::arg(a, 0).as<mining::TimeEvent>();
                            // One line per event, as time/frames/direction, with "f" for forwards
                            // and "b" for backwards.
                            heard.push_back(std::to_string(e->time) + "/" + std::to_string(e->frames) + "/" +
                                            (e->forwards ? "f" : "b"));
                            return rt::Dynamic();
                          }));
  m->setGameTime(10);
  // 0.4 frames rounds to 0, so the hour is set at once, wrapped from 30 to 6, and the callback
  // runs before the call returns.
  Main::_setGameTime(30, 0.4, true, noteFn("done"));
  EXPECT_EQ(m->game_time, 6);
  EXPECT_EQ(notes, std::vector<std::string>({"done"}));
  // 0.5 rounds up to one frame, so this callback has to wait for the next frame.
  Main::_setGameTime(8, 0.5, false, noteFn("faded"));
  EXPECT_EQ(notes.size(), 1u);
  frame();
  EXPECT_NEAR(m->game_time, 8, 0.01);
  EXPECT_EQ(notes.size(), 2u);
  ASSERT_EQ(heard.size(), 2u);
  // The event carries the hour as asked, 30 and not 6, with the frame count already rounded.
  EXPECT_EQ(heard[0], std::to_string(30.0) + "/0/f");
  EXPECT_EQ(heard[1], std::to_string(8.0) + "/1/b");
  // Joined: a fade leaves the local clock to the host.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  Main::_setGameTime(12, 3, true, nullptr);
  const double before = m->game_time;
  // One frame more than the fade's 3, so a fade running locally would have finished by now.
  frame(4);
  EXPECT_EQ(m->game_time, before);
  // Zero frames is a plain set, which takes effect even when joined.
  Main::_setGameTime(12, 0, true, nullptr);
  EXPECT_EQ(m->game_time, 12);
  // Without a state nothing is told and the clock is still set.
  mining::network::Client::instance = nullptr;
  m->state = nullptr;
  Main::_setGameTime(3);
  EXPECT_EQ(m->game_time, 3);
  // Two from before joining and two from the joined calls, which still tell the state; the call
  // without a state adds none.
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(MainClockTest, TimeEventsAreMadeByNameFromTheirArguments) {
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.TimeEvent");
  ASSERT_TRUE(c);
  // The order is type, time, frames, forwards.
  rt::Dynamic args[] = {rt::Dynamic(rt::String("set_time")), rt::Dynamic(25.5), rt::Dynamic(10), rt::Dynamic(false)};
  auto e = rt::as<mining::TimeEvent>(c->create(rt::Args(args, 4)));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->type, mining::TimeEvent::SET_TIME);
  EXPECT_EQ(e->time, 25.5);  // as asked, not wrapped
  EXPECT_EQ(e->frames, 10);
  EXPECT_FALSE(e->forwards);
  EXPECT_FALSE(e->bubbles || e->cancelable);
}

TEST_F(MainClockTest, SunlightFallsOffBelowRow72) {
  auto m = start();
  // A sky whose sun rises at 6 and sets at 18: at 18 it stands on the
  // horizon, which gives half the daylight.
  tiles::Tile::setTile(rt::String("sun"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='sun'/>")));
  mining::renderer::Parallax::loadParallax(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<parallax id='sky'><layer><tile id='sun' rise='6' set='18' sun='true'/></layer></parallax>")),
      rt::String("data/")));
  m->setGameTime(18);
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<area id='a' background='sky'/>")),
                                                  rt::String("data/")));
  // getSunlight gets only an id and a dropoff here; the background is found through the id, which
  // must match the definition registered above.
  auto area = rt::make<rt::Anon>();
  area->set(rt::Atom("id"), rt::Dynamic(rt::String("a")));
  area->set(rt::Atom("dropoff"), rt::Dynamic(0.1));
  struct Case {
    double depth, light;
  };
  // Down to row 72 the light is the sky's full 0.5, then it falls by the dropoff per row: row 77
  // gives 0.5 * (1 - 5 * 0.1) = 0.25, row 82 reaches 0, and deeper rows stay at 0.
  for (const Case& c : {Case{72, 0.5}, Case{50, 0.5}, Case{77, 0.25}, Case{82, 0}, Case{200, 0}})
    EXPECT_NEAR(Main::getSunlight(area, c.depth), c.light, 1e-9) << c.depth;
  area->set(rt::Atom("dropoff"), rt::Dynamic(0));
  // With a dropoff of 0, depth takes nothing away, even at row 500.
  EXPECT_NEAR(Main::getSunlight(area, 500), 0.5, 1e-9);
  // An unknown area: no background, so no sunlight, and the missing flag.
  area->set(rt::Atom("id"), rt::Dynamic(rt::String("nowhere")));
  EXPECT_NEAR(Main::getSunlight(area, 72), 0, 1e-9);
  EXPECT_TRUE(Main::error);
}

TEST_F(MainClockTest, Calendar) {
  struct Case {
    int y, mo, d, h;
    int month, day, range;
    bool want;
  };
  // Range 0 accepts the whole named day. Range 3 accepts less than 72 hours either side of that
  // day's midnight: 22 December at 0h is exactly 72 hours off and fails, at 1h it is 71 and
  // passes. The January rows show that the nearest year's date counts, so 30 December is 36 hours
  // from 1 January.
  const Case cases[] = {
      {2026, 12, 25, 0, 12, 25, 0, true},    {2026, 12, 25, 23, 12, 25, 0, true},
      {2026, 12, 24, 23, 12, 25, 0, false},  {2026, 12, 22, 0, 12, 25, 3, false},
      {2026, 12, 22, 1, 12, 25, 3, true},    {2026, 12, 27, 23, 12, 25, 3, true},
      {2026, 12, 28, 0, 12, 25, 3, false},   {2026, 12, 30, 12, 1, 1, 3, true},
      {2027, 1, 3, 12, 1, 1, 3, true},       {2026, 6, 1, 12, 1, 1, 3, false},
  };
  for (const Case& c : cases) {
    now(c.y, c.mo, c.d, c.h);
    EXPECT_EQ(Main::isDate(c.month, c.day, c.range), c.want)
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << "h vs " << c.month << "/" << c.day << " ~" << c.range;
  }
  now(2026, 12, 19, 23, 59, 58);
  // The arguments are month, day, year. The named day itself still counts as before, up to its
  // last second, 23:59:59, when the answer turns false.
  EXPECT_TRUE(Main::beforeDate(12, 19, 2026));
  EXPECT_FALSE(Main::beforeDate(1, 1, 2000));
  now(2026, 12, 19, 23, 59, 59);
  EXPECT_FALSE(Main::beforeDate(12, 19, 2026));
  EXPECT_EQ(Main::time(), fixedNow);
}

}  // namespace
