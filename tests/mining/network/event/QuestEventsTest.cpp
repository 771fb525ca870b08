// The quest events: bodies, reading the quest by id, validity and flags, and
// what a receiving host and joined game do: the state change and, for a
// taken or completed quest, the notice and the chat line naming who did it.
#include <gtest/gtest.h>

#include "mining/network/ChatWindow.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/CompleteQuest.hpp"
#include "mining/network/event/RemoveQuest.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingNotices.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/StateFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace {

using minetest::Bytes;
using minetest::Strings;
using mining::State;
using mining::network::ChatWindow;
using mining::network::Client;
using mining::network::Server;
namespace ev = mining::network::event;

// Each test builds an event, encodes its body to bytes, decodes it as a receiver would and runs it
// against `local`, then compares what was recorded: state changes in `events`, notices in
// `notices`, chat lines, and what the host forwarded. The game's role is set through globals: with
// Server::instance it acts as host, with Client::instance as a joined game.
class QuestEventsTest : public minetest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    local = rt::make<State>();
    // The announcements asserted below come from these texts. {quest} is filled with the name
    // found under the quest's id in the "quests" section, so abc shows as "The Abc". The
    // completion text holds {quest} twice, so both places must be filled: "bob did Paid, Paid!".
    orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String(
                                          "<lang id='en'><section id='multiplayer'>"
                                          "<text id='add_quest'>{user} took {quest}</text>"
                                          "<text id='complete_quest'>{user} did {quest}, {quest}!</text>"
                                          "</section><section id='quests'><text id='abc'>The Abc</text><text id='paid'>Paid</text></section>"
                                          "</lang>")),
                                      rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    abc = quest(R"(<quest id="abc"/>)");
    ChatWindow::items = nullptr;
  }
  void TearDown() override {
    // These globals outlive the fixture. A host left here would be picked up by the next test's
    // receiveOnHost, with its old forwarded list.
    Server::instance = nullptr;
    Client::instance = nullptr;
    ChatWindow::items = nullptr;
    abc = nullptr;
    orvex::common::Lang::reset();
    StateFixture::TearDown();
  }
  // Received on the host from bob; when valid it runs and the host passes
  // it on (past bob).
  template <class E>
  rt::Ref<E> receiveOnHost(const Bytes& b, nettest::RecordingConnection& bob) {
    // Made on the first call only, so the forwarded list adds up over all the calls in one test.
    if (!Server::instance) Server::instance = nettest::recordingServer();
    auto e = nettest::readBody<E>(b);
    // The result of run decides the forward, so an invalid event stops here. The name given is the
    // one recorded in `excluded`.
    if (e->run(&bob)) Server::instance->forwardEvent(e, rt::String("bob"));
    return e;
  }
  static Strings texts(const rt::Ref<rt::Array<rt::String>>& a) {
    Strings out;
    for (int32_t i = 0; a && i < a->length(); ++i) out.push_back(a->get(i).std());
    return out;
  }
  rt::Ref<mining::npc::Quest> abc;
  nettest::RecordingNotices notices;
};

// A string is a two-byte length, low byte first, then its characters: 0x03, 0x00 means three
// follow. Quest id and user are both "abc" here, so it is the rows with a missing quest or user
// that show which comes first.
const Bytes kAbcAbc = {0x03, 0x00, 'a', 'b', 'c', 0x03, 0x00, 'a', 'b', 'c'};

