// The option value model and the option rows: the base kinds' defaults and
// abstract operations, the row chosen for each kind, the check-box, slider,
// point-bar and choice rows (layout, stepping by pointer and by left/right,
// refusals, wrap rules left to the value), the rows following full screen
// and mute, plain command rows, and nothing left alive after closing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/Slider.hpp"
#include "mining/Main.hpp"
#include "mining/ui/AdjustOption.hpp"
#include "mining/ui/BoolValue.hpp"
#include "mining/ui/ChoiceOption.hpp"
#include "mining/ui/FloatValue.hpp"
#include "mining/ui/IntValue.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/OptionValue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::AdjustOption;
using mining::ui::BoolValue;
using mining::ui::ChoiceOption;
using mining::ui::FloatValue;
using mining::ui::IntValue;
using mining::ui::OptionRenderer;
using mining::ui::OptionValue;
using mining::ui::StringButton;
using mining::ui::_OptionRenderer::CheckboxOption;
using mining::ui::_OptionRenderer::PointOption;
using mining::ui::_OptionRenderer::SliderOption;
using orvex::common::mutables::Mutable;

// An integer setting that refuses odd values above 3.
struct Volume : IntValue {
  Volume() : IntValue(rt::String("volume"), 1, 5) {}
  int32_t v = 2;
  std::vector<int32_t> asked;
  int32_t getValue() override { return v; }
  void setValue(int32_t n) override {
    asked.push_back(n);
    if (n > 3 && n % 2 == 1) return;
    v = n;
  }
};

// A flag that may refuse to change.
struct Flag : BoolValue {
  Flag() : BoolValue(rt::String("auto_heal")) {}
  bool v = false;
  bool locked = false;
  bool getValue() override { return v; }
  void setValue(bool n) override {
    if (!locked) v = n;
  }
};

struct Fraction : FloatValue {
  Fraction() : FloatValue(rt::String("bgm_vol")) {}
  double v = 0;
  std::vector<double> writes;
  double getValue() override { return v; }
  void setValue(double n) override {
    writes.push_back(n);
    v = n;
  }
};

// A choice of `n` named alternatives; `wrap` makes stepping wrap around,
// else it stops at the ends. Tints are 0x10 * index in every channel.
struct Pick : OptionValue {
  Pick(const char* id, int32_t n, bool wrap) : OptionValue(rt::String(id)), n(n), wrap(wrap) {}
  int32_t n, k = 0;
  bool wrap;
  int32_t getOption() override { return k; }
  void setOption(int32_t i) override {
    if (wrap) k = ((i % n) + n) % n;
    else if (i >= 0 && i < n) k = i;
  }
  rt::Ref<Mutable> optionToString(int32_t i) override {
    return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("choice" + std::to_string(i))));
  }
  int32_t getColor(int32_t i) override { return 0x101010 * i; }
};

struct Recorder : rt::Object, controls::ItemHandler {
  std::vector<std::string> calls;
  void onSelect(const rt::Dynamic& d) override { calls.push_back("select " + d.toString().std()); }
  void onHover(const rt::Dynamic& d) override { calls.push_back("hover " + (d.isNull() ? "null" : d.toString().std())); }
  bool isEnabled(const rt::Dynamic&) override { return true; }
};

std::string textOf(const rt::Ref<orvexfl::TextSprite>& t) {
  return t && t->text ? t->text->get().toString().std() : "";
}

double redOf(const rt::Ref<platform::display::DisplayObject>& d) { return d->getColorTransform()->redMultiplier; }

class OptionRendererTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    handler = rt::make<Recorder>();
    renderer = rt::make<OptionRenderer>(handler);
    h = OptionRenderer::rowHeight();
  }
  void TearDown() override {
    renderer = nullptr;
    handler = nullptr;
    MainFixture::TearDown();
  }
  template <class Row, class V>
  rt::Ref<Row> row(const rt::Ref<V>& value, double x = 0, double y = 0) {
    return rt::as<Row>(renderer->create(rt::Dynamic(value), x, y));
  }
  static void expectAbstract(const std::function<void()>& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << ": no throw";
    } catch (...) {
      EXPECT_EQ(rt::currentExceptionValue().toString().std(), rt::kAbstractMethod) << what;
    }
  }

  rt::Ref<Recorder> handler;
  rt::Ref<OptionRenderer> renderer;
  double h = 0;
};

