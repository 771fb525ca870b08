// The world object watcher: which game events of an object go out as which
// network events and under which rule (this game's own change, always, the
// vehicle's local rider), removal giving the id back, the session's send
// gate, and stop.
#include "mining/network/WatchObject.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/LoseHealthEvent.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackEvent.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/DamagePlayerEvent.hpp"
#include "mining/network/event/MountEvent.hpp"
#include "mining/network/event/OHealthEvent.hpp"
#include "mining/network/event/ObjectLabel.hpp"
#include "mining/network/event/VBlocking.hpp"
#include "mining/network/event/VUseTool.hpp"
#include "mining/network/event/RemoveObject.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/MovementEvent.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::WatchObject;
using mining::world::FuelableObject;
using mining::world::Object;
using mining::world::SignObject;
using mining::world::TrapObject;
using orvexfl::transition::ActionKeyScope;

class WatchObjectTest : public fueltest::FuelObjectFixture {
 protected:
  template <class T>
  rt::Ref<T> placedWithId(const std::string& xml) {
    rt::Ref<T> o = make<T>(xml);
    field->addObject(o);
    if (o->__id < 0) o->__assignId();
    return o;
  }
  // A scripted object of the definition's attributes, in the field with an id.
  rt::Ref<Object> thing(const std::string& attrs) {
    auto d = rt::make<mining::world::BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<object id='thing' " + attrs + "/>")), rt::String("data/core/")));
    auto o = rt::as<Object>(d->create(rt::Dynamic(0), rt::Dynamic(0)));
    field->addObject(o);
    if (o->__id < 0) o->__assignId();
    return o;
  }
  static void fire(const rt::Ref<Object>& o, const char* type, rt::Dynamic data = rt::Dynamic()) {
    o->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(type), data));
  }
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const auto& e : sends.events) out.push_back(e->getCode());
    return out;
  }
  static std::vector<std::string> kinds(const rt::Ref<WatchObject>& w) {
    std::vector<std::string> out;
    for (const rt::String& s : w->sentKinds->items()) out.push_back(s.std());
    return out;
  }
  nettest::RecordingSend sends;
};

