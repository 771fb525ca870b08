// The callbacks the handler hands out: menu options and their selection,
// the area and recipe filters, the forwarding and continuing callbacks, and
// that handlers and their callbacks leave nothing alive when done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/Choice.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPC.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/QuestLog.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/XmlIterator.hpp"
#include "runtime/Throw.hpp"
#include "support/LiveCensus.hpp"
#include "support/PlayStrikes.hpp"

namespace {

using mining::npc::NPCEventHandler;

class NPCEventHandlerCallbacksTest : public npctest::HandlerFixture {
 protected:
  // A handler whose script stands at the element `window` (as while a
  // window of it is open): its answers run or enter the element's children.
  rt::Ref<NPCEventHandler> standingAt(const std::string& window, rt::Ref<rt::DynStringMap> vars = nullptr) {
    auto h = handler("<s/>", vars);
    h->node = rt::make<orvexfl::XmlPath>(areatest::xml(window), rt::String("data/"));
    return h;
  }
  // Runs a script of the elements for the local player; `waiting` keeps
  // its handler.
  void run(const std::string& inner) {
    waiting = handler("<s>" + inner + "</s>");
    NPCEventHandler::runAll(waiting);
  }
  rt::Ref<NPCEventHandler> waiting;
  // The last child of class T on layer `n` of the application container.
  template <class T>
  static rt::Ref<T> lastOnLayer(int n) {
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    if (!box || box->get_numChildren() <= n) return nullptr;
    auto l = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(n));
    for (int32_t i = l ? l->get_numChildren() - 1 : -1; i >= 0; --i)
      if (auto t = rt::as<T>(l->getChildAt(i))) return t;
    return nullptr;
  }
  void TearDown() override {
    waiting = nullptr;
    HandlerFixture::TearDown();
  }
  static int reportsOf(const std::string& prefix) {
    int n = 0;
    for (const std::string& l : areatest::logLines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(NPCEventHandlerCallbacksTest, MenuEntriesSkipFalseConditionsAndSelectingSetsTheCapturedValue) {
  auto h = handler("<s/>");
  h->vars->set(rt::String("value"), rt::Dynamic(1));
  h->vars->set(rt::String("who"), rt::Dynamic(rt::String("Ada")));
  rt::Ref<rt::Xml> menu = rt::Xml::parseElement(
      rt::String("<menu><choice id='who'/><choice if='false' id='hidden'/><choice if='1 +' id='broken'/>"
                 "<choice id='Plain words'><action>note('v ' + value)</action></choice></menu>"));
  ASSERT_TRUE(h->handleChoice(*menu));
  auto list = mining::ui::Choice::open->get(mining::ui::Choice::open->length() - 1);
  ASSERT_EQ(list->ids->length(), 2);
  EXPECT_EQ(list->ids->get(0).toString().std(), "Ada");
  EXPECT_EQ(list->ids->get(1).toString().std(), "Plain words");
  h->vars->set(rt::String("value"), rt::Dynamic(5));  // changed meanwhile
  // The handler of an entry runs its option at once when called directly.
  rt::callFunction(list->functionMap->get(rt::String("Plain words")), {});
  EXPECT_EQ(notes, std::vector<std::string>{"v 1"});
  EXPECT_EQ(h->vars->get(rt::String("value")).toInt(), 1) << "nothing puts the earlier value back";
  orvexfl::OrvexFL::remove(list);
}

// In play a filter that never ends is stopped at the in-play figure, holds
// for nothing and is reported once (not as a script error), named by its
// text (and the folder of the handler's current node: none here); stopped
// three times in a row it is switched off and not run again.
TEST_F(NPCEventHandlerCallbacksTest, InPlayAFilterThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  auto h = handler("<s/>");
  play_strikes::addTick(h->vars);
  rt::Ref<rt::Function> filter = h->getAreaFilter(rt::String(play_strikes::kScript));
  play_strikes::expectStoppedAndSwitchedOff("(no folder), script '" + play_strikes::kScript + "'",
                                            [&](const std::string&) {
                                              const rt::Dynamic held = rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(1)});
                                              EXPECT_FALSE(held.toBool());
                                            });
}

TEST_F(NPCEventHandlerCallbacksTest, FiltersStoreTheirArgumentAndAnswerOnlyTrue) {
  auto h = handler("<s/>");
  h->vars->set(rt::String("limit"), rt::Dynamic(3));
  rt::Ref<rt::Function> areas = h->getAreaFilter(rt::String("area &gt; limit"));
  rt::Ref<rt::Function> recipes = h->getRecipeFilter(rt::String("recipe"));
  EXPECT_TRUE(rt::callFunction(rt::Dynamic(areas), {rt::Dynamic(4)}).toBool());
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(areas), {rt::Dynamic(2)}).toBool());
  EXPECT_EQ(h->vars->get(rt::String("area")).toInt(), 2) << "the last value filtered stays";
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(recipes), {rt::Dynamic(1)}).toBool()) << "1 is not true";
  EXPECT_TRUE(rt::callFunction(rt::Dynamic(recipes), {rt::Dynamic(true)}).toBool());
  // A run-time error counts as false, is reported once per filter, and the
  // shared interpreter has its variables back.
  orvexfl::events::EventHandler::_execute(rt::String("1"), h->vars);  // the interpreter made
  const rt::Ref<rt::DynStringMap> before = orvexfl::events::EventHandler::interp->variables;
  rt::Ref<rt::Function> broken = h->getAreaFilter(rt::String("nope(area)"));
  areatest::logLines().clear();
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(broken), {rt::Dynamic(1)}).toBool());
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(broken), {rt::Dynamic(2)}).toBool());
  EXPECT_EQ(orvexfl::events::EventHandler::interp->variables.get(), before.get());
  EXPECT_EQ(h->vars->get(rt::String("area")).toInt(), 2);
  int reports = 0;
  for (const std::string& l : areatest::logLines()) reports += l.find("Script Error: ") != std::string::npos;
  EXPECT_EQ(reports, 1);
  // A syntax error is raised to the builder's caller; no text, no filter.
  EXPECT_ANY_THROW(h->getRecipeFilter(rt::String("1 +")));
  EXPECT_FALSE(h->getRecipeFilter(rt::String()));
  EXPECT_FALSE(h->getAreaFilter(rt::String("  ")));
}

