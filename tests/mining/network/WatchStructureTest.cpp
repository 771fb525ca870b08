// The structure watcher: each game event of a structure, its inventory or
// its processing queue becomes one structure event under its send rule; door
// updates coalesce to one per frame; a local removal gives the id up and
// stops the watcher; crops and pens get one crop watcher per growth slot,
// stations with item slots one slot watcher per slot.
#include <gtest/gtest.h>

#include <functional>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltEvent.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/network/WatchStructure.hpp"
#include "mining/network/event/DoorLocation.hpp"
#include "mining/network/event/RefuelStructure.hpp"
#include "mining/network/event/RenameStructure.hpp"
#include "mining/network/event/Restock.hpp"
#include "mining/network/event/SItemEvent.hpp"
#include "mining/network/event/SItemRename.hpp"
#include "mining/network/event/SmelterQueueChange.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/network/support/WatcherFixture.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Door.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/structure/Market.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Subscription.hpp"

namespace {

using mining::network::WatchStructure;
using mining::structure::Structure;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;
namespace ev = mining::network::event;

// Table cases compare events of different classes, so this fixture reduces the first event to a
// list of strings, which also prints readably when a case fails.
class WatchStructureTest : public nettest::WatcherFixture {
 protected:
  // The values of the first event the watcher handed over, after the
  // structure: of a sent event its own fields, of one still unbuilt its
  // constructor's values.
  Strings firstValues(const rt::Ref<WatchStructure>& w) const {
    // Sent events and unbuilt ones are held apart. With nothing sent, the first unbuilt entry is
    // read instead, so a case passes the same way whichever side its event landed on.
    if (sent.empty()) return values(w->unbuilt, 0);
    const rt::Ref<ev::NetworkEvent>& e = sent[0];
    // A null string is spelled out as "null", which keeps it distinct from an empty one in the
    // comparison.
    auto text = [](const rt::String& s) { return s.isNull() ? std::string("null") : s.std(); };
    if (auto r = rt::as<ev::RenameStructure>(e)) return {text(r->name)};
    if (auto r = rt::as<ev::RefuelStructure>(e)) return {std::to_string(r->fuel)};
    // The recipe may be missing, so it is tested before its id is read. Four items taken out
    // without a recipe give {"null", "4", "1"}.
    if (auto q = rt::as<ev::SmelterQueueChange>(e))
      return {q->recipe ? q->recipe->id.std() : "null", std::to_string(q->count), std::to_string(q->type)};
    // An event class with no branch here ends as "?", which fails the comparison rather than
    // passing unnoticed. Cases for such classes check the body through sentCheck instead.
    if (auto r = rt::as<ev::Restock>(e)) return {std::to_string(r->restock_ct)};
    return {"?"};
  }
};

// Each case runs on a structure and watcher of its own: act once under the case's flag, compare
// what came out, stop the watcher, then act again with the flag set and expect the total to stay
// as it was.
TEST_F(WatchStructureTest, EachGameEventBecomesItsStructureEventUnderItsSendRule) {
  struct Case {
    const char* name;
    const char* xml;
    bool acting;
    bool host;
    // Called twice per case, before and after stop, so it must be repeatable on the same
    // structure.
    std::function<void(const rt::Ref<Structure>&)> act;
    // The event codes in order, as strings. Its size is also the total allowed after stop, so an
    // empty list means silence throughout.
    Strings expected;
    Strings values;  // of the first event, after the structure
    // Checks the first event sent by its body, in place of its values.
    std::function<void(const rt::Ref<ev::NetworkEvent>&)> sentCheck = nullptr;
  };
  const char* plain = "<structure id='post' width='16' height='16'/>";
  const char* burner = "<structure id='burner' type='fuelable' width='32' height='32'/>";
  const char* furnace = "<structure id='furnace' type='smelter' width='32' height='32'/>";
  const char* shop = "<structure id='shop' type='market' width='48' height='48'/>";
  // The type is captured by value because the returned function is kept in the table and runs long
  // after this call has ended.
  auto on = [](rt::Atom type) { return [type](const rt::Ref<Structure>& s) { s->dispatchEvent(rt::make<rt::Event>(type)); }; };
  auto fuel = [](int32_t change) {
    return [change](const rt::Ref<Structure>& s) {
      s->dispatchEvent(rt::make<orvexfl::events::IntEvent>(mining::structure::IFuelable::UPDATE_FUEL, change));
    };
  };
  // These events are dispatched on the smelter's queue, not on the structure, so they show that
  // the watcher listens there too. The recipe is null, hence the "null" in the expected values.
  auto queue = [](rt::Atom type, bool done) {
    return [type, done](const rt::Ref<Structure>& s) {
      rt::cast<mining::structure::Smelter>(s)->queue->dispatchEvent(
          rt::make<mining::item::SmeltEvent>(type, nullptr, 4, done));
    };
  };
  // The event's data is a string where a recipe could be. The expected change then has a null
  // recipe, count 1 and type 3, so data of another kind must not break the watcher.
  auto dropCurrent = [](const rt::Ref<Structure>& s) {
    rt::cast<mining::structure::Smelter>(s)->queue->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
        mining::item::SmeltQueue::CLEAR_CURRENT, rt::Dynamic(rt::String("not a recipe"))));
  };
  auto notify = [](const rt::Ref<Structure>& s) {
    auto miner = rt::make<mining::npc::NPC>(rt::make<mining::world::ObjectInfo>(model_test::view("<npc id='miner'/>")),
                                            0, 0);
    // The id must be set before the dispatch, since the body carries it: 5 is written low byte
    // first in three bytes as {5, 0, 0}, and the count 3 in two bytes as {3, 0}.
    miner->__loadId(5);
    s->dispatchEvent(rt::make<mining::structure::NotifyEvent>(Structure::NOTIFY_NPC, miner, item("ore"), 3,
                                                              rt::String("Gift")));
  };
  // The body after the structure's id (none yet: 0xFFFFFF).
  auto body = [](nettest::Bytes after) {
    return [after](const rt::Ref<ev::NetworkEvent>& e) {
      EXPECT_EQ(nettest::bodyOf(e), nettest::cat({{0xFF, 0xFF, 0xFF}, after}));
    };
  };
  // The dispatched event carries no name, so the field has to be set first: "Depot" can only be
  // read from the structure itself.
  auto rename = [](const rt::Ref<Structure>& s) {
    s->name = rt::String("Depot");
    s->dispatchEvent(rt::make<rt::Event>(Structure::UPDATE_NAME));
  };
  // The two flags after the xml are acting and host. The queue rows differ in the last value: 0
  // for added, 1 for taken out, 2 for finished items taken out, 3 for the current item dropped.
  const std::vector<Case> cases = {
      {"a rename of this game's", plain, true, false, rename, {"48"}, {"Depot"}},
      {"a rename from the network", plain, false, false, rename, {}, {}},
      {"sent to the back", plain, true, false, on(Structure::SEND_TO_BACK), {"59"}, {}, body({})},
      {"a character's delivery, whatever the flag", plain, false, false, notify, {"86"}, {},
       body(nettest::cat({{5, 0, 0}, nettest::str("ore"), {3, 0}, nettest::str("Gift")}))},
      {"fuel used", burner, true, false, fuel(-3), {"49"}, {"-3"}},
      {"no change of fuel", burner, true, false, fuel(0), {}, {}},
      {"items queued", furnace, true, false, queue(mining::item::SmeltEvent::ADD_ITEMS, false),
       {"50"}, {"null", "4", "0"}},
      {"items taken out", furnace, true, false, queue(mining::item::SmeltEvent::REMOVE_ITEMS, false),
       {"50"}, {"null", "4", "1"}},
      {"finished items taken out", furnace, true, false, queue(mining::item::SmeltEvent::REMOVE_ITEMS, true),
       {"50"}, {"null", "4", "2"}},
      {"the current item dropped, no recipe", furnace, true, false, dropCurrent, {"50"},
       {"null", "1", "3"}},
      {"a restock on the host, no flag", shop, false, true, on(mining::structure::Market::RESTOCK), {"56"}, {"0"}},
      {"a restock on a joined game", shop, true, false, on(mining::structure::Market::RESTOCK), {}, {}},
  };
  for (const Case& c : cases) {
    // The list is shared by the whole loop, and both firstValues and the checks below read its
    // first entry, so leftovers of the previous case would be taken for this one's.
    sent.clear();
    // Set on every pass, so a hosting case does not leave its server in place for the joined case
    // that follows.
    mining::network::Server::instance = c.host ? nettest::recordingServer() : nullptr;
    auto s = make(c.xml);
    auto w = rt::make<WatchStructure>(s, send);
    {
      // The scope covers the action alone; the checks run after it has ended.
      ActionKeyScope flag(c.acting);
      c.act(s);
    }
    EXPECT_EQ(kinds(w->unbuilt), c.expected) << c.name;
    if (c.sentCheck) {
      // EXPECT does not leave the test, so the condition below is still needed before the first
      // entry is read.
      EXPECT_FALSE(sent.empty()) << c.name;
      if (!sent.empty()) c.sentCheck(sent[0]);
    } else if (!c.expected.empty()) {
      EXPECT_EQ(firstValues(w), c.values) << c.name;
    }
    for (const auto& e : sent)
      EXPECT_EQ(rt::as<ev::StructureNetworkEvent>(e)->structure, s) << c.name << ": about the structure";
    w->stop();
    {
      // The flag is set here even for cases that ran without it. A rename that was silent for lack
      // of the flag would now send, so continued silence shows that stop took effect.
      ActionKeyScope flag(true);
      c.act(s);
    }
    EXPECT_EQ(sent.size() + w->unbuilt->items().size(), c.expected.size()) << c.name << ": after stop";
  }
}

