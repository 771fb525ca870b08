// A player's session state as its own game sends it: one hotkey slot and a
// seen item (kept by the host on its copy, passed on to nobody), the paused
// flag (on the player's own channel, passed on) and a replaced player object
// (passed on, never back to its game). Their bodies, hostile bodies, what
// each does to the receiving game's copy, the routing through a hosting
// session, and the local player's watcher sending them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/HotkeyChanged.hpp"
#include "mining/network/event/PSeenItem.hpp"
#include "mining/network/event/PauseChanged.hpp"
#include "mining/network/event/SetPlayer.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::network::Server;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// The player record as the session writes it.
Bytes recordOf(const rt::Ref<Player>& p) {
  auto out = rt::make<rt::io::BytesOutput>();
  Server::savePlayer(p, out);
  return out->data();
}

class PlayerSessionEventsTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    // The players' type, which player records name.
    mining::world::ObjectInfo::loadInfo(type());
  }
  void TearDown() override {
    if (watch) watch->stop();
    watch = nullptr;
    mining::network::Client::instance = nullptr;
    RemoteCopyFixture::TearDown();
  }
  // Counts bob's announcements of the kind.
  std::shared_ptr<int> counting(const char* kind) {
    auto count = std::make_shared<int>(0);
    bob->addEventListener(rt::Atom(kind), rt::fn([count](const rt::Ref<rt::Event>&) { ++*count; }));
    return count;
  }
  std::vector<std::string> hotkeys() const {
    std::vector<std::string> out;
    for (const rt::String& h : bob->hotkeys->items()) out.push_back(h.isNull() ? "-" : h.std());
    return out;
  }
  rt::Ref<mining::network::WatchPlayer> watch;
};

TEST_F(PlayerSessionEventsTest, BodiesChannelsAndWhatTheHostPassesOn) {
  struct Case {
    const char* what;
    rt::Ref<ev::PlayerNetworkEvent> event;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t code;
    Bytes body;
    int32_t channel;
    bool forwarded;
    bool compressed;
  };
  const auto hot = [] { return rt::make<ev::HotkeyChanged>(); };
  const auto pause = [] { return rt::make<ev::PauseChanged>(); };
  const auto seen = [] { return rt::make<ev::PSeenItem>(); };
  const Case cases[] = {
      {"a hotkey", rt::make<ev::HotkeyChanged>(rt::String("bob"), 3, rt::String("pick|2")), hot, 16,
       cat({{1, 3}, str("pick|2")}), 0, false, true},
      {"an emptied hotkey", rt::make<ev::HotkeyChanged>(rt::String("cid"), 0, rt::String()), hot, 16,
       {2, 0, 0xFF, 0xFF}, 0, false, true},
      {"a hotkey index travels as its low 8 bits", rt::make<ev::HotkeyChanged>(rt::String("bob"), 300, rt::String("x")),
       hot, 16, cat({{1, 44}, str("x")}), 0, false, true},
      {"paused", rt::make<ev::PauseChanged>(rt::String("bob"), true), pause, 23, {1, 1}, 0x0117, true, false},
      {"not paused, the user at position 2", rt::make<ev::PauseChanged>(rt::String("cid"), false), pause, 23, {2, 0},
       0x0217, true, false},
      {"a seen item", rt::make<ev::PSeenItem>(rt::String("host"), rt::String("ore")), seen, 126,
       cat({{0}, str("ore")}), 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(c.event->getChannel(rt::String("host"), list), c.channel);
    EXPECT_EQ(c.event->shouldForward(), c.forwarded);
    EXPECT_EQ(c.event->compress(), c.compressed);
    EXPECT_FALSE(c.event->sendTo(c.event->user));
    EXPECT_TRUE(c.event->sendTo(rt::String("dan")));
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
  EXPECT_EQ(ev::HotkeyChanged::CODE, 16);
  EXPECT_EQ(ev::SetPlayer::CODE, 22);
  EXPECT_EQ(ev::PauseChanged::CODE, 23);
  EXPECT_EQ(ev::PSeenItem::CODE, 126);
  const ev::Users four = nettest::users({"a", "b", "c", "dan"});
  EXPECT_EQ(rt::make<ev::PauseChanged>(rt::String("dan"), true)->getChannel(rt::String(), four), 0x0317);
  // The replaced player travels as the session's player record, on the
  // stream, to every game but its own, uncompressed.
  auto fresh = remote();
  fresh->hidden->set(rt::Dynamic(rt::String("cloak")));
  auto set = rt::make<ev::SetPlayer>(rt::String("bob"), fresh);
  const Bytes body = cat({{1}, recordOf(fresh)});
  EXPECT_EQ(nettest::bodyOf(set, list), body);
  EXPECT_EQ(set->getChannel(rt::String("host"), list), 0);
  EXPECT_TRUE(set->shouldForward());
  EXPECT_FALSE(set->compress());
  EXPECT_FALSE(set->sendTo(rt::String("bob")));
  EXPECT_TRUE(set->sendTo(rt::String("cid")));
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::SetPlayer>(); }, list);
  auto back = nettest::readBody<ev::SetPlayer>(body, list);
  ASSERT_TRUE(back->isValid());
  EXPECT_NE(back->player.get(), fresh.get()) << "a new object is built from the record";
  EXPECT_EQ(back->player->hidden->get().toString().std(), "cloak");
}

