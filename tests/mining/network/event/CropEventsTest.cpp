// The crop events: what grows in a growth slot, the change of its
// percentage, a harvested product and an animal's name. Bodies, reading,
// validity and the replay on planted crops and on a pen's animals, each
// message framed by the session and handled as the receiving game takes it;
// a change of percentage wider than its 16-bit field travels as several.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mining/item/Animal.hpp"
#include "mining/item/Item.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchCrop.hpp"
#include "mining/network/event/CropNameEvent.hpp"
#include "mining/network/event/CropPercentEvent.hpp"
#include "mining/network/event/CropUpdateEvent.hpp"
#include "mining/network/event/HarvestEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::Animal;
using mining::item::CropSlot;
using mining::item::FarmItem;
using mining::network::Server;
using mining::network::WatchCrop;
using mining::structure::Crop;
using mining::structure::Pen;
using mining::structure::Structure;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;

// Holds one planted crop with a single slot of three products, and one pen of two animals whose
// second is a chick named Bess. The same objects play both games: an event is built from them,
// framed, and its replay resolves the ids back to them, so a test has to reset whatever the
// sending side changed before it checks the receiving side.
class CropEventsTest : public farmtest::FarmFixture {
 protected:
  void SetUp() override {
    FarmFixture::SetUp();
    // The tests look up event classes by code in Server::events, so the registration has to come
    // before them.
    Server::registerAll();
    crop("<crop id='triple' width='16' height='16'><farmable item='wheat' time='1'/>"
         "<farmable item='berry' time='2'/><farmable item='straw' time='3'/></crop>");
    // The durability becomes the animal's maximum percentage. The calf's 60000 does not fit one
    // signed 16-bit change, whose top is 32767, while the chick's 100 is reached by a small one.
    for (const char* text : {"<item id='calf' type='none' durability='60000'/>",
                             "<item id='chick' type='none' durability='100'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
    for (const char* text :
         {"<animal id='calf'><farmable item='egg' time='2'/></animal>", "<animal id='chick'><farmable item='egg' time='1'/></animal>"})
      mining::item::CropInfo::loadCrop(model_test::view(text), true);
    field_ = plant("triple", 0);
    field_->__loadId(0x030201);
    coop = rt::cast<Pen>(
        objects_test::structureInfo("<structure id='coop' type='pen' width='48' height='32' animals='2'/>")->create(64, 0));
    coop->__loadId(0x11);
    // The second animal is used so that the index byte in its messages is 1 and cannot be mistaken
    // for a zero of the id before it.
    animal = coop->getAnimal(1);
    animal->setItem(rt::make<mining::item::Item>(item("chick"), 100, rt::String("Bess")));
    plainSlot = field_->slot;
  }
  void TearDown() override {
    // The references are let go before the base fixture takes down what they point into.
    field_ = nullptr;
    coop = nullptr;
    animal = nullptr;
    plainSlot = nullptr;
    FarmFixture::TearDown();
  }

  // Records the named events of a dispatcher as "<type>" or "<type>:<n>".
  void listen(const rt::Ref<rt::EventDispatcher>& d, std::initializer_list<const char*> types) {
    // The handlers stay attached for the rest of the test and add to the one list, in the order
    // the events arrive. An IntEvent carries its value into the line, as in "update_percent:25";
    // any other event leaves its bare type.
    for (const char* t : types)
      d->addEventListener(rt::Atom(t), rt::fn([this](rt::Ref<rt::Event> e) {
                            std::string line = e->type.std();
                            if (auto i = rt::as<orvexfl::events::IntEvent>(e)) line += ":" + std::to_string(i->value);
                            heard.push_back(line);
                          }));
  }
  // The event as the session frames it.
  Bytes message(const rt::Ref<ev::NetworkEvent>& e) {
    // EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a
    // value. After a failed frame the test therefore goes on with whatever m holds.
    std::vector<uint8_t> m;
    EXPECT_TRUE(Server::frame(e, users, e->getChannel(rt::String("bob"), users), m));
    return m;
  }
  // A message as the receiving game takes it: the executed event, or null.
  rt::Ref<ev::NetworkEvent> receive(const Bytes& m) {
    // The list is cleared before handling, so afterwards it holds what this one message caused. A
    // test that delivers several messages and wants all their events has to copy the list after
    // each.
    heard.clear();
    return Server::handleEvent(m.data(), m.size(), nullptr, users, -1);
  }
  // Runs the writer, the framing and the reader in one go, so an error in either direction shows
  // up.
  rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) { return receive(message(e)); }
  // Skips the writer, for bodies that are easier to spell out or that an event built here would
  // not produce, such as an unknown crop id. The code is put in front as a single byte.
  rt::Ref<ev::NetworkEvent> deliverBody(int32_t code, const Bytes& body) {
    return receive(cat({{static_cast<uint8_t>(code)}, body}));
  }

  const ev::Users users = nettest::users({"host", "bob"});
  rt::Ref<Crop> field_;
  rt::Ref<Pen> coop;
  rt::Ref<Animal> animal;
  rt::Ref<CropSlot> plainSlot;
  Strings heard;
};

// The id takes three bytes, low byte first, then the slot's index takes one. The crop's id
// 0x030201 has three different bytes, 01 02 03, so a swapped order would fail.
const Bytes fieldHead = {0x01, 0x02, 0x03, 0};  // the crop's id, its one slot
const Bytes coopHead = {0x11, 0, 0, 1};         // the pen's id, its second animal

TEST_F(CropEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  const struct {
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    bool blocks;
  } cases[] = {
      {rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, cropInfo("triple"), rt::String()), 51, true},
      {rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, 5), 52, true},
      {rt::make<ev::HarvestEvent>(field_, plainSlot, 0, plainSlot->items->get(0)), 53, false},
      {rt::make<ev::CropNameEvent>(coop, animal, 1, rt::String("Bess")), 54, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.event->getCode(), c.code);
    // The receiving side starts from an empty event of the class, so that one has to answer the
    // same code before it has read anything.
    EXPECT_EQ(rt::as<ev::NetworkEvent>(c.event->__class()->createEmpty())->getCode(), c.code);
    EXPECT_EQ(c.event->blockSendEvents(), c.blocks);
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), users), 0);
    EXPECT_TRUE(c.event->sendTo(rt::String("bob")));
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->compress());
    // The registry has to lead from the code back to the very class that was sent, or the body
    // would be read with another event's layout.
    EXPECT_EQ(Server::events->get(c.code)->info(), c.event->__class());
  }
  EXPECT_EQ(ev::CropUpdateEvent::CODE, 51);
  EXPECT_EQ(ev::CropPercentEvent::CODE, 52);
  EXPECT_EQ(ev::HarvestEvent::CODE, 53);
  EXPECT_EQ(ev::CropNameEvent::CODE, 54);
}