TEST_F(NPCEventHandlerCallbacksTest, ForwardingAndContinuingCallbacks) {
  std::vector<std::string> calls;
  auto f = rt::nativeFunction([&calls](rt::Args a) {
    std::string line;
    for (const rt::Dynamic& v : a) line += v.toString().std() + ",";
    calls.push_back(line);
    return rt::Dynamic();
  });
  rt::callFunction(rt::Dynamic(NPCEventHandler::forwardNode(rt::Dynamic(rt::String("node")), f)), {});
  rt::callFunction(rt::Dynamic(NPCEventHandler::forwardNode(rt::Dynamic(rt::String("node")), f)),
                   {rt::Dynamic(rt::String("typed"))});
  rt::callFunction(rt::Dynamic(NPCEventHandler::forwardValue(rt::Dynamic(4), f)), {rt::Dynamic(8)});
  EXPECT_EQ(calls, (std::vector<std::string>{"node,null,null,", "node,typed,null,", "4,"}));

  auto h = handler("<s><action>note('resumed')</action></s>");
  auto sprite = rt::make<platform::display::Sprite>();
  auto parent = rt::make<platform::display::Sprite>();
  parent->addChild(sprite);
  rt::callFunction(rt::Dynamic(h->removeThenContinue(rt::Dynamic(sprite))), {});
  EXPECT_FALSE(sprite->get_parent());
  EXPECT_EQ(notes, std::vector<std::string>{"resumed"});
}

TEST_F(NPCEventHandlerCallbacksTest, HandlersAndTheirCallbacksLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto once = [this] {
    auto h = handler("<s><set id='value' value='2'/><action>lockNPC(null); note('x')</action></s>");
    // The handler's own variables hold its menu's handlers: a cycle to collect.
    h->handleChoice(*rt::Xml::parseElement(rt::String("<menu><choice id='a'/><choice id='b'/></menu>")));
    auto list = mining::ui::Choice::open->get(mining::ui::Choice::open->length() - 1);
    h->vars->set(rt::String("menu"), rt::Dynamic(list->functionMap));
    orvexfl::OrvexFL::remove(list);
    mining::ui::Choice::open->remove(list);
    h->vars->set(rt::String("filter"), rt::Dynamic(h->getAreaFilter(rt::String("true"))));
    NPCEventHandler::runAll(h);
  };
  // The first round makes the caches and interned names that later rounds reuse.
  testsupport::expectNoLiveGrowth(once);
}

