// The structure display events: a dialogue point's title, an enchanting
// recipe station's recipe, a structure sent behind the others and the notice
// of a character's delivery. Bodies, reading, validity and the replay, each
// message framed by the session and handled as the receiving game takes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchStructure.hpp"
#include "mining/network/event/SNotifyEvent.hpp"
#include "mining/network/event/SendToBack.hpp"
#include "mining/network/event/UpdateRecipe.hpp"
#include "mining/network/event/UpdateTitle.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Dialogue.hpp"
#include "mining/structure/EnchantRecipe.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Function.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::Recipe;
using mining::network::Server;
using mining::structure::Dialogue;
using mining::structure::EnchantRecipe;
using mining::structure::Structure;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// Sends structure events through the session's own framing and handling, so a test sees what a
// receiving game would do with the bytes. Three structures with fixed ids stand in an otherwise
// fresh world: a dialogue point, a recipe station and a plain shed. An event is framed, the bytes
// are handled, and the structure found by its id takes the change. Listeners on all three write
// what was announced into one list, which is emptied before each received message, so it describes
// the last message alone. Trace output is captured too, for the reads that report a failed lookup.
class StructureDisplayEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    model_test::traces().clear();
    // Keeps the trace function that was in place, as the tear-down must put it back for later
    // tests.
    previous_ = rt::Trace::setFunction(&model_test::captureTrace);
    Structure::resetIds();
    // Handling a message looks its event class up by code, so the classes must be registered
    // before anything is received.
    Server::registerAll();
    player = local();
    sign = rt::cast<Dialogue>(
        objects_test::structureInfo("<structure id='sign' type='dialogue' width='16' height='32'/>")->create(0, 0));
    // Three different bytes, so that a body with the id in the wrong byte order cannot pass by
    // chance.
    sign->__loadId(0x030201);
    stone = rt::cast<EnchantRecipe>(
        objects_test::structureInfo("<structure id='stone' type='enchantRecipe' width='32' height='32'/>")
            ->create(0, 0));
    stone->__loadId(0x12);
    // The title is an expression that is evaluated with a player: it gives "Shed false" when there
    // is one and "Shed true" when there is none.
    shed = objects_test::structureInfo(
               "<structure id='shed' width='16' height='16' title=\"'Shed ' + (player == null)\"/>")
               ->create(32, 0);
    shed->__loadId(0x13);
    for (const char* id : {"net_sword", "net_axe"}) Recipe::addRecipe(rt::make<Recipe>(rt::String(id)));
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view("<item id='ore'/>")));
    // All types are watched on all three structures, so an announcement of the wrong kind or from
    // the wrong structure shows up as well.
    for (const rt::Ref<Structure>& s : {rt::Ref<Structure>(sign), rt::Ref<Structure>(stone), shed})
      for (const char* type : {"update_title", "update_recipe", "send_to_back"})
        s->addEventListener(rt::Atom(type), rt::fn([this, type](rt::Ref<rt::Event>) { heard.push_back(type); }));
  }
  void TearDown() override {
    mining::npc::NPC::NOTIFY_AWAY = false;
    Server::instance = nullptr;
    sign = nullptr;
    stone = nullptr;
    shed = nullptr;
    player = nullptr;
    rt::Trace::setFunction(previous_);
    LocalPlayerFixture::TearDown();
  }

  static rt::Ref<Recipe> recipe(const char* id) { return Recipe::_get(rt::String(id)); }
  static rt::Ref<mining::item::ItemInfo> ore() { return mining::item::ItemInfo::_get(rt::String("ore")); }
  // Makes a character with the given id, because a delivery names its character by number in the
  // body.
  static rt::Ref<mining::npc::NPC> miner(int32_t id) {
    auto info = rt::make<mining::world::ObjectInfo>(model_test::view("<npc id='miner' icon='miner_face'/>"));
    auto n = rt::make<mining::npc::NPC>(info, 0, 0);
    n->__loadId(id);
    return n;
  }
  // Looks for the text anywhere inside a captured line, so whatever surrounds it does not matter.
  static bool logged(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // The event as the session frames it on its channel.
  Bytes message(const rt::Ref<ev::NetworkEvent>& e) {
    std::vector<uint8_t> m;
    EXPECT_TRUE(Server::frame(e, users, e->getChannel(rt::String("bob"), users), m));
    return m;
  }
  // A message as the receiving game takes it: the executed event, or null.
  rt::Ref<ev::NetworkEvent> receive(const Bytes& m) {
    heard.clear();
    return Server::handleEvent(m.data(), m.size(), nullptr, users, -1);
  }
  rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) { return receive(message(e)); }

  const ev::Users users = nettest::users({"host", "bob"});
  rt::Ref<mining::Player> player;
  rt::Ref<Dialogue> sign;
  rt::Ref<EnchantRecipe> stone;
  rt::Ref<Structure> shed;
  std::vector<std::string> heard;

 private:
  // The trace function to restore; it outlasts the captured one.
  rt::TraceFn previous_ = nullptr;
};

