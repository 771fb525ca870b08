// The shared choice window's rule: a pick made on one game ends every game's
// window of that question with the same option. The host arbitrates per
// scene and show, answers an accepted chooser and answers a refused one with
// the winning choice; a choice for a window not open yet waits for it.
#include "mining/network/NetworkChoice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AcceptChoiceEvent.hpp"
#include "mining/network/event/NetworkChoiceEvent.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::network::Client;
using mining::network::NetworkChoice;
using mining::network::Server;
namespace ev = mining::network::event;

class NetworkChoiceTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    NetworkChoice::reset();
    NetworkChoice::current_choice = nullptr;
    layer = rt::make<platform::display::Sprite>();
    platform::Lib::current()->addChild(layer);
  }
  void TearDown() override {
    if (layer->get_parent()) layer->get_parent()->removeChild(layer);
    layer = nullptr;
    NetworkChoice::reset();
    NetworkChoice::current_choice = nullptr;
    Server::instance = nullptr;
    Client::instance = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A window of the question (scene, show) with the options "a" and "b",
  // whose functions note their id in `ran`; opened on the stage and shown.
  rt::Ref<NetworkChoice> open(const char* scene = "intro", const char* show = "ask") {
    auto ids = rt::make<rt::DynArray>();
    auto fns = rt::make<rt::DynArray>();
    for (const char* id : {"a", "b"}) {
      ids->push(rt::Dynamic(rt::String(id)));
      std::string name = id;
      fns->push(rt::Dynamic(rt::nativeFunction([this, name](rt::Args) {
        ran.push_back(name);
        ranAsOwn.push_back(orvexfl::TouchAdapter::__is_action_key);
        return rt::Dynamic();
      })));
    }
    auto w = rt::make<NetworkChoice>(layer, rt::String("choices"), ids, fns);
    w->scene = rt::String(scene);
    w->show = rt::String(show);
    layer->addChild(w);
    model_test::settle(w);  // shown: its rows take picks
    return w;
  }
  // Lets shown choices apply and closing windows leave.
  void settleAll(const rt::Ref<NetworkChoice>& w) {
    frame(NetworkChoice::SHOW_FRAMES + 2);
    model_test::settle(w);
  }
  // A choice as the host receives it from `from`: read from its body, run,
  // and passed on when valid (as the session does).
  rt::Ref<ev::NetworkChoiceEvent> receiveOnHost(nettest::RecordingConnection& from, const char* scene,
                                                const char* show, const char* choice) {
    auto out = rt::make<rt::io::BytesOutput>();
    rt::make<ev::NetworkChoiceEvent>(rt::String(scene), rt::String(show), rt::String(choice))->write(out, {});
    auto e = rt::make<ev::NetworkChoiceEvent>();
    e->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
    if (e->run(&from)) Server::instance->forwardEvent(e, from.fromUser());
    return e;
  }
  static std::string accepted(const nettest::RecordingConnection& c, size_t i) {
    auto a = rt::as<ev::AcceptChoiceEvent>(c.sent.at(i));
    return a ? a->choice.std() : "(not an acceptance)";
  }
  static std::string answered(const nettest::RecordingConnection& c, size_t i) {
    auto a = rt::as<ev::NetworkChoiceEvent>(c.sent.at(i));
    return a ? a->scene.std() + "/" + a->show.std() + "/" + a->choice.std() : "(not a choice)";
  }

  orvex::network::NetworkClock::Stepped clock;
  rt::Ref<platform::display::Sprite> layer;
  std::vector<std::string> ran;
  // The local-action flag each option ran under.
  std::vector<bool> ranAsOwn;
};

TEST_F(NetworkChoiceTest, AnOpenedWindowIsTheCurrentOneUntilItLeaves) {
  auto w = open();
  EXPECT_EQ(NetworkChoice::current_choice, w);
  EXPECT_EQ(w->options->length(), 2);
  EXPECT_TRUE(w->selectedChoice.isNull());
  layer->removeChild(w);
  EXPECT_FALSE(NetworkChoice::current_choice);
}