TEST_F(NPCEventHandlerCallbacksTest, EachAnswerStoresItsVariablesAndRunsTheChildrenOnce) {
  mining::item::ItemInfo::loadItem(model_test::view("<item id='gem'/>"));
  auto gem = mining::item::ItemInfo::get(rt::String("gem"));
  auto recipe = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(model_test::view("<recipe id='cut'/>")));
  auto bag = rt::make<mining::item::Inventory>();
  auto entry = rt::make<mining::item::ItemParent>(rt::Ref<mining::item::BaseInventory>(bag), gem, 2, 17,
                                                  rt::String("Shiny"));
  const char* window = "<window><action>note('child')</action></window>";
  using Answer = rt::Ref<rt::Function> (NPCEventHandler::*)(const rt::Xml&);
  struct Case {
    const char* what;
    Answer callback;
    std::vector<rt::Dynamic> args;
    int children;
    // Variables and what they hold afterwards ("(kept)": as before).
    std::vector<std::pair<const char*, rt::Dynamic>> vars;
  };
  const rt::Dynamic kept(rt::String("(kept)"));
  const std::vector<Case> cases = {
      {"text", &NPCEventHandler::onInput, {rt::Dynamic(rt::String("Ada"))}, 1,
       {{"result", rt::Dynamic(rt::String("Ada"))}}},
      {"empty text", &NPCEventHandler::onInput, {rt::Dynamic(rt::String(""))}, 0, {{"result", kept}}},
      {"no text", &NPCEventHandler::onInput, {rt::Dynamic()}, 0, {{"result", kept}}},
      {"count", &NPCEventHandler::onCount, {rt::Dynamic(3)}, 1, {{"value", rt::Dynamic(3)}}},
      // A count read from a real is truncated toward zero.
      {"fractional count", &NPCEventHandler::onCount, {rt::Dynamic(2.7)}, 1, {{"value", rt::Dynamic(2)}}},
      {"negative count", &NPCEventHandler::onCount, {rt::Dynamic(-2.7)}, 1, {{"value", rt::Dynamic(-2)}}},
      {"item", &NPCEventHandler::onItem, {rt::Dynamic(entry)}, 1,
       {{"item", rt::Dynamic(gem)}, {"value", rt::Dynamic(17)}, {"name", rt::Dynamic(rt::String("Shiny"))},
        {"inventory", rt::Dynamic(bag)}}},
      {"no item", &NPCEventHandler::onItem, {rt::Dynamic()}, 1,
       {{"item", rt::Dynamic()}, {"value", kept}, {"name", kept}, {"inventory", kept}}},
      {"recipe", &NPCEventHandler::onRecipe, {rt::Dynamic(recipe)}, 1, {{"recipe", rt::Dynamic(recipe)}}},
      {"no recipe", &NPCEventHandler::onRecipe, {rt::Dynamic()}, 1, {{"recipe", rt::Dynamic()}}},
      {"recipe and count", &NPCEventHandler::onRecipeCt, {rt::Dynamic(recipe), rt::Dynamic(4)}, 1,
       {{"recipe", rt::Dynamic(recipe)}, {"count", rt::Dynamic(4)}}},
  };
  for (const Case& c : cases) {
    notes.clear();
    auto vars = scriptVars();
    for (const auto& [name, value] : c.vars) vars->set(rt::String(name), kept);
    auto h = standingAt(window, vars);
    rt::Ref<rt::Function> answer = (h.get()->*c.callback)(*areatest::xml(window));
    answer->call(rt::Args(c.args.data(), c.args.size()));
    EXPECT_EQ(static_cast<int>(notes.size()), c.children) << c.what;
    for (const auto& [name, value] : c.vars) {
      const rt::Dynamic got = vars->get(rt::String(name));
      EXPECT_TRUE(got == value || (got.isNull() && value.isNull())) << c.what << ": " << name << " is "
                                                                    << got.toString().std();
    }
  }
}

TEST_F(NPCEventHandlerCallbacksTest, APortalAnswerRunsItsChildrenWhenTheWindowClosesAndAPlanetAnswerAtOnce) {
  // The portal: the children wait for the window's closing, then run before
  // what follows the window element.
  run("<window type='quests'><action>note(portal_x + ',' + portal_y)</action></window><action>note('after')</action>");
  auto log = lastOnLayer<mining::ui::QuestLog>(2);
  ASSERT_TRUE(log);
  auto h = waiting;
  h->onPortal(*h->node->xml)->call(rt::Args({rt::Dynamic(field), rt::Dynamic(3), rt::Dynamic(4)}));
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(h->vars->get(rt::String("portal_area")).as<mining::world::Area>().get(), field.get());
  model_test::settle(log);  // the log slides in and out
  log->close();
  model_test::settle(log);
  EXPECT_EQ(notes, (std::vector<std::string>{"3,4", "after"}));
  // The planet: named by its "name", else by its id's text in
  // "system.planet"; the answer itself resumes the script, once.
  for (const char* planet : {"<planet id='dune' name='>>Dune'/>", "<planet id='dune'/>"}) {
    notes.clear();
    run("<window type='quests'><action>note(planetName)</action></window><action>note('after')</action>");
    auto quests = lastOnLayer<mining::ui::QuestLog>(2);
    waiting->onPlanet(*waiting->node->xml)
        ->call(rt::Args({rt::Dynamic(), rt::Dynamic(areatest::xml(planet))}));
    const std::string name =
        std::string(planet).find("name=") != std::string::npos
            ? std::string("Dune")
            : orvex::common::Lang::getText(rt::String("system.planet"), rt::String("dune"))->get().toString().std();
    EXPECT_EQ(notes, (std::vector<std::string>{name, "after"})) << planet;
    quests->onClose = nullptr;  // the navigation window drops its close callback when it answers
    model_test::settle(quests);
    quests->close();
    model_test::settle(quests);
    EXPECT_EQ(notes.size(), 2u);
  }
}

