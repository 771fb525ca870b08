// The developer console: its log, window, command line, history, sizes, the
// locked state after an error, the error queue and the report lines.
#include "orvexfl/DeveloperConsole.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/Button.hpp"
#include "controls/Controller.hpp"
#include "controls/ListGrid.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/ErrorReport.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Thread.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "platform/net/LoopbackServer.hpp"
#include "ui/TextFieldTestSupport.hpp"

namespace orvexfl {
namespace {

using Lines = std::vector<std::string>;

// What reached the trace output that was current before the console.
std::mutex capturedMutex;
// Callers must hold capturedMutex, because traces arrive from worker threads as well. As a static
// local the vector exists from its first use on.
std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}
// Runs on the thread that traced, hence the lock. The position is formatted into the stored text
// along with the value.
void capture(const rt::Dynamic& value, const rt::PosInfos& pos) {
  std::lock_guard<std::mutex> lock(capturedMutex);
  captured().push_back(rt::Trace::format(value, pos).std());
}
// Looks for a part of the text, so a test need not know the position in front of it. It sees what
// was traced since SetUp emptied the list.
bool wasCaptured(const std::string& part) {
  std::lock_guard<std::mutex> lock(capturedMutex);
  for (const std::string& s : captured())
    if (s.find(part) != std::string::npos) return true;
  return false;
}

// A font with every printable ASCII glyph and a line height of 10.
rt::Ref<orvex::text::Font> asciiFont() {
  // The 95 glyphs stand 6 apart, the last at 94 * 6 = 564, inside the 1024-pixel bitmap. The line
  // height of 10 is behind the numbers in the layout tests: an item of three lines is 30 high.
  auto f = rt::make<orvex::text::Font>();
  f->lineHeight = 10;
  f->characters = rt::make<rt::IntMap<rt::Ref<orvex::text::Character>>>();
  for (int32_t id = 32; id < 127; ++id) {
    auto c = rt::make<orvex::text::Character>(f);
    c->id = id;
    c->x = (id - 32) * 6;
    c->width = 5;
    c->height = 8;
    c->xadvance = 6;
    f->characters->set(id, c);
  }
  f->userData = rt::Dynamic(rt::make<_TextSprite::FontRenderer>(
      f, rt::make<platform::display::BitmapData>(1024, 16, true, 0)));
  return f;
}

Lines linesOf(const rt::Ref<LogItem>& item) {
  Lines out;
  for (const rt::String& s : item->lines->items()) out.push_back(s.std());
  return out;
}

class DeveloperConsoleTest : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    rt::MainThread::init();
    rt::MainThread::drain();
    controls::Controller::instance = rt::make<controls::Controller>();
    {
      std::lock_guard<std::mutex> lock(capturedMutex);
      captured().clear();
    }
    // Must come before begin, which puts the console's own trace function in place and passes
    // traces on to the one it found. The other way round `capture` would replace the console's
    // function and traces would not reach the log.
    rt::Trace::setFunction(&capture);
    DeveloperConsole::begin(asciiFont(), nullptr);
  }
  void TearDown() override {
    AppTest::TearDown();
    // The trace function is global, so `capture` must not stay installed for tests outside this
    // fixture.
    rt::Trace::setFunction(nullptr);
    rt::MainThread::drain();
  }

  // The console, open on the stage.
  static rt::Ref<DeveloperConsole> open() {
    DeveloperConsole::show();
    return DeveloperConsole::instance;
  }
  // Types a line into the command line and presses Enter.
  static void enter(const rt::Ref<DeveloperConsole>& c, const std::string& line) {
    // Sets the field's text directly and calls the Enter handler itself, so neither focus nor key
    // events are needed.
    c->text->mutable_->set(rt::Dynamic(rt::String(line)));
    c->confirm(rt::Dynamic());
  }
  // The last item in the window, or null when the window is empty. A console must exist; most
  // tests get one from open().
  static rt::Ref<LogItem> newest() {
    const auto& shown = DeveloperConsole::instance->shown;
    return shown->length() ? shown->get(shown->length() - 1) : nullptr;
  }
  static std::string field(const rt::Ref<DeveloperConsole>& c) { return c->text->mutable_->get().toString().std(); }
  // The text as copied from the window. A line break comes before each line, so a log holding just
  // "clear" gives "\nclear".
  static std::string copied(const rt::Ref<DeveloperConsole>& c) {
    std::string buffer;
    c->addConsoleText(buffer);
    return buffer;
  }
};

TEST_F(DeveloperConsoleTest, StringAndUtfsafe) {
  auto array = rt::make<rt::DynArray>();
  array->push(rt::Dynamic(1));
  struct Case {
    rt::Dynamic value;
    std::string text;
  } cases[] = {
      {rt::Dynamic(), "null"},
      {rt::Dynamic(rt::String("plain")), "plain"},
      {rt::Dynamic(1.5), "1.5"},
      {rt::Dynamic(rt::make<LogItem>(rt::String("x"), 0)), "[LogItem]"},  // a packaged class: its last name part
      {rt::Dynamic(array), "[1]"},                                         // no package: the text form
  };
  for (const Case& c : cases) EXPECT_EQ(DeveloperConsole::string(c.value).std(), c.text) << c.text;
  // Some literals below are split because a hex escape takes in the hex digits that follow it:
  // "\x9F" next to "e" would otherwise be read as one number.
  struct Safe {
    std::string in, out;
  } safe[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gre"},                                        // u-umlaut and sharp s go
      {"\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8"},                 // Cyrillic stays
      {"\xE6\xBC\xA2\xE5\xAD\x97", "\xE6\xBC\xA2\xE5\xAD\x97"},                 // CJK stays
      {"a\x7F" "b\xC2\x80" "c\xC4\x80", "abc\xC4\x80"},                          // DEL and U+0080 go, U+0100 stays
  };
  for (const Safe& s : safe) EXPECT_EQ(DeveloperConsole::utfsafe(rt::String(s.in)).std(), s.out) << s.in;
}