TEST_F(PlayerSessionEventsTest, UnknownUsersNullValuesAndStrayBytes) {
  for (uint8_t index : {uint8_t{3}, uint8_t{0xFF}}) {
    SCOPED_TRACE(int(index));
    EXPECT_FALSE(nettest::readBody<ev::HotkeyChanged>(cat({{index, 1}, str("x")}), list)->isValid());
    EXPECT_FALSE(nettest::readBody<ev::PauseChanged>({index, 1}, list)->isValid());
    EXPECT_FALSE(nettest::readBody<ev::PSeenItem>(cat({{index}, str("ore")}), list)->isValid());
    EXPECT_FALSE(nettest::readBody<ev::SetPlayer>(cat({{index}, recordOf(remote())}), list)->isValid());
  }
  // Only the byte 1 is paused.
  for (uint8_t b : {uint8_t{0}, uint8_t{2}, uint8_t{0xFF}})
    EXPECT_FALSE(nettest::readBody<ev::PauseChanged>({1, b}, list)->paused) << int(b);
  EXPECT_FALSE(nettest::readBody<ev::PSeenItem>({1, 0xFF, 0xFF}, list)->isValid()) << "no item id";
  EXPECT_TRUE(nettest::readBody<ev::HotkeyChanged>({1, 0, 0xFF, 0xFF}, list)->isValid()) << "an emptied slot";
  // A record without an object holds no player.
  EXPECT_FALSE(nettest::readBody<ev::SetPlayer>({1, 0xFF, 0xFF}, list)->isValid());
  // The session frames them (the hotkey deflated), decodes them by code and
  // reports truncated messages.
  Server::registerAll();
  const rt::Ref<ev::NetworkEvent> sent[] = {rt::make<ev::HotkeyChanged>(rt::String("bob"), 2, rt::String("gem")),
                                            rt::make<ev::PauseChanged>(rt::String("bob"), false),
                                            rt::make<ev::PSeenItem>(rt::String("bob"), rt::String("ore")),
                                            rt::make<ev::SetPlayer>(rt::String("bob"), remote())};
  bob->seen_items = rt::make<rt::StringMap<bool>>();
  for (const auto& e : sent) {
    SCOPED_TRACE(e->getCode());
    std::vector<uint8_t> message;
    ASSERT_TRUE(Server::frame(e, list, 0, message));
    EXPECT_EQ(message.at(0), e->getCode());
    message.pop_back();
    model_test::traces().clear();
    EXPECT_FALSE(Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1));
    EXPECT_TRUE(logged("Message Error"));
    ASSERT_TRUE(Server::frame(e, list, 0, message));
    EXPECT_TRUE(Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1));
  }
  EXPECT_EQ(bob->hotkeys->get(2).std(), "gem");
  EXPECT_FALSE(bob->paused->get().toBool());
  EXPECT_TRUE(bob->seen_items->exists(rt::String("ore")));
  ASSERT_EQ(bobsLine.connected.size(), 1u);
  // On bob's own channel the pause comes without its code byte.
  const Bytes onChannel = {1, 1};
  EXPECT_TRUE(Server::handleEvent(onChannel.data(), onChannel.size(), &bobsLine, list, 0x0117));
  EXPECT_TRUE(bob->paused->get().toBool());
}

