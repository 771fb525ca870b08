// The labelled buttons of the widget kit: TextButton on the game's button
// skin, StringButton on the label skin reporting to its handler and following
// its text while shown, and Checkbox toggling its mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Button.hpp"
#include "mining/Main.hpp"
#include "mining/ui/Checkbox.hpp"
#include "mining/ui/StringButton.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace {

using orvex::common::mutables::Mutable;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

rt::Ref<Mutable> text(const char* s) {
  auto m = rt::make<Mutable>();
  m->set(rt::Dynamic(rt::String(s)));
  return m;
}

class TextButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    orvexfl::AutoTileBitmap::reset();
    old_ = rt::Trace::setFunction(&quiet);  // no "buttons" sheet here: the plain looks
    platform::Lib::reset();
    stage = platform::Lib::createStage(256, 144);
    font(9.6);
    mining::Main::installSkins();
  }
  void TearDown() override {
    platform::Lib::reset();
    rt::Trace::setFunction(old_);
    orvexfl::AutoTileBitmap::reset();
    rt::ClassInfo::resetAllStatics();
  }
  static void font(double lineHeight) {
    auto f = rt::make<orvex::text::Font>();
    f->lineHeight = lineHeight;
    orvex::text::FontManager::defaultFont->value = rt::Dynamic(f);
  }
  // A handler recording its calls by name, as rows' handlers are reached.
  rt::Ref<rt::Anon> recorder() {
    auto h = rt::make<rt::Anon>();
    for (const char* op : {"onSelect", "onHover"}) {
      std::string name = op;
      h->set(op, rt::Dynamic(rt::nativeFunction([this, name](rt::Args a) {
               calls.push_back(name + ":" + (rt::arg(a, 0).isNull() ? "null" : rt::arg(a, 0).toString().std()));
               return rt::Dynamic();
             })));
    }
    return h;
  }
  rt::TraceFn old_ = nullptr;
  rt::Ref<platform::display::Stage> stage;
  std::vector<std::string> calls;
};

TEST_F(TextButtonsTest, TextButtonsTakeTheButtonSkinAndRunTheirFunction) {
  int clicks = 0;
  auto onClick = rt::nativeFunction([&clicks](rt::Args) {
    ++clicks;
    return rt::Dynamic();
  });
  struct Case {
    double width, wantW;
  } cases[] = {{-1, 40}, {100, 100}};
  for (const Case& c : cases) {
    auto b = rt::make<mining::ui::TextButton>(5, 6, text("Go"), onClick, c.width);
    EXPECT_EQ(b->getPos()->width, c.wantW);
    EXPECT_EQ(b->getPos()->height, 12);
    EXPECT_EQ(b->get_x(), 5);
    ASSERT_TRUE(b->text);
    EXPECT_EQ(b->getChildAt(b->get_numChildren() - 1).get(), b->text.get());  // the label is the last child
    EXPECT_EQ(b->text->placer->alignment, 1);
    b->onHover(true);
    EXPECT_FALSE(b->bg->get_visible());
    EXPECT_TRUE(b->hover->get_visible());
    EXPECT_TRUE(b->onClick());
  }
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(mining::ui::TextButton::getHeight(), 12);
  // Without a function a click only reports itself handled.
  EXPECT_TRUE(rt::make<mining::ui::TextButton>(0, 0, text("x"), nullptr)->onClick());
  // Relabelled, the label sprite shows the new text.
  auto b = rt::make<mining::ui::TextButton>(0, 0, text("on"), onClick);
  rt::Ref<Mutable> off = text("off");
  b->setText(off);
  EXPECT_EQ(b->getLabel().get(), off.get());
}