// Ids travel in three bytes, low byte first: 0x030201 becomes 01 02 03.
const Bytes signId = {0x01, 0x02, 0x03};
const Bytes stoneId = {0x12, 0, 0};
const Bytes shedId = {0x13, 0, 0};

TEST_F(StructureDisplayEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  const struct {
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    // The delivery notice asks for channel -1, while the three that change the structure go on
    // channel 0.
    int32_t channel;
  } cases[] = {
      {rt::make<ev::UpdateTitle>(sign, rt::String("Hi")), 57, 0},
      {rt::make<ev::UpdateRecipe>(stone, recipe("net_sword")), 58, 0},
      {rt::make<ev::SendToBack>(shed), 59, 0},
      {rt::make<ev::SNotifyEvent>(shed, miner(4), ore(), 2, rt::String()), 86, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.event->getCode(), c.code);
    // A received event starts as a blank one made by its class, so the class must produce the same
    // code as the event that was sent.
    EXPECT_EQ(rt::as<ev::NetworkEvent>(c.event->__class()->createEmpty())->getCode(), c.code);
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), users), c.channel);
    EXPECT_TRUE(c.event->sendTo(rt::String("bob")));
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->blockSendEvents());
    // The table entry under the code must lead back to this very class, or a received message
    // would be read as another event.
    EXPECT_EQ(Server::events->get(c.code)->info(), c.event->__class());
  }
  EXPECT_EQ(ev::UpdateTitle::CODE, 57);
  EXPECT_EQ(ev::UpdateRecipe::CODE, 58);
  EXPECT_EQ(ev::SendToBack::CODE, 59);
  EXPECT_EQ(ev::SNotifyEvent::CODE, 86);
}

TEST_F(StructureDisplayEventsTest, BodiesAreTheStructureIdThenTheFieldsAndReadBackWhole) {
  // A recipe object whose id is null. It writes the same bytes as no recipe at all, and both read
  // back as invalid.
  auto unnamed = rt::make<Recipe>(rt::String());
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    // Counts take two bytes, low byte first: 12 is 0C 00. Larger ones are held at 65533, which is
    // 0xFFFD and so FD FF, and negative ones become 0. A missing title, recipe or name is FF FF,
    // as for other null strings.
    Bytes body;
    bool valid;  // read back here
  } cases[] = {
      {"a title", rt::make<ev::UpdateTitle>(sign, rt::String("sign.welcome")), cat({signId, str("sign.welcome")}), true},
      {"no title", rt::make<ev::UpdateTitle>(sign, rt::String()), cat({signId, {0xFF, 0xFF}}), true},
      {"a recipe", rt::make<ev::UpdateRecipe>(stone, recipe("net_axe")), cat({stoneId, str("net_axe")}), true},
      {"no recipe", rt::make<ev::UpdateRecipe>(stone, nullptr), cat({stoneId, {0xFF, 0xFF}}), false},
      {"a recipe without an id", rt::make<ev::UpdateRecipe>(stone, unnamed), cat({stoneId, {0xFF, 0xFF}}), false},
      {"sent to the back: the header alone", rt::make<ev::SendToBack>(shed), shedId, true},
      {"a delivery", rt::make<ev::SNotifyEvent>(shed, miner(0x040506), ore(), 12, rt::String("&Lode")),
       cat({shedId, {0x06, 0x05, 0x04}, str("ore"), {12, 0}, str("&Lode")}), true},
      {"a count of 100000 travels as 65533",
       rt::make<ev::SNotifyEvent>(shed, miner(0x07), ore(), 100000, rt::String()),
       cat({shedId, {0x07, 0, 0}, str("ore"), {0xFD, 0xFF}, {0xFF, 0xFF}}), true},
      {"a negative count travels as 0", rt::make<ev::SNotifyEvent>(shed, miner(0x08), ore(), -4, rt::String()),
       cat({shedId, {0x08, 0, 0}, str("ore"), {0, 0}, {0xFF, 0xFF}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const rt::ClassInfo* cls = c.event->__class();
    // Hands out a new event for each read, so no read finds fields that an earlier one filled in.
    auto blank = [cls] { return rt::as<ev::NetworkEvent>(cls->createEmpty()); };
    EXPECT_EQ(nettest::bodyOf(c.event, users), c.body);
    nettest::expectEveryCutThrows(c.body, blank, users);
    auto back = blank();
    back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body)), users);
    EXPECT_EQ(back->isValid(), c.valid);
    // Writing the event that was read must give the same bytes again, which covers all its fields
    // at once. Invalid ones are left out, as their recipe did not resolve.
    if (c.valid) { EXPECT_EQ(nettest::bodyOf(back, users), c.body); }
  }
  // The fields as read.
  auto title = nettest::readBody<ev::UpdateTitle>(cases[1].body, users);
  EXPECT_EQ(title->structure, rt::Ref<Structure>(sign));
  EXPECT_TRUE(title->title.isNull());
  EXPECT_EQ(nettest::readBody<ev::UpdateRecipe>(cases[2].body, users)->recipe, recipe("net_axe"));
  auto delivery = nettest::readBody<ev::SNotifyEvent>(cases[7].body, users);
  // The receiver sees the held value, not the 100000 that was given, and reads the two bytes as
  // unsigned; as a signed number FD FF would be -3.
  EXPECT_EQ(delivery->count, 65533);
  EXPECT_EQ(delivery->item, ore());
  EXPECT_TRUE(delivery->name.isNull());
}

