// The confirm prompt: which callback each answer runs (once, before the
// closing slide, none on a second answer), its layout and its selection.
#include <gtest/gtest.h>

#include <functional>

#include "controls/CloseButton.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::Prompt;

// Builds prompts whose callbacks each record a word. A "+" in front of the word means that the
// watched window was still on its parent when the callback ran, which is how the tests prove that
// it came before the window was gone.
class PromptTest : public prompttest::PromptFixture {
 protected:
  static rt::Ref<orvex::common::mutables::Mutable> text(const char* s) {
    return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s)));
  }
  // A false flag passes a null callback. With neither accept nor no the prompt becomes an
  // information box with a lone OK, and selectNo then has no effect.
  rt::Ref<Prompt> make(bool withAccept, bool withNo, bool withCancel, bool showClose = false, bool selectNo = true) {
    return rt::make<Prompt>(box(), text("Really?"), withAccept ? record("yes") : nullptr,
                            withNo ? record("no") : nullptr, showClose, withCancel ? record("cancel") : nullptr,
                            0.5, 0.5, selectNo);
  }
};

TEST_F(PromptTest, EachAnswerRunsItsCallbackOnceBeforeTheWindowSlidesOut) {
  enum Answer { YES, NO, CANCEL_KEY, CLOSE_BUTTON };
  struct Case {
    bool accept, no, cancel;
    Answer answer;
    std::vector<std::string> expected;
  } cases[] = {
      {true, true, true, YES, {"+yes"}},
      {true, true, true, NO, {"+no"}},
      {true, false, true, NO, {}},  // No without a function only closes
      {true, true, true, CANCEL_KEY, {"+cancel"}},
      {true, true, true, CLOSE_BUTTON, {}},  // the close button calls nothing
      {false, false, true, YES, {}},         // information box: OK only closes
      {false, false, true, CANCEL_KEY, {"+cancel"}},
  };
  for (const Case& c : cases) {
    // The index is worked out from the address of c, so the loop must take the cases by reference.
    SCOPED_TRACE(static_cast<int>(&c - cases));
    calls.clear();
    auto p = show(make(c.accept, c.no, c.cancel, c.answer == CLOSE_BUTTON));
    // Can be set after the window is shown, since record() looks at it only when a callback runs.
    watched = p.get();
    switch (c.answer) {
      case YES: p->accept(); break;
      case NO: p->decline(); break;
      case CANCEL_KEY: p->onCancel(); break;
      case CLOSE_BUTTON: rt::as<controls::CloseButton>(p->buttons->get(p->buttons->length() - 1))->onClick(); break;
    }
    // A second answer of any kind while the window slides out calls nothing.
    p->accept();
    p->decline();
    p->onCancel();
    // Each case that expects nothing still has a cancel callback, so a second answer that got
    // through would show up here.
    EXPECT_EQ(calls, c.expected);
    slideOut();
    EXPECT_FALSE(p->get_parent());
    // Compared again because a callback run during or after the slide would escape the first
    // comparison.
    EXPECT_EQ(calls, c.expected);
    // watched is a raw pointer and p goes out of scope with this round, so it must be cleared
    // first.
    watched = nullptr;
  }
  // Seven windows were opened, and each was answered more than once; the count must still come
  // back to exactly 0.
  EXPECT_EQ(orvexfl::WindowCount::window_ct, 0);
}

