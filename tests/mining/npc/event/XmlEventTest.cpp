// Event triggers: what each kind waits for, "once", a trigger's own events,
// killing (every listener, "unload" included) and unloading, and that
// nothing of a finished trigger stays alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/event/CanCompleteEvent.hpp"
#include "mining/npc/event/MountEvent.hpp"
#include "mining/npc/event/OnCompleteEvent.hpp"
#include "mining/npc/event/OnItemEvent.hpp"
#include "mining/npc/event/OverweightEvent.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::npc::Quest;
using namespace mining::npc::event;

// Gives each test a player standing in the field, two items, and script variables whose functions
// report back to the test. Triggers are constructed directly, so a test that needs an event list
// attaches it by hand.
class XmlEventTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The weight of 5 matters to the overweight test, where one ore fits a capacity of 8 and two
    // do not.
    ore = playertest::defineItem("<item id='ore' weight='5'/>");
    gem = playertest::defineItem("<item id='gem'/>");
    p = remote();
    field->addObject(p);
    vars = orvexfl::events::EventHandler::createVariables();
    // Scripts report through note: each call stores its argument as text, so notes shows which
    // triggers ran and in what order.
    vars->set(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                notes.push_back(rt::arg(a, 0).toString().std());
                return rt::Dynamic();
              })));
    // Adds to the same inventory that item triggers listen to, which lets a script cause the very
    // event its trigger waits for.
    vars->set(rt::String("give"), rt::Dynamic(rt::nativeFunction([this](rt::Args) {
                p->inventory->addItems(ore, 1);
                return rt::Dynamic();
              })));
  }
  // Both functions in vars capture this fixture, so the map and the player are released before the
  // base fixture is torn down.
  void TearDown() override {
    vars = nullptr;
    p = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A trigger element: its attributes, then the script of its children.
  static rt::Ref<orvexfl::IXml> element(const std::string& attrs, const std::string& script = "note('ran')") {
    return rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<event " + attrs + "><action>" + script + "</action></event>")),
        rt::String(""));
  }
  static rt::Ref<Quest> quest(const std::string& xml) { return Quest::loadQuest(rt::Xml::parseElement(rt::String(xml))); }
  static rt::Ref<mining::world::vehicle::Vehicle> cart() {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<vehicle id='cart'/>")), rt::String("")));
    return rt::make<mining::world::vehicle::Vehicle>(info);
  }
  size_t runs() const { return notes.size(); }

  // Listener counts of every dispatcher a trigger may listen to.
  std::vector<int32_t> listeners() {
    return {field->listenerCount(rt::Atom("unload")),
            p->listenerCount(rt::Atom("mount")),
            p->inventory->listenerCount(rt::Atom("item_added")),
            p->storehouseInventory->listenerCount(rt::Atom("item_added")),
            p->state->listenerCount(rt::Atom("add_quest")),
            p->state->listenerCount(rt::Atom("state_changed")),
            p->state->listenerCount(rt::Atom("complete_quest")),
            p->getStorage(rt::String("coins"))->listenerCount(rt::Atom("updated"))};
  }

  rt::Ref<mining::item::ItemInfo> ore, gem;
  rt::Ref<mining::Player> p;
  rt::Ref<rt::DynStringMap> vars;
  std::vector<std::string> notes;
};

TEST_F(XmlEventTest, OnCompleteRunsForItsQuestOnly) {
  auto wanted = quest("<quest id='wanted'/>");
  auto other = quest("<quest id='other'/>");
  p->addQuest(wanted);
  p->addQuest(other);
  auto t = rt::make<OnCompleteEvent>(element("onComplete='wanted'"), p, vars, wanted);
  // An id that matches no quest arrives as a null quest. Such a trigger must be constructed
  // without trouble and stay silent for both completions.
  auto none = rt::make<OnCompleteEvent>(element("onComplete='gone'"), p, vars, nullptr);
  EXPECT_EQ(runs(), 0u);
  p->state->completeQuest(p, other, false);
  EXPECT_EQ(runs(), 0u);
  p->state->completeQuest(p, wanted, false);
  EXPECT_EQ(runs(), 1u);
  t->kill();
  none->kill();
}

