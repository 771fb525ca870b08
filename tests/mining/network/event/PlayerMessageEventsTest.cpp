// A player's chat lines and the sounds of its actions: their bodies and
// channels, hostile bodies, the chat line and tag text a line makes on the
// receiving game, the host passing lines on to the other games (never back
// to the author's, never under another user's name), a sound played only
// where the player's area is on screen, and the local player's watcher
// sending the sounds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/ChatWindow.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/network/event/MessageEvent.hpp"
#include "mining/network/event/PSound.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::network::ChatWindow;
using mining::network::Server;
using mining::renderer::RecordedSound;
using mining::renderer::SoundSink;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// The chat lines kept so far.
std::vector<std::string> chat() {
  return nettest::chatLines();
}

// The texts of the "message" events a player announces.
std::shared_ptr<std::vector<std::string>> messagesOf(const rt::Ref<Player>& p) {
  // The vector is shared by the caller and the listener, so texts announced after this function
  // returns still land in the list the test holds.
  auto got = std::make_shared<std::vector<std::string>>();
  p->addEventListener(rt::Atom(ev::MessageEvent::MESSAGE), rt::fn([got](const rt::Ref<rt::Event>& e) {
    got->push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
  }));
  return got;
}

// Adds the statics that chat and sound events touch to the base fixture. ChatWindow, SoundSink,
// Sound and Main keep their values from one test to the next, so TearDown clears them before the
// base fixture takes down its own part.
class PlayerMessageEventsTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    ChatWindow::items = nullptr;
    SoundSink::recorded = rt::make<rt::DynArray>();
    // "ding" is the one name registered here, which is what makes "hum" a name without a sound in
    // the playing test.
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
    orvexfl::adv::sound::Sound::sound->set(rt::String("ding"), rt::String("ding"));
  }
  void TearDown() override {
    // The watcher is attached to a player the base fixture provides, so it is stopped before the
    // base TearDown runs.
    if (watch) watch->stop();
    watch = nullptr;
    mining::Main::currentAreaRenderer = nullptr;
    if (bob) bob->vehicle = nullptr;
    SoundSink::recorded = nullptr;
    orvexfl::adv::sound::Sound::reset();
    ChatWindow::items = nullptr;
    RemoteCopyFixture::TearDown();
  }
  rt::Ref<mining::network::WatchPlayer> watch;
};

TEST_F(PlayerMessageEventsTest, BodiesChannelsAndWhatTheHostPassesOn) {
  struct Case {
    const char* what;
    rt::Ref<ev::PlayerNetworkEvent> event;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t code;
    Bytes body;
    int32_t channel;
  };
  const auto line = [] { return rt::make<ev::MessageEvent>(); };
  const auto sound = [] { return rt::make<ev::PSound>(); };
  // A body starts with the user's position in the list (host 0, bob 1, cid 2), followed by a
  // string with a two-byte length, low byte first; FF FF stands for a null string and 0 0 for an
  // empty one. Chat goes on channel 0. A sound goes on position * 256 + code: for bob 1 * 256 +
  // 129 = 385, which is 0x0181, and for cid 0x0281.
  const Case cases[] = {
      {"a chat line", rt::make<ev::MessageEvent>(rt::String("bob"), rt::String("hi all")), line, 127,
       cat({{1}, str("hi all")}), 0},
      {"an empty line", rt::make<ev::MessageEvent>(rt::String("cid"), rt::String("")), line, 127, {2, 0, 0}, 0},
      {"a sound", rt::make<ev::PSound>(rt::String("bob"), rt::String("ding")), sound, 129, cat({{1}, str("ding")}),
       0x0181},
      {"no sound, the user at position 2", rt::make<ev::PSound>(rt::String("cid"), rt::String()), sound, 129,
       {2, 0xFF, 0xFF}, 0x0281},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    // Passing "host" does not change the result: a sound's channel follows the event's own user.
    EXPECT_EQ(c.event->getChannel(rt::String("host"), list), c.channel);
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->sendTo(c.event->user)) << "never to the player's own game";
    EXPECT_TRUE(c.event->sendTo(rt::String("dan")));
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
  EXPECT_EQ(ev::MessageEvent::CODE, 127);
  EXPECT_EQ(std::string(ev::MessageEvent::MESSAGE), "message");
  EXPECT_EQ(ev::PSound::CODE, 129);
  // Hostile bodies: no line, no user.
  EXPECT_FALSE(nettest::readBody<ev::MessageEvent>({1, 0xFF, 0xFF}, list)->isValid());
  // 3 is the first position past the three names, and 0xFF is what the writer puts for a user it
  // cannot find. The cast prints the index as a number rather than a character.
  for (uint8_t index : {uint8_t{3}, uint8_t{0xFF}}) {
    EXPECT_FALSE(nettest::readBody<ev::MessageEvent>(cat({{index}, str("hi")}), list)->isValid()) << int(index);
    EXPECT_FALSE(nettest::readBody<ev::PSound>(cat({{index}, str("ding")}), list)->isValid()) << int(index);
  }
}

