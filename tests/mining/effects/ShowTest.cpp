// Playing a show: covering the world at once or after a fade, the
// completion exactly once, the world and the clock when it ends and when it
// leaves the stage, its sound, and nothing left alive afterwards.
#include "mining/effects/Show.hpp"

#include <gtest/gtest.h>

#include "mining/effects/SceneFixture.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"
#include "support/Paths.hpp"

using mining::Main;
using mining::effects::Scene;
using mining::effects::Show;

namespace {

class ShowTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Main::__setGameTime(12);
  }
  rt::Ref<Scene> scene() {
    return define("intro", "<show id='short'><wait frames='3'/></show><show id='empty'/>"
                           "<show id='stopping'><stop/><layer id='late' color='ff0000' width='1' height='1'/></show>");
  }
};

TEST_F(ShowTest, WithoutAFadeTheWorldGoesAtOnceAndComesBackWhenTheShowLeaves) {
  auto s = scene();
  s->show(rt::String("short"), player, recordEnd());
  auto show = playing();
  ASSERT_TRUE(show);
  EXPECT_FALSE(worldVisible());  // in the frame the show is added
  EXPECT_DOUBLE_EQ(show->get_alpha(), 1);
  EXPECT_TRUE(ended.empty());
  frame(4);
  ASSERT_EQ(ended, std::vector<std::string>{"show"});  // the frame the script ends
  EXPECT_EQ(endedShow.get(), show.get());
  EXPECT_FALSE(worldVisible());  // until the caller takes it away
  const double before = Main::_getGameTime();
  orvexfl::OrvexFL::remove(endedShow);
  EXPECT_TRUE(worldVisible());
  EXPECT_NEAR(Main::_getGameTime(), before + Show::CLOCK_STEP, 1e-12);
  frame(5);
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(ShowTest, AFadeCoversTheWorldOnlyWhenOpaqueAndUncoversItBeforeTheCompletion) {
  auto s = scene();
  const double clock = Main::_getGameTime();
  s->show(rt::String("empty"), player, recordEnd(), 25);
  // The script (empty) has ended at once, but the fade-in runs first.
  auto show = playing();
  ASSERT_TRUE(show);
  EXPECT_DOUBLE_EQ(show->get_alpha(), 0);
  EXPECT_TRUE(worldVisible());
  frame(24);
  EXPECT_TRUE(worldVisible());
  frame(1);
  EXPECT_DOUBLE_EQ(show->get_alpha(), 1);
  // The end action ran at once: the world is back beneath, the fade-out starts.
  EXPECT_TRUE(ended.empty());
  frame(26);
  ASSERT_EQ(ended, std::vector<std::string>{"show"});
  EXPECT_DOUBLE_EQ(show->get_alpha(), 0);
  EXPECT_TRUE(worldVisible());
  EXPECT_GE(Main::_getGameTime(), clock + Show::CLOCK_STEP - 1e-12);
  const double before = Main::_getGameTime();
  orvexfl::OrvexFL::remove(show);
  EXPECT_NEAR(Main::_getGameTime(), before + Show::CLOCK_STEP, 1e-12);
}

TEST_F(ShowTest, StopEndsTheScriptAndItsCommandsAfterDoNotRun) {
  auto s = scene();
  s->show(rt::String("stopping"), player, recordEnd());
  EXPECT_EQ(ended, std::vector<std::string>{"show"});
  EXPECT_EQ(endedShow->get_numChildren(), 0);
}

TEST_F(ShowTest, AShowWithoutACompletionTakesItselfAwayAndGivesTheWorldBack) {
  auto s = scene();
  s->show(rt::String("short"), player, nullptr);
  ASSERT_TRUE(playing());
  EXPECT_FALSE(worldVisible());
  frame(4);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(worldVisible());
  // The same after a fade.
  s->show(rt::String("empty"), player, nullptr, 5);
  frame(12);
  EXPECT_FALSE(playing());
  EXPECT_TRUE(worldVisible());
}

TEST_F(ShowTest, AShowTakenAwayEarlyStopsItsScriptWithoutTheCompletion) {
  auto s = scene();
  s->show(rt::String("short"), player, recordEnd());
  auto show = playing();
  ASSERT_TRUE(show);
  orvexfl::OrvexFL::remove(show);
  EXPECT_TRUE(worldVisible());
  frame(10);
  EXPECT_TRUE(ended.empty());
}

TEST_F(ShowTest, TheShowsSoundLoopsUntilItLeaves) {
  using orvexfl::adv::sound::Sound;
  Sound::sound = rt::make<rt::StringMap<rt::String>>();
  Sound::sound->set(rt::String("hum"), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/tone_mono_22k"));
  auto s = define("loud", "<show id='a' sound='hum'><wait frames='2'/></show><show id='b' sound='unknown'/>");
  s->show(rt::String("a"), player, recordEnd());
  auto show = playing();
  ASSERT_TRUE(show && show->channel);
  auto channel = show->channel;
  EXPECT_TRUE(channel->isPlaying());
  orvexfl::OrvexFL::remove(show);
  EXPECT_FALSE(show->channel);
  EXPECT_FALSE(channel->isPlaying());
  // A sound that is not registered plays nothing; the show goes on without it.
  s->show(rt::String("b"), player, recordEnd());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(endedShow->channel);
}

TEST_F(ShowTest, NothingIsLeftAliveAfterAShowCloses) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto s = define("census",
                  "<tile id='face'/><show id='a'><layer id='bg' color='102030' width='256' height='144'/>"
                  "<layer id='ann' tile='face' animation='idle' talk='talk'/>"
                  "<text id='t' text='>>Hello' reveal='true' width='100'/><container name='c'/>"
                  "<wait frames='2'/><removeLayer id='t'/></show>");
  auto once = [&] {
    ended.clear();
    s->show(rt::String("a"), player, recordEnd(), 3);
    frame(12);
    orvexfl::OrvexFL::remove(endedShow);
    endedShow = nullptr;
    frame(2);
  };
  testsupport::expectNoLiveGrowth(once);
  EXPECT_EQ(ended, std::vector<std::string>{"show"});
}

}  // namespace
