/*
 * Checks the build prompt's text, layout, payment and ways of closing against a real player
 * inventory. A test stocks the inventory with held(), makes a requirement list with reqs() and
 * opens the prompt through prompt(), which settles the slide so that the window is in place.
 * Accepting, cancelling or removing is then judged by the counters behind the callbacks, the items
 * left and the shared warnings list. closed() steps the closing slide by hand before it looks at
 * the parent, so it also moves the window on.
 */
#include "mining/ui/BuildPrompt.hpp"

#include <cmath>

#include "mining/item/Action.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/ItemWindowFixture.hpp"
#include "mining/ui/support/CostLines.hpp"
#include "orvex/common/Lang.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::Requirement;
using mining::ui::BuildPrompt;

std::string lang(const char* section, const char* id) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(id))->toString().std();
}

class BuildPromptTest : public invwintest::ItemWindowFixture {
 protected:
  // The warnings list is static and a refused build adds to it, so each test gets a fresh array,
  // and TearDown clears it before the base fixture ends.
  void SetUp() override {
    ItemWindowFixture::SetUp();
    plank = def(R"(<item id="plank" type="tools"/>)");
    nail = def(R"(<item id="nail" type="tools"/>)");
    mining::item::Action::warnings = rt::make<rt::DynArray>();
  }
  void TearDown() override {
    mining::item::Action::warnings = nullptr;
    ItemWindowFixture::TearDown();
  }
  // Makes one item requirement per pair of id and count. Zero counts and repeated ids are passed
  // on as they stand, since several tests depend on them.
  static rt::Ref<rt::DynArray> reqs(std::initializer_list<std::pair<const char*, int32_t>> list) {
    auto out = rt::make<rt::DynArray>();
    for (const auto& [id, n] : list)
      out->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String(id), n, false)));
    return out;
  }
  rt::Ref<BuildPrompt> show(const rt::Ref<BuildPrompt>& p) {
    orvexfl::Application::instance->container->addDisplay(p, 3);
    model_test::settle(p);
    return p;
  }
  rt::Ref<BuildPrompt> prompt(const char* text, const rt::Dynamic& name, const rt::Ref<rt::DynArray>& list,
                              const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onRemove = nullptr) {
    return show(rt::make<BuildPrompt>(rt::Dynamic(rt::String(text)), box(), rt::Ref<rt::Object>(player), name,
                                      rt::Dynamic(player->inventory), rt::Dynamic(list), onAccept, onRemove));
  }
  static rt::Ref<rt::Object> box() { return rt::Ref<rt::Object>(orvexfl::Application::instance->container); }
  static bool closed(const rt::Ref<BuildPrompt>& p) {
    model_test::settle(p);
    return !p->get_parent();
  }
  // The function holds n by reference, so the counter must outlive any call the prompt can still
  // make.
  rt::Ref<rt::Function> counter(int& n) {
    return rt::nativeFunction([&n](rt::Args) {
      ++n;
      return rt::Dynamic();
    });
  }

  rt::Ref<mining::item::ItemInfo> plank, nail;
};

TEST_F(BuildPromptTest, TheTextNamesTheStructureAndTheListSitsAboveTheButtons) {
  // The first row shows that every placeholder in the text is replaced, the second that a null
  // name leaves it standing, the third that a name without a placeholder is ignored.
  const struct {
    const char* text;
    rt::Dynamic name;
    const char* shown;
  } cases[] = {
      {"Build {structure} of {structure}?", rt::Dynamic(rt::String("a shed")), "Build a shed of a shed?"},
      {"Build {structure}?", rt::Dynamic(), "Build {structure}?"},
      {"Build it?", rt::Dynamic(rt::String("a shed")), "Build it?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = prompt(c.text, c.name, reqs({}), nullptr);
    EXPECT_EQ(p->shownText.std(), c.shown);
    EXPECT_EQ(p->__width, BuildPrompt::WIDTH);
    // No ingredients: the buttons follow the text.
    EXPECT_EQ(p->buttonY, std::floor(p->textField->textHeight() * p->textField->get_scaleY() + 8 + 0.5) + 4);
    p->cancel();
  }
  held(plank, 1);
  // One plank is held and two are needed, giving "1/2". The two lines that show have two texts
  // each, the amount second, so the amounts are at indices 1 and 3.
  auto p = prompt("Build?", rt::Dynamic(), reqs({{"plank", 2}, {"nail", 0}, {"nail", 1}}), nullptr);
  auto lines = costlines::texts(p->list);
  ASSERT_EQ(lines.size(), 4u);  // the count of 0 gets no line
  EXPECT_EQ(lines[1].text, "1/2");
  EXPECT_TRUE(lines[1].red);
  EXPECT_EQ(lines[3].text, "0/1");
  EXPECT_EQ(p->yesButton->getLabel()->toString().std(), lang("actions", "build"));
  EXPECT_EQ(p->noButton->getLabel()->toString().std(), lang("common", "cancel"));
  EXPECT_FALSE(p->closeButton);
  EXPECT_EQ(p->yesButton->get_x(), 4);
  EXPECT_EQ(p->noButton->get_x(), 70);
  EXPECT_EQ(p->yesButton->get_y(), p->buttonY);
}

TEST_F(BuildPromptTest, AcceptingTakesTheCostExactlyOnceOrRefusesAndTakesNothing) {
  const struct {
    const char* what;
    int32_t planks, nails;
    bool accepted;
  } cases[] = {
      {"exactly enough", 3, 1, true},
      {"more than enough", 5, 2, true},
      {"one plank short", 2, 1, false},
      {"no nail", 3, 0, false},
  };
  // The cases share one player and one warnings list, so both are emptied first; a leftover plank
  // or warning would spoil the counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player->inventory->clear();
    mining::item::Action::warnings->resize(0);
    if (c.planks) held(plank, c.planks);
    if (c.nails) held(nail, c.nails);
    int ran = 0;
    auto p = prompt("Build?", rt::Dynamic(), reqs({{"plank", 3}, {"nail", 1}, {"plank", 0}}), counter(ran));
    EXPECT_EQ(p->accept(), c.accepted);
    EXPECT_EQ(ran, c.accepted ? 1 : 0);
    EXPECT_EQ(count(plank), c.accepted ? c.planks - 3 : c.planks);
    EXPECT_EQ(count(nail), c.accepted ? c.nails - 1 : c.nails);
    EXPECT_EQ(mining::item::Action::warnings->length(), c.accepted ? 0 : 1);
    // Two entries although three requirements were given: the line asking for 0 planks takes
    // nothing and is not recorded.
    EXPECT_EQ(p->taken->length(), c.accepted ? 2 : 0);
    // Answered once: a second accept takes nothing more.
    held(plank, 3);
    held(nail, 1);
    EXPECT_FALSE(p->accept());
    EXPECT_EQ(ran, c.accepted ? 1 : 0);
    EXPECT_TRUE(closed(p));
  }
}

