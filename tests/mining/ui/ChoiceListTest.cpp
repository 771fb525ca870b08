// The choice lists on the stage: keyboard and gamepad navigation, rows
// without a function, repeated ids (and rows of one id that keep their own
// functions), cancelling by backdrop or close button, no first selection,
// labels measured without markup and by section, and the scrolling list's
// fixed width.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/Controller.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "mining/ui/ScrollChoice.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "mining/ui/StringButton.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace {

using mining::ui::Choice;
using mining::ui::ScrollChoice;

class ChoiceListTest : public prompttest::PromptFixture {
 protected:
  void TearDown() override {
    Choice::open = nullptr;
    PromptFixture::TearDown();
  }
  static rt::Ref<rt::DynArray> strings(std::initializer_list<const char*> list) {
    auto a = rt::make<rt::DynArray>();
    for (const char* s : list) a->push(rt::Dynamic(rt::String(s)));
    return a;
  }
  // One recording function per id; "-" leaves that row without a function.
  rt::Ref<rt::DynArray> functions(std::initializer_list<const char*> list) {
    auto a = rt::make<rt::DynArray>();
    for (const char* s : list) a->push(std::string(s) == "-" ? rt::Dynamic() : rt::Dynamic(record(s)));
    return a;
  }
  rt::Ref<Choice> menu(bool dark = true, bool closeable = true, bool autoSelect = true) {
    auto c = rt::make<Choice>(box(), rt::String(), strings({"a", "b", "c"}), functions({"ran a", "ran b", "ran c"}),
                              80, dark, closeable, 0.5, 0.5, 1, autoSelect);
    c->onClose = record("closed");
    return show(c);
  }
  static void press(const char* action) {
    controls::Controller::instance->press(rt::String(action), -1);
    controls::Controller::instance->release(rt::String(action), -1);
  }
};

TEST_F(ChoiceListTest, KeysAndTheGamepadMoveTheSelectionAndChooseOnce) {
  // Keyboard: the arrow keys and Enter through the controller's bindings.
  auto c = menu();
  watched = c.get();
  EXPECT_EQ(c->selectedId(), rt::String("a"));
  playertest::StageKeys keys;
  for (int32_t code : {40, 40, 38}) {
    keys.keyDown(code);
    keys.releaseKeys();
  }
  EXPECT_EQ(c->selectedId(), rt::String("b"));
  keys.keyDown(13);
  keys.releaseKeys();
  keys.keyDown(13);  // while it slides out
  keys.releaseKeys();
  EXPECT_TRUE(calls.empty());  // not before the window has left
  slideOut();
  EXPECT_EQ(calls, std::vector<std::string>{"ran b"});  // the creator's onClose is replaced
  EXPECT_FALSE(c->get_parent());

  // Gamepad: the controller's logical actions; rows wrap.
  calls.clear();
  auto g = menu();
  press("up");
  EXPECT_EQ(g->selectedId(), rt::String("c"));
  press("select");
  slideOut();
  EXPECT_EQ(calls, std::vector<std::string>{"ran c"});
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
}

TEST_F(ChoiceListTest, ARowWithoutAFunctionDoesNothingAndTheLastOfAnIdWins) {
  auto c = show(rt::make<Choice>(box(), rt::String(), strings({"a", "b", "a"}), functions({"first a", "-"})));
  EXPECT_EQ(c->sprite->get_numChildren(), 3);  // every row is shown
  EXPECT_FALSE(c->choose(1));                   // no function (the list is shorter)
  slideOut();
  EXPECT_TRUE(c->get_parent());
  c->choose(0);
  slideOut();
  EXPECT_EQ(calls, std::vector<std::string>{});  // "a" holds what was stored last: nothing
  EXPECT_TRUE(c->get_parent());

  auto d = show(rt::make<Choice>(box(), rt::String(), strings({"a", "a"}), functions({"first a", "second a"})));
  d->choose(0);
  slideOut();
  EXPECT_EQ(calls, std::vector<std::string>{"second a"});
}

