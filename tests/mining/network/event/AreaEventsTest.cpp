// The area transfer events between a host and its joined games: asking for
// an area, receiving one, removing one and renaming one. Their bodies, what
// reading makes of them, their validity and flags, and what they do on the
// host and on a joined game against a recording connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RenameArea.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/IdSessionFixture.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace {

using areatest::AreaFixture;
using mining::network::Client;
using mining::network::Server;
using mining::world::Area;
using mining::world::Areas;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Base for the tests of the four area events. A test picks its side by setting either
// Server::instance or Client::instance, then usually turns an event into bytes, reads it back and
// runs it against a recording connection. Both instances, Areas::__current_owner and the table of
// area numbers are static, so what a test leaves in them would reach the next one.
class AreaEventsTest : public areatest::LocalGameFixture {
 protected:
  // The role statics are cleared before the base teardown, so the game is taken down as neither
  // host nor joined game.
  void TearDown() override {
    Client::instance = nullptr;
    Client::localName = rt::String();
    Server::instance = nullptr;
    LocalGameFixture::TearDown();
  }
  // "add_area:<id>" / "remove_area:<id>" as the registry dispatches them.
  void recordRegistry() {
    for (const char* type : {Areas::ADD_AREA, Areas::REMOVE_AREA}) {
      std::string name = type;
      // The listener captures name by value, because the loop's string is gone by the time an
      // event is dispatched. An event whose data is not an Area is recorded with "?" rather than
      // dropped.
      areas->addEventListener(rt::Atom(type), rt::nativeFunction([this, name](rt::Args a) {
                                auto e = a[0].as<orvexfl::events::ObjectEvent>();
                                auto area = e ? e->data.as<Area>() : nullptr;
                                events.push_back(name + ":" + (area ? area->id.std() : "?"));
                                return rt::Dynamic();
                              }, 1));
    }
  }
  // Gives the expected record bytes for comparison with a ReceiveArea body. The WritingIds guard
  // has to stay in scope across write, as the event's record carries the area numbers too.
  static Bytes recordOf(const rt::Ref<Area>& a) {
    Area::WritingIds ids;
    auto out = rt::make<rt::io::BytesOutput>();
    a->write(out);
    return out->data();
  }
  // The host's answer for `id` (numbered `number`, produced for `owner`) as
  // the wire carries it.
  static Bytes hostedArea(const char* id, int32_t number, const char* owner, const ev::Users& list) {
    auto hosted = AreaFixture::makeArea(id);
    hosted->__loadId(number);
    hosted->set_name(rt::String("Deep"));
    // The event takes its owner from this static while it is being constructed, so the static is
    // set just before and cleared right after. A null owner gives an event that names nobody.
    Areas::__current_owner = owner ? rt::String(owner) : rt::String();
    auto sent = rt::make<ev::ReceiveArea>(rt::String(id), hosted);
    Areas::__current_owner = rt::String();
    // The body is taken while the area still holds its number, since the record carries it. Only
    // then is the number given back, so that a reader can load the same one.
    Bytes body = nettest::bodyOf(sent, list);
    hosted->__recycleId();
    return body;
  }

  // Filled by the listeners of recordRegistry in dispatch order; tests clear it before the step
  // they want to observe.
  std::vector<std::string> events;
  // The order matters: a ReceiveArea body names its owner by position here, so "bob" travels as 1
  // and 3 is the first position past the end.
  const ev::Users users = nettest::users({"host", "bob", "cid"});
};

