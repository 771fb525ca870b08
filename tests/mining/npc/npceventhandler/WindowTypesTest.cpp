// The station and recipe windows scripts open: what each type reads from
// its element and hands its window, what an answer stores and which
// children it runs (once), that accepting pays exactly what the prompt
// showed, and that a window missing what it needs opens nothing and lets the
// script go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/SmeltQueue.hpp"
#include "mining/npc/support/WindowTypesFixture.hpp"
#include "mining/item/support/QueueFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/BuildPrompt.hpp"
#include "mining/ui/ChangeEquipment.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/DismantlePrompt.hpp"
#include "mining/ui/LocationButton.hpp"
#include "mining/ui/PortalWindow.hpp"
#include "orvexfl/TextSprite.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include <cmath>
#include "mining/ui/RecipeList.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "mining/ui/UncraftWindow.hpp"
#include "mining/world/Areas.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::BuildPrompt;
using mining::ui::DismantlePrompt;

// Looks a text up by section and id and unwraps it to a plain string, so an expected title follows
// the loaded texts instead of repeating them. The result of the lookup is used unchecked, and the
// texts come from SetUp, so call it from inside a test body and not from a static initialiser.
std::string lang(const char* section, const char* id) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(id))->get().toString().std();
}

// The text of the last text sprite in a window (its title label is added last).
rt::Ref<orvex::common::mutables::Mutable> lastTextOf(const rt::Ref<platform::display::DisplayObject>& d) {
  // A text sprite ends the search at once. For a container the children are tried from last to
  // first, each one searched to its full depth before the one in front of it, so the text added
  // last wins.
  if (auto t = rt::as<orvexfl::TextSprite>(d)) return t->text;
  auto c = rt::as<platform::display::DisplayObjectContainer>(d);
  // For something that is neither a text nor a container c is null, the count starts at -1 and the
  // loop is skipped.
  for (int32_t i = c ? c->get_numChildren() - 1 : -1; i >= 0; --i)
    if (auto m = lastTextOf(c->getChildAt(i))) return m;
  return nullptr;
}

// A test runs a window element, fetches the window with opened or lastOn, answers or closes it and
// lets it slide out; only then are the notes of the waiting script complete. The helpers below
// turn titles and requirements into plain strings, so that whole cases can be compared at once.
class NPCEventHandlerWindowTypesTest : public npctest::WindowTypesFixture {
 protected:
  void SetUp() override {
    WindowTypesFixture::SetUp();
    // These texts are loaded after the base is set up; default titles such as "Build {structure}?"
    // are looked up when a window opens.
    playertest::loadCoreTexts("building.xml");
    playertest::loadCoreTexts("event_windows.xml");
    playertest::loadCoreTexts("item_tools.xml");
  }
  // The text a title value (an observable or a plain text) holds now.
  static std::string titleText(const rt::Dynamic& title) {
    // An observable title is read at the moment of the call, so a later change to it is not seen
    // in the returned string. A null title becomes "(none)", which keeps it apart from an empty
    // one.
    if (auto m = title.as<orvex::common::mutables::Mutable>()) return m->get().toString().std();
    return title.isNull() ? std::string("(none)") : title.toString().std();
  }
  // The requirements a prompt lists, as "id x count".
  static std::vector<std::string> listed(const rt::Ref<BuildPrompt>& p) {
    std::vector<std::string> out;
    // The requirements may arrive as an untyped or as a typed array. The cast that doesn't fit
    // gives null and its loop below is skipped, so each requirement is listed once.
    auto reqs = p->reqs.as<rt::DynArray>();
    auto typed = p->reqs.as<rt::Array<rt::Ref<mining::npc::Requirement>>>();
    auto add = [&](const rt::Ref<mining::npc::Requirement>& r) {
      // Empty slots are left out; the others read like "plank x3".
      if (r) out.push_back(r->id.std() + " x" + std::to_string(r->count));
    };
    for (int32_t i = 0; reqs && i < reqs->length(); ++i) add(reqs->get(i).as<mining::npc::Requirement>());
    for (int32_t i = 0; typed && i < typed->length(); ++i) add(typed->get(i));
    return out;
  }
};