TEST_F(CropEventsTest, BodiesAreTheSlotHeaderThenTheFieldsAndReadBackWhole) {
  // Shares its info with the slot's first product but is not in the slot's list. The index is
  // therefore found by the object itself, not by its info, and this one has none.
  auto stray = rt::make<FarmItem>(plainSlot, plainSlot->items->get(0)->info, rt::String());
  // Changes are signed 16-bit numbers, low byte first: 500 is 0x01F4 and goes as F4 01; -300 is
  // 65536 - 300 = 65236 = 0xFED4 and goes as D4 FE; -32768 is 0x8000 and goes as 00 80. A missing
  // crop or name is the length FF FF, so an emptied slot carries two of them.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    Bytes body;
  } cases[] = {
      {"a crop", rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, cropInfo("triple"), rt::String()),
       cat({fieldHead, str("triple"), {0xFF, 0xFF}})},
      {"an animal with its name", rt::make<ev::CropUpdateEvent>(coop, animal, 1, animal->info, rt::String("Bess")),
       cat({coopHead, str("chick"), str("Bess")})},
      {"an emptied slot", rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, nullptr, rt::String()),
       cat({fieldHead, {0xFF, 0xFF, 0xFF, 0xFF}})},
      {"a growth of +500", rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, 500), cat({fieldHead, {0xF4, 0x01}})},
      {"a fall of 300", rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, -300), cat({fieldHead, {0xD4, 0xFE}})},
      {"the widest fall", rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, -32768), cat({fieldHead, {0x00, 0x80}})},
      {"the third product", rt::make<ev::HarvestEvent>(field_, plainSlot, 0, plainSlot->items->get(2)),
       cat({fieldHead, {2}})},
      {"a name", rt::make<ev::CropNameEvent>(coop, animal, 1, rt::String("Daisy")), cat({coopHead, str("Daisy")})},
      {"no name", rt::make<ev::CropNameEvent>(coop, animal, 1, rt::String()), cat({coopHead, {0xFF, 0xFF}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken from the event itself, so one loop can make the empty reader for each of the four
    // classes.
    const rt::ClassInfo* cls = c.event->__class();
    rt::Ref<ev::NetworkEvent> back =
        nettest::expectBodyRoundTrip(c.event, c.body, [cls] { return rt::as<ev::NetworkEvent>(cls->createEmpty()); },
                                     users);
    // The slot does not travel. The reader finds it again from the id and the index, and has to
    // arrive at the same object.
    EXPECT_EQ(rt::as<ev::CropNetworkEvent>(back)->slot, rt::as<ev::CropNetworkEvent>(c.event)->slot);
  }
  // The fields as read.
  EXPECT_EQ(nettest::readBody<ev::CropUpdateEvent>(cases[1].body, users)->name.std(), "Bess");
  // The rows are picked by their position in the table, so a row put in ahead of them shifts these
  // indices.
  EXPECT_EQ(nettest::readBody<ev::CropPercentEvent>(cases[4].body, users)->percent, -300);
  EXPECT_EQ(nettest::readBody<ev::HarvestEvent>(cases[6].body, users)->item, plainSlot->items->get(2));
  // A product the slot does not list goes as 0xFF; a change wider than the
  // field is refused by the stream.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::HarvestEvent>(field_, plainSlot, 0, stray), users), cat({fieldHead, {0xFF}}));
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::HarvestEvent>(field_, plainSlot, 0, nullptr), users), cat({fieldHead, {0xFF}}));
  // 32768 is one past the largest signed 16-bit value. Wider changes have to go through
  // CropPercentEvent::pieces first.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, 32768), users), rt::Throw);
}