// Host H with joined games bob and cid. bob's pick is accepted: H's window
// shows it and applies it 60 frames later, not as H's own action; bob is
// answered with an acceptance; the pick goes on to everyone but bob. cid's
// pick 0.2 s later is refused: not applied, not forwarded, and cid is
// answered with bob's pick so its window settles too.
TEST_F(NetworkChoiceTest, TheHostTakesTheFirstPickAndAnswersTheRefusedOneWithIt) {
  Server::instance = nettest::recordingServer();
  auto w = open();
  nettest::RecordingConnection bob(rt::String("bob")), cid(rt::String("cid"));
  auto first = receiveOnHost(bob, "intro", "ask", "b");
  EXPECT_TRUE(first->forward);
  EXPECT_EQ(w->selectedChoice.std(), "b");
  EXPECT_TRUE(w->blocked);
  ASSERT_EQ(bob.sent.size(), 1u);
  EXPECT_EQ(accepted(bob, 0), "b");
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");

  clock.advance(0.2);
  auto late = receiveOnHost(cid, "intro", "ask", "a");
  EXPECT_FALSE(late->forward);
  EXPECT_FALSE(late->shouldForward());
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
  ASSERT_EQ(cid.sent.size(), 1u);
  EXPECT_EQ(answered(cid, 0), "intro/ask/b");
  EXPECT_EQ(w->selectedChoice.std(), "b");

  // Even long after, while the pair stays settled, a late pick changes
  // nothing and is answered with the winner.
  clock.advance(5);
  receiveOnHost(cid, "intro", "ask", "a");
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
  ASSERT_EQ(cid.sent.size(), 2u);
  EXPECT_EQ(answered(cid, 1), "intro/ask/b");

  EXPECT_TRUE(ran.empty());
  settleAll(w);
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(w->actionKey);
  EXPECT_EQ(w->selectedChoice.std(), NetworkChoice::COMPLETE);
}

// Questions of different scenes and shows do not hold each other up: picks
// for two pairs within 0.5 s are both accepted.
TEST_F(NetworkChoiceTest, PicksAreSettledPerSceneAndShow) {
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob")), cid(rt::String("cid"));
  receiveOnHost(bob, "intro", "ask", "a");
  clock.advance(0.1);
  auto other = receiveOnHost(cid, "intro", "other", "b");
  EXPECT_TRUE(other->forward);
  ASSERT_EQ(cid.sent.size(), 1u);
  EXPECT_EQ(accepted(cid, 0), "b");
  EXPECT_EQ(Server::instance->forwarded->length(), 2);
  EXPECT_EQ(NetworkChoice::winner(rt::String("intro"), rt::String("ask")).std(), "a");
  EXPECT_EQ(NetworkChoice::winner(rt::String("intro"), rt::String("other")).std(), "b");
}

// The host's next window of a pair opens the question again: its first pick
// is taken however soon it comes, and a second one is refused and answered
// with it, so no refused chooser is left waiting.
TEST_F(NetworkChoiceTest, ANewWindowOfThePairTakesItsFirstPick) {
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob")), cid(rt::String("cid"));
  receiveOnHost(bob, "intro", "ask", "a");  // queued: no window yet
  auto w = open();
  EXPECT_EQ(w->selectedChoice.std(), "a");  // takes the queued pick
  settleAll(w);
  EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
  auto next = open();
  EXPECT_TRUE(next->selectedChoice.isNull());
  EXPECT_TRUE(NetworkChoice::winner(rt::String("intro"), rt::String("ask")).isNull());
  clock.advance(0.1);
  EXPECT_TRUE(receiveOnHost(bob, "intro", "ask", "b")->forward);
  EXPECT_EQ(next->selectedChoice.std(), "b");
  EXPECT_FALSE(receiveOnHost(cid, "intro", "ask", "a")->forward);
  ASSERT_EQ(cid.sent.size(), 1u);
  EXPECT_EQ(answered(cid, 0), "intro/ask/b");
}