TEST_F(DeveloperConsoleTest, MakeItemColoursAndPrefix) {
  // Without a position an item is yellow and has no prefix. With one, the first line gets
  // "Main:12: " and the following lines are indented by four spaces.
  rt::Ref<LogItem> bare = DeveloperConsole::makeItem(rt::Dynamic(rt::String("ready")), nullptr);
  EXPECT_EQ(linesOf(bare), Lines{"ready"});
  EXPECT_EQ(bare->color, 0xFFFF00);
  rt::PosInfos main{rt::String("Main"), 12, rt::String(), rt::String(), rt::Dynamic()};
  rt::Ref<LogItem> placed = DeveloperConsole::makeItem(rt::Dynamic(rt::String("ready\nnext")), &main);
  EXPECT_EQ(linesOf(placed), (Lines{"Main:12: ready", "    next"}));
  EXPECT_EQ(placed->secondColor, 0xFFFF00);
  // This position is treated as an error's: the prefix is left out and both colours turn red,
  // while the lines after the first are still indented.
  rt::PosInfos utils{rt::String("Utils"), 120, rt::String(), rt::String(), rt::Dynamic()};
  rt::Ref<LogItem> error = DeveloperConsole::makeItem(rt::Dynamic(rt::String("boom\nCalled from a.b")), &utils);
  EXPECT_EQ(linesOf(error), (Lines{"boom", "    Called from a.b"}));
  EXPECT_EQ(error->color, 0xFF0000);
  EXPECT_EQ(error->secondColor, 0xFF0000);
}

// Until a console exists, items wait in the static `items` list. Opening one moves them into the
// window in order and sets the list to null; from then on log writes to the window directly.
TEST_F(DeveloperConsoleTest, PendingItemsMoveIntoTheWindowInOrder) {
  RT_TRACE(rt::Dynamic(rt::String("first")));
  DeveloperConsole::log(rt::Dynamic(rt::String("second")), 0x00FF00);
  DeveloperConsole::log(rt::Dynamic(2.5));
  EXPECT_TRUE(wasCaptured("first"));    // still reaches the previous output
  EXPECT_FALSE(wasCaptured("second"));  // log is not a trace
  ASSERT_TRUE(DeveloperConsole::items);
  ASSERT_EQ(DeveloperConsole::items->length(), 3);
  EXPECT_EQ(DeveloperConsole::items->get(1)->color, 0x00FF00);
  EXPECT_EQ(DeveloperConsole::items->get(2)->color, 0xFFFFFF);
  rt::Ref<DeveloperConsole> c = open();
  EXPECT_EQ(DeveloperConsole::items, nullptr);
  const std::string text = copied(c);
  EXPECT_NE(text.find("DeveloperConsoleTest:"), std::string::npos);
  // The traced line starts with this file's name and a line number, which changes with edits, so
  // the comparison starts at ": first".
  EXPECT_EQ(text.substr(text.find(": first")), ": first\nsecond\n2.5");
  DeveloperConsole::log(rt::Dynamic(rt::String("after")));
  EXPECT_EQ(linesOf(newest()), Lines{"after"});
  EXPECT_EQ(DeveloperConsole::items, nullptr);
}

TEST_F(DeveloperConsoleTest, RendererRows) {
  _DeveloperConsole::ConsoleRenderer r;
  auto item = rt::make<LogItem>(rt::String("a\nb\nc"), 0xFF0000);
  item->secondColor = 0x0000FF;
  // The item is placed at x 3 and y 7, so its three lines lie at 7, 17 and 27. The first line
  // takes `color`, the others `secondColor`.
  auto row = rt::as<platform::display::DisplayObjectContainer>(r.create(rt::Dynamic(item), 3, 7));
  ASSERT_TRUE(row);
  ASSERT_EQ(row->get_numChildren(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    auto line = rt::as<TextSprite>(row->getChildAt(i));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->get_x(), 3);
    EXPECT_EQ(line->get_y(), 7 + i * 10);
    EXPECT_EQ(line->text->get().toString(), item->lines->get(i));
    // Colours are applied as multipliers on the glyphs: 0xFF0000 gives red 1 and blue 0, and
    // 0x0000FF the reverse.
    auto t = line->getColorTransform();
    EXPECT_EQ(t->redMultiplier, i == 0 ? 1 : 0) << i;
    EXPECT_EQ(t->blueMultiplier, i == 0 ? 0 : 1) << i;
  }
  EXPECT_EQ(r.getHeight(rt::Dynamic(item)), 30);
  EXPECT_EQ(r.getHeight(rt::Dynamic()), 10);
  // A text of one space yields a row with no children and a height of 0, so it takes no room,
  // whereas a null item still measures one line.
  auto empty = rt::make<LogItem>(rt::String(" "), 0);
  EXPECT_EQ(rt::as<platform::display::DisplayObjectContainer>(r.create(rt::Dynamic(empty), 0, 0))->get_numChildren(),
            0);
  EXPECT_EQ(r.getHeight(rt::Dynamic(empty)), 0);
  EXPECT_EQ(r.getWidth(), 4096);
}