TEST_F(OptionRendererTest, BaseKindsAreAbstractWithPlainDefaults) {
  auto choice = rt::make<OptionValue>(rt::String("language"));
  auto flag = rt::make<BoolValue>(rt::String("auto_heal"));
  auto count = rt::make<IntValue>(rt::String("mining"), 2, 7);
  auto fraction = rt::make<FloatValue>(rt::String("sfx_vol"));
  expectAbstract([&] { choice->getOption(); }, "getOption");
  expectAbstract([&] { choice->setOption(1); }, "setOption");
  expectAbstract([&] { choice->optionToString(0); }, "optionToString");
  expectAbstract([&] { flag->getValue(); }, "BoolValue.getValue");
  expectAbstract([&] { flag->setValue(true); }, "BoolValue.setValue");
  expectAbstract([&] { count->getValue(); }, "IntValue.getValue");
  expectAbstract([&] { count->setValue(3); }, "IntValue.setValue");
  expectAbstract([&] { fraction->getValue(); }, "FloatValue.getValue");
  expectAbstract([&] { fraction->setValue(0.5); }, "FloatValue.setValue");
  for (int32_t i : {-1, 0, 3}) EXPECT_EQ(choice->getColor(i), 0);
  EXPECT_EQ(choice->getSize(), 1);
  EXPECT_FALSE(choice->getIcon());
  EXPECT_FALSE(count->getIcon());
  EXPECT_FALSE(fraction->getIcon());
  EXPECT_EQ(count->start, 2);
  EXPECT_EQ(count->max, 7);
  choice->updateSettings();
  fraction->updateSettings();
  // Labels not overridden are the id's text in section "options" (the same shared text).
  const rt::Ref<Mutable> lang = orvex::common::Lang::getText(rt::String("options"), rt::String("language"));
  EXPECT_EQ(choice->getLabel(), lang);
  EXPECT_EQ(flag->getLabel(), orvex::common::Lang::getText(rt::String("options"), rt::String("auto_heal")));
  EXPECT_EQ(count->getLabel(), orvex::common::Lang::getText(rt::String("options"), rt::String("mining")));
  EXPECT_EQ(fraction->getLabel(), orvex::common::Lang::getText(rt::String("options"), rt::String("sfx_vol")));
  // Reflection reaches the fields by name.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(count), rt::Atom("start")).toInt(), 2);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(choice), rt::Atom("id")).toString().std(), "language");
}

TEST_F(OptionRendererTest, EachKindGetsItsRowPlacedWhereTheListAsks) {
  EXPECT_EQ(renderer->getWidth(), 170);
  EXPECT_EQ(renderer->getHeight(rt::Dynamic()), h);
  auto p = row<PointOption>(rt::make<Volume>(), 3, 7);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->get_x(), 3);
  EXPECT_EQ(p->get_y(), 7);
  EXPECT_TRUE(row<SliderOption>(rt::make<Fraction>()));
  EXPECT_TRUE(row<ChoiceOption>(rt::make<Pick>("language", 3, true)));
  EXPECT_TRUE(row<CheckboxOption>(rt::make<Flag>()));
  // Left and right reach only the stepping rows.
  EXPECT_TRUE(AdjustOption::of(rt::Ref<rt::Object>(row<SliderOption>(rt::make<Fraction>()))));
  EXPECT_TRUE(AdjustOption::of(rt::Ref<rt::Object>(row<ChoiceOption>(rt::make<Pick>("x", 2, true)))));
  EXPECT_FALSE(AdjustOption::of(rt::Ref<rt::Object>(row<CheckboxOption>(rt::make<Flag>()))));
  // Any other entry is a plain command row reporting its text.
  auto plain = rt::as<StringButton>(renderer->create(rt::Dynamic(rt::String("gameplay")), 0, 0));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(AdjustOption::of(rt::Ref<rt::Object>(plain)));
  EXPECT_EQ(plain->__label, orvex::common::Lang::getText(rt::String("options"), rt::String("gameplay")));
  EXPECT_EQ(plain->getPos()->width, 170);
  plain->onClick();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"select gameplay"}));
  // Rows of a handler that is gone report nothing.
  handler = nullptr;
  plain->onClick();
}

