// The shared state value events: each one's body bytes, read back, validity,
// flags and channel, and what it does on a receiving host and joined game;
// and the counters' hash channels, which two keys never share.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/UpdateAchievement.hpp"
#include "mining/network/event/UpdateContact.hpp"
#include "mining/network/event/UpdateDigCount.hpp"
#include "mining/network/event/UpdateFlag.hpp"
#include "mining/network/event/UpdateKillCount.hpp"
#include "mining/network/event/UpdateString.hpp"
#include "mining/network/event/UpdateVar.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/StateFixture.hpp"
#include "orvex/common/Pair.hpp"
#include "runtime/Throw.hpp"

namespace {

using minetest::Bytes;
using mining::State;
using mining::network::Client;
using mining::network::Server;
namespace ev = mining::network::event;

// Drives the value events through their whole path: built, written to bytes, read back, run
// against a local state, and on a host passed on to the others. The table tests hold one row per
// event or case, and the rows of the receiving test share one state, so their order matters. The
// server, the client and the channel owners of the counters are statics, so both set-up and
// tear-down put them back and no test inherits a channel claimed by another. A recorder attached
// to the state collects its announcements in order.
class StateValueEventsTest : public minetest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    local = rt::make<State>();
    ev::UpdateDigCount::resetChannels();
  }
  void TearDown() override {
    Server::instance = nullptr;
    Client::instance = nullptr;
    ev::UpdateDigCount::resetChannels();
    StateFixture::TearDown();
  }

  // Receives the body on the host from bob and lets the host pass it on:
  // whether it ran, and what the host posted.
  template <class E>
  rt::Ref<E> receiveOnHost(const Bytes& b, nettest::RecordingConnection& bob) {
    // A new recording server for each received event, so the forwarded list holds at most this one
    // and a test can expect exactly one entry.
    Server::instance = nettest::recordingServer();
    auto e = nettest::readBody<E>(b);
    // The event is passed on only if it ran; an invalid one returns false and stops here. Bob
    // appears twice: as the connection that delivered the event and as the name to leave out when
    // forwarding.
    if (e->run(&bob)) Server::instance->forwardEvent(e, rt::String("bob"));
    return e;
  }
};

// A string travels as a two-byte length, low byte first, followed by its bytes: 03 00, then 61 62
// 63 for "abc".
const Bytes kAbc = {0x03, 0x00, 0x61, 0x62, 0x63};
Bytes withAbc(std::initializer_list<uint8_t> tail) {
  Bytes b = kAbc;
  b.insert(b.end(), tail);
  return b;
}

