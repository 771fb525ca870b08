// A scene shown to every player: the "scene" command's announcement goes
// out through the state watcher as a ShowScene about the local player, its
// record travels, and the receiving game plays the show for the starting
// player between two fades.
#include "mining/network/event/ShowScene.hpp"

#include <gtest/gtest.h>

#include "mining/State.hpp"
#include "mining/effects/SceneFixture.hpp"
#include "mining/network/WatchState.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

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
    WatchState::send = rt::nativeFunction([this](rt::Args a) {
      sent->push(rt::arg(a, 0));
      return rt::Dynamic();
    });
  }
  void TearDown() override {
    WatchState::send = nullptr;
    sent = nullptr;
    scene = nullptr;
    SceneFixture::TearDown();
  }
  static rt::Ref<ShowScene> roundTrip(const rt::Ref<ShowScene>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    auto back = rt::make<ShowScene>();
    back->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
    return back;
  }
  npctest::FakeSessionScope session;
  rt::Ref<mining::effects::Scene> scene;
  rt::Ref<rt::DynArray> sent;
};

TEST_F(SceneSharingTest, AShownToAllSceneGoesOutAsAShowSceneAboutTheLocalPlayer) {
  auto watch = rt::make<WatchState>(player->state);
  watch->start();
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

TEST_F(SceneSharingTest, TheRecordCarriesUserSceneAndShow) {
  auto back = roundTrip(rt::make<ShowScene>(rt::String("bob"), scene, rt::String("hello")));
  EXPECT_EQ(back->user, rt::String("bob"));
  EXPECT_EQ(back->scene.get(), scene.get());
  EXPECT_EQ(back->show, rt::String("hello"));
  EXPECT_TRUE(back->isValid());
  const struct {
    const char* user;
    const char* show;
    bool scene;
  } invalid[] = {{"carl", "hello", true}, {"bob", "nosuch", true}, {"bob", "hello", false}};
  for (const auto& c : invalid) {
    auto e = roundTrip(rt::make<ShowScene>(rt::String(c.user), c.scene ? scene : nullptr, rt::String(c.show)));
    EXPECT_FALSE(e->isValid()) << c.user << " " << c.show;
  }
  // An empty scene id reads as no scene, without a warning.
  const size_t lines = areatest::logLines().size();
  EXPECT_FALSE(roundTrip(rt::make<ShowScene>(rt::String("bob"), nullptr, rt::String("hello")))->scene);
  EXPECT_EQ(areatest::logLines().size(), lines);
}

TEST_F(SceneSharingTest, TheReceivingGamePlaysTheShowForTheStartingPlayerBetweenFades) {
  auto e = rt::make<ShowScene>(rt::String("bob"), scene, rt::String("hello"));
  auto bob = session->remote->get(rt::String("bob"));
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
  // Not for a user without a remote player here.
  auto stranger = rt::make<ShowScene>(rt::String("carl"), scene, rt::String("hello"));
  EXPECT_FALSE(stranger->run());
  frame(80);
  EXPECT_FALSE(playing());
  (void)bob;
}

}  // namespace