// Each row: a game event on a watched object, with the flag set or clear;
// the codes of the events sent, and the kinds kept for the events whose
// classes do not exist yet.
TEST_F(WatchObjectTest, EachGameEventGoesOutAsItsNetworkEventUnderItsRule) {
  auto sign = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  auto burner = placedWithId<FuelableObject>("<item id='stove' object='fuelable' durability='50'/>");
  auto trap = placedWithId<TrapObject>("<item id='spikes' type='tool' object='trap' damage='3'/>");
  auto sw = rt::make<WatchObject>(sign, sends.fn);
  auto bw = rt::make<WatchObject>(burner, sends.fn);
  auto tw = rt::make<WatchObject>(trap, sends.fn);
  sign->renderer = nullptr;
  struct Row {
    const char* what;
    bool acting;
    std::function<void()> event;
    std::vector<int32_t> codes;
    rt::Ref<WatchObject> watch;
    std::vector<std::string> kinds;
  };
  const Row rows[] = {
      {"a label this game changed", true, [&] { sign->setLabel(rt::String("A")); }, {71}, sw, {}},
      {"a label a replay changed", false, [&] { sign->setLabel(rt::String("B")); }, {}, sw, {}},
      {"fuel added", true,
       [&] { burner->dispatchEvent(rt::make<orvexfl::events::IntEvent>(rt::Atom("update_fuel"), 5)); }, {72}, bw, {}},
      {"a fuel change of 0", true,
       [&] { burner->dispatchEvent(rt::make<orvexfl::events::IntEvent>(rt::Atom("update_fuel"), 0)); }, {}, bw, {}},
      {"fuel a replay added", false,
       [&] { burner->dispatchEvent(rt::make<orvexfl::events::IntEvent>(rt::Atom("update_fuel"), 5)); }, {}, bw, {}},
      {"the burner switched", true, [&] { fire(burner, "update_on"); }, {74}, bw, {}},
      {"a move", true, [&] { fire(sign, "position_changed"); }, {70}, sw, {}},
      {"a replayed move", false, [&] { fire(sign, "position_changed"); }, {}, sw, {}},
      {"a health change", true,
       [&] { sign->dispatchEvent(rt::make<mining::world::HealthEvent>(Object::CHANGE_HEALTH, rt::Dynamic(), -3)); },
       {69}, sw, {}},
      {"a replayed health change", false,
       [&] { sign->dispatchEvent(rt::make<mining::world::HealthEvent>(Object::CHANGE_HEALTH, rt::Dynamic(), -3)); },
       {}, sw, {}},
      {"a scripted seek", true,
       [&] {
         sign->dispatchEvent(rt::make<mining::world::MovementEvent>(rt::Atom("movement_seek"), burner, 1, 0, 0, 0));
       },
       {122}, sw, {}},
      {"a replayed seek", false,
       [&] {
         sign->dispatchEvent(rt::make<mining::world::MovementEvent>(rt::Atom("movement_seek"), burner, 1, 0, 0, 0));
       },
       {}, sw, {}},
      {"a scripted circle", true,
       [&] {
         sign->dispatchEvent(
             rt::make<mining::world::MovementEvent>(rt::Atom("movement_circle"), burner, 1, 0, 0, 0.5, 2));
       },
       {123}, sw, {}},
      {"an attack without an attack renderer", true,
       [&] {
         sign->dispatchEvent(rt::make<mining::enemy::AttackEvent>(rt::Atom("attack"), rt::make<mining::enemy::Attack>(3)));
       },
       {}, sw, {}},
      {"a facing without a renderer", true, [&] { fire(sign, "update_facing"); }, {}, sw, {}},
      {"a sprung trap, simulated here", false, [&] { fire(trap, "spring_trap"); }, {97}, tw, {}},
      {"a trap's damage without loot", false, [&] { fire(trap, "damage_trap"); }, {98}, tw, {}},
      {"a catch without its pair", false, [&] { fire(trap, "attempt_catch"); }, {}, tw, {}},
      {"a caught enemy taken by a replay", false, [&] { fire(trap, "remove_enemy"); }, {}, tw, {}},
      {"a caught enemy taken here", true, [&] { fire(trap, "remove_enemy"); }, {100}, tw, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sends.events.clear();
    row.watch->sentKinds->resize(0);
    {
      ActionKeyScope flag(row.acting);
      row.event();
    }
    EXPECT_EQ(codes(), row.codes);
    EXPECT_EQ(kinds(row.watch), row.kinds);
  }
  sends.events.clear();
  {
    ActionKeyScope mine(true);
    sign->setLabel(rt::String("North"));
  }
  ASSERT_EQ(sends.of<ev::ObjectLabel>().size(), 1u);
  EXPECT_EQ(sends.of<ev::ObjectLabel>()[0]->label.std(), "North");
  EXPECT_EQ(sends.of<ev::ObjectLabel>()[0]->object.get(), sign.get());
  // A health change carries the health now and whether an attacker made it.
  sign->health = 5;
  sends.events.clear();
  {
    ActionKeyScope mine(true);
    sign->setHealth(3, false, rt::Dynamic(burner));
  }
  ASSERT_EQ(sends.of<ev::OHealthEvent>().size(), 1u);
  EXPECT_EQ(sends.of<ev::OHealthEvent>()[0]->object.get(), sign.get());
  EXPECT_EQ(sends.of<ev::OHealthEvent>()[0]->health, 3);
  EXPECT_TRUE(sends.of<ev::OHealthEvent>()[0]->attacker);
  sw->stop();
  bw->stop();
  tw->stop();
}

// Through the host's own send: nothing while a replay that blocks sends
// runs, even under this game's flag; nothing after stop; a second stop is
// harmless and leaves another watcher of the same object listening.
TEST_F(WatchObjectTest, TheSessionGateAndStopSilenceTheWatcher) {
  auto host = nettest::recordingServer();
  auto sign = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  auto trap = placedWithId<TrapObject>("<item id='spikes' type='tool' object='trap' damage='3'/>");
  auto send = rt::bind(host, &mining::network::Server::sendEvent);
  auto sw = rt::make<WatchObject>(sign, send);
  auto tw = rt::make<WatchObject>(trap, send);
  ActionKeyScope mine(true);
  {
    nettest::SendBlock block;
    sign->setLabel(rt::String("blocked"));
    fire(trap, "spring_trap");
  }
  EXPECT_EQ(host->forwarded->length(), 0);
  sign->setLabel(rt::String("open"));
  fire(trap, "spring_trap");
  ASSERT_EQ(host->forwarded->length(), 2);
  EXPECT_EQ(host->forwarded->get(0).as<ev::NetworkEvent>()->getCode(), 71);
  EXPECT_EQ(host->forwarded->get(1).as<ev::NetworkEvent>()->getCode(), 97);
  // A second watcher of the same sign keeps its own listeners when the first stops.
  auto other = rt::make<WatchObject>(sign, sends.fn);
  sw->stop();
  tw->stop();
  sign->setLabel(rt::String("after"));
  fire(trap, "spring_trap");
  fire(sign, "position_changed");
  sw->stop();
  EXPECT_FALSE(sw->running());
  EXPECT_EQ(host->forwarded->length(), 2);
  EXPECT_EQ(codes(), (std::vector<int32_t>{71, 70}));
  other->stop();
}

// A removal: sent only for this game's own removal of an object that syncs
// (a definition without "networkSync" or "networkRemove" syncs), naming the
// id the object had; a parentless object gives its id back and the watcher
// stops; one with a parent keeps both; the local player is never removed
// this way.
TEST_F(WatchObjectTest, ARemovalGivesTheIdBackAndStopsUnlessTheObjectHasAParent) {
  struct Row {
    const char* what;
    std::string attrs;
    bool withParent;
    bool acting;
    bool sent;  // a RemoveObject went out
    bool stopped;
  };
  const Row rows[] = {
      {"removed here", "", false, true, true, true},
      {"removed by a replay", "", false, false, false, true},
      {"said to sync", "networkSync='true' networkRemove='true'", false, true, true, true},
      {"not synchronised", "networkSync='false'", false, true, false, true},
      {"not removed over the network", "networkRemove='false'", false, true, false, true},
      {"a part of another object", "", true, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sends.events.clear();
    auto o = thing(row.attrs);
    if (row.withParent) o->parent = thing("");
    const int32_t id = o->__id;
    auto w = rt::make<WatchObject>(o, sends.fn);
    {
      ActionKeyScope flag(row.acting);
      fire(o, "rem_object", rt::Dynamic(o));
    }
    EXPECT_TRUE(kinds(w).empty());
    if (row.sent) {
      ASSERT_EQ(codes(), (std::vector<int32_t>{66}));
      auto removal = sends.of<ev::RemoveObject>();
      ASSERT_EQ(removal.size(), 1u);
      EXPECT_EQ(removal[0]->object.get(), o.get());
      EXPECT_EQ(removal[0]->__id, id) << "the id it had";
    } else {
      EXPECT_TRUE(codes().empty());
    }
    EXPECT_EQ(w->running(), !row.stopped);
    EXPECT_EQ(o->__id, row.stopped ? -1 : id);
    w->stop();
    o->parent = nullptr;
  }
  // The local player leaving the layer is no removal.
  sends.events.clear();
  auto me = local();
  auto pw = rt::make<WatchObject>(rt::Ref<Object>(me), sends.fn);
  {
    ActionKeyScope mine(true);
    fire(me, "rem_object", rt::Dynamic(me));
  }
  EXPECT_TRUE(pw->running());
  EXPECT_TRUE(kinds(pw).empty());
  pw->stop();
  // "stop_watch" gives the id back and stops.
  auto t = thing("");
  auto tw = rt::make<WatchObject>(t, sends.fn);
  fire(t, "stop_watch");
  EXPECT_FALSE(tw->running());
  EXPECT_EQ(t->__id, -1);
  EXPECT_TRUE(sends.events.empty());
}

// A vehicle driven out of an area's layer keeps its id and its watcher
// whoever rides it, on every game, and no removal goes out: the rider's
// teleport moves it to the next area. A remote player itself the same.
TEST_F(WatchObjectTest, AVehicleAnyPlayerRidesLeavingItsLayerKeepsItsIdAndWatcher) {
  auto me = local();
  auto bob = remote();
  field->addObject(bob);
  const struct {
    const char* what;
    rt::Ref<rt::Object> rider;  // null: the remote player itself leaves
  } rows[] = {
      {"ridden by the local player", me},
      {"ridden by a remote player", bob},
      {"the remote player on foot", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    sends.events.clear();
    rt::Ref<Object> leaving = bob;
    if (row.rider) {
      auto v = rt::make<mining::world::vehicle::Vehicle>(nullptr);
      v->player = row.rider;
      leaving = v;
    }
    if (!leaving->getArea()) field->addObject(leaving);
    if (leaving->__id < 0) leaving->__assignId();
    const int32_t id = leaving->__id;
    auto w = rt::make<WatchObject>(leaving, sends.fn);
    {
      ActionKeyScope acting(true);
      field->objects->destroyObject(leaving, nullptr, nullptr);
    }
    EXPECT_FALSE(leaving->getArea());
    EXPECT_TRUE(codes().empty()) << "no RemoveObject";
    EXPECT_TRUE(w->running());
    EXPECT_EQ(leaving->__id, id);
    w->stop();
    if (auto v = rt::as<mining::world::vehicle::Vehicle>(leaving)) v->player = nullptr;
  }
}

// A vehicle's tools (VUseTool) and blocking go out from the game of its local rider;
// damage to it goes to the game of a remote rider; a mount always goes out.
TEST_F(WatchObjectTest, AVehicleSendsByWhoRidesIt) {
  npctest::FakeSessionScope session;
  auto me = local();
  session->join("ann", rt::Dynamic(me));
  rt::Ref<mining::world::BaseObject> bob = session->addRemote("bob", field);
  auto v = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  field->addObject(v);
  if (v->__id < 0) v->__assignId();
  auto w = rt::make<WatchObject>(rt::Ref<Object>(v), sends.fn);
  auto tool = rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(rt::String("drill")), rt::Dynamic(rt::String("dig"))));
  struct Row {
    const char* who;
    rt::Ref<rt::Object> rider;
    std::vector<std::string> kinds;
  };
  const Row rows[] = {
      {"the local player", me, {}},
      {"a remote player", bob, {}},
      {"nobody", nullptr, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.who);
    v->player = row.rider;
    w->sentKinds->resize(0);
    ActionKeyScope mine(true);
    fire(v, "use_tool", tool);
    fire(v, "end_tool", rt::Dynamic(rt::String("drill")));
    v->dispatchEvent(rt::make<rt::Event>(mining::world::vehicle::Vehicle::BLOCKING));
    v->dispatchEvent(rt::make<mining::LoseHealthEvent>(rt::Atom("lose_health"), rt::Dynamic(), 4, 0, nullptr, 1, true));
    EXPECT_EQ(kinds(w), row.kinds);
  }
  // The local rider's block went out as VBlocking, with the vehicle's state.
  auto blocks = sends.of<ev::VBlocking>();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->object.get(), v.get());
  EXPECT_FALSE(blocks[0]->blocking);
  // The local rider's tool use and its end went out as VUseTool.
  auto tools = sends.of<ev::VUseTool>();
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0]->object.get(), v.get());
  EXPECT_EQ(tools[0]->slot.std(), "drill");
  EXPECT_EQ(tools[0]->anim.std(), "dig");
  EXPECT_EQ(tools[1]->slot.std(), "drill");
  EXPECT_TRUE(tools[1]->anim.isNull()) << "the end carries no animation";
  // The blow on the vehicle that bob rides goes to bob's game.
  auto blows = sends.of<ev::DamagePlayerEvent>();
  ASSERT_EQ(blows.size(), 1u);
  EXPECT_EQ(blows[0]->user.std(), "bob");
  EXPECT_EQ(blows[0]->damage, 4);
  EXPECT_EQ(blows[0]->scaleX, 1.0);
  EXPECT_TRUE(blows[0]->playSFX);
  v->player = bob;
  w->sentKinds->resize(0);
  {
    ActionKeyScope replay(false);
    v->dispatchEvent(rt::make<mining::LoseHealthEvent>(rt::Atom("lose_health"), rt::Dynamic(), 4, 0, nullptr, 1, true));
    fire(v, "mount", rt::Dynamic(rt::String("ann")));
  }
  EXPECT_TRUE(kinds(w).empty());
  EXPECT_EQ(sends.of<ev::DamagePlayerEvent>().size(), 1u) << "a replayed blow is not sent again";
  auto mounts = sends.of<ev::MountEvent>();
  ASSERT_EQ(mounts.size(), 1u);
  EXPECT_EQ(mounts[0]->user.std(), "ann");
  EXPECT_EQ(mounts[0]->vehicle.get(), v.get());
  v->player = nullptr;
  w->stop();

  // Defence and hidden state come from the game whose player is active in
  // the object's area: an object in no area sends neither.
  auto loose = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto lw = rt::make<WatchObject>(rt::Ref<Object>(loose), sends.fn);
  sends.events.clear();
  {
    ActionKeyScope mine(true);
    fire(loose, "hidden");
    fire(loose, "update_defense");
  }
  EXPECT_TRUE(sends.events.empty());
  lw->stop();
}