// The watched definition is given as an id, with the text "null" standing for no vehicle.
TEST_F(XmlEventTest, OnMountComparesTheRiddenDefinition) {
  auto c = cart();
  field->addObject(c);
  // On foot: "null" holds at once unless autorun is "false".
  auto onFoot = rt::make<MountEvent>(element(""), p, rt::String("null"), vars);
  EXPECT_EQ(notes, std::vector<std::string>{"ran"});
  notes.clear();
  // autorun='false' suppresses just the run at creation. The trigger still listens, as the
  // dismount below shows.
  auto quiet = rt::make<MountEvent>(element("autorun='false'", "note('quiet')"), p, rt::String("null"), vars);
  auto riding = rt::make<MountEvent>(element("", "note('cart')"), p, rt::String("cart"), vars);
  EXPECT_TRUE(notes.empty());
  // The text "null" is stored as a real null, so it can be compared with the vehicle of a player
  // on foot.
  EXPECT_TRUE(onFoot->vehicle.isNull());
  p->set_vehicle(c);
  EXPECT_EQ(notes, std::vector<std::string>{"cart"});
  notes.clear();
  // Made while riding the watched vehicle: it runs at once.
  auto already = rt::make<MountEvent>(element("", "note('already')"), p, rt::String("cart"), vars);
  EXPECT_EQ(notes, std::vector<std::string>{"already"});
  notes.clear();
  // Dismounting runs both on-foot triggers in the order they were made, and neither of the two
  // that watch the cart.
  p->set_vehicle(nullptr);
  EXPECT_EQ(notes, (std::vector<std::string>{"ran", "quiet"}));
  for (const auto& t : {onFoot, quiet, riding, already}) t->kill();
}

TEST_F(XmlEventTest, OnItemRunsForGainsOfItsItemOnly) {
  // Ore held before the trigger exists does not count as a gain, so creating it runs nothing.
  p->inventory->addItems(ore, 3);
  auto t = rt::make<OnItemEvent>(element("onItem='ore'"), p, vars, ore);
  EXPECT_EQ(runs(), 0u);
  // Neither a loss of the watched item nor a gain of another one may run the script.
  p->inventory->addItems(ore, -1);
  p->inventory->addItems(gem, 2);
  EXPECT_EQ(runs(), 0u);
  // Two ores in one addItems call are a single gain, hence one run and not two.
  p->inventory->addItems(ore, 2);
  EXPECT_EQ(runs(), 1u);
  t->kill();
}

TEST_F(XmlEventTest, CanCompleteRunsOnEveryChangeWhileTheQuestCanBeCompleted) {
  auto deliver = quest("<quest id='deliver'><item id='ore'/></quest>");
  // Loaded but not added to the player. The result is dropped because the trigger finds its quest
  // by the id in its attribute.
  quest("<quest id='idle'/>");
  p->addQuest(deliver);
  auto t = rt::make<CanCompleteEvent>(element("canComplete='deliver'"), p, vars);
  auto idle = rt::make<CanCompleteEvent>(element("canComplete='idle'", "note('idle')"), p, vars);
  EXPECT_EQ(runs(), 0u);  // tested at once: not completable yet, and "idle" is no active quest
  // Supplies the one ore the quest asks for, and the gain itself makes the trigger test again.
  p->inventory->addItems(ore, 1);
  EXPECT_EQ(runs(), 1u);
  // The variable has nothing to do with the quest. The trigger tests again on a state change and
  // runs because the quest can still be completed.
  p->setVar(rt::String("x"), 1);
  EXPECT_EQ(runs(), 2u);  // no edge detection
  // The event is sent by hand with no change to the storage, which shows that hearing "updated" is
  // enough for another test.
  p->getStorage(rt::String("coins"))->dispatchEvent(rt::make<rt::Event>(rt::Atom("updated")));
  EXPECT_EQ(runs(), 3u);
  EXPECT_EQ(notes, (std::vector<std::string>{"ran", "ran", "ran"}));
  t->kill();
  idle->kill();
}