TEST_F(WatchStructureTest, ItemsSendTheCountNowHeldARenameSendsTheRename) {
  // The includeInventory attribute gives this plain structure an inventory, without which there is
  // nothing to add items to.
  auto s = make("<structure id='chest' width='16' height='16' includeInventory='true'/>");
  ASSERT_TRUE(s->inventory);
  nettest::RecordingSend session;  // drops what a blocking replay makes, as the session does
  auto w = rt::make<WatchStructure>(s, session.fn);
  {
    ActionKeyScope mine(true);
    // The last argument, 5, comes back as each event's value. The second event's count is also 5,
    // but as 2 + 3, the total after both additions.
    s->inventory->addItems(item("ore"), 2, 5);
    s->inventory->addItems(item("ore"), 3, 5);
    // Dispatched by hand with a count of 0 and a new name, so no items move. It has to come out as
    // a rename from null to "Lode" and not as a third count.
    s->inventory->dispatchEvent(rt::make<mining::item::ItemEvent>(mining::item::ItemEvent::ITEM_ADDED, s->inventory,
                                                                  item("ore"), 0, 0, 5, rt::String(), rt::String("Lode")));
  }
  EXPECT_TRUE(w->unbuilt->items().empty());
  const auto counts = session.of<ev::SItemEvent>();
  const auto renames = session.of<ev::SItemRename>();
  ASSERT_EQ(session.events.size(), 3u);
  ASSERT_EQ(counts.size(), 2u);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(session.events[2], renames[0]) << "in the order heard";
  for (const auto& e : counts) {
    EXPECT_EQ(e->structure, s);
    EXPECT_EQ(e->item, item("ore"));
    EXPECT_EQ(e->value, 5);
    EXPECT_TRUE(e->name.isNull());
  }
  EXPECT_EQ(counts[0]->count, 2);
  EXPECT_EQ(counts[1]->count, 5) << "the total held, not the number added";
  EXPECT_EQ(renames[0]->structure, s);
  EXPECT_EQ(renames[0]->value, 5);
  EXPECT_TRUE(renames[0]->from.isNull());
  EXPECT_EQ(renames[0]->to.std(), "Lode");
  {
    nettest::SendBlock block;
    // The flag is set on purpose: with it clear, the silence would prove nothing about the block.
    ActionKeyScope mine(true);
    s->inventory->addItems(item("ore"), 1, 5);
  }
  EXPECT_EQ(session.events.size(), 3u) << "nothing while a received event blocks sends";
  EXPECT_TRUE(w->unbuilt->items().empty());
  w->stop();
}

