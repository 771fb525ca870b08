// An NPC's walk and talk on the other games: the move a job started (from
// where, to which tile, whether the route goes on) and the talk state (with
// whom, in the idle pose or talking). Their bodies read back as written, every
// cut body throws, ids that name no NPC leave them invalid, the talk byte
// names only players it can carry, and the replays through the session's
// framing put, walk, pose and tie this game's NPC as on the sender; the
// object watcher sends both, and a replay sends nothing on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lerp/Tracks.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/NpcMoveTo.hpp"
#include "mining/network/event/NpcTalking.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/CycleCollector.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Server;
using mining::npc::NPC;
using nettest::Bytes;
using nettest::cat;
using orvex::common::Node;

Bytes npcMoveTalkEventsU24(int32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF)};
}
Bytes npcMoveTalkEventsI32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
Bytes npcMoveTalkEventsI16(int32_t v) {
  const auto u = static_cast<uint16_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
}

class NpcMoveTalkEventsTest : public npctest::NpcFixture {
 protected:
  void SetUp() override {
    NpcFixture::SetUp();
    Server::registerAll();
    // A walker with a real job (a wanderer) and one with the probe job.
    sheep = npc(def("<npc id='sheep'><idle class='wander'/></npc>"));
    prober = npc(def("<npc id='prober' idle='probeJob'/>"), 96, 48);
    for (const rt::Ref<NPC>& n : {sheep, prober})
      if (n->__id < 0) n->__assignId();
    stone = rt::make<mining::world::Object>();
    field->addObject(stone);
    if (stone->__id < 0) stone->__assignId();
    bob = remote();
    app->remotePlayers = rt::make<rt::DynStringMap>();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  }
  void TearDown() override {
    orvexfl::TouchAdapter::__is_action_key = false;
    mining::npc::NPCEventHandler::__npc_talking_idle = false;
    for (const rt::Ref<NPC>& n : {sheep, prober}) {
      n->talking->set(rt::Dynamic());
      n->renderer = nullptr;
    }
    sheep = prober = nullptr;
    stone = nullptr;
    bob = nullptr;
    app->remotePlayers = nullptr;
    NpcFixture::TearDown();
    // A received target with more route behind it links to itself.
    rt::collectCycles();
  }
  static rt::Ref<mining::npc::NPCRenderer> shown(const rt::Ref<NPC>& n) {
    n->renderer = n->createRenderer();
    return rt::as<mining::npc::NPCRenderer>(n->renderer);
  }
  // The event framed for its own channel as bob's game sends it and handled
  // as the receiving game does; the event executed, or null.
  rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) {
    return nettest::delivered(e, list, nullptr, rt::String("bob"));
  }
  static bool walking(const rt::Ref<NPC>& n) {
    static const rt::String key = lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass());
    return n->renderer && n->renderer->tracks && n->renderer->tracks->tracks->get(key);
  }
  static rt::String shownAnimation(const rt::Ref<NPC>& n) {
    auto r = rt::as<mining::npc::NPCRenderer>(n->renderer);
    return r ? r->animation : rt::String();
  }

  const ev::Users list = nettest::users({"host", "bob", "cid"});
  rt::Ref<NPC> sheep, prober;
  rt::Ref<mining::world::Object> stone;  // an object that is no NPC
  rt::Ref<mining::Player> bob;           // the remote player "bob"
};

