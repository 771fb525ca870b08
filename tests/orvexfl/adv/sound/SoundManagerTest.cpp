// The sound service: effect cooldowns and numbered variants, volumes, mute
// and the settings store, on the recording audio backend.
#include "orvexfl/adv/sound/SoundManager.hpp"

#include <gtest/gtest.h>

#include "orvexfl/adv/sound/SoundManagerTestSupport.hpp"
#include "platform/Lib.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl::adv::sound::test {
namespace {

using platform::Lib;

class SoundManagerTest : public SoundServiceTest {};

TEST_F(SoundManagerTest, AnEffectCoolsDownPerNameFromItsLastPlayedRequest) {
  startService();
  const rt::String hit = file("hit");
  const rt::String other = file("other");
  ASSERT_TRUE(SoundManager::playSFX(hit));  // at 1000 ms
  Lib::advanceTime(100);
  EXPECT_FALSE(SoundManager::playSFX(hit));  // 1100: refused, and the cooldown stays
  EXPECT_TRUE(SoundManager::playSFX(other));  // another name is not held back
  Lib::advanceTime(49);
  EXPECT_FALSE(SoundManager::playSFX(hit));  // 1149
  Lib::advanceTime(1);
  EXPECT_TRUE(SoundManager::playSFX(hit));  // 1150: 150 ms after the first
  Lib::advanceTime(10);
  EXPECT_FALSE(SoundManager::playSFX(hit));
  // A missing sound cools down as well, under the name asked for.
  const rt::String none = named("none");
  EXPECT_FALSE(SoundManager::playSFX(none));
  ASSERT_TRUE(SoundManager::sound_cooldown);
  EXPECT_EQ(SoundManager::sound_cooldown->get(none), 1160 + SoundManager::COOLDOWN_MS);
}

TEST_F(SoundManagerTest, NumberedVariantsPlayInTurnAndStartOver) {
  startService();
  file("hit1", "tone_mono_22k.ogg");
  file("hit2", "noise_mono_44k.ogg");
  const rt::String hit = named("hit");
  EXPECT_EQ(SoundManager::getCount(hit), 1);
  std::vector<int32_t> rates;
  for (int i = 0; i < 5; ++i) {
    rt::Ref<platform::media::SoundChannel> ch = SoundManager::playSFX(hit);
    ASSERT_TRUE(ch) << i;
    rates.push_back(rateOf(ch));
    if (i == 1) {
      EXPECT_EQ(SoundManager::getCount(hit), 3);
    }
    Lib::advanceTime(SoundManager::COOLDOWN_MS);
  }
  EXPECT_EQ(rates, (std::vector<int32_t>{22050, 44100, 22050, 44100, 22050}));
  EXPECT_TRUE(SoundManager::sound_cache->exists(named("hit1")));
  EXPECT_FALSE(SoundManager::sound_cache->exists(hit));

  // Neither the name nor its first variant: nothing plays, no number is kept.
  EXPECT_FALSE(SoundManager::playSFX(named("miss")));
  EXPECT_FALSE(SoundManager::sound_count->exists(named("miss")));
  // A stored number that is not a number counts as 0: no variant 0, so it starts over.
  SoundManager::sound_count->set(hit, rt::Dynamic());
  EXPECT_EQ(SoundManager::getCount(hit), 0);
  rt::Ref<platform::media::SoundChannel> ch = SoundManager::playSFX(hit);
  ASSERT_TRUE(ch);
  EXPECT_EQ(rateOf(ch), 22050);
  EXPECT_EQ(SoundManager::getCount(hit), 2);
}

TEST_F(SoundManagerTest, EffectGainsFollowVolumeMuteAndTheEffectsFactor) {
  startService();
  EXPECT_DOUBLE_EQ(SoundManager::getSFXVolume(1.0), 0.5);
  const rt::String tone = file("tone");
  rt::Ref<platform::media::SoundChannel> ch = SoundManager::playSFX(tone, false, 0.8);
  ASSERT_TRUE(ch);
  EXPECT_FLOAT_EQ(state(ch).gain, 0.4f);
  EXPECT_FALSE(state(ch).looping);
  SoundManager::setSFXVol(0.5);
  Lib::advanceTime(SoundManager::COOLDOWN_MS);
  EXPECT_FLOAT_EQ(state(SoundManager::playSFX(tone)).gain, 0.25f);
  SoundManager::setMuted(true);
  EXPECT_FLOAT_EQ(state(ch).gain, 0.4f);  // what already plays keeps its gain
  Lib::advanceTime(SoundManager::COOLDOWN_MS);
  EXPECT_FLOAT_EQ(state(SoundManager::playSFX(tone)).gain, 0.0f);
  // Sounds played at music volume, and a platform out of sources.
  SoundManager::setMuted(false);
  SoundManager::setBGMVol(0.5);
  rt::Ref<platform::media::SoundChannel> m = SoundManager::playMusic(tone, true, 0.5);
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(state(m).gain, 0.25f);
  EXPECT_EQ(m->loopsLeft(), SoundManager::LOOP_COUNT);
  EXPECT_FALSE(SoundManager::playMusic(named("absent")));
  rec->refuseSources = true;
  Lib::advanceTime(SoundManager::COOLDOWN_MS);
  EXPECT_FALSE(SoundManager::playSFX(tone, true));
  EXPECT_FALSE(Lib::stage()->hasEventListener(rt::Event::ENTER_FRAME));  // no loop handler without a channel
}

TEST_F(SoundManagerTest, SettingsAreReadAtStartAndWrittenBySetters) {
  SoundManager::setMuted(true, false);
  startService();  // empty store
  EXPECT_EQ(ready, 1);
  EXPECT_DOUBLE_EQ(SoundManager::BGM_VOL, 1.0);
  EXPECT_DOUBLE_EQ(SoundManager::SFX_VOL, 1.0);
  EXPECT_FALSE(SoundManager::isMuted());
  EXPECT_FALSE(store->data && store->data->has(rt::Atom("muted")));  // reading stores nothing

  struct Case {
    rt::Dynamic muted;
    bool expectMuted;
  };
  const Case cases[] = {{rt::Dynamic(true), true},
                        {rt::Dynamic(rt::String("true")), false},
                        {rt::Dynamic(1), false},
                        {rt::Dynamic(false), false}};
  for (const Case& c : cases) {
    store->data = rt::anon({{"bgm_vol", rt::Dynamic(0.25)}, {"sfx_vol", rt::Dynamic(0.75)}, {"muted", c.muted}});
    SoundManager::updateSettings();
    EXPECT_DOUBLE_EQ(SoundManager::BGM_VOL, 0.25);
    EXPECT_DOUBLE_EQ(SoundManager::SFX_VOL, 0.75);
    EXPECT_EQ(SoundManager::isMuted(), c.expectMuted) << c.muted.toString().std();
  }

  store->data = rt::anon();
  SoundManager::updateSettings();
  SoundManager::setSFXVol(0.3);
  SoundManager::setBGMVol(0.6);
  SoundManager::setSFXVol(0.9, false);
  SoundManager::setBGMVol(0.1, false);
  EXPECT_DOUBLE_EQ(store->data->get(rt::Atom("sfx_vol")).toFloat(), 0.3);
  EXPECT_DOUBLE_EQ(store->data->get(rt::Atom("bgm_vol")).toFloat(), 0.6);
  EXPECT_DOUBLE_EQ(SoundManager::getSFXVol(), 0.9);
  EXPECT_DOUBLE_EQ(SoundManager::getBGMVol(), 0.1);

  // Mute: stored only when it changes; toggling stores too.
  SoundManager::setMuted(true);
  EXPECT_TRUE(store->data->get(rt::Atom("muted")).toBool());
  store->data->remove(rt::Atom("muted"));
  SoundManager::setMuted(true);  // no change: nothing stored
  EXPECT_FALSE(store->data->has(rt::Atom("muted")));
  SoundManager::toggleMute();
  EXPECT_FALSE(SoundManager::isMuted());
  ASSERT_TRUE(store->data->get(rt::Atom("muted")).isBool());
  EXPECT_FALSE(store->data->get(rt::Atom("muted")).toBool());
  EXPECT_EQ(SoundManager::MAIN_VOL, 1);
}

TEST_F(SoundManagerTest, ServiceNeedsItsStoreAndReadyCallback) {
  EXPECT_THROW(SoundManager::init(store, nullptr), rt::Throw);
  EXPECT_THROW(SoundManager::updateSettings(), rt::Throw);  // no store yet
  EXPECT_THROW(SoundManager::_playSound(nullptr, 0, false, 1), rt::Throw);
  // By name, as the options screens and scripts reach it.
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.adv.sound.SoundManager")->value());
  rt::Reflect::callField(cls, "init", {rt::Dynamic(store), rt::Dynamic(rt::fn([this] { ++ready; }))});
  EXPECT_EQ(ready, 1);
  rt::Reflect::callField(cls, "setMuted", {rt::Dynamic(true)});
  EXPECT_EQ(rt::Reflect::field(cls, "MAIN_VOL").toInt(), 0);
  EXPECT_TRUE(store->data->get(rt::Atom("muted")).toBool());  // saves by default
}

}  // namespace
}  // namespace orvexfl::adv::sound::test