TEST_F(DeveloperConsoleTest, WindowLayout) {
  rt::Ref<DeveloperConsole> c = open();
  EXPECT_EQ(c->get_y(), 0);
  EXPECT_EQ(c->get_parent(), platform::Lib::current());
  // The qualified call measures the scrolling list alone. The console's own height adds the input
  // line less an overlap of 3, here 10 - 3 = 7.
  const double list = c->controls::scroll::ScrollWindow::getHeight();
  EXPECT_EQ(c->getHeight(), list + 10 - 3);
  EXPECT_EQ(c->bottom->get_y(), list);
  // The last child is drawn on top, so the rows cannot cover the input line.
  EXPECT_EQ(c->getChildAt(c->get_numChildren() - 1), c->bottom);
  ASSERT_EQ(c->bottom->get_numChildren(), 2);  // no button factory: no "Copy Log"
  EXPECT_EQ(c->bottom->getChildAt(0)->get_x(), 4);
  EXPECT_EQ(c->bottom->getChildAt(0)->get_y(), -4);
  EXPECT_EQ(c->bottom->getChildAt(1), c->text);
  EXPECT_EQ(c->text->get_x(), 14);
  EXPECT_EQ(c->text->get_y(), -4);
  EXPECT_EQ(c->getChildAt(0)->get_scaleY(), c->getHeight());  // the 1-pixel background, stretched
  // The functions offered to typed lines are held in `vars`, next to the variables.
  EXPECT_EQ(c->vars->get("exists").as<rt::Function>() != nullptr, true);
}

TEST_F(DeveloperConsoleTest, TypedLinesRunWithResultsAndErrors) {
  rt::Ref<DeveloperConsole> c = open();
  // Typed lines see the console's variables: 40 + 2 appears as "42", indented under the line
  // itself in the same item. A null result is printed too, so a line that yields nothing still
  // gets an answer.
  c->vars->set("base", 40);
  enter(c, "base + 2");
  EXPECT_EQ(linesOf(newest()), (Lines{"base + 2", "    42"}));
  EXPECT_EQ(newest()->secondColor, 0xAAAAAA);
  EXPECT_TRUE(newest()->typed);
  EXPECT_EQ(field(c), "");
  enter(c, "null");
  EXPECT_EQ(linesOf(newest()), (Lines{"null", "    null"}));
  enter(c, "exists('base') && getVars().exists('base')");
  EXPECT_EQ(linesOf(newest())[1], "    true");
  enter(c, "missing.field");
  EXPECT_EQ(newest()->secondColor, 0xFF0000);
  // The error's text is left open; there must be at least one line of it below the typed one.
  EXPECT_GE(newest()->lines->length(), 2);
  const int32_t rows = c->shown->length();
  enter(c, "   ");  // blank: neither logged nor kept
  EXPECT_EQ(c->shown->length(), rows);
  EXPECT_EQ(c->selectable_items->length(), 4);
  // The history position stands one past the last entry, so the next step up brings back the
  // newest line. A line that failed is kept as well.
  EXPECT_EQ(c->cur_item, 4);
  EXPECT_EQ(c->selectable_items->get(3), rt::String("missing.field"));
}

TEST_F(DeveloperConsoleTest, BuiltInCommands) {
  rt::Ref<DeveloperConsole> c = open();
  DeveloperConsole::log(rt::Dynamic(rt::String("old")));
  enter(c, "clear");
  // The log is emptied first and the command then logged, so it is the only thing left.
  EXPECT_EQ(copied(c), "\nclear");
  enter(c, "clear ");  // not the command: runs as a script
  EXPECT_EQ(c->shown->length(), 2);
  enter(c, "totalMemory");
  ASSERT_EQ(newest()->lines->length(), 2);
  EXPECT_GT(std::stod(newest()->lines->get(1).std()), 0);
  // The size words set the scale of the console. An unknown word such as "huge" leaves the scale
  // as it was, here 4.
  enter(c, "size large");
  EXPECT_EQ(c->get_scaleX(), 4);
  EXPECT_EQ(c->get_scaleY(), 4);
  enter(c, "size huge");
  EXPECT_EQ(c->get_scaleY(), 4);
  enter(c, "size tiny");
  EXPECT_EQ(c->get_scaleY(), 1);
  const int32_t stageH = platform::Lib::stage()->get_stageHeight();
  struct Height {
    // Too small a value is raised to 50, too large a one cut to the stage height less 30, and a
    // missing one becomes 50. The list's height equals the console's only because "size tiny" has
    // just set the scale to 1.
    std::string line;
    int32_t height;
  } heights[] = {{"height 5", 50}, {"height 100000", stageH - 30}, {"height 77", 77}, {"height", 50}};
  for (const Height& h : heights) {
    enter(c, h.line);
    EXPECT_EQ(c->_height, h.height) << h.line;
    EXPECT_EQ(c->list->viewportHeight, h.height) << h.line;
  }
  enter(c, "watch a");
  // A watch is kept once however often it is added, and "watch" without an expression adds
  // nothing, so four commands leave two entries. Removing an unknown one is ignored.
  enter(c, "watch a");
  enter(c, "watch b");
  enter(c, "watch");
  EXPECT_EQ(c->watch->length(), 2);
  enter(c, "unwatch c");
  EXPECT_EQ(c->watch->length(), 2);
  enter(c, "unwatch a");
  ASSERT_EQ(c->watch->length(), 1);
  EXPECT_EQ(c->watch->get(0), rt::String("b"));
  enter(c, "unwatch all");
  EXPECT_EQ(c->watch->length(), 0);
  EXPECT_EQ(c->selectable_items->length(), 17);  // every line is kept, also those that changed nothing
}