TEST_F(TextButtonsTest, StringButtonsReportTheirStringAndLayTheirLabelOut) {
  rt::Ref<rt::Anon> handler = recorder();
  auto row = rt::make<mining::ui::StringButton>(handler, text("Row"), rt::String("first"), 4, 8, 200, 16);
  EXPECT_EQ(row->getPos()->width, 200);
  EXPECT_EQ(row->getPos()->height, 16);
  EXPECT_FALSE(row->bg);  // the label skin shows nothing while idle
  ASSERT_TRUE(row->hover);
  EXPECT_EQ(row->__text->get_y(), 3);  // floor((16 - 10) / 2 + 0.5) with line height 9.6 -> 10
  EXPECT_EQ(row->__text->get_x(), 0);
  EXPECT_EQ(row->__text->placer->width, 200);
  auto narrow = rt::make<mining::ui::StringButton>(handler, text("Row"), rt::String("n"), 0, 0, 200, 16, 1, 120.0);
  EXPECT_EQ(narrow->__text->placer->width, 120);
  EXPECT_EQ(narrow->getPos()->width, 200);  // the highlight keeps the button's width

  row->onClickFunc = rt::nativeFunction([this](rt::Args) {
    calls.push_back("base click");
    return rt::Dynamic();
  });
  EXPECT_TRUE(row->onClick());
  row->onHover(true);
  EXPECT_TRUE(row->hover->get_visible());
  row->onHover(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"onSelect:first", "onHover:first", "onHover:null"}));

  auto alone = rt::make<mining::ui::StringButton>(nullptr, text("x"), rt::String("x"), 0, 0, 40, 12);
  EXPECT_TRUE(alone->onClick());
  alone->onHover(true);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TextButtonsTest, StringButtonsFollowTheirTextOnlyWhileShown) {
  rt::Ref<Mutable> label = text("one");
  auto row = rt::make<mining::ui::StringButton>(nullptr, label, rt::String("r"), 0, 0, 80, 12);
  const rt::Atom updated(Mutable::UPDATED);
  EXPECT_EQ(label->listenerCount(updated), 0);
  stage->addChild(row);
  stage->removeChild(row);
  stage->addChild(row);  // added twice: subscribed once
  EXPECT_EQ(label->listenerCount(updated), 1);
  label->set(rt::Dynamic(rt::String("two")));
  EXPECT_EQ(row->__text->markup.std(), "two");
  stage->removeChild(row);
  EXPECT_EQ(label->listenerCount(updated), 0);
  label->set(rt::Dynamic(rt::String("three")));
  EXPECT_EQ(row->__text->markup.std(), "two");  // off the stage: not followed, and not refreshed when back
  stage->addChild(row);
  EXPECT_EQ(row->__text->markup.std(), "two");
  stage->removeChild(row);
}

TEST_F(TextButtonsTest, CheckboxesToggleTheirMarkBesideALeftAlignedLabel) {
  font(10);
  auto box = rt::create<mining::ui::Checkbox>(4, 6, text("remember"));
  EXPECT_EQ(box->getPos()->width, 40);
  EXPECT_EQ(box->getPos()->height, 10);
  EXPECT_FALSE(box->isChecked());
  // Children: the label, then the white box and the mark.
  const int n = box->get_numChildren();
  ASSERT_GE(n, 3);
  auto label = rt::as<orvexfl::TextSprite>(box->getChildAt(n - 3));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->placer->alignment, 0);  // the override, asked while the base builds the label
  EXPECT_EQ(label->get_x(), 14);
  auto white = box->getChildAt(n - 2);
  EXPECT_EQ(white->get_x(), 0);
  EXPECT_EQ(box->check.get(), box->getChildAt(n - 1).get());
  EXPECT_EQ(box->check->get_x(), 2);
  EXPECT_EQ(box->check->get_y(), 2);
  EXPECT_TRUE(box->onClick());
  EXPECT_TRUE(box->isChecked());
  box->onClick();
  EXPECT_FALSE(box->isChecked());

  auto wide = rt::create<mining::ui::Checkbox>(4, 0, text("public"), 172.0, true);
  EXPECT_EQ(wide->getPos()->width, 172);
  EXPECT_TRUE(wide->isChecked());
}

// Buttons shown and taken away again leave nothing alive beyond the skins' caches.
TEST_F(TextButtonsTest, ButtonsTakenOffTheStageLeaveNothingBehind) {
  rt::Ref<Mutable> label = text("row");
  auto once = [&] {
    auto row = rt::make<mining::ui::StringButton>(recorder(), label, rt::String("r"), 0, 0, 80, 12);
    auto push = rt::make<mining::ui::TextButton>(0, 20, label, rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }));
    auto box = rt::create<mining::ui::Checkbox>(0, 40, label);
    for (const rt::Ref<platform::display::DisplayObject>& b :
         {rt::Ref<platform::display::DisplayObject>(row), rt::Ref<platform::display::DisplayObject>(push),
          rt::Ref<platform::display::DisplayObject>(box)}) {
      stage->addChild(b);
      stage->removeChild(b);
    }
  };
  once();  // the skins' drawables for these sizes are made on first use
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  for (int i = 0; i < 3; ++i) once();
  rt::collectCycles();
  EXPECT_LE(rt::Object::liveCount(), live);
  EXPECT_EQ(label->listenerCount(rt::Atom(Mutable::UPDATED)), 0);
}

}  // namespace
