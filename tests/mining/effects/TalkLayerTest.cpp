// Talking portraits: idle and talking animations around a dialogue, the
// first idle at the offsets, one-shot animations, the talking sound and
// its sources, and the place kept across stage visits.
#include "mining/effects/TalkLayer.hpp"

#include <gtest/gtest.h>

#include "mining/effects/SceneFixture.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/RevealText.hpp"
#include "platform/Lib.hpp"
#include "support/Paths.hpp"

using mining::effects::TalkLayer;
using orvexfl::adv::sound::Sound;

namespace {

class TalkLayerTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    Sound::sound->set(rt::String("chatter"), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/tone_mono_22k"));
    speed = orvexfl::RevealText::TEXT_SPEED;
    orvexfl::RevealText::TEXT_SPEED = 1;
  }
  void TearDown() override {
    orvexfl::RevealText::TEXT_SPEED = speed;
    SceneFixture::TearDown();
  }
  rt::Ref<TalkLayer> portrait(const rt::String& sfx = rt::String("chatter"), const rt::String& id = rt::String("ann"),
                              double ox = 4, double oy = -2) {
    auto p = rt::make<TalkLayer>(rt::String("scene.intro."), id, tiles::Tile::_get(rt::String("stone")),
                                 rt::String("idle"), rt::String("talk"), 10, sfx, ox, oy);
    platform::Lib::current()->addChild(p);
    return p;
  }
  double speed = 0;
};

TEST_F(TalkLayerTest, ItTalksWhileSpokenForAndIdlesAfter) {
  auto p = portrait();
  EXPECT_EQ(p->animation, rt::String("idle"));
  p->beginSpeak();
  EXPECT_EQ(p->animation, rt::String("talk"));
  ASSERT_TRUE(p->channel);
  EXPECT_TRUE(p->channel->isPlaying());
  // The line is revealed: silent, still talking.
  auto channel = p->channel;
  p->endSpeak(false);
  EXPECT_EQ(p->animation, rt::String("talk"));
  EXPECT_FALSE(p->channel);
  EXPECT_FALSE(channel->isPlaying());
  p->endSpeak(true);
  EXPECT_EQ(p->animation, rt::String("idle"));
}

TEST_F(TalkLayerTest, OneShotAnimationsReturnToIdleAndCallBack) {
  tiles::TileAnimation::setAnimation(rt::String("scene.intro.wave"), areatest::xml("<animation count='2' length='1'/>"));
  auto p = portrait();
  int calls = 0;
  p->runAnimation(rt::String("wave"), rt::nativeFunction([&](rt::Args) {
                    ++calls;
                    return rt::Dynamic();
                  }));
  EXPECT_EQ(p->animation, rt::String("scene.intro.wave"));  // the scene's own first
  EXPECT_FALSE(p->loop);
  // Speaking ends while the one-shot plays: the sound stops, the one-shot goes on.
  p->endSpeak(true);
  EXPECT_EQ(p->animation, rt::String("scene.intro.wave"));
  for (int i = 0; i < 30 && calls == 0; ++i) frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p->animation, rt::String("idle"));
  EXPECT_TRUE(p->loop);
  // Without a callback an animation loops.
  p->runAnimation(rt::String("nod"), nullptr);
  EXPECT_EQ(p->animation, rt::String("nod"));
  EXPECT_TRUE(p->loop);
  EXPECT_EQ(p->getSprite().get(), p.get());
}

TEST_F(TalkLayerTest, TheTalkingSoundComesFromTheLayerOrTheNpcOfItsId) {
  auto npc = rt::make<mining::npc::NPCInfo>(view("<npc id='mira' talk_sfx='chatter'/>"));
  mining::world::ObjectInfo::loadInfo(npc);
  EXPECT_EQ(portrait(rt::String(), rt::String("mira"))->talkSfx, rt::String("chatter"));
  EXPECT_TRUE(portrait(rt::String(), rt::String("nobody"))->talkSfx.isNull());
  EXPECT_EQ(portrait(rt::String("own"), rt::String("mira"))->talkSfx, rt::String("own"));
  // A sound that is not registered plays nothing.
  auto unknown = portrait(rt::String("own"));
  unknown->beginSpeak();
  EXPECT_FALSE(unknown->channel);
  // With instant text the portrait talks silently.
  orvexfl::RevealText::TEXT_SPEED = 0;
  auto quiet = portrait();
  quiet->beginSpeak();
  EXPECT_EQ(quiet->animation, rt::String("talk"));
  EXPECT_FALSE(quiet->channel);
}

TEST_F(TalkLayerTest, LeavingTheStageSilencesItAndItComesBackToItsFirstPlace) {
  auto p = portrait();
  p->set_x(12);
  p->set_y(30);
  orvexfl::OrvexFL::remove(p);
  platform::Lib::current()->addChild(p);  // first place remembered on the first visit
  const double x0 = rt::Dynamic(p->_x).toFloat();
  p->beginSpeak();
  p->set_x(99);
  orvexfl::OrvexFL::remove(p);
  EXPECT_FALSE(p->channel);
  EXPECT_EQ(p->animation, rt::String("idle"));
  platform::Lib::current()->addChild(p);
  EXPECT_DOUBLE_EQ(p->get_x(), x0);
  orvexfl::OrvexFL::remove(p);
}

}  // namespace