TEST_F(NPCEventHandlerWindowTypesTest, BuildPromptsReadTheirTitleNameAndRequirements) {
  // The plank has no count and must be read as one, hence "plank x1" in the second case.
  auto nails = rt::Xml::parseElement(rt::String("<reqs><item id='nail' count='2'/><item id='plank'/></reqs>"));
  struct Case {
    const char* attributes;
    std::string shown;
    std::vector<std::string> reqs;
    const char* report = nullptr;
  };
  // The name put in for {structure} is the display name, so "shed" shows as "Workbench". A leading
  // ">>" marks the rest of a title as literal text and is not shown.
  const Case cases[] = {
      {"structure='shed' recipe='shed_kit'", "Build Workbench?", {"plank x3"}},
      {"title='>>Raise {structure} now' structure='shed' requirementsXml='nails'", "Raise Workbench now",
       {"nail x2", "plank x1"}},
      {"structure='shed' requirementsXml='[]'", "Build Workbench?", {}},  // an empty sequence costs nothing
      // The recipe wins; the expression is not even run.
      {"recipe='shed_kit' requirementsXml='boom('", "Build {structure}?", {"plank x3"}},
      // An unknown structure: reported, and the prompt has no name to put in.
      {"structure='barn' recipe='shed_kit'", "Build {structure}?", {"plank x3"}, "No Structure found: barn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // The log is shared by all cases; without this a report from an earlier one could satisfy or
    // break the checks below.
    areatest::logLines().clear();
    run(std::string("<window type='build' ") + c.attributes + "/>", varsWith("nails", rt::Dynamic(nails)));
    auto p = opened<BuildPrompt>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->shownText.std(), c.shown);
    EXPECT_EQ(listed(p), c.reqs);
    // This is what shows that the broken expression "boom(" was never run: running it would have
    // logged an error.
    EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Script Error: "));
    if (c.report) { EXPECT_TRUE(areatest::AreaFixture::loggedPrefix(c.report)); }
    // The prompt has to be gone before the next case, or opened could find the old one.
    p->cancel();
    slideOut(p);
  }
  // The flag is static and outlives the test, so it is reset for the tests that follow.
  mining::Main::error = false;
}

