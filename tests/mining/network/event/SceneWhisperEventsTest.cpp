// Whispers and shared scenes on the session: a whisper's body against the
// user list, its flags, what the addressed game shows, and the host passing
// it only to the addressee; a scene the host's peers are sent, and none
// without a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/ChatWindow.hpp"
#include "mining/network/support/ChatLines.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/event/ShowScene.hpp"
#include "mining/network/event/WhisperEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::network::ChatWindow;
using mining::network::Client;
using mining::network::Server;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// The chat lines kept so far.
std::vector<std::string> chat() {
  return nettest::chatLines();
}

// The texts of "message" events a player dispatches.
std::shared_ptr<std::vector<std::string>> messagesOf(const rt::Ref<mining::Player>& p) {
  auto got = std::make_shared<std::vector<std::string>>();
  p->addEventListener(rt::Atom(ev::WhisperEvent::MESSAGE), rt::fn([got](rt::Ref<rt::Event> e) {
    got->push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
  }));
  return got;
}

class WhisperEventTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_TRUE(playertest::loadCoreTexts("services.xml"));
    bobPlayer = player();
    cidPlayer = player();
    bob = login("1:100", "bob", bobPlayer);
    cid = login("1:200", "cid", cidPlayer);
    bob->stream.clear();
    cid->stream.clear();
    ChatWindow::items = nullptr;  // the arrivals' lines
  }
  void TearDown() override {
    ChatWindow::items = nullptr;
    Client::instance = nullptr;
    HostFixture::TearDown();
  }
  // A message from a peer, handled by the host and its forwards sent.
  void fromPeer(const std::string& key, const Bytes& message) {
    scripted->stream.emplace_back(key, peer_fixture::frame(message));
    poll();
    host->handle_frame();
    thread->drain();
  }

  const ev::Users users = nettest::users({"ann", "bob", "cid"});
  rt::Ref<mining::Player> bobPlayer, cidPlayer;
  std::shared_ptr<nettest::RecordingSocket> bob, cid;
};

TEST_F(WhisperEventTest, TheBodyNamesSenderAndAddresseeByTheirIndexes) {
  const Bytes body = nettest::bodyOf(rt::make<ev::WhisperEvent>(rt::String("bob"), rt::String("cid"), rt::String("psst")), users);
  EXPECT_EQ(body, cat({{1, 2}, str("psst")}));
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::WhisperEvent>(); }, users);
  auto back = nettest::readBody<ev::WhisperEvent>(body, users);
  EXPECT_EQ(back->user.std(), "bob");
  EXPECT_EQ(back->to.std(), "cid");
  EXPECT_EQ(back->message.std(), "psst");
  EXPECT_TRUE(back->isValid());
  // An addressee outside the list travels as 255 and reads as none: still
  // valid, sent to nobody.
  const Bytes stray = nettest::bodyOf(rt::make<ev::WhisperEvent>(rt::String("bob"), rt::String("eve"), rt::String("x")), users);
  EXPECT_EQ(stray[1], 0xFF);
  auto none = nettest::readBody<ev::WhisperEvent>(cat({{1, 3}, str("x")}), users);
  EXPECT_TRUE(none->to.isNull());
  EXPECT_TRUE(none->isValid());
  for (const char* name : {"ann", "bob", "cid"}) EXPECT_FALSE(none->sendTo(rt::String(name))) << name;
  // No message, or a sender that does not resolve: invalid.
  EXPECT_FALSE(nettest::readBody<ev::WhisperEvent>({1, 2, 0xFF, 0xFF}, users)->isValid());
  EXPECT_FALSE(nettest::readBody<ev::WhisperEvent>(cat({{7, 2}, str("x")}), users)->isValid());
}