TEST_F(CropEventsTest, WhatDoesNotResolveLeavesTheEventInvalidAfterItsWholeBody) {
  // Makes the id 0x20 resolve to a real structure, so its row tests the kind of structure and not
  // a missing id.
  auto post = objects_test::structureInfo("<structure id='post' width='16' height='16'/>")->create(0, 0);
  post->__loadId(0x20);
  // The out-of-range rows sit just past the end: the pen has animals 0 and 1, so index 2 fails,
  // and the crop has products 0 to 2, so product 3 fails.
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
    bool valid;
    const char* report;  // a line the read logs, or null
  } cases[] = {
      {"a structure this game does not have", 51, cat({{9, 0, 0, 0}, str("triple"), {0xFF, 0xFF}}), false, nullptr},
      {"a structure that is no farm", 52, cat({{0x20, 0, 0, 0}, {5, 0}}), false, nullptr},
      {"an index past the slots", 52, cat({{0x11, 0, 0, 2}, {5, 0}}), false, nullptr},
      {"a change of 0", 52, cat({fieldHead, {0, 0}}), false, nullptr},
      {"a product past the list", 53, cat({fieldHead, {3}}), false, nullptr},
      {"a product not listed", 53, cat({fieldHead, {0xFF}}), false, nullptr},
      {"a harvest in a structure this game does not have", 53, cat({{9, 0, 0, 0}, {0}}), false, nullptr},
      {"a name for a crop's slot", 54, cat({fieldHead, str("Rex")}), false, nullptr},
      {"a crop id not registered: valid, no crop", 51, cat({fieldHead, str("lotus"), {0xFF, 0xFF}}), true,
       "No Crop found: lotus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    // The event is read directly here because the session returns null for an invalid one, which
    // would leave nothing to inspect.
    auto e = rt::as<ev::CropNetworkEvent>(Server::events->get(c.code)->info()->createEmpty());
    auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body));
    e->read(in, users);
    EXPECT_EQ(e->isValid(), c.valid);
    // Reading past the end throws. A read that gave up at an unresolved structure would leave
    // bytes behind, and this call would return one instead.
    EXPECT_THROW(in->readByte(), rt::Throw) << "the whole body was read";
    if (c.report) {
      EXPECT_TRUE(traced(c.report));
      // An unknown crop id is not an invalid event: it reads as no crop, and its replay then
      // empties the slot.
      EXPECT_FALSE(rt::as<ev::CropUpdateEvent>(e)->info);
    }
  }
  // The session drops the invalid ones unexecuted.
  const int32_t before = plainSlot->percent;
  // A change of 0 and a name for a crop's slot are both dropped, which shows as a null result.
  EXPECT_FALSE(deliverBody(52, cat({fieldHead, {0, 0}})));
  EXPECT_FALSE(deliverBody(54, cat({fieldHead, str("Rex")})));
  EXPECT_EQ(plainSlot->percent, before);
}