// Rows keep the font's line when a list and its tab fit; else they are as
// high as fits (never below the line less 3) and the offset clears the tab
// without pushing the last row off.
TEST_F(OptionRendererTest, ListsThatWouldOverflowTheirContainerGetLowerRows) {
  ASSERT_EQ(h, 12);
  struct Case {
    double height;
    int32_t rows;
    double yAlign;
    double row;
    int32_t offset;
  };
  for (const Case& c : std::vector<Case>{{288, 12, 0.3, 0, 8},   // fits: the defaults
                                         {144, 10, 0.5, 0, 8},   // 10 rows, 8 and the tab: 143
                                         {144, 12, 0.3, 10, 10}, // top 5: down 10 to clear the tab
                                         {144, 11, 0.3, 11, 10}, // 129 high: 10 down ends at 144
                                         {144, 11, 0.5, 11, 7},  // centred, 8 down would cut the last line
                                         {100, 12, 0.3, 9, -11}, // at the floor the last row wins
                                         {0, 12, 0.3, 0, 8}}) {  // no container height: the defaults
    SCOPED_TRACE(std::to_string(c.height) + " high, " + std::to_string(c.rows) + " rows");
    rt::Ref<rt::Object> box;
    if (c.height > 0) box = rt::make<orvexfl::ContainerSprite>(256, c.height);
    const OptionRenderer::Fit f = OptionRenderer::fit(box, c.rows, c.yAlign, 8);
    EXPECT_EQ(f.rowHeight, c.row);
    EXPECT_EQ(f.offsetY, c.offset);
  }
  // A renderer of lower rows makes every kind of row that high.
  auto low = rt::make<OptionRenderer>(handler, 10);
  EXPECT_EQ(low->getHeight(rt::Dynamic()), 10);
  for (const rt::Dynamic& v : {rt::Dynamic(rt::make<Fraction>()), rt::Dynamic(rt::make<Pick>("x", 2, true)),
                               rt::Dynamic(rt::make<Flag>()), rt::Dynamic(rt::String("back"))}) {
    auto b = rt::as<StringButton>(low->create(v, 0, 0));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getPos()->height, 10);
  }
}

TEST_F(OptionRendererTest, CheckBoxTogglesShowsWhatTheValueHoldsAndTellsNoOne) {
  auto value = rt::make<Flag>();
  auto r = row<CheckboxOption>(value);
  ASSERT_TRUE(r);
  const double b = h - 3;
  // The label moves right of the box; the box and the check square.
  EXPECT_EQ(r->__text->get_x(), b + 4);
  auto box = r->getChildAt(r->get_numChildren() - 2)->getBounds(rt::Ref<platform::display::DisplayObject>(r));
  EXPECT_EQ(box->x, 1 - 0.5);  // the outline's half thickness
  EXPECT_EQ(box->width, b + 1);
  auto check = r->check->getBounds(rt::Ref<platform::display::DisplayObject>(r));
  EXPECT_EQ(check->x, 3);
  EXPECT_EQ(check->y, 3);
  EXPECT_EQ(check->width, b - 4);
  EXPECT_FALSE(r->check->get_visible());
  EXPECT_TRUE(r->onClick());
  EXPECT_TRUE(value->v);
  EXPECT_TRUE(r->check->get_visible());
  value->locked = true;  // refuses: the square keeps showing true
  EXPECT_TRUE(r->onClick());
  EXPECT_TRUE(value->v);
  EXPECT_TRUE(r->check->get_visible());
  r->onHover(true);
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover auto_heal"}));
}

TEST_F(OptionRendererTest, SliderStepsBySixteenthsWithinTheRangeAndWritesEveryChange) {
  auto value = rt::make<Fraction>();
  auto r = row<SliderOption>(value);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->slider->get_x(), 84);
  EXPECT_EQ(r->slider->_width, 86);
  EXPECT_FALSE(r->prevValue());  // at 0: nothing moves, nothing is written
  EXPECT_TRUE(value->writes.empty());
  EXPECT_TRUE(r->nextValue());
  EXPECT_DOUBLE_EQ(value->v, 0.0625);
  r->slider->setValue(0.97);  // as a drag does
  EXPECT_DOUBLE_EQ(value->v, 0.97);
  EXPECT_TRUE(r->nextValue());
  EXPECT_EQ(value->v, 1);
  EXPECT_FALSE(r->nextValue());
  EXPECT_EQ(value->writes.size(), 3u);
  EXPECT_TRUE(r->prevValue());
  EXPECT_DOUBLE_EQ(value->v, 0.9375);
  // The row is built showing what the getter reads.
  value->v = 0.5;
  EXPECT_EQ(row<SliderOption>(value)->slider->value, 0.5);
}