TEST_F(PlayerSessionEventsTest, AHotkeyChangesTheCopysSlotOnlyWhenItDiffers) {
  bob->hotkeys = rt::make<rt::Array<rt::String>>();
  for (const char* h : {"a", "b", "c", "d", "e"}) bob->hotkeys->push(rt::String(h));
  auto announced = std::make_shared<std::vector<int32_t>>();
  bob->addEventListener(Player::HOTKEY_CHANGED, rt::fn([announced](const rt::Ref<rt::Event>& e) {
    announced->push_back(rt::as<orvexfl::events::IntEvent>(e)->value);
  }));
  struct Step {
    const char* what;
    Bytes body;
    std::vector<std::string> after;
    std::vector<int32_t> announcements;
  };
  const Step steps[] = {
      {"past the end: the list grows with empty slots", cat({{1, 12}, str("gem")}),
       {"a", "b", "c", "d", "e", "-", "-", "-", "-", "-", "-", "-", "gem"}, {12}},
      {"the same string again", cat({{1, 12}, str("gem")}),
       {"a", "b", "c", "d", "e", "-", "-", "-", "-", "-", "-", "-", "gem"}, {12}},
      {"an emptied slot", {1, 1, 0xFF, 0xFF}, {"a", "-", "c", "d", "e", "-", "-", "-", "-", "-", "-", "-", "gem"},
       {12, 1}},
      {"an empty slot emptied again", {1, 40, 0xFF, 0xFF},
       {"a", "-", "c", "d", "e", "-", "-", "-", "-", "-", "-", "-", "gem"}, {12, 1}},
      // A 256th slot could not be saved: the record counts hotkeys in a byte.
      {"the index no record holds", cat({{1, 255}, str("gem")}),
       {"a", "-", "c", "d", "e", "-", "-", "-", "-", "-", "-", "-", "gem"}, {12, 1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    model_test::traces().clear();
    auto e = receiveFromBob<ev::HotkeyChanged>(s.body);
    EXPECT_TRUE(e->isValid());
    EXPECT_EQ(hotkeys(), s.after);
    EXPECT_EQ(*announced, s.announcements);
    EXPECT_FALSE(passedOn) << "the host keeps hotkeys";
  }
  EXPECT_TRUE(logged("Hotkey index out of range: 255"));
  EXPECT_TRUE(hostPlayer->hotkeys->length() == 0) << "the host's own player is not the copy";
}

TEST_F(PlayerSessionEventsTest, PauseAndSeenItemsReachTheCopyAndOnlyThePauseGoesOn) {
  auto updated = std::make_shared<int>(0);
  bob->paused->addEventListener(rt::Atom("updated"), rt::fn([updated](const rt::Ref<rt::Event>&) { ++*updated; }));
  ASSERT_TRUE(bob->paused->get().toBool()) << "a player starts paused";
  receiveFromBob<ev::PauseChanged>({1, 0});
  EXPECT_FALSE(bob->paused->get().toBool());
  EXPECT_TRUE(passedOn) << "the other games see bob's pause end";
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  receiveFromBob<ev::PauseChanged>({1, 0});
  EXPECT_EQ(*updated, 1) << "the same value announces nothing";
  receiveFromBob<ev::PauseChanged>({1, 1});
  EXPECT_TRUE(bob->paused->get().toBool());
  EXPECT_FALSE(bob->canAttack());
  EXPECT_EQ(*updated, 2);
  // A user without a copy here changes nothing, and the pause still goes on.
  auto cids = receiveFromBob<ev::PauseChanged>({2, 0});
  EXPECT_TRUE(cids->isValid());
  EXPECT_TRUE(passedOn);
  EXPECT_TRUE(bob->paused->get().toBool());

  // Seen items: stored and announced every time, kept by the host.
  bob->seen_items = rt::make<rt::StringMap<bool>>();
  auto seen = counting("seen_item");
  receiveFromBob<ev::PSeenItem>(cat({{1}, str("ore")}));
  EXPECT_TRUE(bob->seen_items->exists(rt::String("ore")));
  EXPECT_FALSE(passedOn);
  receiveFromBob<ev::PSeenItem>(cat({{1}, str("ore")}));
  EXPECT_EQ(*seen, 2) << "an item seen again is announced again";
  bob->seen_items = nullptr;
  receiveFromBob<ev::PSeenItem>(cat({{1}, str("gem")}));
  EXPECT_EQ(*seen, 2) << "a copy without seen items records nothing";
  EXPECT_FALSE(bob->seen_items);
}

TEST_F(PlayerSessionEventsTest, AReplacedPlayerIsBoundQuietlyThroughItsConnection) {
  auto fresh = remote();
  const Bytes body = cat({{1}, recordOf(fresh)});
  // On the host: the sender's connection binds bob to the object read.
  auto e = receiveFromBob<ev::SetPlayer>(body);
  ASSERT_EQ(bobsLine.connected.size(), 1u);
  EXPECT_EQ(bobsLine.connected[0].user.std(), "bob");
  EXPECT_EQ(bobsLine.connected[0].player.get(), e->player.get());
  EXPECT_TRUE(bobsLine.connected[0].quiet);
  EXPECT_TRUE(passedOn);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  // On a joined game with no connection given: its client's binding runs
  // (a client without a network thread only keeps its locators in step).
  mining::network::Client::instance = rt::make<mining::network::Client>();
  auto joined = nettest::readBody<ev::SetPlayer>(body, list);
  EXPECT_NO_THROW(EXPECT_TRUE(joined->run()));
  mining::network::Client::instance = nullptr;
  EXPECT_TRUE(nettest::readBody<ev::SetPlayer>(body, list)->run()) << "no session at all: nothing to bind";
}

TEST_F(PlayerSessionEventsTest, TheIdsFlagIsBackAfterARecordThatCannotBeWritten) {
  auto fresh = remote();
  fresh->__loadId(77);
  // A hidden value longer than a record string fails the write after the
  // object record went out with its id.
  fresh->hidden->set(rt::Dynamic(rt::String(std::string(70000, 'h'))));
  model_test::traces().clear();
  std::vector<uint8_t> message;
  EXPECT_FALSE(Server::frame(rt::make<ev::SetPlayer>(rt::String("bob"), fresh), list, 0, message));
  EXPECT_TRUE(logged("Message Error"));
  EXPECT_FALSE(mining::world::Area::__WRITE_IDS);
  // A written one leaves it clear too.
  fresh->hidden->set(rt::Dynamic(rt::String("h")));
  EXPECT_TRUE(Server::frame(rt::make<ev::SetPlayer>(rt::String("bob"), fresh), list, 0, message));
  EXPECT_FALSE(mining::world::Area::__WRITE_IDS);
  fresh->__recycleId();
}

TEST_F(PlayerSessionEventsTest, TheLocalPlayersWatcherSendsTheFourChanges) {
  nettest::SentEvents log{list};
  watch = rt::make<mining::network::WatchPlayer>(rt::String("host"), hostPlayer, log.send());
  hostPlayer->_setHotkey(4, rt::String("pick"));
  hostPlayer->dispatchEvent(rt::make<orvexfl::events::IntEvent>(Player::HOTKEY_CHANGED, 9));
  hostPlayer->paused->set(rt::Dynamic(false));
  hostPlayer->seen_items = rt::make<rt::StringMap<bool>>();
  hostPlayer->setSeenItem(rt::String("ore"));
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{16, 16, 23, 126}));
  EXPECT_EQ(watch->unsent->length(), 0);
  EXPECT_EQ(log.sent[0].body, cat({{0, 4}, str("pick")}));
  EXPECT_EQ(log.sent[1].body, (Bytes{0, 9, 0xFF, 0xFF})) << "a slot past the list's end is empty";
  EXPECT_EQ(log.sent[2].body, (Bytes{0, 0}));
  EXPECT_EQ(log.sent[2].channel, 23) << "the host's own channel";
  EXPECT_EQ(log.sent[3].body, cat({{0}, str("ore")}));
  // Of the host's own, only the pause reaches the joined games.
  Server::instance = nettest::recordingServer();
  EXPECT_FALSE(Server::instance->sendEvent(log.sent[0].event));
  EXPECT_TRUE(Server::instance->sendEvent(log.sent[2].event));
  EXPECT_FALSE(Server::instance->sendEvent(log.sent[3].event));
}