TEST_F(StateValueEventsTest, BodiesAreTheKeyThenTheValue) {
  const struct {
    const char* name;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    // The expected bytes after the code, which is checked separately. Numbers take four bytes, low
    // byte first: -5 is FB FF FF FF, and 258 is 0x0102, so 02 01 00 00. The length of a string
    // counts UTF-8 bytes, not characters, so "hé" has length 3. Length FF FF marks a null string,
    // which keeps it apart from the empty one, 00 00.
    Bytes body;
  } cases[] = {
      {"flag", rt::make<ev::UpdateFlag>(rt::String("abc"), true), 30, withAbc({0x01})},
      {"var", rt::make<ev::UpdateVar>(rt::String("abc"), -5), 31, withAbc({0xFB, 0xFF, 0xFF, 0xFF})},
      {"dig", rt::make<ev::UpdateDigCount>(rt::String("abc"), 258), 32, withAbc({0x02, 0x01, 0x00, 0x00})},
      {"kill", rt::make<ev::UpdateKillCount>(rt::String("abc"), 7), 33, withAbc({0x07, 0x00, 0x00, 0x00})},
      {"null string", rt::make<ev::UpdateString>(rt::String("abc"), rt::String()), 34, withAbc({0xFF, 0xFF})},
      {"string", rt::make<ev::UpdateString>(rt::String("abc"), rt::String("hé")), 34, withAbc({0x03, 0x00, 'h', 0xC3, 0xA9})},
      {"achievement", rt::make<ev::UpdateAchievement>(rt::String("abc"), false), 35, withAbc({0x00})},
      {"contact", rt::make<ev::UpdateContact>(rt::String("abc"), rt::String("")), 36, withAbc({0x00, 0x00})},
      {"removed contact", rt::make<ev::UpdateContact>(rt::String("abc"), rt::String()), 36, withAbc({0xFF, 0xFF})},
      {"empty key", rt::make<ev::UpdateFlag>(rt::String(""), false), 30, {0x00, 0x00, 0x00}},
      {"null key", rt::make<ev::UpdateVar>(rt::String(), 1), 31, {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.event->getCode(), c.code);
    // Compares whole bodies, so an extra or missing byte fails as surely as a wrong one.
    EXPECT_EQ(nettest::bodyOf(c.event), c.body);
    EXPECT_TRUE(c.event->sendTo(rt::String("anyone")));
    EXPECT_FALSE(c.event->compress());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
}

TEST_F(StateValueEventsTest, ReadingGivesBackKeyAndValueAndValidityFollowsTheKey) {
  auto flag = nettest::readBody<ev::UpdateFlag>(withAbc({0x01}));
  EXPECT_EQ(flag->id.std(), "abc");
  EXPECT_TRUE(flag->value);
  EXPECT_TRUE(flag->isValid());
  // Only the byte 1 reads as true.
  EXPECT_FALSE(nettest::readBody<ev::UpdateFlag>(withAbc({0x02}))->value);
  EXPECT_FALSE(nettest::readBody<ev::UpdateAchievement>(withAbc({0x02}))->value);
  EXPECT_EQ(nettest::readBody<ev::UpdateVar>(withAbc({0xFB, 0xFF, 0xFF, 0xFF}))->value, -5);
  EXPECT_EQ(nettest::readBody<ev::UpdateDigCount>(withAbc({0x02, 0x01, 0x00, 0x00}))->value, 258);
  EXPECT_EQ(nettest::readBody<ev::UpdateKillCount>(withAbc({0x07, 0x00, 0x00, 0x00}))->value, 7);
  // Null and empty must survive the trip as different values: for a string event null clears the
  // entry, while an empty text is stored.
  EXPECT_TRUE(nettest::readBody<ev::UpdateString>(withAbc({0xFF, 0xFF}))->value.isNull());
  EXPECT_EQ(nettest::readBody<ev::UpdateString>(withAbc({0x00, 0x00}))->value.std(), "");
  EXPECT_TRUE(nettest::readBody<ev::UpdateContact>(withAbc({0xFF, 0xFF}))->value.isNull());
  // An empty key is valid, a null one is not.
  auto empty = nettest::readBody<ev::UpdateFlag>({0x00, 0x00, 0x01});
  EXPECT_EQ(empty->id.std(), "");
  EXPECT_TRUE(empty->isValid());
  // The value behind a null key is still read in full; validity is judged afterwards from the key.
  auto none = nettest::readBody<ev::UpdateString>({0xFF, 0xFF, 0x01, 0x00, 'x'});
  EXPECT_TRUE(none->id.isNull());
  EXPECT_EQ(none->value.std(), "x");
  EXPECT_FALSE(none->isValid());
}

TEST_F(StateValueEventsTest, TruncatedOrOversizedFieldsThrowAndAnInvalidEventChangesNothing) {
  // A number needs four bytes and two are there.
  EXPECT_THROW(nettest::readBody<ev::UpdateVar>(withAbc({0xFB, 0xFF})), rt::Throw);
  // The length announces five bytes and one follows.
  EXPECT_THROW(nettest::readBody<ev::UpdateString>({0x05, 0x00, 'a'}), rt::Throw);
  // The key is complete but the byte for the flag is missing.
  EXPECT_THROW(nettest::readBody<ev::UpdateFlag>(kAbc), rt::Throw);
  // This one fails on writing: 65535 is 0xFFFF, the length that marks a null string, so a text
  // that long has no length of its own.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::UpdateString>(rt::String("k"), rt::String(std::string(65535, 'x')))), rt::Throw);
  // The recorder is attached before the event arrives, so the empty list below shows that the
  // state announced nothing.
  record(local);
  nettest::RecordingConnection bob(rt::String("bob"));
  // FF FF makes the key null, so the run returns false, the state is left alone and nothing is
  // forwarded.
  receiveOnHost<ev::UpdateFlag>({0xFF, 0xFF, 0x01}, bob);
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  EXPECT_EQ(local->flags->size(), 0);
  EXPECT_TRUE(events.empty());
}

// Each event, received on the host from bob: the state takes the value
// through its setter (announcing only a change), the host passes the event
// on for everyone but bob, and bob is sent nothing.
TEST_F(StateValueEventsTest, TheHostAppliesEachValueAndForwardsItPastItsSender) {
  // The definition must exist before the events arrive: the "nope" row shows that an achievement
  // without one is not taken into the state.
  defineAchievement("ach");
  record(local);
  // Starting values for two rows: "same" already holds the 4 that will arrive, so nothing is
  // announced, and "was" holds a text for the null string to clear.
  local->setVar("same", 4);
  local->setString("was", "x");
  events.clear();
  const struct {
    const char* name;
    std::function<rt::Ref<ev::NetworkEvent>(nettest::RecordingConnection&)> receive;
    // Called after the event has run, so it looks at the state as the event left it.
    std::function<bool()> holds;
    // The exact announcements in order. A value that changes gives its own notice and then
    // "state_changed"; contacts give the contact notice alone, and give it again even when the
    // same contact arrives twice.
    std::vector<std::string> announced;
  } cases[] = {
      {"flag", [&](auto& c) { return receiveOnHost<ev::UpdateFlag>(withAbc({0x01}), c); },
       [&] { return local->getFlag(rt::String("abc")); }, {"update_flag:abc", "state_changed"}},
      {"var unchanged", [&](auto& c) { return receiveOnHost<ev::UpdateVar>(nettest::bodyOf(rt::make<ev::UpdateVar>(rt::String("same"), 4)), c); },
       [&] { return local->getVar(rt::String("same")) == 4; }, {}},
      {"var for an absent key", [&](auto& c) { return receiveOnHost<ev::UpdateVar>(nettest::bodyOf(rt::make<ev::UpdateVar>(rt::String("v"), -2)), c); },
       [&] { return local->getVar(rt::String("v")) == -2; }, {"update_var:v", "state_changed"}},
      {"dig", [&](auto& c) { return receiveOnHost<ev::UpdateDigCount>(nettest::bodyOf(rt::make<ev::UpdateDigCount>(rt::String("dirt"), 3)), c); },
       [&] { return local->getDigCount(rt::String("dirt")) == 3; }, {"update_tile:dirt", "state_changed"}},
      {"kill", [&](auto& c) { return receiveOnHost<ev::UpdateKillCount>(nettest::bodyOf(rt::make<ev::UpdateKillCount>(rt::String("slime"), 2)), c); },
       [&] { return local->getKillCount(rt::String("slime")) == 2; }, {"update_enemy:slime", "state_changed"}},
      {"null string", [&](auto& c) { return receiveOnHost<ev::UpdateString>(nettest::bodyOf(rt::make<ev::UpdateString>(rt::String("was"), rt::String())), c); },
       [&] { return local->getString(rt::String("was")).isNull(); }, {"update_string:was", "state_changed"}},
      {"empty string", [&](auto& c) { return receiveOnHost<ev::UpdateString>(nettest::bodyOf(rt::make<ev::UpdateString>(rt::String("e"), rt::String(""))), c); },
       [&] { return local->getString(rt::String("e")) == rt::String(""); }, {"update_string:e", "state_changed"}},
      {"achievement gained", [&](auto& c) { return receiveOnHost<ev::UpdateAchievement>(nettest::bodyOf(rt::make<ev::UpdateAchievement>(rt::String("ach"), true)), c); },
       [&] { return local->getAchievement(rt::String("ach")) && achievements->hasAchievement(rt::String("ach")); },
       {"update_achievement:ach", "state_changed"}},
      {"achievement cleared", [&](auto& c) { return receiveOnHost<ev::UpdateAchievement>(nettest::bodyOf(rt::make<ev::UpdateAchievement>(rt::String("ach"), false)), c); },
       [&] { return !local->getAchievement(rt::String("ach")) && achievements->hasAchievement(rt::String("ach")); },
       {"update_achievement:ach", "state_changed"}},
      {"undefined achievement", [&](auto& c) { return receiveOnHost<ev::UpdateAchievement>(nettest::bodyOf(rt::make<ev::UpdateAchievement>(rt::String("nope"), true)), c); },
       [&] { return !local->getAchievement(rt::String("nope")) && !achievements->hasAchievement(rt::String("nope")); }, {}},
      {"contact", [&](auto& c) { return receiveOnHost<ev::UpdateContact>(nettest::bodyOf(rt::make<ev::UpdateContact>(rt::String("npc"), rt::String("hi"))), c); },
       [&] { return local->hasContact(rt::String("npc")); }, {"update_contact:(npc,hi)"}},
      {"same contact again", [&](auto& c) { return receiveOnHost<ev::UpdateContact>(nettest::bodyOf(rt::make<ev::UpdateContact>(rt::String("npc"), rt::String("hi"))), c); },
       [&] { return local->hasContact(rt::String("npc")); }, {"update_contact:(npc,hi)"}},
      {"contact removed", [&](auto& c) { return receiveOnHost<ev::UpdateContact>(nettest::bodyOf(rt::make<ev::UpdateContact>(rt::String("npc"), rt::String())), c); },
       [&] { return !local->hasContact(rt::String("npc")); }, {"update_contact:(npc,null)"}},
      {"absent contact removed", [&](auto& c) { return receiveOnHost<ev::UpdateContact>(nettest::bodyOf(rt::make<ev::UpdateContact>(rt::String("npc"), rt::String())), c); },
       [&] { return !local->hasContact(rt::String("npc")); }, {}},
  };
  // The rows build on each other through the shared state: the achievement is gained before it is
  // cleared, and the contact is added, repeated, removed and removed again. Clearing the
  // achievement resets it in the state, while the achievements object still has it. Moving or
  // dropping a row changes what later rows find.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the row before announced, so the comparison below covers this event alone.
    events.clear();
    nettest::RecordingConnection bob(rt::String("bob"));
    rt::Ref<ev::NetworkEvent> e = c.receive(bob);
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(events, c.announced);
    // Forwarding does not depend on a change here: the unchanged variable, the undefined
    // achievement and the removal of an absent contact are passed on too. An assertion that stops,
    // because the next lines read entry 0.
    ASSERT_EQ(Server::instance->forwarded->length(), 1);
    // The very object that was received is forwarded, not a rebuilt copy.
    EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::NetworkEvent>().get(), e.get());
    EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
    EXPECT_TRUE(bob.sent.empty());
    EXPECT_TRUE(bob.failures.empty());
  }
}

