// The joined session on the main thread: its sends, one failure per
// session, the connecting modal's cancel, users joining, where a received
// player is put, and an event handled inside another one.
#include <gtest/gtest.h>

#include "mining/network/MyModal.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/support/JoinFixture.hpp"
#include "mining/network/support/ProbeEvent.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/io/BytesInput.hpp"

namespace nettest {

// An event whose replay waits for the host as the area and interior waits
// do: it runs the session's frame work, and records which event the
// handling slot names once that is done.
class WaitingEvent : public mining::network::event::NetworkEvent {
 public:
  RT_CLASS(WaitingEvent)
  static inline std::vector<NetworkEvent*> after;
  int32_t getCode() const override { return 251; }
  void execute(mining::network::IConnection*) override {
    // Running the frame work here is what nests events: a read queued with toMain is handled
    // inside this execute. The slot is recorded only after that returns, so the entry shows
    // whether the inner event gave it back. Without a session nothing is pumped, but the slot is
    // still recorded.
    if (mining::network::Client::instance) mining::network::Client::instance->handle_frame();
    after.push_back(handling.get());
  }
  // The single byte is filler and carries no state, but write and read must stay in step: read
  // consumes exactly the one byte that write puts out.
  void write(const rt::Ref<rt::io::Output>& out, const mining::network::event::Users&) override { out->writeByte(1); }
  void read(const rt::Ref<rt::io::Input>& in, const mining::network::event::Users&) override { in->readByte(); }
};

}  // namespace nettest

RT_REGISTER(nettest::WaitingEvent, "com.tamsinvoll.mining.network.event.WaitingEvent",
            mining::network::event::NetworkEvent)
void nettest::WaitingEvent::__reflect(rt::ClassBuilder<WaitingEvent>& b) { b.ctor<>(); }

namespace {

using mining::network::Client;
using mining::network::ClientThread;
using mining::network::Server;
using nettest::Bytes;

// Adds the two probe events to a joined session. The codes in the table have to agree with what
// the events report from getCode, 251 for WaitingEvent, or a framed event would not be read back
// as the same class.
class ClientTest : public nettest::JoinFixture {
 protected:
  void SetUp() override {
    JoinFixture::SetUp();
    nettest::ProbeEvent::reset();
    nettest::WaitingEvent::after.clear();
    oldEvents_ = Server::events;
    Server::events = Server::fill({{250, "ProbeEvent"}, {251, "WaitingEvent"}});
  }
  // The joined session is torn down while the probe table is still installed; the saved table
  // returns only afterwards. The probe's static records are cleared last, so nothing recorded
  // during the teardown reaches the next test.
  void TearDown() override {
    JoinFixture::TearDown();
    Server::events = oldEvents_;
    nettest::ProbeEvent::reset();
  }