// ---- A hosting session with bob and cid joined ----

class PlayerSessionRoutingTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    bobPlayer = player();
    cidPlayer = player();
    bob = login("1:100", "bob", bobPlayer);
    cid = login("1:200", "cid", cidPlayer);
    bob->stream.clear();
    cid->stream.clear();
  }
  // A message from a peer, handled by the host and its forwards sent.
  void fromPeer(const std::string& key, const Bytes& message) {
    scripted->stream.emplace_back(key, peer_fixture::frame(message));
    poll();
    host->handle_frame();
    thread->drain();
  }
  // The SetPlayer message of `fresh` for `user` as a joined game frames it:
  // the new object takes its player's id first, as a joined game's does.
  Bytes replacement(const char* user, const rt::Ref<Player>& old, const rt::Ref<Player>& fresh) {
    const int32_t id = old->__id;
    fresh->__loadId(id);
    std::vector<uint8_t> message;
    EXPECT_TRUE(Server::frame(rt::make<ev::SetPlayer>(rt::String(user), fresh), users, 0, message));
    // The host's registry again: the id is its copy's.
    old->__loadId(id);
    return message;
  }
  rt::Ref<Player> remoteNamed(const char* name) { return app->remotePlayers->get(rt::String(name)).as<Player>(); }

  const ev::Users users = nettest::users({"ann", "bob", "cid"});
  rt::Ref<Player> bobPlayer, cidPlayer;
  std::shared_ptr<nettest::RecordingSocket> bob, cid;
};

