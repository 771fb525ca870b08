// The object animation and notice events: an animation an object played,
// replayed on the other games, and the notice of an NPC's delivery into a
// vehicle's hold. Their bodies, what leaves them invalid, their channels,
// the watcher that sends them and the replay, each message framed by the
// session and decoded as it comes from bob's game.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ONotifyEvent.hpp"
#include "mining/network/event/OPlayEvent.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "runtime/Throw.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::WatchObject;
using mining::world::Object;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleRenderer;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using orvexfl::transition::ActionKeyScope;

constexpr int32_t kRover = 0x21, kMiner = 0x0A0B0C, kSign = 0x23;

// An attack sprite that says whether this game owns its fighter.
class OwnedSprite : public mining::enemy::AttackRenderer {
 public:
  OwnedSprite() : AttackRenderer(rt::Ref<rt::Object>(), 10.0) {}
  bool isOwner() override { return owned; }
  bool owned = false;
};

class ObjectAnimationEventsTest : public nettest::ObjectStateFixture {
 protected:
  void SetUp() override {
    ObjectStateFixture::SetUp();
    awayBefore_ = mining::npc::NPC::NOTIFY_AWAY;
    rover = placedAs(rt::make<Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
                         rt::Xml::parseElement(rt::String("<vehicle id='rover' health='9'/>")), rt::String("data/core/")))),
                     field, kRover);
    miner = placedAs(rt::make<mining::npc::NPC>(rt::make<mining::world::ObjectInfo>(rt::make<orvexfl::XmlPath>(
                                                    rt::Xml::parseElement(rt::String("<npc id='miner' icon='miner_face'/>")),
                                                    rt::String("data/core/"))),
                                                0, 0),
                     field, kMiner);
    sign = withId<mining::world::SignObject>("<item id='sign' object='sign'/>", kSign);
    coal = mining::item::ItemInfo::_get(rt::String("coal"));
    orvex::common::Lang::loadLanguage(
        *rt::Xml::parseElement(rt::String(R"(<lang id="en"><section id="common">)"
                                          R"(<text id="storehouse_add">{count} {item} into {storehouse}</text>)"
                                          "</section></lang>")),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
  }
  void TearDown() override {
    mining::npc::NPC::NOTIFY_AWAY = awayBefore_;
    rover = nullptr;
    miner = nullptr;
    sign = nullptr;
    coal = nullptr;
    ObjectStateFixture::TearDown();
  }

  rt::Ref<Vehicle> rover;
  rt::Ref<mining::npc::NPC> miner;
  rt::Ref<mining::world::SignObject> sign;
  rt::Ref<mining::item::ItemInfo> coal;

 private:
  bool awayBefore_ = true;
};

