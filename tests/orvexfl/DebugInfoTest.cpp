// The debug overlay: frame rate, memory, traffic and latency, watches, and
// when its background is redrawn.
#include "orvexfl/DebugInfo.hpp"

#include <gtest/gtest.h>

#include <string>

#include "orvex/common/mutable/Static.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "controls/Controller.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "runtime/MainThread.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl::_DeveloperConsole {
namespace {

using orvex::network::DefaultSocket;
using orvex::text::Font;
using Cmd = platform::display::Graphics::Command;
using Op = platform::display::Graphics::Op;

// Replaces the real memory reading so that the text is fixed: 60000000 / 1048576 = 57.22, shown as
// "57.22 MB".
int64_t sixtyMillionBytes() { return 60000000; }

// A console font: every printable ASCII character an 8 x 10 glyph, lines 12 apart.
rt::Ref<Font> makeFont() {
  auto f = rt::make<Font>();
  f->lineHeight = 12;
  f->characters = rt::make<rt::IntMap<rt::Ref<orvex::text::Character>>>();
  for (int32_t id = 32; id < 127; ++id) {
    auto c = rt::make<orvex::text::Character>(f);
    c->id = id;
    // The positions wrap at the bitmap's width of 256: glyph 61 would start at 29 * 9 = 261 and
    // starts at 5 instead. The space has no size but still advances by 9 like the others.
    c->x = (id - 32) * 9 % 256;
    c->width = id == 32 ? 0 : 8;
    c->height = id == 32 ? 0 : 10;
    c->xadvance = 9;
    f->characters->set(id, c);
  }
  f->userData = rt::Dynamic(
      rt::make<orvexfl::_TextSprite::FontRenderer>(f, rt::make<platform::display::BitmapData>(256, 16, true, 0)));
  return f;
}

// Runs the overlay inside a real console with a clock that moves only when a test says so, which
// makes rates and sample ages exact.
class DebugInfoTest : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    rt::MainThread::init();
    // Drained before and after each test, so that work queued by one test does not run in the
    // middle of another.
    rt::MainThread::drain();
    controls::Controller::instance = rt::make<controls::Controller>();
    platform::Lib::useManualTime(5000);
    DebugInfoText::memoryUsed = &sixtyMillionBytes;
    DeveloperConsole::begin(makeFont(), nullptr);
    DeveloperConsole::show();
    console = DeveloperConsole::instance;
    // This is the console's own list, not a copy, so pushing to it here is the same as adding a
    // watch there.
    watch = console->watch;
  }
  void TearDown() override {
    info = nullptr;
    console = nullptr;
    // The reading function is a static pointer, so the real one has to be put back for other
    // tests.
    DebugInfoText::memoryUsed = &platform::System::memoryUsed;
    AppTest::TearDown();
    rt::MainThread::drain();
  }

  // The console's overlay, shown ("debug").
  void show() {
    console->debugInfo(true);
    info = rt::as<DebugInfo>(console->debug_info);
    // An ASSERT in a helper ends only the helper, not the test that called it.
    ASSERT_TRUE(info);
  }
  // One stage frame, `ms` after the last.
  void frame(double ms = 20) {
    // The clock moves first, so that the refresh started by the event sees the new time.
    platform::Lib::advanceTime(ms);
    platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  }
  std::string text() const { return info->text()->text->get().toString().std(); }
  // Skips i line breaks and returns the text up to the next one. For the last line the second
  // search finds nothing, and the huge length that results makes substr take the rest.
  std::string line(int i) const {
    std::string t = text();
    size_t start = 0;
    for (int k = 0; k < i; ++k) start = t.find('\n', start) + 1;
    return t.substr(start, t.find('\n', start) - start);
  }
  // The drawing commands recorded for the background, in order; a redraw shows as a new list.
  const std::vector<Cmd>& background() const { return info->text()->bg->get_graphics()->__commands(); }

  rt::Ref<DeveloperConsole> console;
  rt::Ref<rt::Array<rt::String>> watch;
  rt::Ref<DebugInfo> info;
};

TEST_F(DebugInfoTest, CountsTheRefreshesOfTheLastSecond) {
  show();
  EXPECT_EQ(text(), "FPS: 1\nMEM: 57.22 MB") << "no traffic: no UP, DOWN or LATENCY lines";
  // Showing the overlay is itself a refresh, so 50 frames of 20 ms make 51 samples, the first now
  // exactly 1000 ms old. One frame later that one is 1020 ms old and drops out as a new one comes
  // in, so the rate stays at 51.
  for (int i = 0; i < 50; ++i) frame(20);
  EXPECT_EQ(line(0), "FPS: 51") << "the sample exactly 1000 ms old counts";
  frame(20);
  EXPECT_EQ(line(0), "FPS: 51");
  // After a gap of two seconds only the sample of this refresh is left.
  frame(2000);
  EXPECT_EQ(line(0), "FPS: 1");
  // Hidden ("debug hide"): no more refreshes.
  console->debugInfo(false);
  const int32_t samples = info->text()->times->length();
  frame(20);
  EXPECT_EQ(info->text()->times->length(), samples);
}