TEST_F(DeveloperConsoleTest, HistoryWalk) {
  rt::Ref<DeveloperConsole> c = open();
  c->onUp(true);  // empty history: up leaves the field, down empties it
  EXPECT_EQ(c->cur_item, 0);
  c->text->mutable_->set(rt::Dynamic(rt::String("typed")));
  c->onUp(true);
  EXPECT_EQ(field(c), "typed");
  c->onUp(false);
  EXPECT_EQ(field(c), "");
  // Three entries put the position at 3. Going up gives c, b, a and then stays at a; going down
  // gives b, c and then an empty field at position 3.
  for (const char* line : {"a", "b", "c"}) enter(c, line);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    c->onUp(true);
    seen.push_back(field(c));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"c", "b", "a", "a"}));
  EXPECT_EQ(c->cur_item, 0);
  // The cursor is placed behind the recalled text, and both ends are equal, so nothing is
  // selected.
  EXPECT_EQ(c->text->cursor, 1);
  EXPECT_EQ(c->text->cursor_end, 1);
  c->onUp(false);
  EXPECT_EQ(field(c), "b");
  c->onUp(false);
  c->onUp(false);
  EXPECT_EQ(field(c), "");
  EXPECT_EQ(c->cur_item, 3);
  // Going down at the end does not move further but still empties the field, so text not yet
  // entered is lost.
  c->text->mutable_->set(rt::Dynamic(rt::String("more")));
  c->onUp(false);
  EXPECT_EQ(field(c), "");
  EXPECT_EQ(c->cur_item, 3);
}

TEST_F(DeveloperConsoleTest, SizesFollowTheStageHeight) {
  struct Case {
    int32_t stage;
    double scale;
    int32_t height;
    // The console's height is in stage pixels and the list's in its own scaled units: on a stage
    // of 900 the scale is 2, so 300 becomes 150.
    double list;
  } cases[] = {{500, 1, 100, 100}, {720, 1, 200, 200}, {900, 2, 300, 150}};
  for (const Case& k : cases) {
    DeveloperConsole::instance = nullptr;
    platform::Lib::stage()->__resize(800, k.stage);
    auto c = rt::make<DeveloperConsole>(nullptr);
    EXPECT_EQ(c->get_scaleY(), k.scale) << k.stage;
    EXPECT_EQ(c->_height, k.height) << k.stage;
    EXPECT_EQ(c->list->viewportHeight, k.list) << k.stage;
  }
}

TEST_F(DeveloperConsoleTest, ToggleSlidesAndIgnoresTogglesWhileSliding) {
  DeveloperConsole::toggle();
  rt::Ref<DeveloperConsole> c = DeveloperConsole::instance;
  ASSERT_TRUE(c && c->get_parent());
  // The slide starts with the console just above the upper edge of the stage, out of sight.
  EXPECT_EQ(c->get_y(), -c->getHeight());
  frame(3);
  // If this toggle counted, the console would be on its way out again and not at 0 after the next
  // frames.
  DeveloperConsole::toggle();  // while sliding in: ignored
  frame(10);
  EXPECT_EQ(c->get_y(), 0);
  EXPECT_EQ(Application::focus, rt::Ref<rt::Object>(c->text));  // opened: the field has the focus
  c->onCancel();
  frame(11);
  EXPECT_EQ(c->get_parent(), nullptr);
  // show and hide act at once, without a slide, which is why the checks follow with no frame
  // between.
  DeveloperConsole::show();
  EXPECT_TRUE(c->get_parent());
  DeveloperConsole::hide();
  EXPECT_EQ(c->get_parent(), nullptr);
}

TEST_F(DeveloperConsoleTest, AReturnedFunctionRunsOnceTheConsoleHasClosed) {
  int runs = 0;
  // The hook gets the typed line first. What it returns is a function here, and such a result
  // closes the console and is called when that is done, not while the line is being handled.
  DeveloperConsole::handleAction = rt::fn([&runs](rt::String, rt::Dynamic, rt::Dynamic) {
    return rt::Dynamic(rt::fn([&runs] { ++runs; }));
  });
  rt::Ref<DeveloperConsole> c = open();
  enter(c, "<go/>");
  EXPECT_EQ(runs, 0);
  frame(11);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(c->get_parent(), nullptr);
}

TEST_F(DeveloperConsoleTest, LockedConsoleStaysOpen) {
  int runs = 0;
  DeveloperConsole::handleAction = rt::fn([&runs](rt::String line, rt::Dynamic, rt::Dynamic) {
    if (line == "fail") return rt::Dynamic(rt::fn([] { rt::throwString("did not work"); }));
    return rt::Dynamic(rt::fn([&runs] { ++runs; }));
  });
  rt::Ref<DeveloperConsole> c = open();
  // With canClose false the toggle, cancel and even "clear" are refused, so the log of the error
  // stays readable.
  c->canClose = false;
  DeveloperConsole::log(rt::Dynamic(rt::String("kept")));
  DeveloperConsole::toggle();
  c->onCancel();
  enter(c, "clear");
  frame(11);
  EXPECT_EQ(c->get_parent(), platform::Lib::current());
  EXPECT_EQ(c->get_y(), 0);
  EXPECT_NE(copied(c).find("kept"), std::string::npos);
  // This console will not close, so waiting for that would mean the function never runs; it is
  // called directly instead.
  enter(c, "<go/>");  // the function runs at once
  EXPECT_EQ(runs, 1);
  enter(c, "fail");  // and its failure shows in red under the line
  EXPECT_EQ(newest()->secondColor, 0xFF0000);
  EXPECT_EQ(linesOf(newest()).back(), "    did not work");
  frame(11);
  EXPECT_EQ(c->get_parent(), platform::Lib::current());
}