TEST_F(StructureDisplayEventsTest, WhatDoesNotResolveLeavesTheEventInvalidAfterItsWholeBody) {
  // This id does resolve, but to an object that is not a character, which is a different case from
  // an id nobody has.
  auto stranger = objects_test::thing(objects_test::thingInfo("<object id='rock'/>"), 0, 0);
  stranger->__loadId(0x21);
  miner(0x22);
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
    // With null the read must log nothing at all. In this table the unknown recipe id is the one
    // that is reported.
    const char* report;  // a line the read logs, or null
  } cases[] = {
      {"a title for a structure this game does not have", 57, cat({{9, 0, 0}, str("Hi")}), nullptr},
      {"a title for a structure that is no dialogue point", 57, cat({shedId, str("Hi")}), nullptr},
      {"a recipe for a structure that is no station", 58, cat({signId, str("net_axe")}), nullptr},
      {"a recipe id that names no recipe", 58, cat({stoneId, str("net_bow")}), "No Recipe found: net_bow"},
      {"sent to the back, unknown structure", 59, {9, 0, 0}, nullptr},
      {"a delivery by an object id no game numbered", 86, cat({shedId, {0x30, 0, 0}, str("ore"), {1, 0}, {0xFF, 0xFF}}),
       nullptr},
      {"a delivery by a world object that is no NPC", 86,
       cat({shedId, {0x21, 0, 0}, str("ore"), {1, 0}, {0xFF, 0xFF}}), nullptr},
      {"a delivery of an item no definition names", 86,
       cat({shedId, {0x22, 0, 0}, str("gem"), {1, 0}, {0xFF, 0xFF}}), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines logged by the previous row would otherwise be taken for this one's.
    model_test::traces().clear();
    const rt::ClassInfo* cls = Server::events->get(c.code)->info();
    auto e = rt::as<ev::NetworkEvent>(cls->createEmpty());
    auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body));
    e->read(in, users);
    EXPECT_FALSE(e->isValid());
    // One more byte must fail, which proves that the read went to the end of the body even though
    // something in it did not resolve. Stopping early would leave bytes behind.
    EXPECT_THROW(in->readByte(), rt::Throw) << "the whole body was read";
    if (c.report) {
      EXPECT_TRUE(logged(c.report));
    } else {
      // The first captured line is fetched only when the check fails, so an empty list is never
      // asked for its front.
      EXPECT_TRUE(model_test::traces().empty()) << model_test::traces().front();
    }
    // The session drops it unexecuted.
    EXPECT_FALSE(receive(cat({{static_cast<uint8_t>(c.code)}, c.body})));
  }
  EXPECT_TRUE(heard.empty());
}