TEST_F(ObjectAnimationEventsTest, BodiesAreTheObjectIdThenTheFieldsAndReadBackWhole) {
  const Bytes roverId = idBytes(kRover);
  const struct {
    const char* what;
    rt::Ref<ev::ObjectNetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"an animation", rt::make<ev::OPlayEvent>(rover, rt::String("attack")), 95, cat({roverId, str("attack")}),
       [] { return rt::make<ev::OPlayEvent>(); }},
      {"no animation", rt::make<ev::OPlayEvent>(rover, rt::String()), 95, cat({roverId, {0xFF, 0xFF}}),
       [] { return rt::make<ev::OPlayEvent>(); }},
      {"a named delivery", rt::make<ev::ONotifyEvent>(rover, miner, coal, 3, rt::String("&Lucky")), 87,
       cat({roverId, {0x0C, 0x0B, 0x0A}, str("coal"), {3, 0}, str("&Lucky")}), [] { return rt::make<ev::ONotifyEvent>(); }},
      {"a plain delivery", rt::make<ev::ONotifyEvent>(rover, miner, coal, 0x0102, rt::String()), 87,
       cat({roverId, {0x0C, 0x0B, 0x0A}, str("coal"), {2, 1}, {0xFF, 0xFF}}), [] { return rt::make<ev::ONotifyEvent>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object.get(), rover.get());
  }
  EXPECT_EQ(ev::OPlayEvent::CODE, 95);
  EXPECT_EQ(ev::ONotifyEvent::CODE, 87);

  EXPECT_EQ(nettest::readBody<ev::OPlayEvent>(cases[0].body, list)->animation.std(), "attack");
  EXPECT_TRUE(nettest::readBody<ev::OPlayEvent>(cases[1].body, list)->animation.isNull());
  auto note = nettest::readBody<ev::ONotifyEvent>(cases[2].body, list);
  EXPECT_EQ(note->npc.get(), miner.get());
  EXPECT_EQ(note->item, coal);
  EXPECT_EQ(note->count, 3);
  EXPECT_EQ(note->name.std(), "&Lucky");
  EXPECT_TRUE(nettest::readBody<ev::ONotifyEvent>(cases[3].body, list)->name.isNull());

  // A count past the field arrives as 65533; a delivery without its NPC or
  // item cannot be written.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::ONotifyEvent>(rover, miner, coal, 70000, rt::String()), list),
            cat({roverId, {0x0C, 0x0B, 0x0A}, str("coal"), {0xFD, 0xFF}, {0xFF, 0xFF}}));
  EXPECT_EQ(nettest::readBody<ev::ONotifyEvent>(cat({roverId, {0x0C, 0x0B, 0x0A}, str("coal"), {0xFD, 0xFF}, {0xFF, 0xFF}}),
                                                list)
                ->count,
            65533);
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::ONotifyEvent>(rover, nullptr, coal, 1, rt::String()), list), rt::Throw);
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::ONotifyEvent>(rover, miner, nullptr, 1, rt::String()), list), rt::Throw);
}

// A delivery is shown only for a vehicle, an NPC and an item this game
// knows; anything else is dropped without a report. An animation needs only
// its object.
TEST_F(ObjectAnimationEventsTest, ADeliveryNamingNoVehicleNpcOrKnownItemIsDroppedSilently) {
  const Bytes minerId = {0x0C, 0x0B, 0x0A};
  const struct {
    const char* what;
    Bytes body;
    bool valid;
  } cases[] = {
      {"all known", cat({idBytes(kRover), minerId, str("coal"), {1, 0}, {0xFF, 0xFF}}), true},
      {"an item of no definition", cat({idBytes(kRover), minerId, str("diamond"), {1, 0}, {0xFF, 0xFF}}), false},
      {"no item", cat({idBytes(kRover), minerId, {0xFF, 0xFF}, {1, 0}, {0xFF, 0xFF}}), false},
      {"an NPC not here", cat({idBytes(kRover), {0x99, 0, 0}, str("coal"), {1, 0}, {0xFF, 0xFF}}), false},
      {"no NPC but an object", cat({idBytes(kRover), idBytes(kSign), str("coal"), {1, 0}, {0xFF, 0xFF}}),
       false},
      {"no vehicle", cat({idBytes(kSign), minerId, str("coal"), {1, 0}, {0xFF, 0xFF}}), false},
      {"no object", cat({{0x98, 0, 0}, minerId, str("coal"), {1, 0}, {0xFF, 0xFF}}), false},
  };
  mining::npc::NPC::NOTIFY_AWAY = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nettest::expectEveryCutThrows(c.body, [] { return rt::make<ev::ONotifyEvent>(); }, list);
    EXPECT_EQ(nettest::readBody<ev::ONotifyEvent>(c.body, list)->isValid(), c.valid);
    nettest::RecordingNotices notices;
    EXPECT_EQ(static_cast<bool>(deliverBody(87, c.body)), c.valid);
    EXPECT_EQ(notices.texts.size(), c.valid ? 1u : 0u);
  }
  EXPECT_FALSE(logged("No Item found")) << "an unknown id is not reported";
  EXPECT_FALSE(logged("Message Error"));
  EXPECT_TRUE(nettest::readBody<ev::OPlayEvent>(cat({idBytes(kSign), str("x")}), list)->isValid());
  EXPECT_FALSE(nettest::readBody<ev::OPlayEvent>(cat({{0x98, 0, 0}, str("x")}), list)->isValid());
}