TEST_F(DeveloperConsoleTest, TheHookQueuesErrorsForTheMainThread) {
  int prompts = 0;
  DeveloperConsole::promptSendReport = rt::fn([&prompts](rt::Dynamic) { ++prompts; });
  // On the worker the error is only put in the main thread's queue, since handling it opens a
  // window. The checks before the drain show that neither the console nor the prompt was touched
  // from there.
  std::thread worker([] { rt::EventDispatcher::throwCriticalError(rt::Dynamic(rt::String("worker boom"))); });
  worker.join();
  EXPECT_EQ(DeveloperConsole::instance, nullptr);  // nothing was handled on the worker
  EXPECT_EQ(prompts, 0);
  rt::MainThread::drain();
  rt::Ref<DeveloperConsole> c = DeveloperConsole::instance;
  ASSERT_TRUE(c);
  // An error opens the console at its final place without a slide and locks it.
  EXPECT_FALSE(c->canClose);
  EXPECT_EQ(c->get_y(), 0);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(linesOf(newest())[0], "worker boom");
  EXPECT_EQ(newest()->color, 0xFF0000);
  EXPECT_TRUE(wasCaptured("worker boom"));

  // A thread of the runtime's own whose body throws: the error is carried to
  // the main thread, queued by the hook there, and handled at the drain after.
  rt::Ref<rt::Thread> t = rt::Thread::create(rt::fn([] { rt::throwString("body boom"); }));
  ASSERT_TRUE(t->joinTimeout(10));
  // The error needs more than one pass: one drain carries it over and lets the hook queue it, and
  // a later one handles it. A third does no harm.
  for (int i = 0; i < 3; ++i) rt::MainThread::drain();
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(linesOf(newest())[0], "body boom");

  // An error in a frame listener: handled at the next drain, and the frame listeners are gone.
  int calls = 0;
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::nativeFunction([&calls](rt::Args) {
                                             ++calls;
                                             rt::throwString("frame boom");
                                             return rt::Dynamic();
                                           }, 1));
  frame();
  EXPECT_EQ(calls, 1);
  rt::MainThread::drain();
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(linesOf(newest())[0], "frame boom");
  // The listener would throw in each frame. Handling the error has removed it, so the count stays
  // at 1.
  frame(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(DeveloperConsoleTest, OnErrorFailuresGoToThePreviousOutputAndDoNotRecurse) {
  int prompts = 0;
  // The prompt causes both kinds of trouble at once: it calls onError while onError is still
  // running, and then it throws.
  DeveloperConsole::promptSendReport = rt::fn([&prompts](rt::Dynamic) {
    ++prompts;
    DeveloperConsole::onError(rt::Dynamic(rt::String("inner")));  // re-entry
    rt::throwString("prompt failed");
  });
  DeveloperConsole::onError(rt::Dynamic(rt::String("outer")));
  // The nested call must not prompt again, or it would recurse without end. Both failures go to
  // the previous output with a note, and the log still ends with "outer", the error that started
  // it.
  EXPECT_EQ(prompts, 1);
  EXPECT_TRUE(wasCaptured("Error while handling an error: inner"));
  EXPECT_TRUE(wasCaptured("Error while handling an error: prompt failed"));
  ASSERT_TRUE(DeveloperConsole::instance);
  EXPECT_FALSE(DeveloperConsole::instance->canClose);
  EXPECT_EQ(linesOf(newest())[0], "outer");
  // The guard is released: the next error is handled again.
  DeveloperConsole::onError(rt::Dynamic(rt::String("again")));
  EXPECT_EQ(prompts, 2);
}

TEST_F(DeveloperConsoleTest, WorkerTracesReachTheLogFromTheMainThread) {
  rt::Ref<DeveloperConsole> c = open();
  const int32_t before = c->shown->length();
  // The item reaches the window only through the main thread's queue, because display objects are
  // not to be touched from a worker.
  std::thread worker([] { RT_TRACE(rt::Dynamic(rt::String("from a worker"))); });
  worker.join();
  EXPECT_TRUE(wasCaptured("from a worker"));  // the previous output at once
  EXPECT_EQ(c->shown->length(), before);      // the window untouched
  rt::MainThread::drain();
  EXPECT_EQ(c->shown->length(), before + 1);
  EXPECT_NE(linesOf(newest())[0].find(": from a worker"), std::string::npos);
}

// An object whose text form throws, which makes a trace of it fail halfway.
class Unprintable : public rt::Object {
 public:
  rt::String toString() override { rt::throwString("cannot print"); }
};

TEST_F(DeveloperConsoleTest, AFailedTraceDoesNotLeaveLaterTracesOutOfTheLog) {
  rt::Ref<DeveloperConsole> c = open();
  // The exception reaches the caller. The mark that says a trace is being logged has to be taken
  // back on this way out too, or later traces would count as nested and stay out of the window.
  EXPECT_ANY_THROW(RT_TRACE(rt::Dynamic(rt::make<Unprintable>())));
  RT_TRACE(rt::Dynamic(rt::String("still logged")));
  EXPECT_NE(linesOf(newest())[0].find("still logged"), std::string::npos);
  // setFunction returns the function it replaces, so this shows that the console's own is still
  // installed, and it sets the same one again.
  EXPECT_EQ(rt::Trace::setFunction(&DeveloperConsole::_trace), &DeveloperConsole::_trace);
}

TEST_F(DeveloperConsoleTest, TracesMadeWhileLoggingReachOnlyThePreviousOutput) {
  rt::Ref<DeveloperConsole> c = open();
  // A row whose creation traces: the empty font misses every glyph.
  DeveloperConsole::font = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::make<orvex::text::Font>()));
  const int32_t before = c->shown->length();
  RT_TRACE(rt::Dynamic(rt::String("x")));
  EXPECT_EQ(c->shown->length(), before + 1);
  EXPECT_TRUE(wasCaptured("Character not found"));
}