TEST_F(OptionRendererTest, PointRowsStepWithinTheBoundsAndFollowTheSetter) {
  auto value = rt::make<Volume>();
  auto r = row<PointOption>(value, 0, 7);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->points->current, 2);
  EXPECT_EQ(r->points->start, 1);
  EXPECT_EQ(r->points->max, 5);
  EXPECT_EQ(r->points->get_x(), 84);
  EXPECT_EQ(r->points->get_y(), std::floor((h - 8) * 0.5));
  const struct {
    bool next;
    bool changed;
    int32_t value;
  } steps[] = {
      {false, true, 1}, {false, false, 1},  // not below the start
      {true, true, 2},  {true, true, 3},  {true, true, 4},
      {true, false, 4},  // 5 is refused by the value's setter
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.next ? r->nextValue() : r->prevValue(), s.changed);
    EXPECT_EQ(value->v, s.value);
    EXPECT_EQ(r->points->current, s.value);
  }
  // Picked counts are clamped into [start, max] before the setter sees them.
  value->asked.clear();
  r->_setValue(9);
  r->_setValue(-3);
  r->_setValue(3);
  EXPECT_EQ(value->asked, (std::vector<int32_t>{5, 1, 3}));
  EXPECT_EQ(value->v, 3);
  EXPECT_EQ(r->points->current, 3);
  // At the start an unchanged value leaves the bar undrawn.
  value->v = 1;
  r->points->setValue(1);
  auto layer = rt::as<platform::display::Sprite>(r->points->getChildAt(2));
  const uint32_t version = layer->get_graphics()->__version();
  EXPECT_FALSE(r->prevValue());
  EXPECT_EQ(layer->get_graphics()->__version(), version);
  r->onClick();
  r->onHover(true);
  r->onHover(false);
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"select volume", "hover volume", "hover null"}));
}

TEST_F(OptionRendererTest, PointerPicksOnTheBarReachTheValueClampedIntoItsBounds) {
  auto value = rt::make<Volume>();  // start 1, max 5, refuses 5
  auto r = row<PointOption>(value, 10, 20);
  mining::Main::getContainer()->addDisplay(r, 2);
  auto touch = [&](rt::Atom type, double lx) {
    auto p = r->points->localToGlobal(rt::make<platform::geom::Point>(lx, 4));
    orvexfl::TouchAdapter::instance->dispatchEvent(rt::make<orvexfl::events::TEvent>(type, 0, p->x, p->y, 0));
  };
  // (event, bar x, what the setter is asked, the value and the bar after)
  const struct {
    rt::Atom type;
    double lx;
    int32_t asked, value;
  } picks[] = {
      {orvexfl::TouchAdapter::TOUCH_DOWN, 14, 4, 4},   // pip 4
      {orvexfl::TouchAdapter::TOUCH_MOVE, 19, 5, 4},   // pip 5: refused
      {orvexfl::TouchAdapter::TOUCH_MOVE, 40, 5, 4},   // past the end: held at max
      {orvexfl::TouchAdapter::TOUCH_MOVE, -20, 1, 1},  // past the start: held at start
      {orvexfl::TouchAdapter::TOUCH_MOVE, 9, 3, 3},
  };
  for (const auto& p : picks) {
    value->asked.clear();
    touch(p.type, p.lx);
    EXPECT_EQ(value->asked, (std::vector<int32_t>{p.asked})) << p.lx;
    EXPECT_EQ(value->v, p.value) << p.lx;
    EXPECT_EQ(r->points->current, p.value) << p.lx;
  }
  touch(orvexfl::TouchAdapter::TOUCH_UP, 9);
  EXPECT_FALSE(r->points->pressed);
  // A press on the last filled pip takes it back.
  touch(orvexfl::TouchAdapter::TOUCH_DOWN, 11);
  EXPECT_EQ(value->v, 2);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 11);
  r->get_parent()->removeChild(r);
}