TEST_F(ObjectAnimationEventsTest, AnAnimationRidesTheObjectsChannelAndANoticeOneDatagram) {
  auto play = rt::make<ev::OPlayEvent>(rover, rt::String("attack"));
  const int32_t channel = play->getChannel(rt::String("bob"), list);
  EXPECT_EQ(channel, play->unreliableChannel());
  EXPECT_EQ(channel & 0xFF, 95);
  EXPECT_TRUE(play->blockSendEvents());
  auto note = rt::make<ev::ONotifyEvent>(rover, miner, coal, 1, rt::String());
  EXPECT_EQ(note->getChannel(rt::String("bob"), list), -1);
  EXPECT_FALSE(note->blockSendEvents());
  for (const rt::Ref<ev::ObjectNetworkEvent>& e : {rt::Ref<ev::ObjectNetworkEvent>(play), rt::Ref<ev::ObjectNetworkEvent>(note)}) {
    SCOPED_TRACE(e->getCode());
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->compress());
    for (const char* user : {"host", "bob", "cid"}) EXPECT_TRUE(e->sendTo(rt::String(user))) << user;
  }
  // The host runs them and passes them on.
  mining::npc::NPC::NOTIFY_AWAY = false;
  receiveFromBob<ev::ONotifyEvent>(nettest::bodyOf(note, list));
  EXPECT_TRUE(passedOn);
  receiveFromBob<ev::OPlayEvent>(nettest::bodyOf(play, list));
  EXPECT_TRUE(passedOn);
}

// A vehicle's sprite counts as attacking while the replayed animation plays
// and goes back to idle when it ends; any other attack sprite goes back to
// idle; a sprite of another kind is left alone.
TEST_F(ObjectAnimationEventsTest, AReplayedAnimationMarksAVehicleAttackingUntilItEndsThenIdles) {
  auto engine = rt::create<VehicleRenderer>(rover);
  rover->renderer = engine;
  engine->playIdle();
  const rt::String idle = engine->animation;
  ASSERT_TRUE(deliver(rt::make<ev::OPlayEvent>(rover, rt::String("attack"))));
  EXPECT_TRUE(engine->attacking);
  ASSERT_TRUE(engine->onComplete);
  engine->finish();
  EXPECT_FALSE(engine->attacking);
  EXPECT_EQ(engine->animation, idle);
  rover->renderer = nullptr;

  // An attack sprite of a plain fighter.
  auto sprite = rt::make<OwnedSprite>();
  rover->renderer = sprite;
  ASSERT_TRUE(deliver(rt::make<ev::OPlayEvent>(rover, rt::String("wave"))));
  EXPECT_EQ(sprite->idlePlays, 0);
  sprite->finish();
  EXPECT_EQ(sprite->idlePlays, 1);
  // A body naming no animation is the object's affair: it plays what it
  // makes of it and idles after.
  ASSERT_TRUE(deliverBody(95, cat({idBytes(kRover), {0xFF, 0xFF}})));
  sprite->finish();
  EXPECT_EQ(sprite->idlePlays, 2);
  // The object gone before its animation ends: the completion does nothing.
  auto fleeting = placedAs(rt::make<Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
                               rt::Xml::parseElement(rt::String("<vehicle id='skiff' health='9'/>")), rt::String("data/core/")))),
                           field, 0x24);
  auto kept = rt::make<OwnedSprite>();
  fleeting->renderer = kept;
  ASSERT_TRUE(deliver(rt::make<ev::OPlayEvent>(fleeting, rt::String("wave"))));
  field->objects->destroyObject(fleeting, nullptr, nullptr);
  fleeting->__recycleId();
  fleeting->renderer = nullptr;
  fleeting = nullptr;
  kept->finish();
  EXPECT_EQ(kept->idlePlays, 0);
  rover->renderer = nullptr;

  // A sign plays nothing and ends at once; its sprite stays as it was.
  auto picture = rt::make<lerps::LerpSpriteFL>();
  picture->set_alpha(0.5);
  sign->renderer = picture;
  ASSERT_TRUE(deliver(rt::make<ev::OPlayEvent>(sign, rt::String("spin"))));
  EXPECT_EQ(sign->renderer.get(), picture.get());
  EXPECT_DOUBLE_EQ(picture->get_alpha(), 0.5);
  sign->renderer = nullptr;
}