TEST_F(DebugInfoTest, TrafficInKilobitsPerSecondAndMeanLatency) {
  DefaultSocket::addBytesDown(999);  // before the overlay shows: not counted
  DefaultSocket::setLatency(40);
  show();
  EXPECT_EQ(text(), "FPS: 1\nMEM: 57.22 MB");
  // Bytes become kilobits by 8 / 1000: 200 bytes are 1.6 and 1510 are 12.08. The latency is the
  // mean of the samples 40 and 45, 42.5, shown rounded as 43.
  DefaultSocket::addBytesUp(200);
  DefaultSocket::addBytesDown(1510);
  DefaultSocket::setLatency(45);
  frame();
  EXPECT_EQ(text(), "FPS: 2\nMEM: 57.22 MB\nUP: 1.6 Kbps\nDOWN: 12.08 Kbps\nLATENCY: 43 ms");
  EXPECT_EQ(DefaultSocket::__bytes_up.load(), 0) << "each refresh takes the counters";
  EXPECT_EQ(DefaultSocket::__bytes_down.load(), 0);

  // The lines stay once there has been traffic, so UP falls to 0 instead of vanishing. DOWN counts
  // only the new 2500 bytes, 20 Kbps, and the sample of 40 no longer pulls the latency down.
  frame(1100);  // the traffic is older than a second
  DefaultSocket::addBytesDown(2500);
  frame();
  EXPECT_EQ(line(2), "UP: 0 Kbps");
  EXPECT_EQ(line(3), "DOWN: 20 Kbps");
  EXPECT_EQ(line(4), "LATENCY: 45 ms");
}

TEST_F(DebugInfoTest, WatchesShowTheirValuesWithoutLatinOneCharacters) {
  console->vars->set("x", 5);
  // Of the two characters outside ASCII, U+00E9 is dropped from the output and the Cyrillic one is
  // kept.
  console->vars->set("name", rt::Dynamic(rt::String("caf\xC3\xA9 \xD0\x96 ok")));
  watch->push("x");
  watch->push("1 +");  // does not parse: its error shows, the next watch still runs
  watch->push("name");
  show();
  EXPECT_EQ(line(2), "x: 5");
  // The wording of the error is left open: the line must start with the watch's own text and have
  // something after it.
  EXPECT_EQ(line(3).rfind("1 +: ", 0), 0u);
  EXPECT_GT(line(3).size(), 5u);
  EXPECT_EQ(line(4), "name: caf \xD0\x96 ok");
  // The console's own list: a watch added there shows at the next refresh.
  watch->push("x * 2");
  frame();
  EXPECT_EQ(line(5), "x * 2: 10");
}

TEST_F(DebugInfoTest, BackgroundIsRedrawnOnlyWhenTheTextHeightChanges) {
  show();
  auto t = info->text();
  EXPECT_EQ(t->get_x(), 10);
  EXPECT_EQ(t->bg->get_x(), 10);
  EXPECT_EQ(t->bg->get_y(), 10);
  const int32_t h = t->_height;
  EXPECT_GT(h, 0);
  // The commands are read by index below, so their number is checked first.
  ASSERT_EQ(background().size(), 3u);
  EXPECT_EQ(background()[0].op, Op::BeginFill);
  EXPECT_EQ(background()[0].color, 0x000000);
  EXPECT_DOUBLE_EQ(background()[0].alpha, 0.75);
  EXPECT_EQ(background()[1].op, Op::DrawRect);
  // The rectangle starts 2 pixels before the background's origin and is 4 higher than the text,
  // which leaves a margin of 2 above and below.
  EXPECT_EQ(background()[1].x, -2);
  EXPECT_EQ(background()[1].y, -2);
  EXPECT_EQ(background()[1].width, 256);
  EXPECT_EQ(background()[1].height, h + 4);

  // A mark left in the background survives refreshes of the same height.
  t->bg->get_graphics()->moveTo(1, 1);
  frame();
  frame();
  // The three commands of the first drawing plus the mark. A redraw would have cleared the mark.
  EXPECT_EQ(background().size(), 4u);

  console->vars->set("y", 1);
  watch->push("y");
  frame();
  // The new watch adds one line, and the font's lines are 12 apart. The changed height causes a
  // redraw, so the mark is gone and the count is 3 again.
  EXPECT_EQ(t->_height, h + 12);
  ASSERT_EQ(background().size(), 3u);
  EXPECT_EQ(background()[1].height, h + 12 + 4);
}

}  // namespace
}  // namespace orvexfl::_DeveloperConsole