TEST_F(QuestEventsTest, BodiesAreTheQuestIdThenTheUser) {
  // A null string is written as the length 0xFF, 0xFF with nothing after it, an empty one as 0x00,
  // 0x00. "no quest" thus gives a null id and then an empty user, and the two stay distinct for
  // the reader.
  const struct {
    const char* name;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
  } cases[] = {
      {"add", rt::make<ev::AddQuest>(rt::String("abc"), abc), 27, kAbcAbc},
      {"remove", rt::make<ev::RemoveQuest>(abc), 28, {0x03, 0x00, 'a', 'b', 'c'}},
      {"complete", rt::make<ev::CompleteQuest>(rt::String("abc"), abc), 29, kAbcAbc},
      {"no quest", rt::make<ev::AddQuest>(rt::String(""), nullptr), 27, {0xFF, 0xFF, 0x00, 0x00}},
      {"null user", rt::make<ev::CompleteQuest>(rt::String(), abc), 29, {0x03, 0x00, 'a', 'b', 'c', 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.event->getCode(), c.code);
    // The body leaves out the event code: the "add" row starts with the length 0x03, not with 27.
    EXPECT_EQ(nettest::bodyOf(c.event), c.body);
    EXPECT_EQ(c.event->getChannel(rt::String("ann"), {}), 0);
    // True even for "abc", the user named in the add and complete rows. Keeping an event from its
    // sender is left to the excluded name given to forwardEvent.
    EXPECT_TRUE(c.event->sendTo(rt::String("abc")));
    EXPECT_FALSE(c.event->compress());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
}

TEST_F(QuestEventsTest, ReadingResolvesTheQuestAndValidityNeedsQuestAndUser) {
  auto add = nettest::readBody<ev::AddQuest>(kAbcAbc);
  // The bytes carry the id alone; reading must find the quest already loaded under it.
  EXPECT_EQ(add->quest, abc);
  EXPECT_EQ(add->user.std(), "abc");
  EXPECT_TRUE(add->isValid());
  EXPECT_TRUE(nettest::readBody<ev::CompleteQuest>({0x03, 0x00, 'a', 'b', 'c', 0x00, 0x00})->isValid());  // an empty name
  // The null user fails where the empty one above passes, so validity asks whether a name is
  // present, not whether it has characters.
  EXPECT_FALSE(nettest::readBody<ev::CompleteQuest>({0x03, 0x00, 'a', 'b', 'c', 0xFF, 0xFF})->isValid());
  EXPECT_TRUE(nettest::readBody<ev::RemoveQuest>({0x03, 0x00, 'a', 'b', 'c'})->isValid());
  // Emptied so that the comparison below sees only the lookups that follow.
  galaxytest::traces().clear();
  // A quest this game lacks: invalid, with the lookup's line; an empty or a
  // null id reports nothing.
  EXPECT_FALSE(nettest::readBody<ev::AddQuest>({0x02, 0x00, 'z', 'z', 0x00, 0x00})->isValid());
  EXPECT_FALSE(nettest::readBody<ev::RemoveQuest>({0x00, 0x00})->isValid());
  EXPECT_FALSE(nettest::readBody<ev::RemoveQuest>({0xFF, 0xFF})->isValid());
  EXPECT_EQ(galaxytest::traces(), (Strings{"No Quest found: zz"}));
  // The user's length promises three characters and none follow. A cut body throws instead of
  // giving an invalid event; the next case is cut inside the length itself.
  EXPECT_THROW(nettest::readBody<ev::AddQuest>({0x03, 0x00, 'a', 'b', 'c', 0x03, 0x00}), rt::Throw);
  EXPECT_THROW(nettest::readBody<ev::RemoveQuest>({0x03}), rt::Throw);
}

TEST_F(QuestEventsTest, ATakenQuestIsAddedOnTheHostWithItsNoticeAndGoesOnPastTheSender) {
  record(local);
  nettest::RecordingConnection bob(rt::String("bob"));
  auto e = receiveOnHost<ev::AddQuest>(nettest::bodyOf(rt::make<ev::AddQuest>(rt::String("bob"), abc)), bob);
  EXPECT_TRUE(local->hasQuest(rt::String("abc")));
  EXPECT_EQ(events, (Strings{"add_quest:abc"}));
  EXPECT_EQ(notices.texts, (Strings{"bob took The Abc"}));
  // The cast is needed because 0xAA000000 is above the int32_t maximum; as a signed value it is
  // -1442840576.
  EXPECT_EQ(notices.colors[0], std::make_pair(0xFFFFFF, static_cast<int32_t>(0xAA000000u)));
  EXPECT_EQ(nettest::chatLines(), (Strings{"bob took The Abc"}));
  // An assertion that ends the test, since the lines below read entry 0.
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  // The decoded event itself is passed on, not a second one built from it.
  EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::AddQuest>(), e);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  EXPECT_TRUE(bob.sent.empty());
  // Taken again: nothing changes or is announced, but the notice shows again.
  events.clear();
  // The same event is encoded and received a second time, now that the quest is active.
  receiveOnHost<ev::AddQuest>(nettest::bodyOf(e), bob);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(notices.texts.size(), 2u);
}

TEST_F(QuestEventsTest, ACompletedQuestMovesTheRecordGrantsItsAchievementAndPaysNothing) {
  defineAchievement("hero");
  auto paid = quest(R"(<quest id="paid" coins="5" exp="50" achievement="hero"/>)");
  // Added before recording starts, so that this setup leaves no entry in `events`. Only a quest
  // held as active can move to the completed record.
  local->addQuest(paid);
  record(local);
  nettest::RecordingConnection bob(rt::String("bob"));
  receiveOnHost<ev::CompleteQuest>(nettest::bodyOf(rt::make<ev::CompleteQuest>(rt::String("bob"), paid)), bob);
  EXPECT_TRUE(local->questComplete(rt::String("paid")));
  // The achievement has to arrive in two places: the state and the fixture's `achievements`.
  EXPECT_TRUE(local->getAchievement(rt::String("hero")));
  EXPECT_TRUE(achievements->hasAchievement(rt::String("hero")));
  EXPECT_EQ(notices.texts, (Strings{"bob did Paid, Paid!"}));
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
  // A quest this game does not hold as active: nothing changes, the notice
  // still shows.
  events.clear();
  // The connection is bob's but the body names cid, and the notice below says cid: the name is
  // taken from the body, not from the connection.
  receiveOnHost<ev::CompleteQuest>(nettest::bodyOf(rt::make<ev::CompleteQuest>(rt::String("cid"), abc)), bob);
  EXPECT_FALSE(local->hasQuest(rt::String("abc")));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(notices.texts, (Strings{"bob did Paid, Paid!", "cid did The Abc, The Abc!"}));
}

TEST_F(QuestEventsTest, ACompletedQuestTakenAgainBecomesActive) {
  local->addQuest(abc);
  // Finished directly on the state, so that the event below meets a completed record instead of an
  // active or unknown quest.
  local->completeQuest(nullptr, abc, false, nullptr, 0, false);
  nettest::RecordingConnection bob(rt::String("bob"));
  receiveOnHost<ev::AddQuest>(nettest::bodyOf(rt::make<ev::AddQuest>(rt::String("bob"), abc)), bob);
  EXPECT_TRUE(local->hasQuest(rt::String("abc")));
  // Taking the quest again must also clear its completed entry, or it would count as active and
  // finished at once.
  EXPECT_FALSE(local->questComplete(rt::String("abc")));
}

TEST_F(QuestEventsTest, ARemovedQuestGoesWithoutANoticeOnAJoinedGame) {
  // Only the client is set, so the removal runs as on a joined game.
  Client::instance = rt::make<Client>();
  local->addQuest(abc);
  record(local);
  nettest::RecordingConnection host;
  EXPECT_TRUE(nettest::readBody<ev::RemoveQuest>(nettest::bodyOf(rt::make<ev::RemoveQuest>(abc)))->run(&host));
  EXPECT_FALSE(local->hasQuest(rt::String("abc")));
  // One removal announces two changes in this order: an add_quest with no quest, then rem_quest
  // with the id. The first is not left over from addQuest above, which ran before recording began.
  EXPECT_EQ(events, (Strings{"add_quest:null", "rem_quest:abc"}));
  // Not held: nothing happens.
  events.clear();
  // True although nothing is removed: run reports that the event was valid, not that the state
  // changed.
  EXPECT_TRUE(nettest::readBody<ev::RemoveQuest>(nettest::bodyOf(rt::make<ev::RemoveQuest>(abc)))->run(&host));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(notices.texts.empty());
  EXPECT_TRUE(host.sent.empty());
  // Applying a received event must not queue one of this game's own, or the removal would be sent
  // back to the host.
  EXPECT_EQ(Client::instance->sent->length(), 0);
}

TEST_F(QuestEventsTest, AnUnknownQuestOrANullUserIsNeitherRunNorForwarded) {
  record(local);
  nettest::RecordingConnection bob(rt::String("bob"));
  // Three ways to be invalid: an unknown id with a good user, a known quest with a null user, and
  // a removal with an empty id.
  receiveOnHost<ev::AddQuest>({0x02, 0x00, 'z', 'z', 0x01, 0x00, 'b'}, bob);
  receiveOnHost<ev::AddQuest>({0x03, 0x00, 'a', 'b', 'c', 0xFF, 0xFF}, bob);
  receiveOnHost<ev::RemoveQuest>({0x00, 0x00}, bob);
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(notices.texts.empty());
}

}  // namespace