TEST_F(PlayerMessageEventsTest, ALineShowsInTheChatAndOnTheAuthorsTagAndGoesOn) {
  auto tag = messagesOf(bob);
  auto e = receiveFromBob<ev::MessageEvent>(cat({{1}, str("hello")}));
  EXPECT_EQ(chat(), (std::vector<std::string>{"bob: hello"}));
  EXPECT_EQ(*tag, (std::vector<std::string>{"hello"}));
  EXPECT_TRUE(passedOn);
  // forwarded and excluded are read side by side: entry 0 of excluded names the user whose game
  // must not get entry 0 of forwarded.
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  EXPECT_FALSE(bob->renderer) << "shown without a sprite";
  // An empty line is a line; a null one is dropped and shows nothing.
  receiveFromBob<ev::MessageEvent>({1, 0, 0});
  EXPECT_EQ(chat(), (std::vector<std::string>{"bob: hello", "bob: "}));
  receiveFromBob<ev::MessageEvent>({1, 0xFF, 0xFF});
  EXPECT_FALSE(passedOn);
  EXPECT_EQ(chat().size(), 2u);
  EXPECT_EQ(tag->size(), 2u);
  // The session decodes it by its code; a truncated one is a message error.
  Server::registerAll();
  // With -1 as the channel the code is taken from the message itself, so 127 comes first and bob's
  // position 1 after it.
  const Bytes framed = cat({{127, 1}, str("again")});
  EXPECT_TRUE(Server::handleEvent(framed.data(), framed.size(), &bobsLine, list, -1));
  EXPECT_EQ(chat().back(), "bob: again");
  // The length announces five bytes but one follows, so reading the string runs out of input.
  const Bytes cut = {127, 1, 5, 0, 'a'};
  // Emptied first, so logged() below can match only what this call wrote.
  model_test::traces().clear();
  EXPECT_FALSE(Server::handleEvent(cut.data(), cut.size(), &bobsLine, list, -1));
  EXPECT_TRUE(logged("Message Error"));
  EXPECT_EQ(chat().size(), 3u);
}