 private:
  rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> oldEvents_;
};

// Two events are sent but one message is expected: 7 goes out on the drain, while 8, sent inside
// the block's scope, is dropped rather than postponed. If it were merely delayed, the drain would
// give before + 2 messages.
TEST_F(ClientTest, EventsAreFramedHereAndSentByTheThreadUnlessSendsAreBlocked) {
  ASSERT_TRUE(login());
  const size_t before = socket->messages().size();
  client->sendEvent(rt::Dynamic(rt::make<nettest::ProbeEvent>(7)));
  {
    nettest::SendBlock block;
    client->sendEvent(rt::Dynamic(rt::make<nettest::ProbeEvent>(8)));
  }
  EXPECT_EQ(socket->messages().size(), before) << "only the network thread writes";
  thread()->drain();
  const std::vector<Bytes> sent = socket->messages();
  ASSERT_EQ(sent.size(), before + 1);
  std::vector<uint8_t> expected;
  // The expected bytes are framed with the session's own user list, so the whole message is
  // compared and not just its code.
  Server::frame(rt::make<nettest::ProbeEvent>(7), client->users(), 0, expected);
  EXPECT_EQ(sent.back(), expected);
  EXPECT_EQ(client->sent->length(), 0) << "a real session keeps no record";
}

TEST_F(ClientTest, AnObjectEventWithoutAPendingObjectIsSentAtOnce) {
  ASSERT_TRUE(login());
  const size_t before = socket->messages().size();
  client->sendEventObject(rt::make<rt::Object>(), rt::make<nettest::ProbeEvent>(5));
  thread()->drain();
  EXPECT_EQ(socket->messages().size(), before + 1);
}

TEST_F(ClientTest, ASessionFailsOnceWhoeverReportsFirst) {
  join("bo");
  host({modList({})});
  ClientThread* t = thread();
  // These two reports only wait in line for the main thread, so the session is still up when
  // client->fail runs. The later handle_frame gets to them and must leave "missing_area" in place.
  t->fail("reject");
  t->fail("full");
  // The main thread's own report comes first; the thread's wait behind.
  client->fail(rt::String("missing_area"));
  EXPECT_EQ(Client::failure.std(), "missing_area");
  EXPECT_FALSE(Client::instance);
  client->handle_frame();
  EXPECT_EQ(Client::failure.std(), "missing_area");
  EXPECT_FALSE(client->thread());
  // A stand-in session ends the same way, once.
  Client::failure = rt::String();
  // The failure text is static and still holds the first session's reason, hence the reset above.
  // The local reference keeps this session alive for its second fail, since the first one clears
  // Client::instance.
  Client::instance = rt::make<Client>();
  rt::Ref<Client> blank = Client::instance;
  blank->fail(rt::String("reject"));
  blank->fail(rt::String("timeout"));
  EXPECT_EQ(Client::failure.std(), "reject");
  EXPECT_FALSE(Client::instance);
}

TEST_F(ClientTest, CancellingTheConnectingModalStopsTheSessionOnce) {
  join("bo");
  int ends = 0;
  // The listener counts endings, so a second cancel that ran the disconnect again would show as 2
  // even though Client::instance is already null.
  client->addEventListener(Client::DISCONNECT, rt::nativeFunction([&](rt::Args) {
                             ++ends;
                             return rt::Dynamic();
                           }));
  auto modal = rt::make<mining::network::MyModal>(client->tooltip ? client->tooltip : rt::make<orvexfl::ui::Tooltip>(
                                                                                          0, 0, nullptr),
                                                  rt::fn([c = client] { c->onDisconnect(); }));
  modal->onCancel();
  modal->onCancel();
  EXPECT_FALSE(Client::instance);
  EXPECT_EQ(ends, 1);
  // Nothing is checked after this call: it only has to return normally on a modal that was already
  // cancelled.
  modal->onEmptySelect();
}

TEST_F(ClientTest, ASecondStartLeavesTheFirstSessionInPlace) {
  join("bo");
  rt::Ref<Client> first = client;
  // The different host and port would lead to a second socket request; asked staying at one entry
  // shows that none was made.
  auto second = rt::make<Client>(rt::String("cy"), rt::String("other.host"), 7);
  EXPECT_EQ(Client::instance, first);
  EXPECT_FALSE(second->thread());
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ClientTest, AUserJoiningIsListedOnceAndReplacesItsOldCopy) {
  ASSERT_TRUE(login());
  rt::Ref<mining::Main> app = mining::Main::running();
  auto cy = player(64);
  client->connectUser(rt::String("cy"), cy, false);
  // The login leaves two names in the list, so cy becomes the third, at index 2. The length must
  // stay 3 through the replacement, the null player and the disconnect.
  EXPECT_EQ(client->users()->length(), 3);
  EXPECT_EQ(app->remotePlayers->get(rt::String("cy")).as<mining::Player>(), cy);
  // The area may be null, so the check that the old copy left it applies only when there was one
  // to leave.
  rt::Ref<mining::world::Area> at = cy->getArea();
  // A replaced player object (quiet): the name keeps its place.
  auto again = player(80);
  client->connectUser(rt::String("cy"), again, true);
  EXPECT_EQ(client->users()->length(), 3);
  EXPECT_EQ(app->remotePlayers->get(rt::String("cy")).as<mining::Player>(), again);
  if (at) { EXPECT_FALSE(cy->getArea()) << "the old copy left its area"; }
  // No player: gone from the game, kept in the list.
  client->connectUser(rt::String("cy"), nullptr, true);
  EXPECT_FALSE(app->remotePlayers->exists(rt::String("cy")));
  EXPECT_EQ(client->users()->get(2).std(), "cy");
  // Disconnecting does not shorten the list either. Names keep their positions, so an index into
  // the list means the same user before and after.
  client->disconnectUser(rt::String("cy"));
  EXPECT_EQ(client->users()->length(), 3);
  EXPECT_TRUE(client->fromUser().isNull());
}

TEST_F(ClientTest, AReceivedPlayerGoesToItsLiveAreaBeforeItsDefaultOne) {
  ASSERT_TRUE(login());
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<mining::Player> local = rt::as<mining::Player>(app->player);
  areatest::AreaFixture::defineArea("<area id='cave'/>");
  // A cave live here, and no live "start" (the default area) to fall to.
  Client::instance = nullptr;
  // The session is set aside so that this get runs as in a game without one, then restored because
  // loadPlayer is to be tested with a session in place.
  rt::Ref<mining::world::Area> cave = local->areas->get(rt::String("cave"));
  Client::instance = client;
  ASSERT_TRUE(cave);
  local->areas->__remove(rt::String("start"));
  auto visitor = player(16);
  visitor->location = rt::String("cave");
  // Both the area's name and the id of this live instance are set, so the visitor's record points
  // at this very cave.
  visitor->__location_id = cave->__id;
  client->loadPlayer(visitor);
  EXPECT_EQ(visitor->getArea(), cave);
  EXPECT_TRUE(Client::instance) << "no wait for the default area, no failure";
  EXPECT_TRUE(Client::failure.isNull());
  EXPECT_EQ(visitor->areas, local->areas) << "the shared registry";
}

TEST_F(ClientTest, AnEventHandledInsideAnotherGivesTheSlotBack) {
  ASSERT_TRUE(login());
  auto frame = [](const rt::Ref<mining::network::event::NetworkEvent>& e) {
    std::vector<uint8_t> m;
    Server::frame(e, rt::make<rt::Array<rt::String>>(), 0, m);
    return m;
  };
  const Bytes inner = frame(rt::make<nettest::ProbeEvent>(9));
  client->toMain([inner](Client& c) { ClientThread::readMessage(inner, -1, c); });
  const Bytes outer = frame(rt::make<nettest::WaitingEvent>());
  // The order is: the outer event takes the slot and executes, its handle_frame runs the queued
  // read, the probe with 9 takes the slot and finishes, and only then does the outer one record
  // the slot. A slot merely cleared by the inner event would put null in after[0].
  ClientThread::readMessage(outer, -1, *client);
  ASSERT_EQ(nettest::ProbeEvent::executed, std::vector<int32_t>{9});
  ASSERT_EQ(nettest::WaitingEvent::after.size(), 1u);
  EXPECT_NE(nettest::WaitingEvent::after[0], nullptr);
  EXPECT_NE(nettest::WaitingEvent::after[0], nettest::ProbeEvent::slots[0]) << "the outer event's slot again";
  // Once the outermost event is done the slot is empty again, as it was before any event was read.
  EXPECT_FALSE(mining::network::event::NetworkEvent::handling);
}

TEST_F(ClientTest, AnEventArrivingWhileTheHeldOnesRunIsRunToo) {
  rt::Ref<mining::Player> ann = player(0), bo = player(24);
  const Bytes list = playerList({{"ann", ann}, {"bo", bo}});
  const Bytes area = areaRecord("start", hostArea);
  auto frame = [](const rt::Ref<mining::network::event::NetworkEvent>& e) {
    std::vector<uint8_t> m;
    Server::frame(e, rt::make<rt::Array<rt::String>>(), 0, m);
    return m;
  };
  join("bo");
  // The event comes after the end marker but before the fade is over, so it is held rather than
  // executed on arrival.
  host({modList({}), list, area, endMarker(), frame(rt::make<nettest::WaitingEvent>())});
  // The held event waits for the host; meanwhile another event arrives.
  const Bytes later = frame(rt::make<nettest::ProbeEvent>(6));
  client->toMain([later](Client& c) { ClientThread::readMessage(later, -1, c); });
  // Ending the fade runs the held WaitingEvent, whose frame work reads the queued probe while the
  // held events are still being worked through. The probe must run in this same call, exactly
  // once, and the list of held events must be gone afterwards.
  endFade();
  EXPECT_EQ(nettest::WaitingEvent::after.size(), 1u);
  EXPECT_EQ(nettest::ProbeEvent::executed, std::vector<int32_t>{6});
  EXPECT_FALSE(client->heldEvents);
}

}  // namespace
