// The registry of live areas: generation on demand, replacement, removal by
// network role, starting and stopping with the player, the save record; the
// joined game's wait for an area from the host on a test clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mining/network/support/RecordingServer.hpp"
#include "mining/Main.hpp"
#include "mining/MainFixture.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "mining/world/support/AreaRecordWriter.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using areatest::AreaFixture;
using mining::network::Client;
using mining::network::Server;
using mining::world::Area;
using mining::world::Areas;
using orvexfl::TouchAdapter;
using Bytes = std::vector<uint8_t>;

// Collects the events of a registry and of the id pool in one list, so that a test can check their
// order against each other. Recording begins with `registry`; a test that cares only about later
// steps clears `events` first.
class AreasTest : public AreaFixture {
 protected:
  void TearDown() override {
    // The pool's dispatcher outlives the test: take this test's listeners off.
    for (auto& [d, type, fn] : listening) d->removeEventListener(type, fn);
    Areas::useSystemClock();
    AreaFixture::TearDown();
  }

  // "add_area:<id>" / "remove_area:<id>" as the registry and the id pool
  // dispatch them, in order.
  void record(const rt::Ref<rt::EventDispatcher>& d, const std::string& prefix) {
    for (const char* type : {Areas::ADD_AREA, Areas::REMOVE_AREA}) {
      std::string name = prefix + type;
      // The listener holds a bare pointer to this fixture, which is why it must be off the
      // dispatcher before the fixture goes. The name is copied, since it outlives the loop turn.
      auto fn = rt::nativeFunction([this, name](rt::Args a) {
        auto e = a[0].as<orvexfl::events::ObjectEvent>();
        auto area = e ? e->data.as<Area>() : nullptr;
        // An event without an area is recorded as "?" and not dropped, so it still upsets an
        // expected list.
        events.push_back(name + ":" + (area ? area->id.std() : "?"));
        return rt::Dynamic();
      });
      d->addEventListener(rt::Atom(type), fn);
      // Removal needs the same function object that was added, so it is kept with its dispatcher
      // and type.
      listening.emplace_back(d, rt::Atom(type), fn);
    }
  }
  // Creates the pool's dispatcher if there is none yet, because the listeners must be in place
  // before the first area is numbered.
  rt::Ref<Areas> registry() {
    auto r = rt::make<Areas>();
    record(r, "");
    if (!Area::__area_ids) Area::__area_ids = rt::make<rt::EventDispatcher>();
    record(Area::__area_ids, "pool.");
    return r;
  }
  // Compares by identity, so another area with the same id does not count. A missing listener list
  // means no.
  static bool onHub(const rt::Ref<Area>& a) {
    auto& l = orvexfl::OrvexFL::listeners;
    if (!l) return false;
    for (int32_t i = 0; i < l->length(); ++i)
      if (l->get(i).object.get() == a.get()) return true;
    return false;
  }
  static Bytes bytesOf(const rt::Ref<rt::io::BytesOutput>& out) { return out->getBytes()->data(); }

  std::vector<std::string> events;
  std::vector<std::tuple<rt::Ref<rt::EventDispatcher>, rt::Atom, rt::Ref<rt::Function>>> listening;
};

TEST_F(AreasTest, GetGeneratesNumbersStartsAndRegistersAMissingAreaOnce) {
  defineArea(R"(<area id="cave"/>)");
  auto areas = registry();
  rt::Ref<Area> a = areas->get(rt::String("cave"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->id.std(), "cave");
  EXPECT_EQ(a->__id, 0);
  EXPECT_TRUE(a->isInit);
  EXPECT_TRUE(onHub(a));
  EXPECT_TRUE(a->runInit);
  // The area gets its number before it is registered, so the pool speaks first.
  EXPECT_EQ(events, (std::vector<std::string>{"pool.add_area:cave", "add_area:cave"}));
  EXPECT_EQ(areas->get(rt::String("cave")), a);
  EXPECT_EQ(events.size(), 2u);
  // The first get took number 0 and the second took none, so the next free number is still 1.
  EXPECT_EQ(Area::__current_id, 1);
}

// An id without a definition leaves no trace: nothing generated, numbered,
// started, registered or sent, only the lookup's report.
TEST_F(AreasTest, AnUnknownIdGivesNullAndLeavesNothingBehind) {
  // With a host running, an area sent by mistake would show up in `forwarded`.
  Server::instance = nettest::recordingServer();
  auto areas = registry();
  EXPECT_FALSE(areas->get(rt::String("nowhere")));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Area::__current_id, 0);
  EXPECT_FALSE(orvexfl::OrvexFL::listeners && orvexfl::OrvexFL::listeners->length() > 0);
  EXPECT_FALSE(areas->exists(rt::String("nowhere")));
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  EXPECT_TRUE(logged("No Area found: nowhere"));
  EXPECT_TRUE(mining::Main::error);
}