TEST_F(WhisperEventTest, ItGoesOnTheStreamToTheAddresseeAlone) {
  auto w = rt::make<ev::WhisperEvent>(rt::String("bob"), rt::String("cid"), rt::String("psst"));
  EXPECT_EQ(w->getCode(), 128);
  EXPECT_EQ(ev::WhisperEvent::CODE, 128);
  EXPECT_EQ(w->getChannel(rt::String("bob"), users), 0);
  EXPECT_TRUE(w->shouldForward());
  EXPECT_FALSE(w->compress());
  EXPECT_FALSE(w->forwardSelf());
  EXPECT_FALSE(w->blockSendEvents());
  EXPECT_TRUE(w->sendTo(rt::String("cid")));
  EXPECT_FALSE(w->sendTo(rt::String("bob")));
  EXPECT_FALSE(w->sendTo(rt::String("ann")));
}

TEST_F(WhisperEventTest, TheHostPassesAWhisperBetweenPeersOnToTheAddresseeOnlyAndShowsNothing) {
  auto fromBob = messagesOf(bobPlayer);
  const Bytes message = cat({{128, 1, 2}, str("psst")});
  fromPeer("1:100", message);
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], message);
  EXPECT_TRUE(bob->messages().empty()) << "never back to its sender";
  EXPECT_TRUE(chat().empty());
  EXPECT_TRUE(fromBob->empty());
}

TEST_F(WhisperEventTest, AWhisperToTheHostIsShownThereAndPassedToNobody) {
  auto fromBob = messagesOf(bobPlayer);
  fromPeer("1:100", cat({{128, 1, 0}, str("psst")}));
  EXPECT_EQ(chat(), (std::vector<std::string>{"*bob whispers: psst"}));
  EXPECT_EQ(*fromBob, (std::vector<std::string>{"psst"}));
  EXPECT_TRUE(bob->messages().empty());
  EXPECT_TRUE(cid->messages().empty());
  // One whose addressee does not resolve is shown nowhere and passed to nobody.
  fromPeer("1:100", cat({{128, 1, 9}, str("lost")}));
  EXPECT_EQ(chat().size(), 1u);
  EXPECT_EQ(fromBob->size(), 1u);
  EXPECT_TRUE(cid->messages().empty());
}

TEST_F(WhisperEventTest, TheAddressedJoinedGameShowsItOnceAndAnyOtherNothing) {
  // This game now stands for cid's, joined, with bob's copy among its remote players.
  host->stop();
  host = nullptr;
  Client::instance = rt::make<Client>();
  Client::localName = rt::String("cid");
  auto fromBob = messagesOf(bobPlayer);
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bobPlayer));
  auto toMe = nettest::readBody<ev::WhisperEvent>(cat({{1, 2}, str("psst")}), users);
  auto toAnn = nettest::readBody<ev::WhisperEvent>(cat({{1, 0}, str("psst")}), users);
  ASSERT_TRUE(toMe->run());
  ASSERT_TRUE(toAnn->run());
  EXPECT_EQ(chat(), (std::vector<std::string>{"*bob whispers: psst"}));
  EXPECT_EQ(*fromBob, (std::vector<std::string>{"psst"}));
}

TEST_F(WhisperEventTest, APeersSceneGoesToTheOthersAndOneWithoutASceneToNoOne) {
  mining::effects::Scene::loadScene(rt::Xml::parseElement(rt::String("<scene id='intro'><show id='hello'/></scene>")),
                                    rt::String("data/core/"));
  const Bytes message = cat({{104, 1}, str("intro"), str("hello")});
  fromPeer("1:100", message);
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], message);
  EXPECT_TRUE(bob->messages().empty());
  // The host's own without a scene goes nowhere.
  EXPECT_FALSE(host->sendEvent(rt::make<ev::ShowScene>(rt::String("ann"), nullptr, rt::String("hello"))));
  thread->drain();
  EXPECT_TRUE(bob->messages().empty());
  EXPECT_EQ(cid->messages().size(), 1u);
  mining::effects::Scene::reset();
}

}  // namespace