// A received line is cut as it is read to the bound of a typed one, so the
// chat, the author's tag and the copy passed on all hold at most that.
TEST_F(PlayerMessageEventsTest, AReceivedLineIsCutToTheTypedBoundAsItIsRead) {
  auto tag = messagesOf(bob);
  std::string marks;
  // Each mark is U+0301, a combining accent of two bytes in UTF-8. 30,000 of them make 60,000
  // bytes, which still fits the 65,535 a two-byte length can state, so the body is well formed and
  // the bound alone shortens it.
  for (int i = 0; i < 30000; ++i) marks += "\xCC\x81";
  receiveFromBob<ev::MessageEvent>(cat({{1}, str(marks)}));
  // The expected text is cut with rt::String's own substr, so it is measured in the same units as
  // length() below.
  const rt::String kept = rt::String(marks).substr(0, ChatWindow::MAX_LENGTH);
  EXPECT_EQ(chat(), (std::vector<std::string>{"bob: " + kept.std()}));
  EXPECT_EQ(*tag, (std::vector<std::string>{kept.std()}));
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::MessageEvent>()->message.std(), kept.std());
  // This event is read but not run, which shows that the cut belongs to reading and not to showing
  // the line.
  const rt::Ref<ev::MessageEvent> read = nettest::readBody<ev::MessageEvent>(cat({{1}, str(marks)}), list);
  EXPECT_EQ(read->message.length(), ChatWindow::MAX_LENGTH);
  EXPECT_EQ(ChatWindow::bounded(rt::String("short")).std(), "short");
  // Null must stay null here, because a null line is dropped while an empty one is shown.
  EXPECT_TRUE(ChatWindow::bounded(rt::String()).isNull());
}

TEST_F(PlayerMessageEventsTest, ASoundPlaysAtTheSpriteOnlyWhileThePlayersAreaIsOnScreen) {
  areatest::AreaFixture::defineArea(R"(<area id="mine"/>)");
  auto mine = rt::make<mining::world::Area>(rt::String("mine"));
  mine->init();
  // Bob's own area is field for the whole test; the rows change what is shown and where the boat
  // is.
  field->addObject(bob);
  auto sprite = rt::make<mining::renderer::RemotePlayerRenderer>(bob);
  auto boat = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto view = rt::make<mining::renderer::AreaRenderer>();
  struct Case {
    const char* what;
    const char* sound;
    bool sprite;
    rt::Ref<mining::world::Area> shown;  // null: no area on screen
    rt::Ref<mining::world::Area> boatIn;  // null: not riding
    bool plays;
  };
  // While bob rides, the boat's area counts instead of his own. With mine shown and the boat in
  // mine the sound plays although bob himself is in field; with field shown and the boat in mine
  // it does not.
  const Case cases[] = {
      {"the player's area is shown", "ding", true, field, nullptr, true},
      {"another area is shown", "ding", true, mine, nullptr, false},
      {"no area is shown", "ding", true, nullptr, nullptr, false},
      {"no sprite", "ding", false, field, nullptr, false},
      {"riding in the shown area", "ding", true, mine, mine, true},
      {"riding in another area", "ding", true, field, mine, false},
      {"a name without a sound", "hum", true, field, nullptr, false},
      {"no name", nullptr, true, field, nullptr, false},
  };
  Server::registerAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundSink::recorded = rt::make<rt::DynArray>();
    bob->renderer = c.sprite ? rt::Ref<lerps::LerpSpriteBase>(sprite) : nullptr;
    view->area = c.shown;
    mining::Main::currentAreaRenderer = c.shown ? rt::Ref<rt::Object>(view) : nullptr;
    boat->set_area(c.boatIn);
    bob->vehicle = c.boatIn ? boat : nullptr;
    // On bob's own channel: no code byte.
    const rt::String name = c.sound ? rt::String(c.sound) : rt::String();
    const Bytes body = nettest::bodyOf(rt::make<ev::PSound>(rt::String("bob"), name), list);
    // Handling succeeds in the silent rows too: a sound that is not played is no message error.
    // The channel 0x0181 supplies the code, 129 in its low byte.
    EXPECT_TRUE(Server::handleEvent(body.data(), body.size(), &bobsLine, list, 0x0181));
    if (!c.plays) {
      EXPECT_EQ(SoundSink::recorded->length(), 0);
      continue;
    }
    ASSERT_EQ(SoundSink::recorded->length(), 1);
    auto s = SoundSink::recorded->get(0).as<RecordedSound>();
    EXPECT_EQ(s->id.std(), "ding");
    EXPECT_FALSE(s->loop);
    EXPECT_EQ(s->get_location().get(), sprite.get()) << "at the player's sprite";
  }
  // TearDown resets bob's vehicle but neither of these, so the test undoes them itself.
  bob->renderer = nullptr;
  field->removeObject(bob);
}