TEST_F(DeveloperConsoleTest, RepeatsInOneFrameFold) {
  rt::Ref<DeveloperConsole> c = open();
  // Starts a new frame, so that nothing logged while opening belongs to the same one.
  frame();
  const int32_t before = c->shown->length();
  for (int i = 0; i < 3; ++i) RT_TRACE(rt::Dynamic(rt::String("again")));
  const int32_t rows = c->shown->length();
  EXPECT_EQ(rows, before + 1);
  const std::string first = linesOf(newest())[0];
  EXPECT_NE(first.find(": again (x3)"), std::string::npos);
  // The count must end the line and be written once: "(x3)", not one count after another.
  EXPECT_EQ(first.size() - first.find(": again (x3)"), std::string(": again (x3)").size());
  EXPECT_NE(copied(c).find("again (x3)"), std::string::npos);  // the row shows the count
  // Four new rows: the first "again" is traced from another source line, so its prefix differs
  // from the folded one, and the second is separated from it by "between".
  for (int i = 0; i < 2; ++i) {
    RT_TRACE(rt::Dynamic(rt::String("again")));
    DeveloperConsole::log(rt::Dynamic(rt::String("between")));
  }
  EXPECT_EQ(c->shown->length(), rows + 4);  // something else between: no folding
  frame();
  for (int i = 0; i < 2; ++i) RT_TRACE(rt::Dynamic(rt::String("again")));
  EXPECT_EQ(c->shown->length(), rows + 5);  // a new frame starts a new item
  EXPECT_EQ(newest()->repeats, 2);
  EXPECT_TRUE(wasCaptured("again"));
}

TEST_F(DeveloperConsoleTest, TheLogIsARingOfTenThousandItems) {
  for (int i = 0; i < DeveloperConsole::MAX_ITEMS + 1; ++i) DeveloperConsole::log(rt::Dynamic(i));
  // Going one item over the limit drops a whole batch of the oldest at once, so that trimming is
  // not needed for each new item. The first one left is then number DROP_BATCH.
  ASSERT_EQ(DeveloperConsole::items->length(), DeveloperConsole::MAX_ITEMS + 1 - DeveloperConsole::DROP_BATCH);
  EXPECT_EQ(DeveloperConsole::items->get(0)->lines->get(0), rt::String::fromInt(DeveloperConsole::DROP_BATCH));
  // Constructing a console is enough for it to take over the waiting items and receive later ones.
  // One less than a batch more fills it to exactly MAX_ITEMS, which is still allowed; the next
  // item overflows it.
  auto c = rt::make<DeveloperConsole>(nullptr);
  for (int i = 0; i < DeveloperConsole::DROP_BATCH - 1; ++i) DeveloperConsole::log(rt::Dynamic(rt::String("more")));
  EXPECT_EQ(c->shown->length(), DeveloperConsole::MAX_ITEMS);
  DeveloperConsole::log(rt::Dynamic(rt::String("last")));
  const controls::ListGrid& grid = *c->list->list;
  const int32_t n = grid.get_numChildren();
  ASSERT_EQ(n, DeveloperConsole::MAX_ITEMS + 1 - DeveloperConsole::DROP_BATCH);
  ASSERT_EQ(c->shown->length(), n);
  // Two batches have gone by now, one from the waiting list and one from the window, so the oldest
  // item is number 2 * DROP_BATCH.
  EXPECT_EQ(c->shown->get(0)->lines->get(0), rt::String::fromInt(2 * DeveloperConsole::DROP_BATCH));
  // The rows that stay keep their layout, from the top.
  EXPECT_EQ(grid.rows->length(), n - 1);
  for (int32_t i : {0, 1, n / 2, n - 1}) {
    auto row = rt::as<platform::display::DisplayObjectContainer>(grid.getChildAt(i));
    // The row's own position and its line's offset are added, so the check holds whichever of the
    // two was shifted when the old rows went.
    EXPECT_EQ(row->get_y() + row->getChildAt(0)->get_y(), i * 10) << i;
    if (i == 0) continue;
    EXPECT_EQ(grid.rows->get(i - 1), i * 10) << i;
  }
  // The start of the last row, not the end of the content, which is one line of 10 further down.
  EXPECT_EQ(grid.curHeight, (n - 1) * 10);
  EXPECT_TRUE(grid.getChildAt(n - 1)->get_visible());  // scrolled to the newest
  // The content is n * 10 high. Moving the grid up by what does not fit puts the last row at the
  // lower edge of the view.
  EXPECT_EQ(grid.get_y(), -(n * 10 - c->list->viewportHeight));
}

TEST_F(DeveloperConsoleTest, ReportLinesLeaveTypedLinesOutCopyLogKeepsThem) {
  DeveloperConsole::log(rt::Dynamic(rt::String("before")));
  // Works on the waiting items as well, so a report can be made before a console was ever opened.
  auto pending = DeveloperConsole::reportLines();
  ASSERT_EQ(pending->length(), 1);
  rt::Ref<DeveloperConsole> c = open();
  enter(c, "1 + 1");
  DeveloperConsole::log(rt::Dynamic(rt::String("after\nsecond")));
  auto lines = DeveloperConsole::reportLines();
  std::vector<std::string> got;
  for (const rt::String& s : lines->items()) got.push_back(s.std());
  // The typed line and its result "2" are one item and are left out together; other items give one
  // entry per line. The copied text below contains both.
  EXPECT_EQ(got, (std::vector<std::string>{"before", "after", "    second"}));
  c->copyText();
  EXPECT_EQ(platform::System::getClipboardText().std(), "\nbefore\n1 + 1\n    2\nafter\n    second");
}