TEST_F(CropEventsTest, ACropChangesOnlyWhenItDiffersAndAnAnimalTakesItsNameEitherWay) {
  listen(plainSlot, {"prepare_change_crop", "update_crop"});
  listen(animal, {"prepare_change_crop", "update_crop", "update_name"});
  // Kept to compare by pointer later: rebuilding the slot would put new product objects in the
  // list, even for the same crop.
  rt::Ref<FarmItem> first = plainSlot->items->get(0);
  first->growth = 7;
  const struct {
    const char* what;
    // The event is made when its row runs, not when the table is filled, so it sees what the
    // earlier rows left behind. The rows build on each other: the crop becomes wheat and is then
    // emptied, and the animal is renamed before its slot is cleared.
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    Strings heard;
    std::function<void()> check;
  } cases[] = {
      {"the crop the slot holds: no rebuild",
       [&] { return rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, cropInfo("triple"), rt::String()); }, {},
       [&] { EXPECT_EQ(plainSlot->items->get(0), first); }},
      {"the animal it holds: only the name",
       [&] { return rt::make<ev::CropUpdateEvent>(coop, animal, 1, animal->info, rt::String("Daisy")); },
       {"update_name"}, [&] { EXPECT_EQ(animal->name.std(), "Daisy"); }},
      {"another crop: the four steps",
       [&] { return rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, cropInfo("wheat"), rt::String()); },
       {"prepare_change_crop", "update_crop"},
       [&] {
         EXPECT_EQ(plainSlot->info, cropInfo("wheat"));
         ASSERT_EQ(plainSlot->items->length(), 1);
         EXPECT_EQ(plainSlot->items->get(0)->growth, 200) << "rebuilt at full growth";
       }},
      {"no crop empties the slot",
       [&] { return rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, nullptr, rt::String()); },
       {"prepare_change_crop", "update_crop"},
       [&] {
         EXPECT_FALSE(plainSlot->info);
         EXPECT_EQ(plainSlot->items->length(), 0);
       }},
      // The animal's slot clears the name itself when it is emptied.
      {"no animal and no name on an animal's slot: both cleared",
       [&] { return rt::make<ev::CropUpdateEvent>(coop, animal, 1, nullptr, rt::String()); },
       {"prepare_change_crop", "update_name", "update_crop"},
       [&] {
         EXPECT_FALSE(animal->info);
         EXPECT_TRUE(animal->name.isNull());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(deliver(c.event()));
    Strings got;
    for (const std::string& h : heard)
      if (h.rfind("update_percent", 0) != 0) got.push_back(h);
    // The order counts too: when an animal's slot is emptied, update_name falls between
    // prepare_change_crop and update_crop.
    EXPECT_EQ(got, c.heard);
    c.check();
  }
  // A crop id this game does not know empties the slot too.
  plainSlot->changeCrop(cropInfo("berries"));
  // The slot was refilled just before, since an earlier row had emptied it and the check below
  // would otherwise hold without the event doing anything.
  EXPECT_TRUE(deliverBody(51, cat({fieldHead, str("lotus"), {0xFF, 0xFF}})));
  EXPECT_FALSE(plainSlot->info);
}