TEST_F(PlayerMessageEventsTest, TheLocalPlayersWatcherSendsTheSoundOnItsChannel) {
  nettest::SentEvents log{list};
  // Kept in the fixture's member so that TearDown stops it even when an ASSERT ends the test
  // early.
  watch = rt::make<mining::network::WatchPlayer>(rt::String("host"), hostPlayer, log.send());
  for (rt::Dynamic name : {rt::Dynamic(rt::String("ding")), rt::Dynamic()})
    hostPlayer->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Player::PLAY_SOUND, name));
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{129, 129}));
  EXPECT_EQ(watch->unsent->length(), 0);
  EXPECT_EQ(log.sent[0].channel, 129) << "the host's own channel";
  EXPECT_EQ(log.sent[0].body, cat({{0}, str("ding")}));
  EXPECT_EQ(log.sent[1].body, (Bytes{0, 0xFF, 0xFF}));
  Server::instance = nettest::recordingServer();
  EXPECT_TRUE(Server::instance->sendEvent(log.sent[0].event)) << "the host's own sounds reach the joined games";
}

// ---- A hosting session with bob and cid joined ----

class PlayerMessageRoutingTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    bobPlayer = player();
    cidPlayer = player();
    bob = login("1:100", "bob", bobPlayer);
    cid = login("1:200", "cid", cidPlayer);
    // Logging in leaves traffic on both sockets; it is wiped so that a test counts just the
    // messages it caused.
    bob->stream.clear();
    cid->stream.clear();
    ChatWindow::items = nullptr;  // the arrivals' lines
  }
  void TearDown() override {
    ChatWindow::items = nullptr;
    HostFixture::TearDown();
  }
  // The order matters: the framed message is queued on the scripted socket, poll() takes it in,
  // handle_frame() lets the host act on it, and drain() gets the forwards written. A check of a
  // peer's socket before the drain could miss them.
  void fromPeer(const std::string& key, const Bytes& message) {
    scripted->stream.emplace_back(key, peer_fixture::frame(message));
    poll();
    host->handle_frame();
    thread->drain();
  }
  rt::Ref<Player> bobPlayer, cidPlayer;
  std::shared_ptr<nettest::RecordingSocket> bob, cid;
};

TEST_F(PlayerMessageRoutingTest, ALineReachesTheHostAndEveryOtherGameButNeverItsAuthors) {
  auto tag = messagesOf(bobPlayer);
  const Bytes message = cat({{127, 1}, str("hi")});
  fromPeer("1:100", message);
  EXPECT_EQ(chat(), (std::vector<std::string>{"bob: hi"}));
  EXPECT_EQ(*tag, (std::vector<std::string>{"hi"}));
  ASSERT_EQ(cid->messages().size(), 1u);
  // Cid gets the same bytes bob sent, position included, so a position has to mean the same user
  // in both games' lists.
  EXPECT_EQ(cid->messages()[0], message);
  EXPECT_TRUE(bob->messages().empty()) << "never back to its author";
}

TEST_F(PlayerMessageRoutingTest, ALineUnderAnotherUsersNameShowsNowhere) {
  auto tag = messagesOf(cidPlayer);
  // The message comes over bob's connection, 1:100, but names position 2, cid. Its bytes are well
  // formed; it is dropped because the sender and the named user differ.
  fromPeer("1:100", cat({{127, 2}, str("I am cid")}));
  EXPECT_TRUE(chat().empty());
  EXPECT_TRUE(tag->empty());
  EXPECT_TRUE(cid->messages().empty());
  EXPECT_TRUE(bob->messages().empty());
}

}  // namespace