TEST_F(XmlEventTest, OverweightRunsOnEveryGainWhileOverCapacity) {
  p->capacity->set(rt::Dynamic(8));
  auto t = rt::make<OverweightEvent>(element("overweight='true'"), p, vars);
  EXPECT_EQ(runs(), 0u);
  p->inventory->addItems(ore, 1);  // 5 of 8
  EXPECT_EQ(runs(), 0u);
  p->inventory->addItems(ore, 1);  // 10 of 8
  EXPECT_EQ(runs(), 1u);
  // The gem is not what causes the overload. The two ores still weigh 10 against 8, and every gain
  // in that condition runs the script.
  p->inventory->addItems(gem, 1);
  EXPECT_EQ(runs(), 2u);
  t->kill();
  // Already over when made: it runs at once.
  auto over = rt::make<OverweightEvent>(element("overweight='true'"), p, vars);
  EXPECT_EQ(runs(), 3u);
  over->kill();
}

// Both rows use a script that gives one ore itself. Without once, two outside gains run it twice,
// so 2 and 2 make 4 ores. With once it runs for the first gain alone, so 2 and 1 make 3.
TEST_F(XmlEventTest, ATriggerDoesNotHearWhatItsOwnScriptDoes) {
  struct Case {
    const char* attrs;
    size_t runsAfterTwoGains;
    int32_t oresAfterTwoGains;
  } cases[] = {
      {"onItem='ore'", 2, 4},           // each gain from outside runs it once; its own gain is not heard
      {"onItem='ore' once='true'", 1, 3},  // removed before it ran: never again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    notes.clear();
    // Adding the negative of the current count empties the player of ore, so both rows start from
    // zero.
    p->inventory->addItems(ore, -p->inventory->getItemCount(ore));
    auto list = rt::make<rt::Array<rt::Ref<XmlEvent>>>();
    auto t = rt::make<OnItemEvent>(element(c.attrs, "note('ran'); give()"), p, vars, ore);
    list->push(t);
    // The creator both puts the trigger in the list and tells it which list that is. The trigger
    // needs the reference to take itself out when killed.
    t->eventList = list;
    p->inventory->addItems(ore, 1);
    p->inventory->addItems(ore, 1);
    EXPECT_EQ(runs(), c.runsAfterTwoGains);
    EXPECT_EQ(p->inventory->getItemCount(ore), c.oresAfterTwoGains);
    // A "once" trigger has already left the list by itself, while the other stays until it is
    // killed.
    EXPECT_EQ(list->length(), std::string(c.attrs).find("once") == std::string::npos ? 1 : 0);
    t->kill();
  }
}

TEST_F(XmlEventTest, KillingTakesEveryListenerOffTheGame) {
  auto deliver = quest("<quest id='deliver'/>");
  // Taken before any trigger exists, so listeners that the game itself has on these objects are
  // part of the baseline.
  const std::vector<int32_t> before = listeners();
  auto list = rt::make<rt::Array<rt::Ref<XmlEvent>>>();
  std::vector<rt::Ref<XmlEvent>> made = {
      rt::make<OnCompleteEvent>(element("onComplete='deliver'"), p, vars, deliver),
      rt::make<MountEvent>(element("autorun='false'"), p, rt::String("cart"), vars),
      rt::make<OnItemEvent>(element("onItem='ore'"), p, vars, ore),
      rt::make<CanCompleteEvent>(element("canComplete='deliver'"), p, vars),
      rt::make<OverweightEvent>(element("overweight='true'"), p, vars),
  };
  for (const auto& t : made) {
    list->push(t);
    t->eventList = list;
  }
  // Guards the comparison after the kills: without it the test would also pass if the triggers had
  // never listened.
  EXPECT_NE(listeners(), before);
  for (const auto& t : made) {
    // A trigger made on foot belongs to the player's area, whose unloading is meant to kill it.
    EXPECT_EQ(t->area.get(), field.get());
    t->kill();
  }
  EXPECT_EQ(listeners(), before);  // the area's "unload" listeners too
  EXPECT_EQ(list->length(), 0);
  made[2]->kill();  // again: nothing left to do
  EXPECT_EQ(listeners(), before);
}