// A joined game applies what the host sends as the host does, and answers
// nothing: its client connection is sent nothing.
TEST_F(StateValueEventsTest, AJoinedGameAppliesTheValueAndAnswersNothing) {
  // Having a client instance and no server makes this game a joined one; the tear-down clears both
  // again.
  Client::instance = rt::make<Client>();
  nettest::RecordingConnection host;
  record(local);
  auto dig = nettest::readBody<ev::UpdateDigCount>(nettest::bodyOf(rt::make<ev::UpdateDigCount>(rt::String("dirt"), 5)));
  EXPECT_TRUE(dig->run(&host));
  EXPECT_EQ(local->getDigCount(rt::String("dirt")), 5);
  auto flag = nettest::readBody<ev::UpdateFlag>(withAbc({0x01}));
  EXPECT_TRUE(flag->run(&host));
  EXPECT_TRUE(local->getFlag(rt::String("abc")));
  // One list for both events, so it also shows that the counter's announcements were complete
  // before the flag's began.
  EXPECT_EQ(events, (minetest::Strings{"update_tile:dirt", "state_changed", "update_flag:abc", "state_changed"}));
  EXPECT_TRUE(host.sent.empty());
  // Checked besides the connection, since an answer could also go out through the client itself.
  EXPECT_EQ(Client::instance->sent->length(), 0);
}