TEST_F(AreaEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  struct Case {
    const char* name;
    rt::Ref<ev::NetworkEvent> e;
    int32_t code;
    // The answers expected from events made without arguments. An instance may differ: the answer
    // to a single asker turns shouldForward off, as a later test shows.
    bool sendTo, compress, shouldForward;
  };
  const std::vector<Case> cases = {
      {"RequestArea", rt::make<ev::RequestArea>(), 13, false, false, false},
      {"ReceiveArea", rt::make<ev::ReceiveArea>(), 14, true, true, true},
      {"RemoveArea", rt::make<ev::RemoveArea>(), 15, true, false, true},
      {"RenameArea", rt::make<ev::RenameArea>(), 26, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.e->getCode(), c.code);
    EXPECT_EQ(c.e->sendTo(rt::String("bob")), c.sendTo);
    EXPECT_EQ(c.e->compress(), c.compress);
    EXPECT_EQ(c.e->shouldForward(), c.shouldForward);
    EXPECT_FALSE(c.e->forwardSelf());
    EXPECT_FALSE(c.e->blockSendEvents());
    EXPECT_EQ(c.e->getChannel(rt::String("bob"), users), 0);
    EXPECT_EQ(c.e->__class()->name().std(), std::string("com.tamsinvoll.mining.network.event.") + c.name);
  }
  EXPECT_EQ(ev::RequestArea::CODE, 13);
  EXPECT_EQ(ev::ReceiveArea::CODE, 14);
  EXPECT_EQ(ev::RemoveArea::CODE, 15);
  EXPECT_EQ(ev::RenameArea::CODE, 26);
  // Requests and removals are always valid; an area event needs its area.
  EXPECT_TRUE(rt::make<ev::RequestArea>()->isValid());
  EXPECT_TRUE(rt::make<ev::RemoveArea>()->isValid());
  EXPECT_FALSE(rt::make<ev::ReceiveArea>()->isValid());
  EXPECT_FALSE(rt::make<ev::RenameArea>()->isValid());
  // Fills the table that maps a code to its event.
  Server::registerAll();
  for (int32_t code : {13, 14, 15, 79, 80}) EXPECT_TRUE(Server::events->exists(code)) << code;
}

TEST_F(AreaEventsTest, TheIdBodiesAreTheStringAloneAndACutBodyThrows) {
  for (const char* what : {"request", "remove"}) {
    SCOPED_TRACE(what);
    const bool request = std::string(what) == "request";
    // One branch is converted to the base reference by hand, because references to two unrelated
    // event types have no common type for the conditional.
    rt::Ref<ev::NetworkEvent> e = request ? rt::Ref<ev::NetworkEvent>(rt::make<ev::RequestArea>(rt::String("cave")))
                                          : rt::make<ev::RemoveArea>(rt::String("cave"));
    const Bytes body = nettest::bodyOf(e, users);
    // A string is its length in two bytes, low byte first, then its letters: "cave" gives 4, 0 and
    // four characters.
    EXPECT_EQ(body, (Bytes{4, 0, 'c', 'a', 'v', 'e'}));
    rt::String back = request ? nettest::readBody<ev::RequestArea>(body, users)->id
                              : nettest::readBody<ev::RemoveArea>(body, users)->id;
    EXPECT_EQ(back.std(), "cave");
    // The helper takes a maker instead of an event, since a read that throws can leave an event
    // half filled. The return type is spelled out because the two branches return different
    // reference types.
    nettest::expectEveryCutThrows(body, [request]() -> rt::Ref<ev::NetworkEvent> {
      if (request) return rt::make<ev::RequestArea>();
      return rt::make<ev::RemoveArea>();
    });
  }
  // A null id travels as FFFF and reads back as null.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::RemoveArea>(rt::String())), (Bytes{0xFF, 0xFF}));
  EXPECT_TRUE(nettest::readBody<ev::RemoveArea>({0xFF, 0xFF})->id.isNull());
}

TEST_F(AreaEventsTest, ARenameCarriesTheAreaNumberAndTheNameAndResolvesOnlyALiveNumber) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto cave = AreaFixture::makeArea("cave");
  cave->__loadId(7);
  // The area goes as its number alone, 7 as the bytes 7 and 0, so the receiver must already have
  // an area loaded under that number.
  const Bytes body = nettest::bodyOf(rt::make<ev::RenameArea>(cave, rt::String("Deep")), users);
  EXPECT_EQ(body, cat({{7, 0}, str("Deep")}));
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::RenameArea>(cave, rt::String()), users), (Bytes{7, 0, 0xFF, 0xFF}));
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::RenameArea>(); });

  int updates = 0;
  // Counts the notices a name change through the setter would raise; the count has to stay at zero
  // when the event is replayed.
  cave->addEventListener(rt::Atom("update_name"), rt::nativeFunction([&](rt::Args) {
                           ++updates;
                           return rt::Dynamic();
                         }, 1));
  auto got = nettest::readBody<ev::RenameArea>(body, users);
  ASSERT_TRUE(got->isValid());
  // Reading looks number 7 up among the loaded areas and yields the very same object, not a new
  // one.
  EXPECT_EQ(got->area, cave);
  nettest::RecordingConnection client;
  got->run(&client);
  EXPECT_EQ(cave->get_name().std(), "Deep");
  EXPECT_EQ(updates, 0);  // around the setter: the watcher does not send it again
  // A null name is a valid rename that clears the name. The field itself is checked, so nothing
  // the getter might do can hide a leftover "Deep".
  auto cleared = nettest::readBody<ev::RenameArea>({7, 0, 0xFF, 0xFF}, users);
  cleared->run(&client);
  EXPECT_TRUE(cave->__name.isNull());
  EXPECT_TRUE(client.sent.empty());
  // A number this game has not loaded: invalid, nothing applied.
  auto stray = nettest::readBody<ev::RenameArea>(cat({{8, 0}, str("Far")}), users);
  EXPECT_FALSE(stray->isValid());
  // Running an invalid event reports false, which tells the caller that nothing was replayed.
  EXPECT_FALSE(stray->run(&client));
}