TEST_F(XmlEventTest, KillingTheSharedListFromATriggeredScriptStopsThatTriggerToo) {
  auto list = rt::make<rt::Array<rt::Ref<XmlEvent>>>();
  // What "killEvents" does: kill the first trigger of the list until it is empty.
  rt::Array<rt::Ref<XmlEvent>>* shared = list.get();
  vars->set(rt::String("killAll"), rt::Dynamic(rt::nativeFunction([shared](rt::Args) {
              while (shared->length() > 0) shared->get(0)->kill();
              return rt::Dynamic();
            })));
  auto first = rt::make<OnItemEvent>(element("onItem='ore'", "note('first'); killAll()"), p, vars, ore);
  auto second = rt::make<OnItemEvent>(element("onItem='ore'", "note('second')"), p, vars, ore);
  for (const auto& t : {first, second}) {
    list->push(t);
    t->eventList = list;
  }
  // The kill happens while the gain is still being announced. The second trigger is registered for
  // it but must be skipped, and the first must survive being killed inside its own script.
  p->inventory->addItems(ore, 1);
  EXPECT_EQ(notes, std::vector<std::string>{"first"});  // the second was killed before its turn
  EXPECT_EQ(list->length(), 0);
  p->inventory->addItems(ore, 1);
  EXPECT_EQ(notes.size(), 1u);
  // The function holds the address of a local list, so it is taken out of the variables before
  // that list goes away.
  vars->remove(rt::String("killAll"));
}

// The player stays in the field while its cart is in another area, which gives the two triggers
// different areas.
TEST_F(XmlEventTest, AnUnloadingAreaKillsItsTriggersAlsoThoseOfARiddenVehicle) {
  areatest::AreaFixture::defineArea(R"(<area id="lot"/>)");
  auto lot = rt::make<mining::world::Area>(rt::String("lot"));
  lot->init();
  auto c = cart();
  lot->addObject(c);
  auto list = rt::make<rt::Array<rt::Ref<XmlEvent>>>();
  auto onFoot = rt::make<OnItemEvent>(element("onItem='ore'"), p, vars, ore);
  // Mounting between the two creations matters: a trigger fixes its area when it is made, from the
  // vehicle if one is ridden.
  p->set_vehicle(c);
  auto ridden = rt::make<OnItemEvent>(element("onItem='ore'", "note('ridden')"), p, vars, ore);
  for (const auto& t : {onFoot, ridden}) {
    list->push(t);
    t->eventList = list;
  }
  EXPECT_EQ(onFoot->area.get(), field.get());
  EXPECT_EQ(ridden->area.get(), lot.get());
  // Unloading the lot ends just the trigger made on the cart. The one made on foot stays in the
  // list and still runs for the next ore.
  lot->dispatchEvent(rt::make<rt::Event>(rt::Atom("unload")));
  EXPECT_EQ(lot->listenerCount(rt::Atom("unload")), 0);
  ASSERT_EQ(list->length(), 1);
  EXPECT_EQ(list->get(0).get(), onFoot.get());
  p->inventory->addItems(ore, 1);
  EXPECT_EQ(notes, std::vector<std::string>{"ran"});
  field->dispatchEvent(rt::make<rt::Event>(rt::Atom("unload")));
  EXPECT_EQ(list->length(), 0);
  p->inventory->addItems(ore, 1);
  EXPECT_EQ(notes.size(), 1u);
  p->set_vehicle(nullptr);
}