TEST_F(AreasTest, AHostSendsANewAreaToEveryPeerAndLeavesItsInitToTheAskingPlayer) {
  defineArea(R"(<area id="cave"/>)");
  Server::instance = nettest::recordingServer();
  // Names the player the area is generated for. As that is bob, the host's own copy must not run
  // its init, and the event tells the peers whose turn it is.
  Areas::__current_owner = rt::String("bob");
  auto areas = registry();
  rt::Ref<Area> a = areas->get(rt::String("cave"));
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->runInit);
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  auto sent = Server::instance->forwarded->get(0).as<mining::network::event::ReceiveArea>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->id.std(), "cave");
  EXPECT_EQ(sent->owner.std(), "bob");
  EXPECT_EQ(sent->area, a);
  // A null exclusion leaves no peer out of the sending.
  EXPECT_TRUE(Server::instance->excluded->get(0).isNull());
}

TEST_F(AreasTest, SetOverAnIdStopsAndReleasesTheOldAreaBeforeAnnouncingTheNew) {
  defineArea(R"(<area id="cave"/>)");
  auto areas = registry();
  rt::Ref<Area> old = areas->get(rt::String("cave"));
  events.clear();
  auto fresh = makeArea("cave");
  areas->set(rt::String("cave"), fresh);
  // There is no "pool.add_area" entry: unlike `get`, `set` registers the area it is given without
  // numbering it.
  EXPECT_EQ(events, (std::vector<std::string>{"pool.remove_area:cave", "remove_area:cave", "add_area:cave"}));
  EXPECT_FALSE(old->isInit);
  EXPECT_FALSE(onHub(old));
  // -1 marks an area that holds no number.
  EXPECT_EQ(old->__id, -1);
  EXPECT_EQ(areas->get(rt::String("cave")), fresh);
}

TEST_F(AreasTest, RemoveFollowsTheNetworkRole) {
  struct Case {
    const char* role;
    bool result;
    bool staysHere;
  };
  // Single player and host remove at once. A joined game only sends the request: it gets false,
  // and its area stays registered and started with no event.
  for (const Case& c : {Case{"single", true, false}, Case{"host", true, false}, Case{"joined", false, true}}) {
    SCOPED_TRACE(c.role);
    // The network roles are static, so each turn needs a fresh world or it would inherit the role
    // before it.
    resetWorld();
    defineArea(R"(<area id="cave"/>)");
    auto areas = registry();
    rt::Ref<Area> a = areas->get(rt::String("cave"));
    std::string role = c.role;
    // The role is set only after the area exists. A host would already have forwarded the new
    // area, making two events where one is expected, and a joined game would have waited for a
    // host's answer.
    if (role == "host") Server::instance = nettest::recordingServer();
    if (role == "joined") Client::instance = rt::make<Client>();
    events.clear();
    EXPECT_EQ(areas->remove(rt::String("cave")), c.result);
    EXPECT_EQ(areas->exists(rt::String("cave")), c.staysHere);
    EXPECT_EQ(a->isInit, c.staysHere);
    rt::Ref<rt::DynArray> sent = role == "host"     ? Server::instance->forwarded
                                 : role == "joined" ? Client::instance->sent
                                                    : nullptr;
    if (sent) {
      ASSERT_EQ(sent->length(), 1);
      auto e = sent->get(0).as<mining::network::event::RemoveArea>();
      ASSERT_TRUE(e);
      EXPECT_EQ(e->id.std(), "cave");
    }
    EXPECT_EQ(events.empty(), c.staysHere);
    // The second call is made in every role, but its result counts only for the joined game, where
    // asking again must still give false.
    EXPECT_FALSE(areas->remove(rt::String("cave")) && c.staysHere);
  }
}