TEST_F(CropEventsTest, APercentageMovesByTheChangeWithinTheSlotsRange) {
  listen(plainSlot, {"update_percent"});
  // A crop's slot runs from 0 to 10000, and what it announces is the change that took effect, not
  // the one sent: 9800 + 500 stops at 10000 and announces 200, and 100 - 300 stops at 0 and
  // announces -100.
  const struct {
    int32_t at, change, now;
    Strings heard;
  } cases[] = {
      {9800, 500, 10000, {"update_percent:200"}},
      {100, -300, 0, {"update_percent:-100"}},
      {4000, 25, 4025, {"update_percent:25"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    plainSlot->percent = c.at;
    EXPECT_TRUE(deliver(rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, c.change)));
    EXPECT_EQ(plainSlot->percent, c.now);
    EXPECT_EQ(heard, c.heard);
  }
  // An animal that reaches its maximum completes: a chick of 100 grows up
  // (its kind has no next stage, so it stays a full-grown chick).
  animal->setPercent(90);
  // 90 + 50 would be 140, so the chick stops at its maximum of 100.
  EXPECT_TRUE(deliver(rt::make<ev::CropPercentEvent>(coop, animal, 1, 50)));
  EXPECT_EQ(animal->percent, 100);
}

TEST_F(CropEventsTest, AHarvestRestartsThatProductAloneAndGivesNothing) {
  // All three start from 0, so a product that is restarted by mistake stands out. The third has
  // time 3 and restarts at 3 * 200 = 600.
  for (int32_t k = 0; k < 3; ++k) plainSlot->items->get(k)->growth = 0;
  listen(plainSlot->items->get(2), {"update_percent"});
  int32_t harvests = 0;
  plainSlot->addEventListener(CropSlot::HARVEST, rt::fn([&](rt::Ref<rt::Event>) { ++harvests; }));
  // The player may have no inventory, which counts as holding none. The same reading after the
  // replay has to match.
  const int32_t held = me->inventory ? me->inventory->getItemCount(item("straw")) : 0;
  EXPECT_TRUE(deliverBody(53, cat({fieldHead, {2}})));
  EXPECT_EQ(plainSlot->items->get(2)->growth, 3 * 200);
  EXPECT_EQ(plainSlot->items->get(0)->growth, 0);
  EXPECT_EQ(plainSlot->items->get(1)->growth, 0);
  // The product's own event is no IntEvent, so the line has no number, unlike the slot's event of
  // the same name.
  EXPECT_EQ(heard, Strings{"update_percent"});
  EXPECT_EQ(harvests, 0);
  EXPECT_EQ(me->inventory ? me->inventory->getItemCount(item("straw")) : 0, held);
}

TEST_F(CropEventsTest, AnAnimalsNameIsSetAsSentTheEmptyStringIncluded) {
  listen(animal, {"update_name"});
  // "Daisy" comes twice on purpose: the second time the name is already set, so the event is still
  // executed but announces nothing.
  for (const char* name : {"", "Daisy", "Daisy"}) {
    SCOPED_TRACE(name);
    // Worked out before the delivery, which changes the name it compares with.
    const bool differs = animal->name.isNull() || animal->name.std() != name;
    EXPECT_TRUE(deliver(rt::make<ev::CropNameEvent>(coop, animal, 1, rt::String(name))));
    EXPECT_FALSE(animal->name.isNull());
    EXPECT_EQ(animal->name.std(), name);
    EXPECT_EQ(heard, differs ? Strings{"update_name"} : Strings{});
  }
  // A null name clears the name and stays distinct from the empty string, which the loop above
  // showed is kept as a name.
  EXPECT_TRUE(deliver(rt::make<ev::CropNameEvent>(coop, animal, 1, rt::String())));
  EXPECT_TRUE(animal->name.isNull());
}

// What the replays announce is not sent on: the crop and percentage events
// block sends, and the watcher sends the others' only while this game acts.
TEST_F(CropEventsTest, WhatAReplayCausesIsNotSentAgain) {
  nettest::SentEvents log(users);
  // The watchers listen on the same slot and animal that the replays change, so a replay that let
  // its changes through would show up in the log.
  auto watchField = rt::make<WatchCrop>(field_, plainSlot, 0, log.send());
  auto watchAnimal = rt::make<WatchCrop>(coop, animal, 1, log.send());
  {
    // Even while this game acts, a blocking replay sends nothing.
    ActionKeyScope acting(true);
    EXPECT_TRUE(deliver(rt::make<ev::CropUpdateEvent>(field_, plainSlot, 0, cropInfo("wheat"), rt::String())));
    EXPECT_TRUE(deliver(rt::make<ev::CropUpdateEvent>(coop, animal, 1, cropInfo("calf"), rt::String("Moo"))));
    EXPECT_TRUE(deliver(rt::make<ev::CropPercentEvent>(field_, plainSlot, 0, 40)));
  }
  // Names and harvests answer false to blockSendEvents, so these two are delivered after the scope
  // has ended: here the watcher's own check of the flag is what keeps them from going out.
  EXPECT_TRUE(deliver(rt::make<ev::CropNameEvent>(coop, animal, 1, rt::String("Bess"))));
  plainSlot->items->get(0)->growth = 0;
  EXPECT_TRUE(deliverBody(53, cat({fieldHead, {0}})));
  EXPECT_TRUE(log.sent.empty());
  EXPECT_TRUE(watchField->unbuilt->items().empty());
  watchField->stop();
  watchAnimal->stop();
}

// Each piece takes as much as the field holds, 32767 upwards or -32768 downwards, and the last
// takes the rest: 60000 - 32767 = 27233, and -40000 + 32768 = -7232. An exact multiple such as
// 65534 gets no trailing 0, while a change of 0 is still one piece. With one sign throughout, the
// receiver never overshoots and comes back.
TEST_F(CropEventsTest, AChangeWiderThanTheFieldIsSplitIntoChangesOfOneSign) {
  const struct {
    int64_t change;
    std::vector<int32_t> pieces;
  } cases[] = {
      {0, {0}},
      {32767, {32767}},
      {-32768, {-32768}},
      {32768, {32767, 1}},
      {65534, {32767, 32767}},
      {60000, {32767, 27233}},
      {-40000, {-32768, -7232}},
      {-65535, {-32768, -32767}},
  };
  for (const auto& c : cases) EXPECT_EQ(ev::CropPercentEvent::pieces(c.change), c.pieces) << c.change;
}

// An animal whose maturity runs to 60000 jumps from 0 to 60000: the watcher
// sends two changes that each fit, and a receiving game at 0 ends at 60000
// with one completion, as the sending game did.
TEST_F(CropEventsTest, TheWatcherSendsAWideGrowthAsSeveralAndTheReceiverEndsWhereTheSenderDid) {
  // The calf goes into the pen's first place, so its messages carry index 0. An item with its full
  // durability of 60000 left gives an animal at 0 percent.
  coop->getAnimal(0)->setItem(rt::make<mining::item::Item>(item("calf"), 60000, rt::String()));
  rt::Ref<Animal> calf = coop->getAnimal(0);
  ASSERT_EQ(calf->getMaxPercent(), 60000);
  ASSERT_EQ(calf->percent, 0);
  nettest::SentEvents log(users);
  auto w = rt::make<WatchCrop>(coop, calf, 0, log.send());
  {
    // The watcher sends while the flag is set, so the growth has to happen inside this scope.
    ActionKeyScope acting(true);
    calf->setPercent(60000);
  }
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{52, 52}));
  // 32767 is 0x7FFF and goes as FF 7F; the remaining 27233 is 0x6A61 and goes as 61 6A.
  EXPECT_EQ(log.sent[0].body, (Bytes{0x11, 0, 0, 0, 0xFF, 0x7F}));
  EXPECT_EQ(log.sent[1].body, (Bytes{0x11, 0, 0, 0, 0x61, 0x6A}));
  // The receiving game's calf, still at 0.
  calf->setPercent(0);
  // Attached after the calf was put back to 0, so neither the sender's growth nor that reset is
  // heard.
  listen(calf, {"update_percent"});
  Strings all;
  // The watcher is still attached while its log is walked. The replay has to block sends, or the
  // log would grow under the loop.
  for (const auto& s : log.sent) {
    EXPECT_TRUE(receive(cat({{52}, s.body})));
    all.insert(all.end(), heard.begin(), heard.end());
  }
  // 0 + 32767 + 27233 = 60000, the sender's value, reached without being cut off at the maximum.
  EXPECT_EQ(calf->percent, 60000);
  EXPECT_EQ(all, (Strings{"update_percent:32767", "update_percent:27233"}));
  w->stop();
}

}  // namespace