TEST_F(StructureDisplayEventsTest, ATitleOrARecipeChangesThePointOnlyWhenItDiffers) {
  // Starting values for the first row, which sends the same title and expects silence.
  sign->set_title(rt::String("Hi"));
  stone->set_recipe(recipe("net_sword"));
  const struct {
    const char* what;
    // A function, so the event is built when its row is reached and not when the table is.
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    std::vector<std::string> heard;
    // The title expected afterwards. Null and "" are different results: the third row clears the
    // title and the fourth sets an empty one.
    const char* title;  // null: none
    const char* recipe;
  } cases[] = {
      {"the same title", [&] { return rt::make<ev::UpdateTitle>(sign, rt::String("Hi")); }, {}, "Hi", "net_sword"},
      {"another title", [&] { return rt::make<ev::UpdateTitle>(sign, rt::String("Bye")); }, {"update_title"}, "Bye",
       "net_sword"},
      {"a null title clears it", [&] { return rt::make<ev::UpdateTitle>(sign, rt::String()); }, {"update_title"},
       nullptr, "net_sword"},
      {"an empty title is a title", [&] { return rt::make<ev::UpdateTitle>(sign, rt::String("")); }, {"update_title"},
       "", "net_sword"},
      {"the same recipe", [&] { return rt::make<ev::UpdateRecipe>(stone, recipe("net_sword")); }, {}, "", "net_sword"},
      {"another recipe", [&] { return rt::make<ev::UpdateRecipe>(stone, recipe("net_axe")); }, {"update_recipe"}, "",
       "net_axe"},
  };
  // The structures keep their values from row to row, so each row names the title and recipe left
  // by all rows before it, including the one its own event does not touch.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An event that changes nothing still counts as executed; that nothing changed shows in the
    // empty list of announcements.
    EXPECT_TRUE(deliver(c.event()));
    EXPECT_EQ(heard, c.heard);
    if (c.title) {
      EXPECT_EQ(sign->title.std(), c.title);
      // Needed besides the text, so that a null title cannot pass as the empty one.
      EXPECT_FALSE(sign->title.isNull());
    } else {
      EXPECT_TRUE(sign->title.isNull());
    }
    EXPECT_EQ(stone->recipe, recipe(c.recipe));
  }
  // A recipe cleared on the sending game is not taken over.
  EXPECT_FALSE(deliver(rt::make<ev::UpdateRecipe>(stone, nullptr)));
  EXPECT_EQ(stone->recipe, recipe("net_axe"));
}

TEST_F(StructureDisplayEventsTest, SentToTheBackTheStructureStandsFirstInItsArea) {
  auto front = objects_test::structureInfo("<structure id='hut' width='16' height='16'/>")->create(64, 0);
  field->addStructure(front, nullptr);
  field->addStructure(shed, nullptr);
  // Reads the area's own object list in its order, leaving out whatever is not a structure.
  auto list = [&] {
    std::vector<Structure*> out;
    for (const auto& b : field->structures->objectList->items())
      if (auto s = rt::as<Structure>(b)) out.push_back(s.get());
    return out;
  };
  // The shed was added last and must start behind the hut in the list, or moving it to the front
  // would show nothing.
  ASSERT_EQ(list(), (std::vector<Structure*>{front.get(), shed.get()}));
  EXPECT_TRUE(deliver(rt::make<ev::SendToBack>(shed)));
  EXPECT_EQ(list(), (std::vector<Structure*>{shed.get(), front.get()}));
  EXPECT_EQ(heard, std::vector<std::string>{"send_to_back"});
  // A structure in no area stays as it is.
  EXPECT_TRUE(deliver(rt::make<ev::SendToBack>(sign)));
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(sign->getArea());
}