TEST_F(NPCEventHandlerWindowTypesTest, StationWindowsFallBackToTheirOwnTitles) {
  struct Case {
    const char* element;
    std::string title;
  };
  // The list is built inside the test because lang needs the texts that SetUp loads.
  const Case cases[] = {
      {"<window type='craft'/>", lang("actions", "craft")},
      {"<window type='craft' title='>>Bench'/>", "Bench"},
      {"<window type='repair'/>", lang("actions", "repair")},
      {"<window type='changeEquip'/>", "(none)"},
      {"<window type='portal'/>", "Travel to"},
      {"<window type='portal' title='>>Gates'/>", "Gates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    run(c.element);
    // Fetched by its base type, since each case opens another kind of window.
    rt::Ref<orvexfl::Window> w = lastOn<orvexfl::Window>(2);
    ASSERT_TRUE(w);
    model_test::settle(w);
    // Each kind keeps its title in another place: a plain field, a field reached by reflection,
    // or, for the portal, just the label found by lastTextOf. It stays null, and so reads
    // "(none)", when a window has no title.
    rt::Dynamic title;
    if (auto k = rt::as<mining::ui::RepairWindow>(w)) title = k->title;
    else if (auto k = rt::as<mining::ui::CraftingWindow>(w)) title = k->title;
    else if (auto k = rt::as<mining::ui::ChangeEquipment>(w))
      title = rt::Reflect::field(rt::Dynamic(k), rt::Atom("title"));
    else if (auto k = rt::as<mining::ui::PortalWindow>(w)) title = rt::Dynamic(lastTextOf(k));
    EXPECT_EQ(titleText(title), c.title);
    w->close();
    model_test::settle(w);
  }
}

TEST_F(NPCEventHandlerWindowTypesTest, APromptTitleIsReadOnceWhenTheWindowOpens) {
  // The script sees this observable under the name "t", which titleMutable refers to.
  auto title = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Raise {structure}")));
  run("<window type='build' titleMutable='t' structure='shed' recipe='shed_kit'/>", varsWith("t", rt::Dynamic(title)));
  auto p = opened<BuildPrompt>();
  ASSERT_TRUE(p);
  // Changed while the prompt is open: the text shown must still be the one from the opening, with
  // {structure} already filled in.
  title->set(rt::Dynamic(rt::String("Changed")));
  EXPECT_EQ(p->shownText.std(), "Raise Workbench");
  p->cancel();
  slideOut(p);
}

TEST_F(NPCEventHandlerWindowTypesTest, AcceptingABuildPaysOnceAndRunsTheChildrenBeforeTheRest) {
  const char* script =
      "<window type='build' structure='shed' recipe='shed_kit' build='Raise it'><action>note('built')</action>"
      "</window><action>note('after')</action>";
  struct Case {
    int32_t planks;
    bool accept;
    std::vector<std::string> notes;
    int32_t planksAfter;
  };
  // The recipe costs three planks. With five, accepting leaves 5 - 3 = 2 and runs the children;
  // cancelling leaves all five. With two planks the price can't be met: nothing is taken, the
  // children don't run, and the script still goes on.
  for (Case c : {Case{5, true, {"built", "after"}, 2}, Case{5, false, {"after"}, 5}, Case{2, true, {"after"}, 2}}) {
    SCOPED_TRACE(std::to_string(c.planks) + (c.accept ? " accept" : " cancel"));
    notes.clear();
    // Planks left from the case before would change what the player can afford.
    player->inventory->clear();
    give(plank, c.planks);
    run(script);
    auto p = opened<BuildPrompt>();
    ASSERT_TRUE(p);
    // Neither the children nor the action after the window may run before there is an answer.
    EXPECT_TRUE(notes.empty());  // the script waits for the answer
    if (c.accept)
      p->accept();
    else
      p->cancel();
    // The script's remaining steps are checked after the window has slid out, not straight after
    // the answer.
    slideOut(p);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(held(plank), c.planksAfter);  // nothing unpaid, nothing taken twice
  }
}

TEST_F(NPCEventHandlerWindowTypesTest, DismantleGivesBackItsShare) {
  struct Case {
    const char* percent;
    double share;
    int32_t planksBack;
  };
  // Shares of the three planks, rounded to the nearest whole: 0.7 * 3 = 2.1 gives 2 and 0.5 * 3 =
  // 1.5 gives 2 as well. Without the attribute the share is 0.7; a percent that is no number
  // counts as the whole, so all three come back.
  for (Case c : {Case{nullptr, 0.7, 2}, Case{"0.5", 0.5, 2}, Case{"0", 0, 0}, Case{"lots", 1, 3}}) {
    SCOPED_TRACE(c.percent ? c.percent : "(none)");
    notes.clear();
    // Starts from nothing, so what is held at the end is exactly what was given back.
    player->inventory->clear();
    run(std::string("<window type='dismantle' structure='shed' recipe='shed_kit'") +
        (c.percent ? std::string(" percent='") + c.percent + "'" : std::string()) +
        "><action>note('down')</action></window><action>note('after')</action>");
    auto p = opened<DismantlePrompt>();
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->percent, c.share);
    EXPECT_EQ(p->shownText.std(), "Take Workbench down?");
    p->accept();
    slideOut(p);
    EXPECT_EQ(held(plank), c.planksBack);
    // The children run even when the share is 0 and no plank comes back.
    EXPECT_EQ(notes, (std::vector<std::string>{"down", "after"}));
  }
}