TEST_F(PromptTest, ButtonsStandBelowTheTextAndNoIsSelectedUnlessAskedOtherwise) {
  auto p = show(make(true, true, false));
  EXPECT_EQ(p->__width, Prompt::WIDTH);
  ASSERT_EQ(p->buttons->length(), 2);
  auto yes = rt::as<mining::ui::TextButton>(p->buttons->get(0));
  auto no = rt::as<mining::ui::TextButton>(p->buttons->get(1));
  // Worked out from the label's height instead of a fixed number, so the test holds whatever
  // height the text takes. The buttons keep 8 below the text and 4 above the window's lower edge.
  const double buttonY = Prompt::heightOf(p->label) + 8;
  EXPECT_EQ(yes->get_x(), 4);
  EXPECT_EQ(yes->get_y(), buttonY);
  EXPECT_EQ(no->get_x(), 106);
  EXPECT_EQ(p->__height, buttonY + Prompt::buttonHeight() + 4);
  EXPECT_EQ(p->clickables->selected.get(), no.get());

  auto yesFirst = show(make(true, true, false, false, false));
  EXPECT_EQ(yesFirst->clickables->selected.get(), yesFirst->buttons->get(0).get());

  auto info = show(make(false, false, false, true));
  ASSERT_EQ(info->buttons->length(), 2);  // OK and the close button
  // The lone OK stands at 106, the place of No in a prompt with two answers.
  EXPECT_EQ(rt::as<mining::ui::TextButton>(info->buttons->get(0))->get_x(), 106);
  // OK is selected although selectNo is left at true, because there is no No to select.
  EXPECT_EQ(info->clickables->selected.get(), info->buttons->get(0).get());
  auto close = rt::as<controls::CloseButton>(info->buttons->get(1));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->get_x(), Prompt::WIDTH);
  EXPECT_EQ(close->get_y(), 0);
}

TEST_F(PromptTest, ALongTextGrowsTheWindowDownward) {
  // Neither prompt is put on the stage: the size is already settled when the constructor returns.
  auto shortOne = rt::make<Prompt>(box(), text("Short."), nullptr);
  std::string longText;
  // 30 times 11 characters make 330, against 6 in the short text.
  for (int i = 0; i < 30; ++i) longText += "many words ";
  auto longOne = rt::make<Prompt>(box(), text(longText.c_str()), nullptr);
  EXPECT_EQ(longOne->__width, shortOne->__width);
  EXPECT_GT(longOne->__height, shortOne->__height);
}

}  // namespace

#include "mining/ui/Choice.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/GetDir.hpp"
#include "mining/ui/TextInput.hpp"

namespace {

TEST_F(PromptTest, ClosedPromptsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // Each entry opens one kind of window and answers it. The reference that show() returns is a
  // temporary that ends with the statement, so the test itself keeps no window alive.
  const std::function<void()> kinds[] = {
      [this] { show(make(true, true, true, false))->accept(); },
      [this] { show(make(true, false, false, true))->accept(); },  // with a close button
      [this] { show(make(false, false, false, false))->accept(); },
      [this] { show(make(true, false, false, false))->decline(); },
      [this] { show(rt::make<mining::ui::TextInput>(box(), text("Name?"), record("typed"), rt::String("x")))->confirm(); },
      [this] { show(rt::create<mining::ui::CountPrompt>(box(), text("How many?"), record("n"), 0, 9, 1))->confirm(); },
      [this] {
        // The two arrays run in parallel: choose(0) answers with the first id and its function.
        auto ids = rt::make<rt::DynArray>();
        auto fns = rt::make<rt::DynArray>();
        ids->push(rt::Dynamic(rt::String("a")));
        fns->push(rt::Dynamic(record("a")));
        show(rt::make<mining::ui::Choice>(box(), rt::String(), ids, fns, 80, true, false))->choose(0);
      },
      [this] {  // a list with a close button
        auto ids = rt::make<rt::DynArray>();
        auto fns = rt::make<rt::DynArray>();
        ids->push(rt::Dynamic(rt::String("b")));
        fns->push(rt::Dynamic(record("b")));
        show(rt::make<mining::ui::Choice>(box(), rt::String(), ids, fns, 80, true, true))->choose(0);
      },
      [this] { rt::make<mining::ui::GetDir>(rt::Dynamic(rt::String("Where?")), record("dir"))->choose(rt::String("up")); },
  };
  for (const auto& kind : kinds) kind();  // caches and names made on first use
  // One slide is enough for all the windows that the loop above opened.
  slideOut();
  calls.clear();
  for (const auto& kind : kinds) {
    SCOPED_TRACE(static_cast<int>(&kind - kinds));
    // The slide belongs inside the measured step, because a closing window stays on its parent
    // until the slide is over and would be counted as alive.
    auto once = [&] {
      kind();
      slideOut();
      calls.clear();
    };
    testsupport::expectNoLiveGrowth(once);  // engine caches may shrink, nothing of ours stays
  }
}

}  // namespace