TEST_F(DeveloperConsoleTest, DebugAndWatchShowTheOverlay) {
  rt::Ref<DeveloperConsole> c = open();
  enter(c, "debug");
  ASSERT_TRUE(c->debug_info);
  EXPECT_EQ(c->debug_info->get_parent(), platform::Lib::current());
  rt::Ref<platform::display::DisplayObject> overlay = c->debug_info;
  enter(c, "debug hide");
  EXPECT_EQ(overlay->get_parent(), nullptr);
  enter(c, "watch 1 + 1");
  // The same object comes back, so its samples and place are kept while it is hidden. A watch
  // shows it too, as its value would otherwise not be seen.
  EXPECT_EQ(c->debug_info, overlay);  // made once, kept
  EXPECT_EQ(overlay->get_parent(), platform::Lib::current());
  enter(c, "debug!hide");  // the part from character 6 is "hide"
  EXPECT_EQ(overlay->get_parent(), nullptr);
  EXPECT_EQ(newest()->secondColor, 0xFFFFFF);  // no error lines
}

TEST_F(DeveloperConsoleTest, AnEndedConsoleThatShowedTheOverlayIsFreed) {
  rt::WeakRef<DeveloperConsole> gone;
  {
    rt::Ref<DeveloperConsole> c = open();
    enter(c, "watch 1 + 1");
    ASSERT_TRUE(c->debug_info);
    // Only a weak reference leaves this block, so the test itself does not keep the console alive.
    gone = c;
  }
  DeveloperConsole::end();
  // The console and its overlay can hold each other, and counting references alone does not free
  // such a ring; the collection has to come before the check.
  rt::collectCycles();
  EXPECT_TRUE(gone.expired());
}

TEST_F(DeveloperConsoleTest, CopyLogButtonAndPopup) {
  // The smallest set of button graphics. The console adds the "Copy Log" button only when the
  // application has a factory, which is why WindowLayout finds two children and this test three.
  class Looks : public rt::Object, public ButtonFactory {
   public:
    double defaultHeight() override { return 12; }
    rt::Ref<rt::Object> createBG(double w, double) override { return rt::make<SolidDrawable>(0xFFFFFF, w, 12); }
    rt::Ref<rt::Object> createHover(double w, double) override { return rt::make<SolidDrawable>(0xCCCCCC, w, 12); }
  };
  start();  // the application installs the console again, with its own font: back to the test font
  DeveloperConsole::begin(asciiFont(), nullptr);
  orvex::text::FontManager::defaultFont->set(rt::Dynamic(asciiFont()));
  Application::button_factory = rt::make<Looks>();
  DeveloperConsole::log(rt::Dynamic(rt::String("one")));
  rt::Ref<DeveloperConsole> c = open();
  ASSERT_EQ(c->bottom->get_numChildren(), 3);
  auto button = rt::as<controls::Button>(c->bottom->getChildAt(2));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->get_x(), 0);
  EXPECT_EQ(button->getPos()->x, 0);
  // The button's position is relative to `bottom`. Taking off that offset puts it 2 below the
  // console's lower edge.
  EXPECT_EQ(button->get_y(), c->getHeight() - c->bottom->get_y() + 2);
  // Emptied first, so that the text found afterwards can only come from the click.
  platform::System::setClipboardText(rt::String(""));
  button->onClick();
  EXPECT_EQ(platform::System::getClipboardText().std(), "\none");
  auto root = rt::Ref<platform::display::DisplayObjectContainer>(Application::instance);
  auto popup = rt::as<ui::Popup>(root->getChildAt(root->get_numChildren() - 1));
  ASSERT_TRUE(popup);  // "Log Copied to Clipboard", on top of everything
  EXPECT_EQ(popup->get_x(), 5);
}

// The tallest log leaves room below it for what the console draws there:
// with a 12-pixel line and a 12-pixel "Copy Log" button the margins, the
// input line, the gap and the button take 31 pixels, one more than the 30
// a log leaves at least, and the button stays on the screen, at scale 1 and 2.
TEST_F(DeveloperConsoleTest, TheTallestLogLeavesTheCopyLogButtonOnTheScreen) {
  class Looks : public rt::Object, public ButtonFactory {
   public:
    double defaultHeight() override { return 12; }
    rt::Ref<rt::Object> createBG(double w, double) override { return rt::make<SolidDrawable>(0xFFFFFF, w, 12); }
    rt::Ref<rt::Object> createHover(double w, double) override { return rt::make<SolidDrawable>(0xCCCCCC, w, 12); }
  };
  start();
  rt::Ref<orvex::text::Font> font = asciiFont();
  font->lineHeight = 12;
  DeveloperConsole::begin(font, nullptr);
  orvex::text::FontManager::defaultFont->set(rt::Dynamic(font));
  Application::button_factory = rt::make<Looks>();
  for (const int32_t stageH : {144, 500}) {
    platform::Lib::stage()->__resize(800, stageH);
    rt::Ref<DeveloperConsole> c = open();
    ASSERT_EQ(c->bottom->get_numChildren(), 3);
    auto button = rt::as<controls::Button>(c->bottom->getChildAt(2));
    ASSERT_TRUE(button);
    for (const char* size : {"size tiny", "size small"}) {
      enter(c, size);
      enter(c, "height 100000");
      const double scale = c->get_scaleY();
      // What lies below the list, in the console's own units: the rest of the console, the gap of
      // 2 and the button.
      const double below = c->getHeight() + 2 + button->get_height() - c->list->viewportHeight;
      EXPECT_EQ(below, 31) << stageH << " " << size;
      // Those 31 units are scaled, and the height is in stage pixels: on a stage of 500 the limit
      // is 469 at scale 1 and 438 at scale 2.
      EXPECT_EQ(c->_height, static_cast<int32_t>(stageH - 31 * scale)) << stageH << " " << size;
      // The lower edge is turned into stage coordinates, since scale and position of the parents
      // decide whether it can still be seen.
      auto edge = button->localToGlobal(rt::make<platform::geom::Point>(0, button->get_height()));
      EXPECT_LE(edge->y, stageH) << stageH << " " << size << ": the button's lower edge";
    }
    DeveloperConsole::hide();
  }
}