TEST_F(StateValueEventsTest, CountersGoOnTheirKeysHashChannelAndTheRestOnTheStream) {
  // The hash is the sum of the key's bytes modulo 256: 97 + 98 + 99 = 294, and 294 - 256 = 38.
  EXPECT_EQ(ev::UpdateDigCount::getHash(rt::String("abc")), 38);
  EXPECT_EQ(ev::UpdateDigCount::getHash(rt::String("")), 0);
  // A null key hashes like an empty one; the two are told apart when the channel is chosen, not
  // here.
  EXPECT_EQ(ev::UpdateDigCount::getHash(rt::String()), 0);
  // Bytes are added, not characters: é is C3 A9 in UTF-8, so 195 + 169 = 364, which leaves 108.
  EXPECT_EQ(ev::UpdateDigCount::getHash(rt::String("é")), (0xC3 + 0xA9) % 256);
  // The channel is the hash shifted up by eight bits with the event's code in the low byte: 38 *
  // 256 + 32 = 9760. Asking for it also claims it for "abc".
  EXPECT_EQ(rt::make<ev::UpdateDigCount>(rt::String("abc"), 1)->getChannel(rt::String("ann"), {}), 9760);
  // The same hash with code 33 gives 9761, so digging and killing counters for one key do not
  // meet.
  EXPECT_EQ(rt::make<ev::UpdateKillCount>(rt::String("abc"), 1)->getChannel(rt::String("ann"), {}), 9761);
  // Hash 0 leaves just the code, 32. That is still a channel of its own and differs from 0, the
  // reliable stream.
  EXPECT_EQ(rt::make<ev::UpdateDigCount>(rt::String(""), 1)->getChannel(rt::String("ann"), {}), 32);
  EXPECT_EQ(rt::make<ev::UpdateKillCount>(rt::String(""), 1)->getChannel(rt::String("ann"), {}), 33);
  for (auto e : {rt::Ref<ev::NetworkEvent>(rt::make<ev::UpdateFlag>(rt::String("abc"), true)),
                 rt::Ref<ev::NetworkEvent>(rt::make<ev::UpdateVar>(rt::String("abc"), 1)),
                 rt::Ref<ev::NetworkEvent>(rt::make<ev::UpdateString>(rt::String("abc"), rt::String("x"))),
                 rt::Ref<ev::NetworkEvent>(rt::make<ev::UpdateAchievement>(rt::String("abc"), true)),
                 rt::Ref<ev::NetworkEvent>(rt::make<ev::UpdateContact>(rt::String("abc"), rt::String("x")))})
    EXPECT_EQ(e->getChannel(rt::String("ann"), {}), 0);
}