// A pick for a question not open here waits for its window; two waiting
// picks of one pair serve two windows, oldest first. The key is scene, ";"
// and show, unescaped.
TEST_F(NetworkChoiceTest, PicksWaitForTheirWindowOldestFirst) {
  Client::instance = rt::make<Client>();
  EXPECT_TRUE(NetworkChoice::makeChoice(rt::String("x;y"), rt::String("z"), rt::String("a")));
  EXPECT_TRUE(NetworkChoice::makeChoice(rt::String("x"), rt::String("y;z"), rt::String("b")));
  auto w = open("x", "y;z");
  EXPECT_EQ(w->selectedChoice.std(), "a");
  settleAll(w);
  auto w2 = open("x;y", "z");
  EXPECT_EQ(w2->selectedChoice.std(), "b");
  settleAll(w2);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  auto w3 = open("x", "y;z");
  EXPECT_TRUE(w3->selectedChoice.isNull());
}

// A joined game's pick goes to the host and waits. The forwarded winner and
// then the host's answer repeating it arrive: the window shows the winner
// once and applies it, not as this player's own action.
TEST_F(NetworkChoiceTest, AJoinedGameFollowsTheWinnerOnceAndAnswersNothing) {
  Client::instance = rt::make<Client>();
  auto w = open();
  w->makeSelection(rt::String("a"));
  ASSERT_EQ(Client::instance->sent->length(), 1);
  auto sent = Client::instance->sent->get(0).as<ev::NetworkChoiceEvent>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->scene.std(), "intro");
  EXPECT_EQ(sent->show.std(), "ask");
  EXPECT_EQ(sent->choice.std(), "a");
  EXPECT_TRUE(w->blocked);
  EXPECT_FALSE(w->settling);

  nettest::RecordingConnection host;
  auto winner = rt::make<ev::NetworkChoiceEvent>(rt::String("intro"), rt::String("ask"), rt::String("b"));
  EXPECT_TRUE(winner->run(&host));
  EXPECT_EQ(w->selectedChoice.std(), "b");
  frame(10);
  auto answer = rt::make<ev::NetworkChoiceEvent>(rt::String("intro"), rt::String("ask"), rt::String("b"));
  EXPECT_TRUE(answer->run(&host));
  // A late acceptance cannot override what the window shows either.
  rt::make<ev::AcceptChoiceEvent>(rt::String("a"))->run(&host);
  settleAll(w);
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(w->actionKey);
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(Client::instance->sent->length(), 1);
  EXPECT_FALSE(NetworkChoice::choices && NetworkChoice::choices->exists(rt::String("intro;ask")) &&
               NetworkChoice::choices->get(rt::String("intro;ask"))->length() > 0);
}

// The host's acceptance applies the game's own pick at once, as its own
// action; "<null>" (closed without a pick) applies no option. With no window
// open an acceptance does nothing.
TEST_F(NetworkChoiceTest, AnAcceptedPickIsAppliedAsTheChoosersOwnAction) {
  Client::instance = rt::make<Client>();
  nettest::RecordingConnection host;
  rt::make<ev::AcceptChoiceEvent>(rt::String("a"))->run(&host);  // no window: nothing
  auto w = open();
  w->makeSelection(rt::String("a"));
  rt::make<ev::AcceptChoiceEvent>(rt::String("a"))->run(&host);
  EXPECT_TRUE(w->actionKey);
  EXPECT_FALSE(w->blocked);
  settleAll(w);
  EXPECT_EQ(ran, (std::vector<std::string>{"a"}));

  auto closed = open();
  closed->makeSelection(rt::String());
  auto sent = Client::instance->sent->get(1).as<ev::NetworkChoiceEvent>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->choice.std(), NetworkChoice::NO_CHOICE);
  rt::make<ev::AcceptChoiceEvent>(rt::String(NetworkChoice::NO_CHOICE))->run(&host);
  settleAll(closed);
  EXPECT_EQ(closed->selectedChoice.std(), NetworkChoice::COMPLETE);
  EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(closed->get_parent());
}