TEST_F(NPCEventHandlerWindowTypesTest, WindowsMissingWhatTheyNeedOpenNothingAndTheScriptGoesOn) {
  const std::string noCost = "build window: missing \"requirementsXml\"; nothing opened";
  const std::string noQueue = "smelter window: missing \"queue\"; nothing opened";
  struct Case {
    const char* element;
    std::string warning;
  };
  const Case cases[] = {
      {"<window type='build' structure='shed'/>", noCost},  // no requirements at all
      {"<window type='dismantle' requirementsXml='undefined_name'/>",
       "dismantle window: missing \"requirementsXml\"; nothing opened"},  // a null sequence
      {"<window type='build' requirementsXml='player'/>", noCost},  // no sequence: it would build for nothing
      {"<window type='smelter'/>", noQueue},
      {"<window type='smelter' queue='player'/>", noQueue},  // not a queue
      {"<window type='smelter' queue='nope('/>", noQueue},   // a failing queue
      // A recipe that names nothing prices nothing: no free building, no
      // dismantling for nothing back.
      {"<window type='build' structure='shed' recipe='no_such'/>", "No Recipe found: no_such"},
      {"<window type='dismantle' structure='shed' recipe='no_such'/>", "No Recipe found: no_such"},
      {"<window type='build' structure='shed' recipe=''/>", "build window: missing \"recipe\"; nothing opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    notes.clear();
    // Needed for the exact count below, as several cases expect the same warning.
    areatest::logLines().clear();
    run(std::string(c.element) + "<action>note('next')</action>");
    // Nothing was closed and no frame passed, so the script can't have been waiting for a window.
    EXPECT_EQ(notes, std::vector<std::string>{"next"});
    EXPECT_FALSE(lastOn<BuildPrompt>(2));
    EXPECT_FALSE(lastOn<mining::ui::SmeltWindow>(2));
    // Exactly one: the author of a script must be told, but not twice for one element.
    EXPECT_EQ(areatest::AreaFixture::loggedCount(c.warning), 1u);
  }
  mining::Main::error = false;
}

TEST_F(NPCEventHandlerWindowTypesTest, CraftingAndChangeEquipmentTakeTheElementAndTheScriptsObject) {
  // Any object will do as the script's "this"; an empty array is enough to see that the window
  // opens with it.
  auto station = rt::make<rt::DynArray>();
  run("<window type='craft'/>", varsWith("this", rt::Dynamic(station)));
  auto craft = opened<mining::ui::CraftingWindow>();
  ASSERT_TRUE(craft);
  craft->close();
  slideOut(craft);

  // Gives changeEquip one id that names a recipe. The other one, "no_such", names none and must
  // not keep the window from opening.
  recipe(R"(<recipe id="nail_belt" creates="nail" type="outfit"><item id="plank"/></recipe>)");
  run("<window type='changeEquip' craftTitle='>>Make'><equipment id='nail_belt'/><equipment id='no_such'/></window>");
  auto change = opened<mining::ui::ChangeEquipment>();
  ASSERT_TRUE(change);
  change->close();
  slideOut(change);
}

TEST_F(NPCEventHandlerWindowTypesTest, RecipeListsAnswerWithTheRecipeOnlyWhenTheElementHasChildren) {
  give(plank, 10);
  // A second recipe of the same type, so that the list offers a choice.
  recipe(R"(<recipe id="crate" creates="nail" type="joinery"><item id="plank" count="2"/></recipe>)");
  struct Case {
    const char* element;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"<window type='recipes' recipes='joinery'><action>note(recipe.id)</action></window>"
       "<action>note('after')</action>",
       {"shed_kit", "after"}},
      {"<window type='recipes' recipes='joinery'/><action>note('after')</action>", {"after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    notes.clear();
    run(c.element);
    auto list = opened<mining::ui::RecipeList>();
    ASSERT_TRUE(list);
    // Calls the handler directly instead of clicking a row. There is no close() here: choosing a
    // recipe must by itself end the window and let the script go on.
    list->onSelect(rt::Dynamic(mining::item::Recipe::recipes->get(rt::String("shed_kit"))));
    slideOut(list);
    // With children the chosen recipe is visible to them as "recipe"; without children the choice
    // leaves no trace and just "after" is noted.
    EXPECT_EQ(notes, c.notes);
  }
}

TEST_F(NPCEventHandlerWindowTypesTest, UncraftFiltersByTheWholeExcludedType) {
  // Two items, each made by one recipe of its own type, so every filter can be seen to keep or
  // drop one of them.
  playertest::defineItem(R"(<item id="bolt" type="tools"/>)");
  playertest::defineItem(R"(<item id="beam" type="tools"/>)");
  recipe(R"(<recipe id="a" creates="bolt" type="metal"><item id="plank"/></recipe>)");
  recipe(R"(<recipe id="b" creates="beam" type="wood"><item id="nail"/></recipe>)");
  struct Case {
    const char* attributes;
    bool bolt, beam;
  };
  // An excluded type is compared with the whole attribute text, so 'metal,wood' is one unknown
  // type and drops nothing. An include expression is run with "recipe" set to the recipe in
  // question: only b passes the third case, which leaves the beam.
  const Case cases[] = {
      {"exclude='metal' include='false'", false, true},  // "include" is not read beside "exclude"
      {"exclude='metal,wood'", true, true},              // no recipe has that whole text as a type
      {"include='recipe.id == \"b\"'", false, true},
      {"", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    notes.clear();
    run(std::string("<window type='uncraft' ") + c.attributes + "/><action>note('after')</action>");
    auto w = opened<mining::ui::UncraftWindow>();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->handleRecipe);  // no children: nothing to answer
    // The table is keyed by the item a recipe creates, not by the recipe's id: "bolt" finds recipe
    // a.
    EXPECT_EQ(w->recipes->exists(rt::String("bolt")), c.bolt);
    EXPECT_EQ(w->recipes->exists(rt::String("beam")), c.beam);
    w->close();
    slideOut(w);
    EXPECT_EQ(notes, std::vector<std::string>{"after"});
  }
  // With children the answer sets "recipe" and "count" and runs them once.
  notes.clear();
  run("<window type='uncraft'><action>note(recipe.id + ' x' + count)</action></window><action>note('after')</action>");
  auto w = opened<mining::ui::UncraftWindow>();
  ASSERT_TRUE(w);
  // Must be set here, as the next line calls it.
  ASSERT_TRUE(w->handleRecipe);
  // Stands in for the player's answer: recipe a, taken apart twice.
  rt::callFunction(rt::Dynamic(w->handleRecipe), {rt::Dynamic(w->recipes->get(rt::String("bolt"))), rt::Dynamic(2)});
  w->close();
  slideOut(w);
  // Closing after the answer adds no second "a x2"; it just lets the rest of the script run.
  EXPECT_EQ(notes, (std::vector<std::string>{"a x2", "after"}));
}

TEST_F(NPCEventHandlerWindowTypesTest, ASmelterOpensOnTheScriptsQueue) {
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  auto queue = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(fuel), true);
  // A second object, different from the queue's fuel, so the check on station() can tell the
  // script's "this" from what the queue burns.
  auto station = rt::make<queue_test::ScriptedFuel>();
  auto vars = varsWith("q", rt::Dynamic(queue));
  vars->set(rt::String("this"), rt::Dynamic(station));
  run("<window type='smelter' queue='q' includeStorehouse='true'><listItem title='>>x'/></window>"
      "<action>note('after')</action>",
      vars);
  auto w = opened<mining::ui::SmeltWindow>();
  ASSERT_TRUE(w);
  // The same object and not a copy, so that the window works on the queue the script holds.
  EXPECT_EQ(w->queue().get(), queue.get());
  EXPECT_EQ(w->station().get(), static_cast<rt::Object*>(station.get()));
  EXPECT_TRUE(notes.empty());
  w->close();
  slideOut(w);
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
}

TEST_F(NPCEventHandlerWindowTypesTest, APortalPaysItsCostAndEntersItsChildrenBeforeTheRest) {
  // Describes a gate one tile of 16 in size; it has to be registered under its id before the
  // portal window can look for structure='gate'.
  auto gate = rt::make<mining::structure::StructureInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<structure id="gate" width="16" height="16"/>)")), rt::String("data/")));
  mining::structure::StructureInfo::set(gate->id, gate);
  // The field is put among the player's areas under its id, and the gate is placed on it at column
  // 6, row 3, that is at 96,48. Together they give the portal its destination.
  player->areas->set(rt::String("field"), field);
  field->__addStructure(gate->create(16 * 6, 16 * 3), false);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  fuel->fuel = 10;
  fuel->maxFuel = 10;
  struct Case {
    const char* cost;
    bool cost4;
    int32_t fuelAfter;
  };
  // Each jump starts with 10 units: 10 - 1 = 9 without a cost, 10 - 4 = 6 for "2 + 2", and 9 again
  // when the expression fails.
  for (Case c : {Case{nullptr, false, 9}, Case{"2 + 2", true, 6}, Case{"oops(", false, 9}}) {
    SCOPED_TRACE(c.cost ? c.cost : "(free)");
    notes.clear();
    // The tank is shared by all cases, so it is filled again for each one.
    fuel->fuel = 10;
    run(std::string("<window type='portal' structure='gate' fuelable='tank'") +
            (c.cost ? std::string(" fuelCost='") + c.cost + "'" : std::string()) +
            "><action>note(portal_area.id + ' ' + portal_x + ',' + portal_y)</action></window>"
            "<action>note('after')</action>",
        varsWith("tank", rt::Dynamic(fuel)));
    auto w = opened<mining::ui::PortalWindow>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fuelable.get(), static_cast<rt::Object*>(fuel.get()));
    EXPECT_EQ(w->fuelCost, c.cost4 ? 4 : 1);  // no cost, or a failing one, is one unit a jump
    // Pins the loaded wording that the title test above expects as a literal.
    EXPECT_EQ(lang("structure", "teleport"), "Travel to");
    // The list may hold children of other kinds; the first button among them is the gate's row.
    rt::Ref<mining::ui::LocationButton> row;
    for (int32_t i = 0; i < w->list->list->get_numChildren() && !row; ++i)
      row = rt::as<mining::ui::LocationButton>(w->list->list->getChildAt(i));
    ASSERT_TRUE(row);
    // Clicking picks the destination, but the children are run only after the window has gone.
    row->onClick();
    EXPECT_TRUE(notes.empty());  // the children wait for the list to close
    slideOut(w);
    // Centres the player on the gate: its left edge 96 plus half its width 8, less half the
    // player's width, rounded to the nearest whole by adding 0.5 before floor. A player 11 wide
    // would stand at floor(98.5 + 0.5) = 99. The y is the gate's own, 16 * 3 = 48.
    const int32_t x = static_cast<int32_t>(std::floor(16 * 6 + 8 - player->_width * 0.5 + 0.5));
    EXPECT_EQ(notes, (std::vector<std::string>{"field " + std::to_string(x) + ",48", "after"}));
    EXPECT_EQ(fuel->fuel, c.fuelAfter);
  }
}