// The watcher sends an animation of an object with an attack sprite that
// this game owns or plays by its own action, and the replay of it sends
// nothing, even under this game's flag.
TEST_F(ObjectAnimationEventsTest, AnAnimationPlayedHereGoesOutAndItsReplayIsNotEchoed) {
  auto sprite = rt::make<OwnedSprite>();
  rover->renderer = sprite;
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(rover), log.send());
  const struct {
    const char* what;
    bool owned;
    bool acting;
    bool sent;
  } plays[] = {
      {"another game's fighter, replayed", false, false, false},
      {"played by this game's action", false, true, true},
      {"a fighter this game owns", true, false, true},
  };
  for (const auto& p : plays) {
    SCOPED_TRACE(p.what);
    log.clear();
    sprite->owned = p.owned;
    {
      ActionKeyScope flag(p.acting);
      rover->playAnimation(rt::String("wave"), nullptr, false);
    }
    if (!p.sent) {
      EXPECT_TRUE(log.sent.empty());
      continue;
    }
    ASSERT_EQ(log.codes(), (std::vector<int32_t>{95}));
    EXPECT_EQ(log.sent[0].body, cat({idBytes(kRover), str("wave")}));
    EXPECT_EQ(log.sent[0].channel & 0xFF, 95);
  }
  EXPECT_TRUE(watch->sentKinds->items().empty());
  // The replay plays it again ("play" is announced), but sends nothing.
  sprite->owned = false;
  log.clear();
  {
    ActionKeyScope mine(true);
    ASSERT_TRUE(deliverBody(95, cat({idBytes(kRover), str("wave")})));
  }
  EXPECT_TRUE(log.sent.empty());
  // Without an attack sprite nothing is sent.
  rover->renderer = rt::make<lerps::LerpSpriteFL>();
  {
    ActionKeyScope mine(true);
    rover->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("play"), rt::Dynamic(rt::String("wave"))));
  }
  EXPECT_TRUE(log.sent.empty());
  watch->stop();
  rover->renderer = nullptr;
}

// A vehicle's "notify_npc" goes out whatever the flag; the receiving game
// shows the notice a delivery there would, naming the vehicle by its title.
TEST_F(ObjectAnimationEventsTest, ADeliveryIntoAVehicleShowsTheSameNoticeOnTheOtherGames) {
  rover->setLabel(rt::String("Ark"));
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(rover), log.send());
  rover->dispatchEvent(rt::make<mining::structure::NotifyEvent>(mining::structure::Structure::NOTIFY_NPC,
                                                                rt::Ref<rt::Object>(miner), rt::Ref<rt::Object>(coal), 4,
                                                                rt::String()));
  watch->stop();
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{87}));
  EXPECT_EQ(log.sent[0].channel, -1);
  EXPECT_EQ(log.sent[0].body, cat({idBytes(kRover), {0x0C, 0x0B, 0x0A}, str("coal"), {4, 0}, {0xFF, 0xFF}}));
  EXPECT_TRUE(watch->sentKinds->items().empty());

  mining::npc::NPC::NOTIFY_AWAY = true;  // the NPC's area is not on screen
  std::string local;
  {
    nettest::RecordingNotices notices;
    mining::structure::Structure::npcAddNotification(rt::String("[color=ff2222]Ark[/color]"), miner, coal, 4, 0,
                                                     rt::String());
    ASSERT_EQ(notices.texts.size(), 1u);
    local = notices.texts[0];
  }
  EXPECT_NE(local.find("4 "), std::string::npos);
  EXPECT_NE(local.find("into [color=ff2222]Ark[/color]"), std::string::npos);
  nettest::RecordingNotices notices;
  ASSERT_TRUE(deliverBody(87, log.sent[0].body));
  EXPECT_EQ(notices.texts, (std::vector<std::string>{local}));

  // Away notices not asked for: nothing shown.
  mining::npc::NPC::NOTIFY_AWAY = false;
  ASSERT_TRUE(deliverBody(87, log.sent[0].body));
  EXPECT_EQ(notices.texts.size(), 1u);
}

}  // namespace