TEST_F(OptionRendererTest, ChoiceRowsStepThroughTheValueAndRedrawFromIt) {
  auto wrapping = rt::make<Pick>("language", 3, true);
  auto r = row<ChoiceOption>(wrapping);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->option->get_x(), 84);
  EXPECT_EQ(r->prevButton()->get_x(), 84);
  EXPECT_EQ(r->nextButton()->get_x(), 150);
  EXPECT_EQ(r->prevButton()->get_y(), 0);
  EXPECT_EQ(textOf(r->option), "choice0");
  // (next?, changed, index after): the value wraps.
  const struct {
    bool next, changed;
    int32_t k;
  } wraps[] = {{false, true, 2}, {true, true, 0}, {true, true, 1}};
  for (const auto& s : wraps) {
    EXPECT_EQ(s.next ? r->nextValue() : r->prevValue(), s.changed);
    EXPECT_EQ(wrapping->k, s.k);
    EXPECT_EQ(textOf(r->option), "choice" + std::to_string(s.k));
    EXPECT_DOUBLE_EQ(redOf(r->option), 16.0 * s.k / 255);
  }
  // A value that stops at its ends: the refused step answers false and still redraws.
  auto stopping = rt::make<Pick>("difficulty", 2, false);
  auto s = row<ChoiceOption>(stopping);
  s->option->setText(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("stale"))));
  orvexfl::TextSprite::setColor(s->option, 0xFFFFFF);
  EXPECT_FALSE(s->prevValue());
  EXPECT_EQ(textOf(s->option), "choice0");
  EXPECT_EQ(redOf(s->option), 0);
  // The arrows step as left and right do.
  s->nextButton()->onClick();
  EXPECT_EQ(stopping->k, 1);
  s->prevButton()->onClick();
  EXPECT_EQ(stopping->k, 0);
  // A change made behind the row shows after update.
  stopping->k = 1;
  s->update();
  EXPECT_EQ(textOf(s->option), "choice1");
  // A choice row never has an icon: its label sits where a plain row's does.
  auto plain = rt::as<StringButton>(renderer->create(rt::Dynamic(rt::String("gameplay")), 0, 0));
  EXPECT_EQ(r->getChildIndex(r->__text), plain->getChildIndex(plain->__text));
}

TEST_F(OptionRendererTest, FullScreenAndMuteRowsFollowOutsideChangesOnlyOnStage) {
  auto full = rt::make<Pick>("fullscreen", 2, true);
  auto mute = rt::make<Pick>("mute", 2, true);
  auto f = row<ChoiceOption>(full);
  auto m = row<ChoiceOption>(mute);
  auto stage = platform::Lib::stage();
  auto goFull = [&](bool on) {
    stage->dispatchEvent(rt::make<platform::events::FullScreenEvent>(platform::events::FullScreenEvent::FULL_SCREEN,
                                                                     false, false, on));
  };
  auto muteEvent = [] { orvexfl::Application::instance->dispatchEvent(rt::make<rt::Event>(rt::Atom("mute"))); };
  goFull(true);  // not on the stage yet: not heard
  EXPECT_EQ(textOf(f->option), "choice0");
  auto layer = mining::Main::getContainer();
  layer->addDisplay(f, 2);
  layer->addDisplay(m, 2);
  goFull(true);
  EXPECT_EQ(textOf(f->option), "choice1");
  EXPECT_EQ(full->k, 0);  // the value is not touched
  goFull(false);
  EXPECT_EQ(textOf(f->option), "choice0");
  orvexfl::adv::sound::SoundManager::setMuted(true, false);
  muteEvent();
  EXPECT_EQ(textOf(m->option), "choice1");
  orvexfl::adv::sound::SoundManager::setMuted(false, false);
  muteEvent();
  EXPECT_EQ(textOf(m->option), "choice0");
  // Off the stage again: no longer heard.
  f->get_parent()->removeChild(f);
  goFull(true);
  EXPECT_EQ(textOf(f->option), "choice0");
  m->get_parent()->removeChild(m);
}

TEST_F(OptionRendererTest, RowsLeaveNothingAliveOnceTheirListCloses) {
  auto volume = rt::make<Volume>();
  auto flag = rt::make<Flag>();
  auto fraction = rt::make<Fraction>();
  auto full = rt::make<Pick>("fullscreen", 2, true);
  auto mute = rt::make<Pick>("mute", 2, true);
  auto once = [&] {
    auto holder = rt::make<platform::display::Sprite>();
    const rt::Dynamic entries[] = {rt::Dynamic(rt::Ref<IntValue>(volume)), rt::Dynamic(rt::Ref<BoolValue>(flag)),
                                   rt::Dynamic(rt::Ref<FloatValue>(fraction)),
                                   rt::Dynamic(rt::Ref<OptionValue>(full)), rt::Dynamic(rt::Ref<OptionValue>(mute)),
                                   rt::Dynamic(rt::String("gameplay"))};
    double y = 0;
    for (const rt::Dynamic& e : entries) {
      holder->addChild(renderer->create(e, 0, y));
      y += h;
    }
    mining::Main::getContainer()->addDisplay(holder, 2);
    frame();
    if (auto p = rt::as<PointOption>(holder->getChildAt(0))) p->nextValue();
    if (auto c = rt::as<ChoiceOption>(holder->getChildAt(3))) c->nextValue();
    holder->get_parent()->removeChild(holder);
  };
  testsupport::expectNoLiveGrowth(once, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