TEST_F(NpcMoveTalkEventsTest, BodiesReadBackAsWrittenAndEveryCutThrows) {
  const Bytes id = npcMoveTalkEventsU24(sheep->__id);
  auto routed = rt::make<Node>(5, -3, rt::make<Node>(4, -3));
  struct Case {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  };
  const Case cases[] = {
      {"a move with route behind the target", rt::make<ev::NpcMoveTo>(sheep, routed),
       cat({id,
            npcMoveTalkEventsI32(64),
            npcMoveTalkEventsI32(48),
            npcMoveTalkEventsI16(5),
            npcMoveTalkEventsI16(-3),
            {1}}),
       [] { return rt::make<ev::NpcMoveTo>(); }},
      {"a move to the route's end", rt::make<ev::NpcMoveTo>(sheep, rt::make<Node>(-32768, 32767)),
       cat({id,
            npcMoveTalkEventsI32(64),
            npcMoveTalkEventsI32(48),
            npcMoveTalkEventsI16(-32768),
            npcMoveTalkEventsI16(32767),
            {0}}),
       [] { return rt::make<ev::NpcMoveTo>(); }},
      {"a talk with bob", rt::make<ev::NpcTalking>(sheep, bob, false), cat({id, {2}}),
       [] { return rt::make<ev::NpcTalking>(); }},
      {"a talk tied to a script, in the idle pose", rt::make<ev::NpcTalking>(sheep, bob, true), cat({id, {0x82}}),
       [] { return rt::make<ev::NpcTalking>(); }},
      {"the end of a talk", rt::make<ev::NpcTalking>(sheep, nullptr, false), cat({id, {0}}),
       [] { return rt::make<ev::NpcTalking>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object.get(), sheep.get());
  }
  auto move = nettest::readBody<ev::NpcMoveTo>(cases[0].body, list);
  EXPECT_EQ(move->fromX, 64);
  EXPECT_EQ(move->fromY, 48);
  ASSERT_TRUE(move->to);
  EXPECT_EQ(move->to->x, 5);
  EXPECT_EQ(move->to->y, -3);
  EXPECT_EQ(move->to->depth, 0);
  EXPECT_EQ(move->to->parent.get(), move->to.get()) << "the route goes on: the node links to itself";
  EXPECT_FALSE(nettest::readBody<ev::NpcMoveTo>(cases[1].body, list)->to->parent);
  auto talk = nettest::readBody<ev::NpcTalking>(cases[3].body, list);
  EXPECT_EQ(talk->talking.std(), "bob");
  EXPECT_TRUE(talk->idleAnim);
  EXPECT_TRUE(nettest::readBody<ev::NpcTalking>(cases[4].body, list)->talking.isNull());
  // Only a flag of exactly 1 means a parent link.
  for (uint8_t flag : {2, 0x81, 0xFF}) {
    SCOPED_TRACE(flag);
    EXPECT_FALSE(nettest::readBody<ev::NpcMoveTo>(cat({id,
                                                       npcMoveTalkEventsI32(0),
                                                       npcMoveTalkEventsI32(0),
                                                       npcMoveTalkEventsI16(1),
                                                       npcMoveTalkEventsI16(1),
                                                       {flag}}),
                                                  list)
                     ->to->parent);
  }
  // A target tile the i16 fields cannot carry fails the write (the session
  // reports it and sends nothing).
  for (auto [x, y] : {std::pair{32768, 0}, std::pair{0, -32769}}) {
    auto far = rt::make<ev::NpcMoveTo>(sheep, rt::make<Node>(x, y));
    EXPECT_THROW(nettest::bodyOf(far, list), rt::Throw) << x << ", " << y;
  }
  EXPECT_THROW(rt::make<ev::NpcMoveTo>(sheep, nullptr), rt::Throw) << "a move names its target";
}

// The talk byte names the player by place + 1 in seven bits: a name the list
// lacks, and a place past 126 (which would wrap onto another player), go as
// nobody; a place past the receiver's list reads as nobody.
TEST_F(NpcMoveTalkEventsTest, TheTalkByteNamesOnlyAPlayerItCanCarry) {
  auto many = rt::make<rt::Array<rt::String>>();
  for (int i = 0; i < 130; ++i) many->push(rt::String("p" + std::to_string(i)));
  struct Case {
    const char* what;
    const char* talking;
    bool idle;
    ev::Users users;
    uint8_t byte;
  };
  const Case writes[] = {
      {"the host", "host", false, list, 1},
      {"a name the list lacks", "zed", false, list, 0},
      {"a name the list lacks, in the idle pose", "zed", true, list, 0x80},
      {"no user list", "bob", false, nullptr, 0},
      {"the last place seven bits carry", "p126", false, many, 127},
      {"a place past them", "p127", false, many, 0},
      {"a later place past them", "p128", true, many, 0x80},
  };
  for (const Case& c : writes) {
    SCOPED_TRACE(c.what);
    auto e = rt::make<ev::NpcTalking>(sheep, nullptr, c.idle);
    e->talking = rt::String(c.talking);
    EXPECT_EQ(nettest::bodyOf(e, c.users), cat({npcMoveTalkEventsU24(sheep->__id), {c.byte}}));
  }
  struct Read {
    uint8_t byte;
    const char* talking;  // null: nobody
    bool idle;
  };
  const Read reads[] = {{0, nullptr, false}, {0x80, nullptr, true}, {1, "host", false},
                        {3, "cid", false},   {4, nullptr, false},   {0xFF, nullptr, true}};
  for (const Read& r : reads) {
    SCOPED_TRACE(static_cast<int>(r.byte));
    auto e = nettest::readBody<ev::NpcTalking>(cat({npcMoveTalkEventsU24(sheep->__id), {r.byte}}), list);
    EXPECT_EQ(e->talking.isNull(), r.talking == nullptr);
    if (r.talking) { EXPECT_EQ(e->talking.std(), r.talking); }
    EXPECT_EQ(e->idleAnim, r.idle);
  }
}

TEST_F(NpcMoveTalkEventsTest, CodesChannelsAndTheSessionsOtherQuestions) {
  struct Case {
    rt::Ref<ev::ObjectNetworkEvent> event;
    int32_t code;
    bool blocks;
  };
  const Case cases[] = {
      {rt::make<ev::NpcMoveTo>(sheep, rt::make<Node>(1, 1)), 82, true},
      {rt::make<ev::NpcTalking>(sheep, bob, false), 84, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(Server::events->get(c.code)->info(), c.event->__class());
    const int32_t channel = c.event->getChannel(rt::String("bob"), list);
    EXPECT_EQ(channel, c.event->unreliableChannel()) << "the NPC's own sequenced channel";
    EXPECT_EQ(channel & 0xFF, c.code);
    EXPECT_EQ(c.event->blockSendEvents(), c.blocks);
    EXPECT_FALSE(c.event->compress());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_TRUE(c.event->sendTo(rt::String("cid")));
  }
  // The fields are reachable by name, as scripts and the registry use them.
  rt::Ref<ev::NpcMoveTo> move = rt::as<ev::NpcMoveTo>(cases[0].event);
  EXPECT_EQ(rt::ByName::reflectField(rt::Dynamic(move), rt::Atom("to")).as<Node>().get(), move->to.get());
  EXPECT_EQ(rt::ByName::reflectField(rt::Dynamic(cases[1].event), rt::Atom("talking")).toStringOrNull().std(), "bob");
}

TEST_F(NpcMoveTalkEventsTest, AnIdThatNamesNoNpcLeavesTheEventInvalidAndItsBodyReadWhole) {
  const Bytes unknown = npcMoveTalkEventsU24(0x123456);
  const Bytes plain = npcMoveTalkEventsU24(stone->__id);
  struct Case {
    const char* what;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  };
  const Case cases[] = {
      {"a move for no object",
       cat({unknown,
            npcMoveTalkEventsI32(1),
            npcMoveTalkEventsI32(2),
            npcMoveTalkEventsI16(3),
            npcMoveTalkEventsI16(4),
            {1}}),
       [] { return rt::make<ev::NpcMoveTo>(); }},
      {"a move for an object that is no NPC",
       cat({plain,
            npcMoveTalkEventsI32(1),
            npcMoveTalkEventsI32(2),
            npcMoveTalkEventsI16(3),
            npcMoveTalkEventsI16(4),
            {0}}),
       [] { return rt::make<ev::NpcMoveTo>(); }},
      {"a talk for no object", cat({unknown, {2}}), [] { return rt::make<ev::NpcTalking>(); }},
      {"a talk for an object that is no NPC", cat({plain, {0x82}}), [] { return rt::make<ev::NpcTalking>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::NetworkEvent> e = c.blank();
    e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body)), list);
    EXPECT_FALSE(e->isValid());
    EXPECT_EQ(nettest::bodyOf(e, list), c.body) << "the reader took the whole body";
    // Through the session: dropped without an error.
    Bytes message = cat({{static_cast<uint8_t>(e->getCode())}, c.body});
    EXPECT_FALSE(Server::handleEvent(message.data(), message.size(), nullptr, list, -1));
  }
}

// A received move cancels the NPC's step, puts it where the sender's move
// began and, unless it talks with a player, lets its job walk it there
// without announcing the move again; an NPC without a job of that kind or
// without a sprite is only put.
TEST_F(NpcMoveTalkEventsTest, AMoveStartsWhereTheSendersBeganAndWalksOnlyAFreeNpcWithAJobAndSprite) {
  struct Case {
    const char* what;
    std::function<rt::Ref<NPC>()> arrange;
    bool walks;
  };
  const Case cases[] = {
      {"a wanderer with its sprite", [this] { shown(sheep); return sheep; }, true},
      {"a wanderer talking with a player",
       [this] {
         shown(sheep);
         sheep->talking->set(rt::Dynamic(bob));
         return sheep;
       },
       false},
      {"a wanderer without a sprite", [this] { return sheep; }, false},
      {"an NPC whose job walks no paths", [this] { shown(prober); return prober; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<NPC> n = c.arrange();
    nettest::RecordingSend out;
    auto watch = rt::make<mining::network::WatchObject>(n, out.fn);
    int cancels = 0;
    auto counting = rt::fn([&cancels](rt::Ref<rt::Event>) { ++cancels; });
    n->addEventListener(NPC::IDLE_CANCEL, counting);
    std::vector<rt::Ref<rt::Event>> moves;
    auto movesHeard = rt::fn([&moves](rt::Ref<rt::Event> e) { moves.push_back(e); });
    n->addEventListener(NPC::MOVE_TO, movesHeard);

    auto e = rt::make<ev::NpcMoveTo>(n, rt::make<Node>(5, 3, rt::make<Node>(4, 3)));
    e->fromX = 64;
    e->fromY = 48;
    n->setPosition(16, 16);
    auto run = rt::as<ev::NpcMoveTo>(deliver(e));
    ASSERT_TRUE(run);
    n->removeEventListener(NPC::IDLE_CANCEL, counting);
    n->removeEventListener(NPC::MOVE_TO, movesHeard);
    watch->stop();

    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(n->xPos, 64);
    EXPECT_EQ(n->yTile, 48);
    EXPECT_EQ(walking(n), c.walks);
    EXPECT_TRUE(moves.empty()) << "the replayed move is not announced again";
    EXPECT_TRUE(out.events.empty()) << "nothing is sent while it runs";
    if (c.walks) {
      auto job = rt::as<mining::npc::DefaultNPCIdle>(n->idle);
      EXPECT_EQ(job->path.get(), run->to.get()) << "the job follows the received target";
      auto r = rt::as<mining::npc::NPCRenderer>(n->renderer);
      for (int i = 0; i < 400 && walking(n); ++i) r->advanceFrame(1);
      EXPECT_EQ(n->xPos, 80);
      EXPECT_EQ(n->yTile, 48);
    }
    n->talking->set(rt::Dynamic());
    n->renderer = nullptr;
  }
}

// A received talk ties the NPC to the remote player of that name (none when
// unknown), cancels its step without idling and poses it: the talk loop; in
// the idle pose only a walk turns into the idle loop; the end of a talk plays
// "idle" and frees the NPC.
TEST_F(NpcMoveTalkEventsTest, ATalkTiesTheNpcToThePlayerAndPosesIt) {
  struct Case {
    const char* what;
    const char* talking;
    bool idle;
    const char* before;  // the animation shown before, by name
    const char* after;   // the animation shown after, by name
    bool tiedToBob;
  };
  const Case cases[] = {
      {"a talk with bob", "bob", false, "walk", "talk", true},
      {"a talk with a player this game does not know", "cid", false, "idle", "talk", false},
      {"a script's talk while walking", "bob", true, "walk", "idle", true},
      {"a script's talk while standing", "bob", true, "idle", "idle", true},
      {"a script's talk while mining", "bob", true, "mine", "mine", true},
      {"the end of a talk", nullptr, false, "talk", "idle", false},
      {"the end of a script's talk", nullptr, true, "walk", "idle", false},
  };
  rt::Ref<mining::npc::NPCRenderer> r = shown(sheep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheep->talking->set(rt::Dynamic(c.talking ? rt::Dynamic() : rt::Dynamic(bob)));
    sheep->playLoop(rt::String(c.before));
    ASSERT_EQ(shownAnimation(sheep), sheep->getAnim(rt::String(c.before)));
    int updates = 0;
    auto counting = rt::fn([&updates](rt::Ref<rt::Event>) { ++updates; });
    sheep->talking->addEventListener(rt::Atom("updated"), counting);

    auto e = rt::make<ev::NpcTalking>(sheep, nullptr, c.idle);
    e->talking = c.talking ? rt::String(c.talking) : rt::String();
    ASSERT_TRUE(deliver(e));
    sheep->talking->removeEventListener(rt::Atom("updated"), counting);

    EXPECT_EQ(sheep->talking->player().get(), c.tiedToBob ? static_cast<rt::Object*>(bob.get()) : nullptr);
    EXPECT_EQ(updates, c.tiedToBob || c.talking == nullptr ? 1 : 0) << "a change announces itself";
    EXPECT_EQ(shownAnimation(sheep), sheep->getAnim(rt::String(c.after)));
  }
  // Without a sprite the state still changes.
  sheep->renderer = nullptr;
  sheep->talking->set(rt::Dynamic());
  ASSERT_TRUE(deliver(rt::make<ev::NpcTalking>(sheep, bob, true)));
  EXPECT_EQ(sheep->talking->player().get(), bob.get());
}

// The watcher sends a talk only under this game's own action, naming the
// player and the script flag; the replay of a received talk sends nothing,
// and a move goes out whatever the flag.
TEST_F(NpcMoveTalkEventsTest, TheWatcherSendsThisGamesTalkAndEveryMove) {
  nettest::RecordingSend out;
  auto watch = rt::make<mining::network::WatchObject>(sheep, out.fn);
  sheep->talking->set(rt::Dynamic(bob));  // not this game's action
  EXPECT_TRUE(out.events.empty());
  sheep->talking->set(rt::Dynamic());
  orvexfl::TouchAdapter::__is_action_key = true;
  mining::npc::NPCEventHandler::__npc_talking_idle = true;
  sheep->talking->set(rt::Dynamic(bob));
  mining::npc::NPCEventHandler::__npc_talking_idle = false;
  sheep->talking->set(rt::Dynamic());
  orvexfl::TouchAdapter::__is_action_key = false;
  auto talks = out.of<ev::NpcTalking>();
  ASSERT_EQ(talks.size(), 2u);
  EXPECT_EQ(talks[0]->talking.std(), "bob");
  EXPECT_TRUE(talks[0]->idleAnim);
  EXPECT_TRUE(talks[1]->talking.isNull());
  EXPECT_FALSE(talks[1]->idleAnim);
  EXPECT_EQ(nettest::bodyOf(talks[0], list), cat({npcMoveTalkEventsU24(sheep->__id), {0x82}}));

  // The job's own move goes out with where the NPC stood.
  out.events.clear();
  shown(sheep);
  auto job = rt::as<mining::npc::DefaultNPCIdle>(sheep->idle);
  ASSERT_TRUE(job);
  job->moveTo(rt::as<mining::npc::NPCRenderer>(sheep->renderer), rt::make<Node>(5, 3), true);
  auto moves = out.of<ev::NpcMoveTo>();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0]->fromX, 64);
  EXPECT_EQ(moves[0]->to->x, 5);
  EXPECT_TRUE(watch->sentKinds->items().empty());

  // Received: the replayed talk's "updated" goes nowhere.
  out.events.clear();
  ASSERT_TRUE(deliver(rt::make<ev::NpcTalking>(sheep, bob, false)));
  EXPECT_EQ(sheep->talking->player().get(), bob.get());
  EXPECT_TRUE(out.events.empty());
  watch->stop();
}

}  // namespace