// The host's own pick applies at once, goes to every joined game and
// decides its pair: a joined pick that comes after it is refused and
// answered with the host's.
TEST_F(NetworkChoiceTest, TheHostsOwnPickDecidesItsPair) {
  Server::instance = nettest::recordingServer();
  auto w = open();
  w->makeSelection(rt::String("b"));
  EXPECT_TRUE(w->actionKey);
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  auto own = Server::instance->forwarded->get(0).as<ev::NetworkChoiceEvent>();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->choice.std(), "b");
  EXPECT_TRUE(Server::instance->excluded->get(0).isNull());
  settleAll(w);
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));

  clock.advance(2);
  nettest::RecordingConnection bob(rt::String("bob"));
  EXPECT_FALSE(receiveOnHost(bob, "intro", "ask", "a")->forward);
  ASSERT_EQ(bob.sent.size(), 1u);
  EXPECT_EQ(answered(bob, 0), "intro/ask/b");
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_FALSE(NetworkChoice::choices && NetworkChoice::choices->exists(rt::String("intro;ask")));
  EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
}

// The window's own rows and close: a pick of a row with an action goes to
// the host and blocks the window (no second pick, no close); a row without
// one does nothing; closing without a pick sends "<null>".
TEST_F(NetworkChoiceTest, PicksAndClosesOfTheWindowGoToTheHost) {
  Client::instance = rt::make<Client>();
  auto w = open();
  w->onSelect(rt::Dynamic(rt::String("nothing")));
  EXPECT_TRUE(w->selectedChoice.isNull());
  w->choose(1);
  ASSERT_EQ(Client::instance->sent->length(), 1);
  EXPECT_EQ(Client::instance->sent->get(0).as<ev::NetworkChoiceEvent>()->choice.std(), "b");
  w->choose(0);
  w->onCancel();
  frame(12);
  EXPECT_TRUE(w->get_parent()) << "blocked until settled";
  EXPECT_EQ(Client::instance->sent->length(), 1);
  EXPECT_EQ(w->selectedChoice.std(), "b");

  auto closed = open("intro", "other");
  closed->onCancel();
  ASSERT_EQ(Client::instance->sent->length(), 2);
  EXPECT_EQ(Client::instance->sent->get(1).as<ev::NetworkChoiceEvent>()->choice.std(), NetworkChoice::NO_CHOICE);
  frame(12);
  EXPECT_TRUE(closed->get_parent());
  EXPECT_TRUE(ran.empty());
}

// Another player's choice is shown on its row, then applied without this
// game's local-action flag; the chooser's own accepted pick runs with it.
TEST_F(NetworkChoiceTest, AShownChoiceIsHighlightedAndRunsAsAReplay) {
  Client::instance = rt::make<Client>();
  auto w = open();
  w->selectChoice(rt::String("b"));
  ASSERT_TRUE(w->clickables->selected);
  EXPECT_EQ(w->clickables->selected.get(), w->sprite->getChildAt(1).get());
  settleAll(w);
  auto mine = open();
  mine->choose(0);
  NetworkChoice::acceptChoice(rt::String("a"));
  settleAll(mine);
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(ranAsOwn, (std::vector<bool>{false, true}));
}

// The session ends while this game waits for the host's answer: the window
// applies its own pick at once instead of staying blocked.
TEST_F(NetworkChoiceTest, AWaitingWindowSettlesWhenTheSessionEnds) {
  Client::instance = rt::make<Client>();
  auto w = open();
  w->choose(0);
  EXPECT_TRUE(w->blocked);
  Client::stop();
  EXPECT_FALSE(Client::instance);
  settleAll(w);
  EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(w->get_parent());
  // Without a session a pick applies at once, as in the plain window.
  auto alone = open();
  alone->choose(1);
  settleAll(alone);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