TEST_F(AreaEventsTest, AReceivedAreaIsItsIdItsOwnersIndexAndItsRecordWithIds) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto hosted = AreaFixture::makeArea("cave");
  hosted->__loadId(12);
  Areas::__current_owner = rt::String("bob");
  // The owner is fixed at this point: it is still "bob" after the static is cleared on the next
  // line.
  auto sent = rt::make<ev::ReceiveArea>(rt::String("cave"), hosted);
  Areas::__current_owner = rt::String();
  EXPECT_EQ(sent->owner.std(), "bob");
  const Bytes body = nettest::bodyOf(sent, users);
  // Writing the body must switch the id mode off again, or records written afterwards would carry
  // numbers too.
  EXPECT_FALSE(Area::__WRITE_IDS);
  EXPECT_EQ(body, cat({str("cave"), {1}, recordOf(hosted)}));
  // No owner, or one not in the list: 255.
  sent->owner = rt::String();
  // Byte 6 is the owner's position: "cave" takes bytes 0 to 5, two for the length and four
  // letters, and the record starts at byte 7.
  EXPECT_EQ(nettest::bodyOf(sent, users)[6], 0xFF);
  sent->owner = rt::String("dan");
  EXPECT_EQ(nettest::bodyOf(sent, users)[6], 0xFF);
  // Number 12 is released here because reading the record below loads an area under that same
  // number.
  hosted->__recycleId();

  auto got = nettest::readBody<ev::ReceiveArea>(body, users);
  ASSERT_TRUE(got->isValid());
  EXPECT_EQ(got->id.std(), "cave");
  EXPECT_EQ(got->owner.std(), "bob");
  EXPECT_EQ(got->area->__id, 12);
  EXPECT_FALSE(got->area->runInit);  // a record leaves the init to whoever it was made for
  // An owner index at or past the end of the list reads as none.
  Bytes far = body;
  // The list has three names, so 3 is the smallest position that is out of range.
  far[6] = 3;
  // The first area read gives 12 back before the same record is read a second time.
  got->area->__recycleId();
  EXPECT_TRUE(nettest::readBody<ev::ReceiveArea>(far, users)->owner.isNull());
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::ReceiveArea>(); }, users);
  // Writing without an area is refused.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::ReceiveArea>()), rt::Throw);
}

// Here the local player is "bob". A received area is initialised in all three cases, but runInit
// is set only where the owner's name equals the local one; another owner or none leaves it off.
TEST_F(AreaEventsTest, AReceivedAreaReplacesTheLiveOneAndRunsItsInitOnlyForItsOwner) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Client::instance = rt::make<Client>();
  Client::localName = rt::String("bob");
  recordRegistry();
  struct Case {
    const char* owner;
    bool runInit;
  };
  for (const Case& c : {Case{"bob", true}, Case{"cid", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.owner ? c.owner : "none");
    // A live copy under the same id and number.
    auto stale = AreaFixture::makeArea("cave");
    stale->__loadId(12);
    areas->receiveArea(stale->id, stale);
    const Bytes body = hostedArea("cave", 12, c.owner, users);
    // hostedArea loaded and gave back 12 itself, so the table is emptied and the stale copy made
    // the holder of 12 again. Without this the test would not show the number passing from the old
    // area to the received one.
    Area::resetIds();
    stale->__loadId(12);
    // Drops what the setup dispatched, so that only the replacement is compared below.
    events.clear();
    auto got = nettest::readBody<ev::ReceiveArea>(body, users);
    ASSERT_TRUE(got->area);
    nettest::RecordingConnection client;
    ASSERT_TRUE(got->run(&client));
    rt::Ref<Area> cave = areas->__get(rt::String("cave"));
    ASSERT_EQ(cave, got->area);
    // The old area leaves before the new one is announced, so a listener never sees two areas
    // under one id.
    EXPECT_EQ(events, (std::vector<std::string>{"remove_area:cave", "add_area:cave"}));
    EXPECT_FALSE(stale->isInit);
    EXPECT_TRUE(cave->isInit);
    EXPECT_EQ(cave->runInit, c.runInit);
    EXPECT_EQ(cave->get_name().std(), "Deep");
    // The number belongs to the received area: releasing the old one let it be.
    EXPECT_EQ(cave->__id, 12);
    EXPECT_EQ(Area::getById(12), cave);
    EXPECT_TRUE(client.sent.empty());
    EXPECT_TRUE(client.failures.empty());
    // The area and the numbers are cleared so that the next case can set up "cave" with 12 afresh.
    areas->__remove(rt::String("cave"));
    Area::resetIds();
  }
}