// "ab" and "ba" have one hash: on one sequenced channel an update of one
// would replace the other's before its acknowledgement. The first key keeps
// the channel; the other goes on the reliable stream, every time, so each
// key keeps one road and no update is displaced.
TEST_F(StateValueEventsTest, KeysOfOneHashNeverShareASequencedChannel) {
  // 97 + 98 = 195 whichever letter comes first, so the channel is 195 * 256 + 32 = 49952.
  const int32_t channel = (ev::UpdateDigCount::getHash(rt::String("ab")) << 8) | 32;
  // The rest proves nothing unless the two keys really collide, so the test stops here if the hash
  // ever tells them apart.
  ASSERT_EQ(ev::UpdateDigCount::getHash(rt::String("ab")), ev::UpdateDigCount::getHash(rt::String("ba")));
  // Builds a fresh event for each question, so the owner of a channel must be remembered outside
  // the event.
  auto dig = [](const char* key) {
    return rt::make<ev::UpdateDigCount>(rt::String(key), 1)->getChannel(rt::String("ann"), {});
  };
  // The first question makes "ab" the owner. The order of these four lines matters: asking for
  // "ba" first would turn the results round.
  EXPECT_EQ(dig("ab"), channel);
  EXPECT_EQ(dig("ba"), 0);
  // Asked again after "ba" was turned away, the owner still gets its channel.
  EXPECT_EQ(dig("ab"), channel);
  EXPECT_EQ(dig("ba"), 0);
  // Kill counters have channels of their own: "ba" may own its kill channel.
  EXPECT_EQ(rt::make<ev::UpdateKillCount>(rt::String("ba"), 1)->getChannel(rt::String("ann"), {}), (channel & ~0xFF) | 33);
  // The roles are reversed for kills: "ba" asked first and owns 49953, so "ab" goes on the stream.
  EXPECT_EQ(rt::make<ev::UpdateKillCount>(rt::String("ab"), 1)->getChannel(rt::String("ann"), {}), 0);
  // A null key never takes a channel.
  EXPECT_EQ(rt::make<ev::UpdateDigCount>(rt::String(), 1)->getChannel(rt::String("ann"), {}), 0);
}

}  // namespace