TEST_F(PlayerSessionRoutingTest, AJoinedPlayersNewObjectReplacesItsCopyAndReachesTheOthers) {
  ASSERT_GE(bobPlayer->__id, 0);
  ASSERT_TRUE(bobPlayer->getArea());
  const int32_t id = bobPlayer->__id;
  const Bytes message = replacement("bob", bobPlayer, player(5));
  ASSERT_EQ(message.at(0), 22);
  fromPeer("1:100", message);
  rt::Ref<Player> now = remoteNamed("bob");
  ASSERT_TRUE(now);
  EXPECT_NE(now.get(), bobPlayer.get());
  EXPECT_EQ(now->__id, id) << "the new copy carries the player's id";
  EXPECT_EQ(mining::world::Object::getById(id).get(), now.get());
  EXPECT_TRUE(now->getArea()) << "placed in its area";
  EXPECT_FALSE(bobPlayer->getArea()) << "the previous copy left its area";
  const auto toCid = cid->messages();
  ASSERT_EQ(toCid.size(), 1u);
  EXPECT_EQ(Bytes(toCid[0].begin(), toCid[0].begin() + 2), (Bytes{22, 1}));
  EXPECT_TRUE(bob->messages().empty()) << "never back to bob's game";
}

TEST_F(PlayerSessionRoutingTest, AJoinedGamesReplacementForAnotherUserIsDropped) {
  const int32_t cidsId = cidPlayer->__id;
  const Bytes message = replacement("cid", cidPlayer, player(5));
  fromPeer("1:100", message);
  EXPECT_EQ(remoteNamed("cid").get(), cidPlayer.get());
  EXPECT_TRUE(cidPlayer->getArea());
  // Reading the dropped record took no id: cid's copy still holds its own.
  EXPECT_EQ(cidPlayer->__id, cidsId);
  EXPECT_EQ(mining::world::Object::getById(cidsId).get(), cidPlayer.get());
  EXPECT_TRUE(cid->messages().empty());
  EXPECT_TRUE(bob->messages().empty());
  // So is a pause sent under another user's name.
  ASSERT_TRUE(cidPlayer->paused->get().toBool());
  fromPeer("1:100", {23, 2, 0});
  EXPECT_TRUE(cidPlayer->paused->get().toBool());
  for (const auto& peer : {bob, cid}) {
    EXPECT_TRUE(peer->messages().empty());
    EXPECT_TRUE(peer->datagrams.empty());
  }
}

TEST_F(PlayerSessionRoutingTest, ARecordNamingAnotherObjectsIdLeavesThatObjectItsId) {
  const int32_t bobsId = bobPlayer->__id;
  const int32_t cidsId = cidPlayer->__id;
  // Bob's new object under cid's id.
  fromPeer("1:100", replacement("bob", cidPlayer, player(5)));
  rt::Ref<Player> now = remoteNamed("bob");
  ASSERT_TRUE(now);
  EXPECT_NE(now.get(), bobPlayer.get()) << "bob's copy is still replaced";
  EXPECT_EQ(cidPlayer->__id, cidsId);
  EXPECT_EQ(mining::world::Object::getById(cidsId).get(), cidPlayer.get());
  EXPECT_EQ(now->__id, bobsId) << "the new copy takes the previous copy's id";
  EXPECT_EQ(mining::world::Object::getById(bobsId).get(), now.get());
  // A record cut short changes no id either.
  Bytes cut = replacement("bob", now, player(6));
  cut.pop_back();
  const int32_t nowId = now->__id;
  fromPeer("1:100", cut);
  EXPECT_EQ(remoteNamed("bob").get(), now.get());
  EXPECT_EQ(mining::world::Object::getById(nowId).get(), now.get());
}

TEST_F(PlayerSessionRoutingTest, TheHostsOwnNewPlayerReachesEveryJoinedGame) {
  rt::Ref<Player> fresh = player(3);
  app->player = fresh;
  host->setPlayer(fresh);
  host->handle_frame();
  thread->drain();
  for (const auto& peer : {bob, cid}) {
    const auto got = peer->messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Bytes(got[0].begin(), got[0].begin() + 2), (Bytes{22, 0}));
  }
  ASSERT_TRUE(host->watch);
  EXPECT_EQ(host->watch->player.get(), fresh.get()) << "a new watcher on the new player";
}

}  // namespace