// The counterpart of the case above: the stale area holds 12 and the received one 13, so replacing
// must free 12 and leave 13 with the new area.
TEST_F(AreaEventsTest, AReplacedAreaOfAnotherNumberGivesBackOnlyItsOwnNumber) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Client::instance = rt::make<Client>();
  const Bytes body = hostedArea("cave", 13, nullptr, users);
  Area::resetIds();
  auto stale = AreaFixture::makeArea("cave");
  stale->__loadId(12);
  areas->receiveArea(stale->id, stale);
  auto got = nettest::readBody<ev::ReceiveArea>(body, users);
  // Replaying a received area needs no connection, so null is passed.
  got->run(nullptr);
  EXPECT_EQ(stale->__id, -1);
  EXPECT_FALSE(Area::getById(12));
  EXPECT_EQ(Area::getById(13), got->area);
  EXPECT_EQ(areas->__get(rt::String("cave")), got->area);
}

TEST_F(AreaEventsTest, TheHostProducesANewAreaForTheAskerAndSendsItToEveryGame) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob"), true);
  // The request goes through its bytes, so the host acts on what a peer would really deliver.
  auto ask = nettest::readBody<ev::RequestArea>(nettest::bodyOf(rt::make<ev::RequestArea>(rt::String("cave"))));
  ASSERT_TRUE(ask->run(&bob));
  rt::Ref<Area> cave = areas->__get(rt::String("cave"));
  ASSERT_TRUE(cave);
  EXPECT_FALSE(cave->runInit);  // its init is bob's to run
  EXPECT_TRUE(cave->isInit);
  // The owner is set only while the area is produced. If it stayed, the next ReceiveArea made on
  // the host would name bob as well.
  EXPECT_TRUE(Areas::__current_owner.isNull());
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  auto broadcast = Server::instance->forwarded->get(0).as<ev::ReceiveArea>();
  ASSERT_TRUE(broadcast);
  EXPECT_EQ(broadcast->area, cave);
  EXPECT_EQ(broadcast->owner.std(), "bob");
  // A null exclusion leaves no game out. Bob must get the broadcast too, as it is his only answer:
  // nothing is sent on his own connection.
  EXPECT_TRUE(Server::instance->excluded->get(0).isNull());
  EXPECT_TRUE(bob.sent.empty());
  EXPECT_TRUE(bob.failures.empty());
}

TEST_F(AreaEventsTest, AnAreaAlreadyLiveOnTheHostGoesToTheAskerAloneWithoutAnOwner) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob"), true), cid(rt::String("cid"), true);
  // Bob's request makes the area and accounts for the one broadcast; cid's request below finds it
  // live and must not add a second.
  rt::make<ev::RequestArea>(rt::String("cave"))->run(&bob);
  rt::Ref<Area> cave = areas->__get(rt::String("cave"));
  rt::make<ev::RequestArea>(rt::String("cave"))->run(&cid);
  EXPECT_EQ(areas->__get(rt::String("cave")), cave);
  EXPECT_EQ(Server::instance->forwarded->length(), 1);  // not sent to every game again
  ASSERT_EQ(cid.sent.size(), 1u);
  auto answer = rt::as<ev::ReceiveArea>(cid.sent[0]);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->id.std(), "cave");
  EXPECT_EQ(answer->area, cave);
  EXPECT_TRUE(answer->owner.isNull());  // only the first asker runs its init
  // An event made without arguments answers true here, so this one was marked as meant for a
  // single game.
  EXPECT_FALSE(answer->shouldForward()) << "the asker's connection sends it to cid's game alone";
  EXPECT_TRUE(cid.failures.empty());
  EXPECT_TRUE(bob.sent.empty());
  EXPECT_TRUE(Areas::__current_owner.isNull());
}