TEST_F(NPCEventHandlerCallbacksTest, RequirementListsAreNewListsAndUnknownIdsReportOnce) {
  for (const char* item : {"<item id='oil'/>", "<item id='wick'/>"})
    mining::item::ItemInfo::loadItem(model_test::view(item));
  auto recipe = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(
      model_test::view("<recipe id='lamp'><item id='oil' count='2'/><item id='wick' count='1'/></recipe>")));
  mining::item::Recipe::addRecipe(recipe);
  auto reqs = NPCEventHandler::getReqs(rt::String("lamp"));
  ASSERT_EQ(reqs->length(), recipe->requires_->length());
  ASSERT_GT(reqs->length(), 0);
  for (int32_t i = 0; i < reqs->length(); ++i) EXPECT_EQ(reqs->get(i).get(), recipe->requires_->get(i).get());
  reqs->push(nullptr);
  EXPECT_NE(reqs->length(), recipe->requires_->length()) << "the recipe's own list is not handed out";
  struct Case {
    rt::String id;
    int reports;
  };
  for (const Case& c : {Case{rt::String("nothing"), 1}, Case{rt::String(), 0}, Case{rt::String(""), 0}}) {
    areatest::logLines().clear();
    EXPECT_EQ(NPCEventHandler::getReqs(c.id)->length(), 0);
    EXPECT_EQ(reportsOf("No Recipe found: "), c.reports);
  }
  mining::Main::error = false;
}

TEST_F(NPCEventHandlerCallbacksTest, OperateListsKeepTheRenderersOfTheNamedObjects) {
  auto info = objects_test::thingInfo("<object id='lamp'/>");
  auto lit = objects_test::thing(info, 0, 0);
  lit->renderer = rt::make<lerps::LerpSpriteFL>();
  auto bare = objects_test::thing(info, 16, 0);  // no renderer
  auto vars = scriptVars();
  vars->set(rt::String("lit"), rt::Dynamic(lit));
  vars->set(rt::String("bare"), rt::Dynamic(bare));
  vars->set(rt::String("gone"), rt::Dynamic());
  vars->set(rt::String("sprite"), rt::Dynamic(rt::make<lerps::LerpSpriteFL>()));
  auto h = handler("<s/>", vars);
  areatest::logLines().clear();
  auto list = h->getOperate(*areatest::xml("<wait><operate object='gone'/><operate object='broken('/>"
                                           "<operate object='sprite'/><operate object='bare'/><operate/>"
                                           "<operate object='lit'/><operate object='lit'/></wait>"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 2);
  EXPECT_EQ(list->get(0).get(), lit->renderer.get());
  EXPECT_EQ(reportsOf("Script Error: "), 1);
  EXPECT_FALSE(h->getOperate(*areatest::xml("<wait><operate object='bare'/></wait>"))) << "none: no list";
}

TEST_F(NPCEventHandlerCallbacksTest, NPCsTheChildrenLockStayLockedUntilTheParentEnds) {
  auto info = objects_test::thingInfo("<object id='miner'/>");
  auto npc = rt::make<mining::npc::NPC>(info, 0, 0);
  host();
  orvexfl::TouchAdapter::__is_action_key = true;  // this machine acts
  auto vars = scriptVars();
  vars->set(rt::String("npc"), rt::Dynamic(npc));
  auto h = standingAt("<window><action>lockNPC(npc)</action></window>", vars);
  h->onRecipe(*areatest::xml("<window><action>lockNPC(npc)</action></window>"))->call(rt::Args({rt::Dynamic()}));
  // The child handed its lock to the parent instead of releasing it.
  ASSERT_TRUE(h->npcs);
  EXPECT_EQ(h->npcs->length(), 1);
  EXPECT_EQ(npc->talking->get().object(), player.get());
  NPCEventHandler::runAll(h);  // the parent's script ends
  EXPECT_FALSE(h->npcs);
  EXPECT_TRUE(npc->talking->get().isNull());
}

}  // namespace