TEST_F(StructureDisplayEventsTest, ADeliveryShowsTheNoticeWithThisGamesOwnRedTitle) {
  // Supplies the text with its two placeholders, so the expected notice does not depend on the
  // game's own language files.
  orvex::common::Lang::loadLanguage(
      *areatest::xml(R"(<lang id="en"><section id="common"><text id="storehouse_add">{count} into {storehouse})"
                     R"(</text></section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  // The shed is in no area here, so the notice appears only with this option on.
  mining::npc::NPC::NOTIFY_AWAY = true;
  nettest::RecordingNotices notices;
  int32_t notified = 0;
  shed->addEventListener(Structure::NOTIFY_NPC, rt::fn([&](rt::Ref<rt::Event>) { ++notified; }));
  auto worker = miner(0x22);
  // No name is sent, so the receiver works the title out itself: the local player exists, which
  // makes it "Shed false", and 5 fills the count.
  ASSERT_TRUE(deliver(rt::make<ev::SNotifyEvent>(shed, worker, ore(), 5, rt::String())));
  // The title is the receiving game's, evaluated for its local player.
  ASSERT_EQ(notices.texts, std::vector<std::string>{"5 into [color=ff2222]Shed false[/color]"});
  EXPECT_EQ(notified, 0) << "the items travel on their own; nothing is announced again";
  // The five items of the notice must not turn up in the shed's store. The store may not exist at
  // all, hence the first half of the test.
  EXPECT_FALSE(shed->inventory && shed->inventory->getItemCount(ore()) > 0);
  // Away from the shown area with the option off: nothing is shown.
  mining::npc::NPC::NOTIFY_AWAY = false;
  EXPECT_TRUE(deliver(rt::make<ev::SNotifyEvent>(shed, worker, ore(), 5, rt::String())));
  // Still the one notice from before, although the second delivery was executed as well.
  EXPECT_EQ(notices.texts.size(), 1u);
}

// An event without a character or an item cannot be written: the session
// sends nothing, and nothing is half written.
TEST_F(StructureDisplayEventsTest, ADeliveryWithoutCharacterOrItemCannotBeSent) {
  for (const auto& e : {rt::make<ev::SNotifyEvent>(shed, nullptr, ore(), 1, rt::String()),
                        rt::make<ev::SNotifyEvent>(shed, miner(3), nullptr, 1, rt::String())}) {
    auto out = rt::make<rt::io::BytesOutput>();
    EXPECT_THROW(e->write(out, users), rt::Throw);
    // The missing character or item is noticed before the first byte, the structure's id, is
    // written.
    EXPECT_TRUE(out->data().empty());
    std::vector<uint8_t> m;
    // Framing turns the failure into a false result, so a caller of the session does not have to
    // catch anything.
    EXPECT_FALSE(Server::frame(e, users, -1, m));
  }
}

// The structure watcher now sends the built events: a title, a recipe and a
// send to the back of this game's, and a delivery whatever the flag.
TEST_F(StructureDisplayEventsTest, TheStructureWatcherSendsEachEventWithItsValues) {
  // Collects what the watchers send, with code, channel and body, in place of a real session.
  nettest::SentEvents log(users);
  auto watchSign = rt::make<mining::network::WatchStructure>(sign, log.send());
  auto watchStone = rt::make<mining::network::WatchStructure>(stone, log.send());
  auto watchShed = rt::make<mining::network::WatchStructure>(shed, log.send());
  {
    // Changes made while this scope lives count as this game's own and are sent. It ends with the
    // block, before the next title is set.
    orvexfl::transition::ActionKeyScope mine(true);
    sign->set_title(rt::String("Hello"));
    stone->set_recipe(recipe("net_axe"));
    // The shed has to be in an area, since sending it to the back does nothing otherwise.
    field->addStructure(shed, nullptr);
    shed->sendToBack();
  }
  // Outside the scope the change counts as received. It must not be sent again, so there is no
  // second 57 in the list below.
  sign->set_title(rt::String("from the network"));
  // A delivery is sent although the scope is over; it does not depend on who caused it.
  shed->dispatchEvent(rt::make<mining::structure::NotifyEvent>(Structure::NOTIFY_NPC, miner(0x22), ore(), 7,
                                                               rt::String("&Lode")));
  // Stops if the count is off, because the entries are read by index next.
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{57, 58, 59, 86}));
  EXPECT_EQ(log.sent[0].body, cat({signId, str("Hello")}));
  EXPECT_EQ(log.sent[1].body, cat({stoneId, str("net_axe")}));
  EXPECT_EQ(log.sent[2].body, shedId);
  EXPECT_EQ(log.sent[3].body, cat({shedId, {0x22, 0, 0}, str("ore"), {7, 0}, str("&Lode")}));
  EXPECT_EQ(log.sent[3].channel, -1);
  for (auto* w : {watchSign.get(), watchStone.get(), watchShed.get()}) {
    EXPECT_TRUE(w->unbuilt->items().empty());
    // Ends the watching while the log still exists; the structures themselves live on until the
    // tear-down.
    w->stop();
  }
}

}  // namespace