TEST_F(BuildPromptTest, LinesOfTheSameItemArePaidFromOneStock) {
  // Two lines of planks need their sum: checked line by line, 3 planks
  // would pass both and the second line would go unpaid.
  const struct {
    // The two lines need 3 + 2 = 5 planks. With 4 the first line could be paid and the second not,
    // so all 4 must stay; with 6 one is left.
    int32_t planks;
    bool accepted;
  } cases[] = {{3, false}, {4, false}, {5, true}, {6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planks);
    player->inventory->clear();
    held(plank, c.planks);
    int ran = 0;
    auto p = prompt("Build?", rt::Dynamic(), reqs({{"plank", 3}, {"plank", 2}}), counter(ran));
    EXPECT_EQ(p->accept(), c.accepted);
    EXPECT_EQ(ran, c.accepted ? 1 : 0);
    EXPECT_EQ(count(plank), c.accepted ? c.planks - 5 : c.planks);
  }
}

// A list whose only count is 0 asks for nothing: the accept action still runs and both planks
// stay.
TEST_F(BuildPromptTest, AnEmptyCostAcceptsAndTakesNothing) {
  held(plank, 2);
  int ran = 0;
  auto p = prompt("Build?", rt::Dynamic(), reqs({{"plank", 0}}), counter(ran));
  EXPECT_TRUE(p->canBuild());
  EXPECT_TRUE(p->accept());
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(count(plank), 2);
}

TEST_F(BuildPromptTest, RemoveCancelAndTheOpenersCloseAction) {
  int accepted = 0, removed = 0, leftOpen = 0;
  // Without a remove action the second button only closes.
  auto plain = prompt("Build?", rt::Dynamic(), reqs({}), counter(accepted));
  plain->noButton->press();
  EXPECT_TRUE(closed(plain));
  EXPECT_EQ(accepted, 0);

  // Passing a remove action relabels the second button and adds a separate close button, so the
  // prompt can still be left without removing.
  auto blueprint = prompt("Build?", rt::Dynamic(), reqs({}), counter(accepted), counter(removed));
  EXPECT_EQ(blueprint->noButton->getLabel()->toString().std(), lang("common", "remove"));
  ASSERT_TRUE(blueprint->closeButton);
  EXPECT_EQ(rt::as<platform::display::DisplayObject>(blueprint->closeButton)->get_x(), BuildPrompt::WIDTH);
  blueprint->noButton->press();
  // The direct call follows the press while the prompt is closing; the action must not run a
  // second time.
  blueprint->remove();
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(closed(blueprint));

  // The opener's close action runs only when the prompt is left unaccepted.
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    leftOpen = 0;
    auto p = prompt("Plant?", rt::Dynamic(), reqs({}), counter(accepted));
    // Set after the prompt is shown but before it is answered, which is when the choice between
    // running and skipping onClose is made.
    p->acceptCancelClose = true;
    p->onClose = counter(leftOpen);
    if (accept)
      p->accept();
    else
      p->cancel();
    EXPECT_TRUE(closed(p));
    EXPECT_EQ(leftOpen, accept ? 0 : 1);
  }
}

TEST_F(BuildPromptTest, AClosedPromptLeavesNothingAlive) {
  held(plank, 4);
  // A round starts with 4 planks, pays 2 and puts 2 back, so the stock is the same each time. The
  // close is stepped to its end while ran still exists, because both callbacks refer to it.
  auto cycle = [&] {
    int ran = 0;
    auto p = prompt("Build {structure}?", rt::Dynamic(rt::String("shed")), reqs({{"plank", 2}}), counter(ran),
                    counter(ran));
    p->accept();
    closed(p);
    held(plank, 2);
    frame();
  };
  // The console is emptied through the last argument, so that its stored lines are not taken for
  // objects the prompt left behind.
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