TEST_F(AreasTest, RemovingWhatIsNotRegistered) {
  defineArea(R"(<area id="cave"/>)");
  auto areas = registry();
  EXPECT_FALSE(areas->__remove(rt::String("cave")));
  EXPECT_TRUE(events.empty());
  // A dropped area that is not (or no longer) the registered one still says
  // it left, and the area registered under its id stays.
  rt::Ref<Area> kept = areas->get(rt::String("cave"));
  auto stray = makeArea("cave");
  // Gives the stray a number of its own beside the kept area's, so that dropping it has something
  // to release in the pool.
  stray->__assignId();
  events.clear();
  areas->__removeArea(stray);
  EXPECT_EQ(events, (std::vector<std::string>{"pool.remove_area:cave", "remove_area:cave"}));
  EXPECT_EQ(areas->get(rt::String("cave")), kept);
  // Releasing the stray's number must not disturb the kept area's entry in the pool.
  EXPECT_EQ(Area::getById(kept->__id), kept);
}

TEST_F(AreasTest, InitAndDestroyCoverTheRegisteredAreasAndTheInteriorThePlayerRides) {
  defineArea(R"(<area id="cave"/>)");
  defineArea(R"(<area id="yard"/>)");
  defineArea(R"(<area id="cart_inside"/>)");
  auto areas = registry();
  rt::Ref<Area> cave = areas->get(rt::String("cave")), yard = areas->get(rt::String("yard"));
  // Without a player, only the registered areas are covered.
  areas->destroy(nullptr);
  EXPECT_FALSE(cave->isInit || yard->isInit);
  // The player stands in an interior the registry does not hold.
  auto inside = makeArea("cart_inside");
  auto p = rt::make<areatest::Walker>();
  // The player's area is the only way for `init` and `destroy` to reach this interior.
  p->area = rt::Dynamic(inside);
  areas->init(p);
  EXPECT_TRUE(cave->isInit && yard->isInit && inside->isInit);
  areas->destroy(p);
  EXPECT_FALSE(cave->isInit || yard->isInit || inside->isInit);
  EXPECT_FALSE(onHub(inside) || onHub(cave));
}

TEST_F(AreasTest, TheRecordRoundTripsInMapOrderAndNumbersAreasAfresh) {
  auto empty = rt::make<rt::io::BytesOutput>();
  rt::make<Areas>()->write(empty);
  // An empty registry writes just these two bytes. Otherwise each entry is an id followed by that
  // area's own record.
  EXPECT_EQ(bytesOf(empty), (Bytes{0xFF, 0xFF}));

  // Yard comes before cave, so map order can be told from alphabetical order.
  defineArea(R"(<area id="yard"/>)");
  defineArea(R"(<area id="cave"/>)");
  auto areas = registry();
  // The changed name shows that the area's contents survive the trip and not only its id.
  areas->get(rt::String("yard"))->set_name(rt::String("Yard"));
  areas->get(rt::String("cave"));
  auto out = rt::make<rt::io::BytesOutput>();
  areas->write(out);
  // The originals hold numbers 0 and 1. Starting the pool over lets the areas read back take 0 and
  // 1 again.
  Area::resetIds();
  events.clear();
  auto back = Areas::read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(back->map->keys(), (std::vector<rt::String>{rt::String("yard"), rt::String("cave")}));
  EXPECT_EQ(back->get(rt::String("yard"))->get_name().std(), "Yard");
  EXPECT_EQ(back->get(rt::String("yard"))->__id, 0);
  EXPECT_EQ(back->get(rt::String("cave"))->__id, 1);
  // Reading does not start an area; that is left to `init`.
  EXPECT_FALSE(back->get(rt::String("yard"))->isInit);
  // Reading announces nothing on the new registry (only the pool numbers).
  EXPECT_EQ(events, (std::vector<std::string>{"pool.add_area:yard", "pool.add_area:cave"}));
}

TEST_F(AreasTest, AVersion30SaveHoldsOneAreaUnderTheIdInsideItsRecord) {
  defineArea(R"(<area id="cave"/>)");
  mining::test::AreaRecordShape shape;
  shape.id = "cave";
  // In this layout the area's record stands alone with no list around it, so the registry key has
  // to come from the id within the record.
  Bytes record = mining::test::AreaRecordWriter::write(shape, 30);
  auto back = Areas::read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(Bytes(record))), 30);
  ASSERT_TRUE(back->exists(rt::String("cave")));
  EXPECT_EQ(back->map->size(), 1);
  // The area from the old layout stays unnumbered, whereas those from a version 81 list are
  // numbered while being read.
  EXPECT_EQ(back->get(rt::String("cave"))->__id, -1);
}

