/*
 * Checks the dismantle prompt from both ends: what its list shows, and what lands in the player's
 * inventory once it is accepted. The fixture's helper builds a prompt over a list of requirements,
 * attaches it to the application's container and settles it, so a test can later tell an open
 * prompt from a closed one by its parent. Accepting hands back a share of the listed items and
 * runs a callback, which the tests observe through a counter. A confirm text puts a question
 * between the two, and the tests follow both answers to it.
 */
#include "mining/ui/DismantlePrompt.hpp"

#include <cmath>

#include "mining/item/ItemCt.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/ItemWindowFixture.hpp"
#include "mining/ui/support/CostLines.hpp"
#include "orvex/common/Lang.hpp"
#include "mining/ui/support/WidgetText.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::Requirement;
using mining::ui::DismantlePrompt;

class DismantlePromptTest : public invwintest::ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    plank = def(R"(<item id="plank" type="tools"/>)");
  }
  // The list holds a single requirement of kind "item" for n planks, so the expected return is one
  // rounded number and not a sum over entries.
  static rt::Ref<rt::DynArray> planks(int32_t n) {
    auto out = rt::make<rt::DynArray>();
    out->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), n, false)));
    return out;
  }
  rt::Ref<DismantlePrompt> prompt(const rt::Ref<rt::DynArray>& list, double percent,
                                  const rt::Ref<rt::Function>& onAccept) {
    auto p = rt::make<DismantlePrompt>(rt::Dynamic(rt::String("Take {structure} down?")),
                                       rt::Ref<rt::Object>(orvexfl::Application::instance->container),
                                       rt::Ref<rt::Object>(player), rt::Dynamic(rt::String("the shed")),
                                       rt::Dynamic(player->inventory), rt::Dynamic(list), onAccept, percent);
    orvexfl::Application::instance->container->addDisplay(p, 3);
    model_test::settle(p);
    return p;
  }
  // The callback captures n by reference, so the int must outlive any run of it; the tests declare
  // the counter before the prompt.
  rt::Ref<rt::Function> counter(int& n) {
    return rt::nativeFunction([&n](rt::Args) {
      ++n;
      return rt::Dynamic();
    });
  }
  // Having no parent means closed only for prompts made by prompt(), which attaches them to the
  // container first.
  static bool closed(const rt::Ref<DismantlePrompt>& p) {
    model_test::settle(p);
    return !p->get_parent();
  }

  rt::Ref<mining::item::ItemInfo> plank;
};

TEST_F(DismantlePromptTest, EachIngredientReturnsItsShareRoundedHalfUp) {
  // With 0.7, three planks give 2.1 and so 2, while five give 3.5 and so 4. With 0.5, one plank
  // gives 0.5 and so 1. The last rows hold the share within 0 to 1: 1.5 still returns 4 of 4, and
  // -1 or NaN returns 0.
  const struct {
    int32_t count;
    double percent;
    int32_t back;
  } cases[] = {{1, 0.7, 1}, {2, 0.7, 1}, {3, 0.7, 2}, {4, 0.7, 3}, {5, 0.7, 4}, {10, 0.7, 7},
               {1, 0.5, 1}, {3, 0.5, 2}, {4, 1, 4},   {0, 0.7, 0}, {5, 0, 0},
               // never more than everything, never less than nothing
               {4, 1.5, 4}, {4, -1, 0}, {4, std::nan(""), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " at " + std::to_string(c.percent));
    // The player is shared by the cases, so the inventory is emptied to make each expected count
    // start from the one plank held.
    player->inventory->clear();
    held(plank, 1);  // whatever is held already stays
    int ran = 0;
    auto p = prompt(planks(c.count), c.percent, counter(ran));
    // The list shows what comes back, without held counts.
    auto lines = costlines::texts(p->list);
    if (c.back > 0) {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[1].text, std::to_string(c.back));
      EXPECT_FALSE(lines[1].red);
    } else {
      EXPECT_TRUE(lines.empty());
    }
    // Without a confirm text accept() acts at once and returns true; with one it returns false and
    // leaves the work to the question.
    EXPECT_TRUE(p->accept());
    EXPECT_EQ(count(plank), 1 + c.back);
    EXPECT_EQ(ran, 1);  // the action runs even when nothing comes back
    ASSERT_EQ(p->returned->length(), c.back > 0 ? 1 : 0);
    if (c.back > 0) { EXPECT_EQ(p->returned->get(0).as<mining::item::ItemCt>()->count, c.back); }
    // Given back once.
    p->doAccept();
    EXPECT_EQ(count(plank), 1 + c.back);
    EXPECT_TRUE(closed(p));
  }
}

TEST_F(DismantlePromptTest, OnlyConsumedItemsComeBackAndADefaultShareApplies) {
  auto list = rt::make<rt::DynArray>();
  // Planks marked consume="false" were not used up, so these 4 add nothing to the total.
  list->push(rt::Dynamic(Requirement::fromXML(model_test::view(R"(<item id="plank" count="4" consume="false"/>)"))));
  list->push(rt::Dynamic(rt::make<Requirement>(rt::String("flag"), rt::String(), rt::String("met_smith"), 1, false)));
  list->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), 10, false)));
  // The share is left out here, so 0.7 applies, and the callback is null, so doAccept() has to
  // cope without one.
  auto p = rt::make<DismantlePrompt>(rt::Dynamic(rt::String("Down?")), rt::Ref<rt::Object>(),
                                     rt::Ref<rt::Object>(player), rt::Dynamic(), rt::Dynamic(player->inventory),
                                     rt::Dynamic(list), nullptr);
  EXPECT_DOUBLE_EQ(p->percent, 0.7);
  EXPECT_EQ(p->getNo()->toString().std(),
            orvex::common::Lang::getText(rt::String("common"), rt::String("no"))->toString().std());
  p->doAccept();
  // Only the last entry counts: 10 at 0.7 is 7. Had the unconsumed 4 been included, the count
  // would be higher.
  EXPECT_EQ(count(plank), 7);
}

TEST_F(DismantlePromptTest, TheQuestionComesFirstAndNoGivesNothing) {
  int ran = 0;
  auto asked = prompt(planks(2), 1, counter(ran));
  asked->confirmText = widgettest::text("Really?");
  EXPECT_FALSE(asked->accept());
  ASSERT_TRUE(asked->question);
  EXPECT_EQ(count(plank), 0);  // nothing before the answer
  EXPECT_TRUE(asked->get_parent());
  asked->question->accept();
  EXPECT_EQ(count(plank), 2);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(closed(asked));

  // The counter and the inventory carry over from the accepted prompt, so the final values of 1
  // run and 2 planks show that this one added nothing.
  auto declined = prompt(planks(2), 1, counter(ran));
  declined->confirmText = widgettest::text("Really?");
  declined->accept();
  ASSERT_TRUE(declined->question);
  declined->question->decline();
  EXPECT_TRUE(declined->get_parent());  // the prompt stays for another answer
  declined->noButton->press();
  EXPECT_TRUE(closed(declined));
  EXPECT_EQ(count(plank), 2);
  EXPECT_EQ(ran, 1);
}

TEST_F(DismantlePromptTest, AClosedPromptLeavesNothingAlive) {
  auto cycle = [&] {
    int ran = 0;
    auto p = prompt(planks(3), 0.7, counter(ran));
    p->accept();
    closed(p);
    // Returned planks would otherwise stay in the inventory from one cycle to the next.
    player->inventory->clear();
    frame(200);  // the item popups fade and go
  };
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