TEST_F(ChoiceListTest, RowsOfOneIdRunTheirOwnFunctionsWhenTheWindowKeepsThem) {
  // Three rows of one text, picked by a click on the row button or by place,
  // in both kinds of list; without `ownRowFunctions` the last one stored wins.
  struct Case {
    bool scrolling, own, click;
    int row;
    const char* ran;
  } cases[] = {{false, true, true, 0, "first"},  {false, true, false, 1, "second"}, {true, true, true, 1, "second"},
               {true, true, false, 0, "first"},  {false, false, true, 0, "third"},  {true, false, false, 0, "third"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    calls.clear();
    auto ids = strings({"same", "same", "same"});
    auto fns = functions({"first", "second", "third"});
    rt::Ref<orvexfl::Window> window;
    std::function<bool(int)> choose;
    if (c.scrolling) {
      auto s = rt::make<ScrollChoice>(box(), rt::String(), 3, ids, fns);
      s->ownRowFunctions = c.own;
      choose = [s](int i) { return s->choose(i); };
      window = s;
    } else {
      auto p = rt::make<Choice>(box(), rt::String(), ids, fns);
      p->ownRowFunctions = c.own;
      choose = [p](int i) { return p->choose(i); };
      window = p;
    }
    show(window);
    if (c.click) {
      // The row buttons in their order on the screen.
      std::vector<rt::Ref<mining::ui::StringButton>> rows;
      std::function<void(const rt::Ref<platform::display::DisplayObject>&)> walk =
          [&](const rt::Ref<platform::display::DisplayObject>& d) {
            if (auto b = rt::as<mining::ui::StringButton>(d)) return rows.push_back(b);
            if (auto box = rt::as<platform::display::DisplayObjectContainer>(d))
              for (int32_t i = 0; i < box->get_numChildren(); ++i) walk(box->getChildAt(i));
          };
      walk(window);
      ASSERT_EQ(rows.size(), 3u);
      rows[c.row]->onClick();
    } else {
      EXPECT_TRUE(choose(c.row));
    }
    slideOut();
    EXPECT_EQ(calls, std::vector<std::string>{c.ran});
    EXPECT_FALSE(window->get_parent());
  }
}

TEST_F(ChoiceListTest, CancelClosesOnlyWithABackdropOrACloseButton) {
  struct Case {
    bool dark, closeable, closes;
  } cases[] = {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    calls.clear();
    auto m = menu(c.dark, c.closeable);
    press("cancel");
    slideOut();
    EXPECT_EQ(!m->get_parent(), c.closes);
    EXPECT_EQ(calls, c.closes ? std::vector<std::string>{"closed"} : std::vector<std::string>{});
    if (m->get_parent()) {
      m->close();
      slideOut();
    }
  }
}

TEST_F(ChoiceListTest, WithoutAutoSelectNoRowIsSelectedOnOpening) {
  auto c = menu(true, true, false);
  EXPECT_FALSE(c->clickables->selected);
  EXPECT_TRUE(menu()->clickables->selected);
}

TEST_F(ChoiceListTest, LabelsAreMeasuredWithoutTagsAndResolvedBySection) {
  EXPECT_EQ(Choice::stripTags(rt::String("[icon=ore]Ore [color=red]x[/color]")), rt::String("Ore x"));
  EXPECT_EQ(Choice::stripTags(rt::String("a [b")), rt::String("a [b"));
  auto font = orvex::text::FontManager::defaultFont
                  ? orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>()
                  : nullptr;
  if (font) {
    const std::string wide(60, 'W');
    const double plain = std::ceil(font->stringWidth(rt::String(wide)));
    auto ids = strings({"x"});
    ids->push(rt::Dynamic(rt::String("[icon=ore]" + wide)));
    EXPECT_EQ(Choice::measure(rt::String(), ids, 80), std::max(80.0, plain));
  }
  // A null section shows the ids; a section resolves text references first.
  EXPECT_EQ(mining::ui::StringRenderer::mutableFromId(rt::String(), rt::String("plain id"))->get().toString(),
            rt::String("plain id"));
  EXPECT_EQ(mining::ui::StringRenderer::mutableFromId(rt::String("actions"), rt::String(">>Literal"))->get().toString(),
            rt::String("Literal"));
  auto c = rt::make<Choice>(box(), rt::String(), strings({"one"}), functions({"one"}));
  auto row = rt::as<mining::ui::StringButton>(c->sprite->getChildAt(0));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->__label->get().toString(), rt::String("one"));
  EXPECT_EQ(row->str, rt::String("one"));
  EXPECT_EQ(row->getPos()->width, 80);
}

TEST_F(ChoiceListTest, TheScrollingListKeepsItsWidthAndChoosesAsTheListDoes) {
  const std::string longId(80, 'W');
  auto ids = strings({"a", "b", "c", "d", "e"});
  ids->push(rt::Dynamic(rt::String(longId)));
  auto s = rt::make<ScrollChoice>(box(), rt::String(), 3, ids, functions({"a", "b", "c", "d", "e", "long"}), 60);
  s->onClose = record("closed");
  show(s);
  watched = s.get();
  mining::ui::StringRenderer* r = mining::ui::StringRenderer::of(s->list->renderer)
                                      ? dynamic_cast<mining::ui::StringRenderer*>(s->list->renderer.get())
                                      : nullptr;
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width, 60);
  EXPECT_TRUE(s->choose(5));
  EXPECT_FALSE(s->choose(0));
  slideOut();
  EXPECT_EQ(calls, std::vector<std::string>{"long"});
}

}  // namespace