// The script works on the creator's own map, not on a copy. Its first run reads "hello" and
// assigns "again", which the second run then reads.
TEST_F(XmlEventTest, TheScriptSharesTheCreatorsVariablesAndEventList) {
  vars->set(rt::String("greeting"), rt::Dynamic(rt::String("hello")));
  auto list = rt::make<rt::Array<rt::Ref<XmlEvent>>>();
  auto t = rt::make<OnItemEvent>(element("onItem='ore'", "note(greeting); greeting = 'again'"), p, vars, ore);
  list->push(t);
  t->eventList = list;
  p->inventory->addItems(ore, 1);
  p->inventory->addItems(ore, 1);
  EXPECT_EQ(notes, (std::vector<std::string>{"hello", "again"}));
  // SetUp puts no player in the map, so this shows that the trigger supplies it to the script.
  EXPECT_EQ(vars->get(rt::String("player")).as<mining::Player>().get(), p.get());
  t->kill();
}

TEST_F(XmlEventTest, APlayerInNoAreaMakesATriggerThatNeverRuns) {
  // Unlike p, this player is not added to an area.
  rt::Ref<mining::Player> away = remote();
  // Starts from an empty log, so the message found below must come from creating this trigger.
  areatest::logLines().clear();
  auto t = rt::make<OverweightEvent>(element("overweight='true'"), away, vars);
  EXPECT_FALSE(t->area);
  bool reported = false;
  for (const std::string& l : areatest::logLines()) reported |= l.find("in no area") != std::string::npos;
  EXPECT_TRUE(reported);
  // One ore of weight 5 against a capacity of 0 would run a listening trigger, so silence here
  // means it does not listen.
  away->capacity->set(rt::Dynamic(0));
  away->inventory->addItems(ore, 1);
  EXPECT_EQ(runs(), 0u);
  t->kill();
}

TEST_F(XmlEventTest, FinishedTriggersLeaveNothingAlive) {
  // Takes one trigger from creation to its end and checks through a weak reference that it is
  // gone. The ASSERT inside leaves just this lambda, which therefore has to return nothing.
  auto cycle = [&](bool once) {
    auto list = rt::make<rt::Array<rt::Ref<XmlEvent>>>();
    rt::WeakRef<XmlEvent> weak;
    {
      auto t = rt::make<OnItemEvent>(element(once ? "onItem='ore' once='true'" : "onItem='ore'"), p, vars, ore);
      list->push(t);
      t->eventList = list;
      weak = rt::Ref<XmlEvent>(t);
    }
    // With once this run also finishes the trigger. Without it the trigger is still alive
    // afterwards and has to be killed.
    p->inventory->addItems(ore, 1);
    if (!once) {
      ASSERT_FALSE(weak.expired());  // the game holds it while it listens
      weak.lock()->kill();
    }
    // Objects that refer to each other are not freed by reference counting alone, so a collection
    // must come before the weak reference is checked.
    rt::collectCycles();
    EXPECT_TRUE(weak.expired());
  };
  cycle(true);  // the interpreter's shared caches are made from here on
  cycle(false);
  // Without the census there is no object count to compare, and the weak reference checks above
  // are the whole test.
  if (!rt::Object::censusEnabled()) return;
  rt::collectCycles();
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  // Six more triggers come and go. A single object left behind by each would put the count 6 above
  // the baseline.
  for (int i = 0; i < 3; ++i) {
    cycle(true);
    cycle(false);
  }
  rt::collectCycles();
  // At most, not equal: the count may also fall if something older is released meanwhile.
  EXPECT_LE(rt::Object::liveCount(), live);
}

}  // namespace