TEST_F(AreaEventsTest, AnIdNoDefinitionMakesRefusesTheAskerWithMissingArea) {
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob"), true);
  // No definition was made for this id, so nothing can be produced. The refusal goes to the asker
  // alone, and the owner must be cleared on this path too.
  rt::make<ev::RequestArea>(rt::String("nowhere"))->run(&bob);
  EXPECT_EQ(bob.failures, (std::vector<std::string>{"missing_area"}));
  EXPECT_TRUE(bob.sent.empty());
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  EXPECT_TRUE(Areas::__current_owner.isNull());
}

TEST_F(AreaEventsTest, AHostWithoutARunningGameRefusesTheAskerAsNotReady) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Server::instance = nettest::recordingServer();
  // Without a local player the host counts as not running. The area is defined all the same, so
  // the refusal cannot come from a missing definition.
  app->player = nullptr;
  nettest::RecordingConnection bob(rt::String("bob"), true);
  rt::make<ev::RequestArea>(rt::String("cave"))->run(&bob);
  EXPECT_EQ(bob.failures, (std::vector<std::string>{"not_ready"}));
  EXPECT_FALSE(areas->exists(rt::String("cave")));
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
}

TEST_F(AreaEventsTest, ARequestOnAJoinedGameNeitherAsksTheHostNorAnswers) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Client::instance = rt::make<Client>();
  nettest::RecordingConnection client;
  rt::make<ev::RequestArea>(rt::String("cave"))->run(&client);
  // The joined game must not pass the request on to its host, nor create the area itself.
  EXPECT_EQ(Client::instance->sent->length(), 0);
  EXPECT_FALSE(areas->exists(rt::String("cave")));
  EXPECT_TRUE(client.sent.empty());
  EXPECT_TRUE(client.failures.empty());
}

TEST_F(AreaEventsTest, ARemovalDropsTheLiveAreaHereOnEveryGameAndSendsNothingItself) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  recordRegistry();
  // Both roles run the same steps; exactly one of the two instances is set in each pass.
  for (bool hosting : {true, false}) {
    SCOPED_TRACE(hosting ? "host" : "joined");
    Server::instance = hosting ? nettest::recordingServer() : nullptr;
    Client::instance = hosting ? nullptr : rt::make<Client>();
    auto cave = AreaFixture::makeArea("cave");
    cave->__loadId(4);
    areas->receiveArea(cave->id, cave);
    nettest::RecordingConnection from(hosting ? rt::String("bob") : rt::String(), hosting);
    auto e = nettest::readBody<ev::RemoveArea>(nettest::bodyOf(rt::make<ev::RemoveArea>(rt::String("cave"))));
    ASSERT_TRUE(e->run(&from));
    EXPECT_FALSE(areas->exists(rt::String("cave")));
    EXPECT_FALSE(cave->isInit);
    // The removal also gives number 4 back, which lets the second pass load it again.
    EXPECT_FALSE(Area::getById(4));
    // The host's session passes the received event on; the replay sends nothing.
    if (hosting) {
      EXPECT_EQ(Server::instance->forwarded->length(), 0);
    } else {
      EXPECT_EQ(Client::instance->sent->length(), 0);
    }
    // An id that is not live changes nothing.
    events.clear();
    rt::make<ev::RemoveArea>(rt::String("cave"))->run(&from);
    EXPECT_TRUE(events.empty());
  }
}

// Through a hosting session: cid asks for the host's live "start" area; the
// answer goes out on cid's connection alone, and bob's game, which holds its
// own live copy, gets nothing that would replace it.
class AreaRequestSessionTest : public nettest::IdSessionFixture {};

TEST_F(AreaRequestSessionTest, AnAreaLiveOnTheHostGoesToTheAskingGameAndNoOther) {
  // A raw message is the event's code in one byte, then its body. It arrives from cid's address,
  // and the answer is expected on cid's connection.
  fromPeer("1:200", cat({{static_cast<uint8_t>(ev::RequestArea::CODE)}, str("start")}));
  const auto answers = cid->messages();
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_FALSE(answers[0].empty());
  // The answer starts with its code byte as well, so the first byte is enough to tell that an area
  // came back.
  EXPECT_EQ(answers[0][0], ev::ReceiveArea::CODE);
  EXPECT_TRUE(bob->messages().empty());
  // Answering leaves the host's own area in place: the registry still holds the same object.
  EXPECT_EQ(areas->__get(rt::String("start")), start);
}

}  // namespace