TEST_F(NPCEventHandlerWindowTypesTest, ClosedStationWindowsLeaveNothingAlive) {
  // Without the census there are no counts to compare, so the test is skipped instead of passing
  // for nothing.
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  // Every round pays three planks for the build and gets none back, as the dismantling is
  // cancelled; 100 planks are enough for 33 rounds.
  give(plank, 100);
  auto fuel = rt::make<queue_test::ScriptedFuel>();
  auto queue = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(fuel), true);
  // Fuel, queue and variables are made once outside the measured round, so they don't count as
  // growth.
  auto vars = varsWith("q", rt::Dynamic(queue));
  testsupport::expectNoLiveGrowth([&] {
    notes.clear();
    // One script opens nine windows in turn, and each waits for the one before it to go. The steps
    // below must therefore answer them in exactly this order.
    run("<window type='build' structure='shed' recipe='shed_kit'><action>note('b')</action></window>"
        "<window type='dismantle' recipe='shed_kit'/><window type='recipes' recipes='joinery'><set id='x' value='1'/>"
        "</window><window type='portal'/><window type='craft'/><window type='changeEquip'/>"
        "<window type='repair'/><window type='uncraft'><set id='y' value='1'/></window>"
        "<window type='smelter' queue='q'/>",
        vars);
    auto build = opened<BuildPrompt>();
    build->accept();
    slideOut(build);
    auto down = opened<DismantlePrompt>();
    down->cancel();
    slideOut(down);
    auto list = opened<mining::ui::RecipeList>();
    // Closed without a choice, the other way out of a recipe list.
    list->close();
    slideOut(list);
    auto portal = opened<mining::ui::PortalWindow>();
    // Leaves through the portal's own cancel handler, without a jump.
    portal->onCancel();
    slideOut(portal);
    // The station windows, each closed as the player would leave it.
    for (int i = 0; i < 5; ++i) {
      rt::Ref<orvexfl::Window> w = lastOn<orvexfl::Window>(2);
      // A failed ASSERT leaves just this lambda, not the whole test; it also keeps a null window
      // from being used below.
      ASSERT_TRUE(w) << i;
      // Settled before closing so that the opening has finished, and again afterwards so that the
      // closing has, which lets the script open the next window.
      model_test::settle(w);
      w->close();
      model_test::settle(w);
      // A window still on its parent would be found again by the next pass instead of the one that
      // follows it.
      ASSERT_FALSE(w->get_parent()) << i;
    }
    // These references would keep the closed windows alive through the collection below, as the
    // locals go only when the lambda returns.
    build = nullptr;
    down = nullptr;
    list = nullptr;
    portal = nullptr;
    // Logged lines are live objects too and would show up as growth.
    orvexfl::DeveloperConsole::clear();
    // Comes last, when nothing here refers to the windows any more, so that objects which merely
    // refer to each other are freed before the next count.
    rt::collectCycles();
  });
}

}  // namespace