// The count an item change carries is what the inventory holds now for the
// item, value and custom name: 0 once the last of them has gone.
TEST_F(WatchObjectTest, AnItemChangeCarriesTheCountHeldNow) {
  auto coal = mining::item::ItemInfo::get(rt::String("coal"));
  auto ore = mining::item::ItemInfo::get(rt::String("ore"));
  ASSERT_TRUE(coal);
  auto bag = rt::make<mining::item::Inventory>();
  bag->addItems(coal, 3);
  bag->addItems(coal, 2, 0, rt::String("Lucky"));
  struct Row {
    const char* what;
    rt::Ref<mining::item::ItemInfo> item;
    int32_t value;
    const char* name;
    int32_t held;
  };
  const Row rows[] = {
      {"plain coal", coal, 0, nullptr, 3},
      {"named coal", coal, 0, "Lucky", 2},
      {"coal of another value", coal, 5, nullptr, 0},
      {"coal of another name", coal, 0, "Other", 0},
      {"an item never held", ore, 0, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(WatchObject::heldCount(bag, row.item, row.value, row.name ? rt::String(row.name) : rt::String()),
              row.held);
  }
  bag->addItems(coal, -3);
  EXPECT_EQ(WatchObject::heldCount(bag, coal, 0, rt::String()), 0);
  EXPECT_EQ(WatchObject::heldCount(bag, coal, 0, rt::String("Lucky")), 2);
  EXPECT_EQ(WatchObject::heldCount(nullptr, coal, 0, rt::String()), 0);
}

}  // namespace
