// The developer console's log, its window, its script lines and its command line field.
#include "orvexfl/DeveloperConsole.hpp"

#include <gtest/gtest.h>

#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Lib.hpp"
#include "runtime/Trace.hpp"
#include "ui/TextFieldTestSupport.hpp"

namespace orvexfl {
namespace {

class DeveloperConsoleTest : public adv::test::AppTest {};

rt::String textOf(const rt::Ref<rt::Anon>& line) { return line->get(rt::Atom("text")).toStringOrNull(); }
int32_t colourOf(const rt::Ref<rt::Anon>& line) { return line->get(rt::Atom("color")).toInt(); }

TEST_F(DeveloperConsoleTest, TracesAndLogLinesWaitUntilTheWindowExists) {
  DeveloperConsole::begin(nullptr, nullptr);
  RT_TRACE(rt::Dynamic("hello"));
  DeveloperConsole::log(rt::Dynamic(rt::String("caf\xC3\xA9\x7F!")), false, 0xFF0000);
  DeveloperConsole::log(rt::Dynamic(rt::String("white")), true, 0xFF0000);
  ASSERT_TRUE(DeveloperConsole::pending);
  ASSERT_EQ(DeveloperConsole::pending->length(), 3);
  EXPECT_NE(textOf(DeveloperConsole::pending->get(0)).view().find("hello"), std::string_view::npos);
  EXPECT_EQ(textOf(DeveloperConsole::pending->get(1)), rt::String("caf!"));
  EXPECT_EQ(colourOf(DeveloperConsole::pending->get(1)), 0xFF0000);
  EXPECT_EQ(colourOf(DeveloperConsole::pending->get(2)), 0xFFFFFF);
  auto console = rt::make<DeveloperConsole>();
  EXPECT_EQ(DeveloperConsole::instance, console);
  EXPECT_EQ(DeveloperConsole::pending, nullptr);
  EXPECT_EQ(console->lines->length(), 3);
  for (int i = 0; i < DeveloperConsole::MAX_LINES + 10; ++i) DeveloperConsole::log(rt::Dynamic(i));
  EXPECT_EQ(console->lines->length(), DeveloperConsole::MAX_LINES);
  EXPECT_EQ(textOf(console->lines->get(console->lines->length() - 1)),
            rt::String(std::to_string(DeveloperConsole::MAX_LINES + 9)));
  DeveloperConsole::end();
  RT_TRACE(rt::Dynamic("after"));
  EXPECT_NE(textOf(console->lines->get(console->lines->length() - 1)), rt::String("after"));
}

TEST_F(DeveloperConsoleTest, LinesRunAsScriptsWithTheConsoleVariables) {
  DeveloperConsole::begin(nullptr, nullptr);
  auto console = rt::make<DeveloperConsole>();
  console->variables->set("base", 40);
  console->updateVars();
  EXPECT_EQ(console->enter("base + 2").toInt(), 42);
  EXPECT_EQ(textOf(console->lines->get(console->lines->length() - 1)), rt::String("=> 42"));
  EXPECT_TRUE(console->enter("exists('base')").toBool());
  EXPECT_FALSE(console->enter("exists('nothing')").toBool());
  console->enter("missing.field");  // a failure: logged, null
  EXPECT_TRUE(console->enter("getVars().exists('base')").toBool());
  // An installed action takes the lines instead.
  DeveloperConsole::action = rt::fn([](rt::String line, rt::Dynamic, rt::Dynamic) { return line + "!"; });
  EXPECT_EQ(console->enter("x").toString(), rt::String("x!"));
}

TEST_F(DeveloperConsoleTest, ToggleSlidesInAndOutAndResizeFollowsTheStage) {
  start();
  auto console = rt::make<DeveloperConsole>();
  DeveloperConsole::resize(rt::Dynamic());
  EXPECT_EQ(console->get_y(), -DeveloperConsole::HEIGHT);
  console->_toggle();
  EXPECT_EQ(console->get_parent().get(), platform::Lib::stage().get());
  frame(10);
  EXPECT_EQ(console->get_y(), 0);
  console->_toggle();
  console->_toggle();  // back in before the slide out ended: stays
  frame(12);
  EXPECT_EQ(console->get_parent().get(), platform::Lib::stage().get());
  console->_toggle();
  frame(12);
  EXPECT_EQ(console->get_parent(), nullptr);
}

TEST_F(DeveloperConsoleTest, TooltipMeasuresWithFallbackMetricsWithoutAFont) {
  double w = 0, h = 0;
  ui::Tooltip::measure(nullptr, "abc\nde", w, h);
  EXPECT_EQ(w, 3 * ui::Tooltip::FALLBACK_CHAR_WIDTH);
  EXPECT_EQ(h, 2 * ui::Tooltip::FALLBACK_LINE_HEIGHT);
}

TEST_F(DeveloperConsoleTest, TextIsDrawnInTheBitmapFont) {
  rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached("data/fonts/font.fnt", false);
  ASSERT_TRUE(font && font->lineHeight > 0);
  auto sprite = rt::make<platform::display::Sprite>();
  EXPECT_TRUE(ui::Tooltip::drawText(sprite->get_graphics(), font, "Hi\nthere", 0, 0));
  auto b = sprite->getBounds(sprite);
  EXPECT_GT(b->width, 0);
  EXPECT_GT(b->height, font->lineHeight);  // two lines
  EXPECT_FALSE(ui::Tooltip::drawText(sprite->get_graphics(), rt::make<orvex::text::Font>(), "x", 0, 0));
}

class ConsoleFieldTest : public ui::test::FieldTest {};

TEST_F(ConsoleFieldTest, UpAndDownGoToTheHistoryOtherKeysEdit) {
  std::vector<bool> steps;
  DeveloperConsole::font = makeFont();
  auto f = rt::make<_DeveloperConsole::MyTextField>(200, rt::nativeFunction([&](rt::Args a) {
                                                      steps.push_back(rt::arg(a, 0).toBool());
                                                      return rt::Dynamic();
                                                    }));
  EXPECT_EQ(f->_height, 10);
  EXPECT_EQ(f->get_numChildren(), 1);  // no background
  platform::Lib::current()->addChild(f);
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
  EXPECT_EQ(f->cursor, 2);
  key(37);
  EXPECT_EQ(f->cursor, 1);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace orvexfl