// A stream that ends inside the list keeps what was read, reports the id and
// marks the load incomplete.
TEST_F(AreasTest, AFailedTurnStopsTheListKeepsTheAreasReadAndRaisesTheErrorFlag) {
  defineArea(R"(<area id="yard"/>)");
  defineArea(R"(<area id="cave"/>)");
  auto areas = registry();
  areas->get(rt::String("yard"));
  areas->get(rt::String("cave"));
  auto out = rt::make<rt::io::BytesOutput>();
  areas->write(out);
  Bytes whole = bytesOf(out);
  // Cut inside the second id's text.
  auto one = rt::make<rt::io::BytesOutput>();
  // Writes the first entry alone to learn its length; the cut then falls three bytes into the
  // second entry, inside its id.
  one->writeStr(rt::String("yard"));
  areas->get(rt::String("yard"))->write(one);
  Bytes cut(whole.begin(), whole.begin() + static_cast<long>(bytesOf(one).size()) + 3);
  // Cleared so that the flag checked at the end can only come from this read.
  mining::Main::error = false;
  auto back = Areas::read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(std::move(cut))), 81);
  EXPECT_EQ(back->map->keys(), (std::vector<rt::String>{rt::String("yard")}));
  EXPECT_TRUE(loggedPrefix("Failed to read area: "));
  EXPECT_TRUE(mining::Main::error);
}

// ---- the joined game's wait ---------------------------------------------------------------

class AreasJoinedTest : public areatest::LocalGameFixture {
 protected:
  // Puts the wait on a test clock, so a timeout takes no real time. Each sleep moves `now` on by
  // the seconds asked for and then calls `onSleep` with the count so far, 1 for the first; there a
  // test lets the host answer or the connection end.
  void SetUp() override {
    LocalGameFixture::SetUp();
    Client::instance = rt::make<Client>();
    Areas::clock = [this] { return now; };
    Areas::sleep = [this](double s) {
      ++sleeps;
      now += s;
      if (onSleep) onSleep(sleeps);
    };
  }
  // The installed clock and sleep functions point into this fixture, so they are replaced before
  // it goes.
  void TearDown() override {
    Areas::useSystemClock();
    Client::instance = nullptr;
    LocalGameFixture::TearDown();
  }
  // The host's answer as the joined game reads it off the wire.
  static rt::Ref<mining::network::event::ReceiveArea> answerFor(const char* id, const char* owner) {
    AreaFixture::defineArea(std::string("<area id=\"") + id + "\"/>");
    auto hosted = AreaFixture::makeArea(id);
    // A fresh local pool would begin at 0, so finding 7 later proves that the number came from the
    // host.
    hosted->__loadId(7);
    // The event takes no owner argument and picks it up from this static while being built. It is
    // cleared right after, so it does not reach the `get` under test.
    Areas::__current_owner = rt::String(owner);
    auto sent = rt::make<mining::network::event::ReceiveArea>(rt::String(id), hosted);
    Areas::__current_owner = rt::String();
    // Writing and reading take the same list of users, which includes both owners the tests use,
    // ann and bob.
    auto users = rt::make<rt::Array<rt::String>>();
    for (const char* n : {"host", "ann", "bob"}) users->push(rt::String(n));
    auto out = rt::make<rt::io::BytesOutput>();
    sent->write(out, users);
    // Host and joined game share one process here, so the hosted area's number is dropped before
    // the copy read from the bytes claims it.
    Area::resetIds();
    auto got = rt::make<mining::network::event::ReceiveArea>();
    got->read(rt::make<rt::io::BytesInput>(out->getBytes()), users);
    return got;
  }

  double now = 100.0;
  int sleeps = 0;
  std::function<void(int)> onSleep;
};

TEST_F(AreasJoinedTest, TheHostsAnswerOnALaterPollEndsTheWait) {
  Client::localName = rt::String("ann");
  auto answer = answerFor("cave", "ann");
  // Starts as true, so a false afterwards proves that the posted function ran and saw the key flag
  // cleared.
  bool keyDuringWait = true;
  onSleep = [&](int n) {
    if (n != 3) return;
    // The answer is posted to the client and not executed here, so it is the wait itself that must
    // run it between sleeps.
    Client::instance->post(rt::nativeFunction([&](rt::Args) {
      keyDuringWait = TouchAdapter::__is_action_key;
      answer->execute(nullptr);
      return rt::Dynamic();
    }));
  };
  TouchAdapter::__is_action_key = true;
  rt::Ref<Area> a = areas->get(rt::String("cave"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a, answer->area);
  // The answer posted in the third sleep ends the wait before a fourth.
  EXPECT_EQ(sleeps, 3);
  EXPECT_FALSE(keyDuringWait);
  // The flag is off only while waiting; the value from before the call comes back.
  EXPECT_TRUE(TouchAdapter::__is_action_key);
  EXPECT_TRUE(a->isInit);
  EXPECT_TRUE(a->runInit);
  EXPECT_EQ(a->__id, 7);
  // One request is sent however many times the wait polls.
  ASSERT_EQ(Client::instance->sent->length(), 1);
  auto asked = Client::instance->sent->get(0).as<mining::network::event::RequestArea>();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->id.std(), "cave");
  // Registered now: the next get sends nothing.
  EXPECT_EQ(areas->get(rt::String("cave")), a);
  EXPECT_EQ(Client::instance->sent->length(), 1);
}

