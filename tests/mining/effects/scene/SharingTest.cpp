// A scene shown to every player: the "scene" command's announcement goes
// out through the state watcher as a ShowScene about the local player, its
// body travels against the session's user list, one without a scene is
// never written, and the receiving game plays the show for the starting
// player between two fades.
#include "mining/network/event/ShowScene.hpp"

#include <gtest/gtest.h>

#include "mining/State.hpp"
#include "mining/effects/SceneFixture.hpp"
#include "mining/network/WatchState.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "runtime/Throw.hpp"

using mining::network::WatchState;
using mining::network::event::ShowScene;

namespace {

class SceneSharingTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    session->host("ann", rt::Dynamic(player));
    session->addRemote("bob", field);
    scene = define("intro", "<show id='hello'><wait frames='2'/></show>");
    sent = rt::make<rt::DynArray>();
    send = rt::nativeFunction([this](rt::Args a) {
      sent->push(rt::arg(a, 0));
      return rt::Dynamic();
    });
  }
  void TearDown() override {
    send = nullptr;
    sent = nullptr;
    scene = nullptr;
    SceneFixture::TearDown();
  }
  rt::Ref<ShowScene> roundTrip(const rt::Ref<ShowScene>& e) {
    return nettest::readBody<ShowScene>(nettest::bodyOf(e, users), users);
  }
  const mining::network::event::Users users = nettest::users({"ann", "bob"});
  npctest::FakeSessionScope session;
  rt::Ref<mining::effects::Scene> scene;
  rt::Ref<rt::DynArray> sent;
  // The session's send operation the state watcher is given.
  rt::Ref<rt::Function> send;
};

TEST_F(SceneSharingTest, AShownToAllSceneGoesOutAsAShowSceneAboutTheLocalPlayer) {
  auto watch = rt::make<WatchState>(rt::String("ann"), player->state, send);
  run("<scene id='intro' show='hello' showToAll='true'/>");
  ASSERT_EQ(sent->length(), 1);
  auto e = sent->get(0).as<ShowScene>();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->getCode(), 104);
  EXPECT_EQ(e->user, rt::String("ann"));
  EXPECT_EQ(e->scene.get(), scene.get());
  EXPECT_EQ(e->show, rt::String("hello"));
  // A scene for this player only is not sent.
  frame(3);
  run("<scene id='intro' show='hello'/>");
  EXPECT_EQ(sent->length(), 1);
  // An announcement that names no scene is not sent either.
  player->state->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
      rt::Atom(mining::effects::Scene::SHOW), rt::Dynamic(rt::String("x"))));
  EXPECT_EQ(sent->length(), 1);
  watch->stop();
}

TEST_F(SceneSharingTest, TheBodyCarriesTheUsersIndexTheSceneIdAndTheShow) {
  const nettest::Bytes body = nettest::bodyOf(rt::make<ShowScene>(rt::String("bob"), scene, rt::String("hello")), users);
  EXPECT_EQ(body, nettest::cat({{1}, nettest::str("intro"), nettest::str("hello")}));
  nettest::expectEveryCutThrows(body, [] { return rt::make<ShowScene>(); }, users);
  auto back = nettest::readBody<ShowScene>(body, users);
  EXPECT_EQ(back->user, rt::String("bob"));
  EXPECT_EQ(back->scene.get(), scene.get());
  EXPECT_EQ(back->show, rt::String("hello"));
  EXPECT_TRUE(back->isValid());
  const struct {
    const char* user;
    const char* show;
  } invalid[] = {{"carl", "hello"}, {"bob", "nosuch"}, {"bob", nullptr}};
  for (const auto& c : invalid) {
    auto e = roundTrip(rt::make<ShowScene>(rt::String(c.user), scene, c.show ? rt::String(c.show) : rt::String()));
    EXPECT_FALSE(e->isValid()) << c.user << " " << (c.show ? c.show : "null");
  }
  // A scene id that names no scene reads as none and is invalid; an empty
  // one without a warning.
  const size_t lines = areatest::logLines().size();
  for (const char* id : {"", "gone"}) {
    auto e = nettest::readBody<ShowScene>(nettest::cat({{1}, nettest::str(id), nettest::str("hello")}), users);
    EXPECT_FALSE(e->scene) << id;
    EXPECT_FALSE(e->isValid()) << id;
  }
  EXPECT_EQ(areatest::logLines().size(), lines + 1);
  EXPECT_TRUE(loggedPart("No Scene found: gone"));
}

TEST_F(SceneSharingTest, AnEventWithoutASceneIsNeverWrittenNorForwarded) {
  auto none = rt::make<ShowScene>(rt::String("ann"), nullptr, rt::String("hello"));
  EXPECT_FALSE(none->shouldForward());
  try {
    nettest::bodyOf(none, users);
    ADD_FAILURE() << "written without a scene";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), ShowScene::NO_SCENE);
  }
  auto shown = rt::make<ShowScene>(rt::String("ann"), scene, rt::String("hello"));
  EXPECT_TRUE(shown->shouldForward());
  EXPECT_EQ(shown->getChannel(rt::String("ann"), users), 0);
  EXPECT_FALSE(shown->compress());
  EXPECT_FALSE(shown->forwardSelf());
  EXPECT_FALSE(shown->blockSendEvents());
  EXPECT_FALSE(shown->sendTo(rt::String("ann")));
  EXPECT_TRUE(shown->sendTo(rt::String("bob")));
}

TEST_F(SceneSharingTest, TheReceivingGamePlaysTheShowForTheStartingPlayerBetweenFades) {
  auto bob = remote();
  app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  auto e = rt::make<ShowScene>(rt::String("bob"), scene, rt::String("hello"));
  ASSERT_TRUE(e->run());
  EXPECT_FALSE(playing());  // never inside the event's execution
  frame(2);
  EXPECT_FALSE(playing());  // the screen fades first
  frame(60);
  auto show = playing();
  ASSERT_TRUE(show);
  EXPECT_EQ(show->id, rt::String("hello"));
  // Its commands act for this game's own player; it ends into a fade that takes it away.
  frame(4);
  EXPECT_TRUE(playing());
  frame(130);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(worldVisible());
  // Nothing for a user without a remote player here.
  auto stranger = rt::make<ShowScene>(rt::String("carl"), scene, rt::String("hello"));
  stranger->run();
  frame(80);
  EXPECT_FALSE(playing());
}

}  // namespace