// The report service address for one test, restored afterwards.
class ReportService {
 public:
  explicit ReportService(const std::string& url) {
    // The value is copied before setenv, which may invalidate the pointer from getenv. `had_`
    // tells an empty variable from one that was not set, so the destructor can restore either
    // state.
    if (const char* v = std::getenv(ErrorReport::SERVICE_VARIABLE)) saved_ = v, had_ = true;
    setenv(ErrorReport::SERVICE_VARIABLE, url.c_str(), 1);
  }
  ~ReportService() {
    if (had_) setenv(ErrorReport::SERVICE_VARIABLE, saved_.c_str(), 1);
    else unsetenv(ErrorReport::SERVICE_VARIABLE);
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Drains the main thread's queue until the log shows `text` (at most 10 s).
bool waitForLog(const std::string& text) {
  // The upload ends on its own time and its result is logged through the main thread's queue, so
  // the queue has to be drained here again and again: 2000 rounds with a pause of 5 ms make about
  // 10 s. A console must exist.
  for (int i = 0; i < 2000; ++i) {
    rt::MainThread::drain();
    std::string buffer;
    DeveloperConsole::instance->addConsoleText(buffer);
    if (buffer.find(text) != std::string::npos) return true;
    rt::Thread::sleep(0.005);
  }
  return false;
}

TEST_F(DeveloperConsoleTest, AnAcceptedPromptSendsTheReport) {
  testnet::LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
  ReportService service(server.url("/"));
  rt::Ref<rt::Function> send;
  // Keeps the function that sends the report instead of asking anyone; calling it below stands for
  // the user's consent.
  DeveloperConsole::promptSendReport = rt::fn([&send](rt::Ref<rt::Function> f) { send = f; });
  DeveloperConsole::log(rt::Dynamic(rt::String("loaded")));
  rt::Ref<DeveloperConsole> c = open();
  // Typed lines may hold private input. This one shows that such a line does not get into the
  // report.
  enter(c, "password = 'hunter2'");
  std::thread worker([] { rt::EventDispatcher::throwCriticalError(rt::Dynamic(rt::String("crash\xC3\xA9!"))); });
  worker.join();
  rt::MainThread::drain();
  ASSERT_TRUE(send);
  send->call(rt::Args());
  EXPECT_TRUE(wasCaptured("Sending report..."));
  ASSERT_TRUE(waitForLog("Report sent!"));
  auto reqs = server.requests();
  // The body is read from the first request, so there has to be one.
  ASSERT_EQ(reqs.size(), 1u);
  const std::string& body = reqs[0].body;
  // The accented letter of the error's text is dropped, as utfsafe does, so "crash!" is what is
  // sent.
  EXPECT_NE(body.find("\nError: crash!\n"), std::string::npos) << body;
  EXPECT_NE(body.find("\nloaded\ncrash!"), std::string::npos) << body;  // the log, oldest first
  EXPECT_EQ(body.find("hunter2"), std::string::npos) << body;           // the typed line is not sent
  EXPECT_EQ(body.find("Sending report..."), std::string::npos) << body;  // logged after the text was built
}

TEST_F(DeveloperConsoleTest, AFailedUploadIsLogged) {
  testnet::LoopbackServer server(testnet::reply("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"));
  ReportService service(server.url("/"));
  // waitForLog reads from the instance, so the console has to be open before the upload starts.
  open();
  DeveloperConsole::sendReport(rt::Dynamic());
  ASSERT_TRUE(waitForLog("Failed to send: "));
  // A null error is still reported, as the text "null", and the request is made in full although
  // the server answers with a failure.
  EXPECT_NE(server.requests().at(0).body.find("Error: null"), std::string::npos);
}

class ConsoleFieldTest : public ui::test::FieldTest {};

TEST_F(ConsoleFieldTest, UpAndDownGoToTheHistoryOtherKeysEdit) {
  std::vector<bool> steps;
  // This fixture does not start a console, so the static font and text height that the field reads
  // are set by hand.
  DeveloperConsole::font = rt::make<orvex::common::mutables::Static>(rt::Dynamic(makeFont()));
  DeveloperConsole::TXT_HT = 10;
  auto f = rt::make<_DeveloperConsole::MyTextField>(200, rt::nativeFunction([&](rt::Args a) {
                                                      steps.push_back(rt::arg(a, 0).toBool());
                                                      return rt::Dynamic();
                                                    }));
  EXPECT_EQ(f->_height, 10);
  EXPECT_EQ(f->get_numChildren(), 1);  // no background
  platform::Lib::current()->addChild(f);
  // Counts the key presses that get past the field to another listener on the stage. It stays 0,
  // so the field keeps up and down as well as ordinary keys to itself.
  int later = 0;
  platform::Lib::stage()->addEventListener(platform::events::KeyboardEvent::KEY_DOWN,
                                           rt::nativeFunction([&](rt::Args) {
                                             ++later;
                                             return rt::Dynamic();
                                           }));
  Application::setFocus(rt::Ref<rt::Object>(f));
  type(f, "AB");
  EXPECT_TRUE(key(38));
  EXPECT_TRUE(key(40));
  EXPECT_EQ(steps, (std::vector<bool>{true, false}));
  // Up and down went to the callback, true for up, and left the cursor behind "AB"; key 37 is
  // handled by the field and moves it from 2 to 1.
  EXPECT_EQ(f->cursor, 2);
  key(37);
  EXPECT_EQ(f->cursor, 1);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace orvexfl