// The flag counts when the door changes, not when the frame comes: the frames below are dispatched
// after the scope has ended, and the update still goes out.
TEST_F(WatchStructureTest, DoorChangesWithinAFrameSendOneUpdateAtTheNextFrame) {
  auto d = make<mining::structure::Door>("<structure id='door' type='door' width='16' height='32'/>");
  auto w = rt::make<WatchStructure>(d, send);
  {
    ActionKeyScope mine(true);
    d->set_area_id(rt::String("cave"));
    d->set_allowReturn(true);
    d->set_area_id(rt::String("mine"));
  }
  EXPECT_TRUE(sent.empty()) << "nothing before the frame";
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  // The second frame has no change before it, so a single 63 shows that the pending update is used
  // up by the first.
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  EXPECT_EQ(kinds(w->unbuilt), Strings{"63"});
  auto location = rt::as<ev::DoorLocation>(sent.at(0));
  ASSERT_TRUE(location);
  EXPECT_EQ(location->structure, d);
  EXPECT_EQ(location->area_id.std(), "mine") << "the whole target as it stands at the frame";
  EXPECT_TRUE(location->allowReturn);
  d->set_area_id(rt::String("field"));  // from the network
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  EXPECT_EQ(sent.size(), 1u);
  w->stop();
}

TEST_F(WatchStructureTest, ALocalRemovalGivesTheIdUpAndStopsARemovalFromTheNetworkSendsNothing) {
  auto s = make("<structure id='post' width='16' height='16'/>");
  s->__assignId();
  // Copied now because the local removal resets the structure's own id to -1, and the later checks
  // need the old one.
  const int32_t id = s->__id;
  int32_t dropped = 0;
  // Counts the removals announced by the shared id registry. Only one is expected from the two
  // dispatched on the structure, as the one from the network leaves the id in place.
  rt::Subscription drops(Structure::__structure_ids, rt::Atom("rem_structure"),
                         rt::fn([&dropped](rt::Ref<rt::Event>) { ++dropped; }));
  auto w = rt::make<WatchStructure>(s, send);
  s->dispatchEvent(rt::make<rt::Event>(rt::Atom("rem_structure")));  // from the network
  EXPECT_TRUE(w->unbuilt->items().empty());
  EXPECT_EQ(s->__id, id);
  {
    ActionKeyScope mine(true);
    s->dispatchEvent(rt::make<rt::Event>(rt::Atom("rem_structure")));
    // Sent in the same scope, so the flag is still set. A watcher that was still listening would
    // add a 59 after the 47.
    s->dispatchEvent(rt::make<rt::Event>(Structure::SEND_TO_BACK));
  }
  EXPECT_EQ(kinds(w->unbuilt), Strings{"47"}) << "stopped after the removal";
  ASSERT_EQ(sent.size(), 1u);
  // The event holds its own copy of the id, which is why it still has the old value although the
  // structure's is already -1.
  EXPECT_EQ(rt::as<mining::network::event::StructureNetworkEvent>(sent[0])->__id, id) << "sent with its id";
  EXPECT_EQ(s->__id, -1);
  EXPECT_FALSE(Structure::getById(id));
  EXPECT_EQ(dropped, 1);
  EXPECT_FALSE(w->running());
}

TEST_F(WatchStructureTest, PensAndCropsGetCropWatchersStationsSlotWatchersFarmsNeither) {
  struct Case {
    const char* xml;
    int32_t crops;
    int32_t slots;
  };
  // The pen's three animals give three crop watchers and the modify station has two slot watchers.
  // The farm row pins that a farm's own watcher makes none of either kind.
  const Case cases[] = {
      {"<structure id='coop' type='pen' width='48' height='32' animals='3'/>", 3, 0},
      {"<structure id='field' type='farm' width='32' height='48'/>", 0, 0},
      {"<structure id='bench' type='modify' width='32' height='32'/>", 0, 2},
      {"<structure id='post' width='16' height='16'/>", 0, 0},
  };
  for (const Case& c : cases) {
    auto w = rt::make<WatchStructure>(make(c.xml), send);
    EXPECT_EQ(w->crops->length(), c.crops) << c.xml;
    EXPECT_EQ(w->slots->length(), c.slots) << c.xml;
    w->stop();
  }
}

}  // namespace
