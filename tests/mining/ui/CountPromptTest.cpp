// The count prompts: confirming waits for the slide-in and calls once, the
// constructor's afterSpinner reaches a subclass, digits start editing the
// number, the item prompt's layout and its limits.
#include <gtest/gtest.h>

#include <algorithm>

#include "orvexfl/TextSprite.hpp"

#include "mining/support/StageKeys.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/PromptFixture.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::ui::CountPrompt;
using mining::ui::ItemCountPrompt;

rt::Ref<orvex::common::mutables::Mutable> label() {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("How many?")));
}

// A quantity prompt with a line of its own between the spinner and the buttons.
class WithExtraLine : public CountPrompt {
 public:
  RT_CLASS(WithExtraLine)
  WithExtraLine() = default;
  // Already constructed when afterSpinner runs, because the prompt is built in a step after the
  // default constructor.
  std::vector<double> seen;
  // A virtual call made inside a C++ base constructor would run the base version. Building in a
  // later step is what lets this override be reached.
  void afterSpinner(double y) override { seen.push_back(y); }
};

}  // namespace

RT_REGISTER(WithExtraLine, "test.prompts.WithExtraLine", mining::ui::CountPrompt)
void WithExtraLine::__reflect(rt::ClassBuilder<WithExtraLine>&) {}

namespace {

class CountPromptTest : public prompttest::PromptFixture {};

TEST_F(CountPromptTest, ConfirmWaitsForTheSlideInAndCallsOnce) {
  // Added by hand instead of through show(), because confirm() has to be tried before the slide-in
  // has ended.
  auto p = rt::create<CountPrompt>(box(), label(), record("count"), 1, 9, 4);
  watched = p.get();
  mining::Main::getContainer()->addDisplay(p, 3);
  p->confirm();  // still sliding in
  EXPECT_TRUE(calls.empty());
  frame(12);
  // Changed after opening, so the call must carry the value at the moment of confirming, 6, and
  // not the one given at construction.
  p->spinner->setValue(6);
  p->confirm();
  p->confirm();  // sliding out
  // The button is a second way to confirm and must be just as dead once the prompt has been
  // answered.
  p->ok->press();
  EXPECT_EQ(calls, std::vector<std::string>{"+count:6"});
  slideOut();
  EXPECT_FALSE(p->get_parent());
  EXPECT_EQ(calls.size(), 1u);

  auto cancelled = show(rt::create<CountPrompt>(box(), label(), record("count"), 1, 9, 4));
  cancelled->cancelButton->press();
  slideOut();
  EXPECT_FALSE(cancelled->get_parent());
  // Still the one call from the first prompt: cancelling makes none.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CountPromptTest, TheBuildingStepReachesASubclassAndPlacesTheRows) {
  auto plain = rt::create<CountPrompt>(box(), label(), nullptr, 0, 5, 0);
  EXPECT_EQ(plain->label->get_y(), 0);
  // The buttons start 4 below the spinner's lower edge; the same y is what afterSpinner receives.
  const double y = plain->spinner->get_y() + plain->spinner->__height + 4;
  EXPECT_EQ(plain->ok->get_y(), y);
  EXPECT_EQ(plain->ok->get_x(), 4);
  EXPECT_EQ(plain->cancelButton->get_x(), 56);
  EXPECT_EQ(plain->spinner->get_x(), 29);
  EXPECT_EQ(plain->__width, CountPrompt::WIDTH);
  EXPECT_EQ(plain->__height, mining::ui::Prompt::buttonHeight() + y + 4);

  // The final 12 is the room kept for the subclass's own line. The hook gets the y where that line
  // starts, and the buttons and the total height move down by 12.
  auto extra = rt::create<WithExtraLine>(box(), label(), nullptr, 0, 5, 0, 0, 12);
  ASSERT_EQ(extra->seen, std::vector<double>{y});
  EXPECT_EQ(extra->ok->get_y(), y + 12);
  EXPECT_EQ(extra->__height, plain->__height + 12);

  // By name the same two steps run.
  const rt::Dynamic args[] = {rt::Dynamic(box()), rt::Dynamic(label()), rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(5),
                              rt::Dynamic(0)};
  auto byName = rt::ClassInfo::byName("com.tamsinvoll.mining.ui.CountPrompt")->create(rt::Args(args));
  ASSERT_TRUE(rt::as<CountPrompt>(byName));
  // The button exists only if the building step ran; a prompt that was merely default-constructed
  // would pass the type check above.
  EXPECT_TRUE(rt::as<CountPrompt>(byName)->ok);
}

TEST_F(CountPromptTest, ADigitAnywhereStartsEditingTheNumberALetterDoesNot) {
  auto p = show(rt::create<CountPrompt>(box(), label(), record("count"), 0, 99, 1));
  // The selection starts on ok, so the digit arrives while the number field does not have the
  // focus.
  EXPECT_EQ(p->clickables->selected.get(), p->ok.get());
  playertest::StageKeys keys;
  // The letter goes first, since after the digit the field would have the focus anyway.
  keys.keyDown('A');
  EXPECT_NE(orvexfl::Application::focus.get(), p->spinner->field.get());
  keys.keyDown('7');
  EXPECT_EQ(orvexfl::Application::focus.get(), p->spinner->field.get());
  keys.releaseKeys();
}

TEST_F(CountPromptTest, TheItemPromptShowsTheItemAboveTheLabelAndCountsFromZero) {
  const rt::Dynamic item(rt::String("ore"));
  auto p = rt::create<ItemCountPrompt>(box(), item, 5, label(), 2, record("count"));
  // The item's name line, drawn last, at the top of the prompt.
  auto name = rt::as<orvexfl::TextSprite>(p->getChildAt(p->get_numChildren() - 1));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->get_y(), 4);
  // The label under the item's tile-high icon.
  EXPECT_EQ(p->label->get_y(), 4 + std::max(mining::ui::Prompt::lineHeight(), static_cast<double>(tiles::Tile::SIZE)) + 2);
  EXPECT_EQ(p->spinner->min, 0);
  EXPECT_EQ(p->spinner->max, 5);
  EXPECT_EQ(p->spinner->value, 2);

  struct Case {
    int32_t asked;
    // The number is held between 0 and the 5 items there are: 3 passes, 9 becomes 5 and -4 becomes
    // 0.
    const char* given;
  } cases[] = {{3, "count:3"}, {9, "count:5"}, {-4, "count:0"}};
  for (const Case& c : cases) {
    calls.clear();
    auto q = rt::create<ItemCountPrompt>(box(), item, 5, label(), 1, record("count"));
    // This prompt was never put on the display, so choose(), unlike confirm(), does not wait for a
    // slide-in.
    q->choose(c.asked);
    // Without the answered state this would add "count:1" as a second call.
    q->choose(1);  // answered already
    EXPECT_EQ(calls, std::vector<std::string>{c.given});
  }
}

}  // namespace