TEST_F(AreasJoinedTest, AnAreaProducedForAnotherPlayerDoesNotRunItsInitHere) {
  Client::localName = rt::String("ann");
  auto answer = answerFor("cave", "bob");
  // The flag is off beforehand, so the check shows that an answer owned by bob does not turn it on
  // in ann's game.
  answer->area->runInit = false;
  onSleep = [&](int n) {
    if (n == 1) Client::instance->post(rt::nativeFunction([&](rt::Args) {
      answer->execute(nullptr);
      return rt::Dynamic();
    }));
  };
  rt::Ref<Area> a = areas->get(rt::String("cave"));
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->runInit);
}

TEST_F(AreasJoinedTest, AHostThatNeverAnswersFailsTheConnectionAfterTwelveSeconds) {
  TouchAdapter::__is_action_key = true;
  EXPECT_FALSE(areas->get(rt::String("cave")));
  EXPECT_GE(now - 100.0, Areas::WAIT_LIMIT);
  // Time moves only in sleeps, so the wait may overshoot its limit a little, but by less than two
  // steps.
  EXPECT_LT(now - 100.0, Areas::WAIT_LIMIT + 2 * Areas::WAIT_STEP);
  EXPECT_EQ(Client::failure.std(), Areas::MISSING_AREA);
  EXPECT_FALSE(Client::instance);
  // The key flag is restored on the failing path too.
  EXPECT_TRUE(TouchAdapter::__is_action_key);
  EXPECT_FALSE(areas->exists(rt::String("cave")));
}

TEST_F(AreasJoinedTest, AConnectionThatEndsDuringTheWaitGivesNull) {
  onSleep = [](int n) {
    // Ends the connection from within the fifth sleep. The wait must notice on waking and not run
    // on to its limit.
    if (n == 5) Client::stop();
  };
  EXPECT_FALSE(areas->get(rt::String("cave")));
  EXPECT_EQ(sleeps, 5);
  // A connection that was stopped is not reported as a missing area, unlike the timeout.
  EXPECT_TRUE(Client::failure.isNull());
}

}  // namespace

namespace {

class AreasByNameTest : public areatest::AreaFixture {};

TEST_F(AreasByNameTest, ScriptsReachTheRegistryByName) {
  defineArea(R"(<area id="yard"/>)");
  defineArea(R"(<area id="cave"/>)");
  // Held as a dynamic value, so each call below goes through the lookup by name that a script
  // would use.
  const rt::Dynamic areas(rt::make<mining::world::Areas>());
  auto call = [&](const char* name, std::initializer_list<rt::Dynamic> args) {
    bool found = false;
    // `found` tells a method that cannot be reached by name from one that returns null.
    rt::Dynamic r = rt::Reflect::callField(areas, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
    EXPECT_TRUE(found) << name;
    return r;
  };
  rt::Dynamic yard = call("get", {rt::Dynamic(rt::String("yard"))});
  call("get", {rt::Dynamic(rt::String("cave"))});
  EXPECT_TRUE(call("exists", {rt::Dynamic(rt::String("yard"))}).toBool());
  // The lookup by `__get` must give the same area object that `get` generated.
  EXPECT_EQ(call("__get", {rt::Dynamic(rt::String("yard"))}), yard);
  std::vector<std::string> ids;
  // The iterator is driven by name as well, and yields the areas in the order they were
  // registered.
  rt::Dynamic it = call("iterator", {});
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    ids.push_back(rt::Reflect::callField(it, rt::Atom("next"), {}).as<mining::world::Area>()->id.std());
  EXPECT_EQ(ids, (std::vector<std::string>{"yard", "cave"}));
  // No host or client is set up here, so the removal takes effect at once and gives true.
  EXPECT_TRUE(call("remove", {rt::Dynamic(rt::String("yard"))}).toBool());
  EXPECT_FALSE(call("exists", {rt::Dynamic(rt::String("yard"))}).toBool());
}

}  // namespace
