// The player's light range and modifier light, its looping sound and voice
// on the recording audio backend, and the animations it hands to its sprite.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>

#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/RevealText.hpp"
#include "mining/effects/Storm.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Xml.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::Player;
using orvexfl::adv::sound::Sound;

// Plays through a recording audio backend with two known sounds, so a test can check channels
// without real output. The sound tables, the text speed and the backend are shared static state,
// which is why each test sets them up and puts them back.
class PlayerLightSoundTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    platform::audio::RecordingBackend::install();
    // Replaces the whole table, so "drill" and "hum" are the only known names and "unknown" has no
    // entry to find.
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    Sound::sound->set(rt::String("drill"), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/tone_mono_22k"));
    Sound::sound->set(rt::String("hum"), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/noise_mono_44k"));
    Sound::sound_volume = rt::make<rt::StringMap<double>>();
    // Only "hum" gets a volume of its own; "drill" has no entry in this table.
    Sound::sound_volume->set(rt::String("hum"), 0.5);
  }
  void TearDown() override {
    // Channels are stopped while the recording backend is still in place; it is taken away last,
    // after the base fixture has gone.
    platform::media::SoundChannel::stopAll();
    // One test sets the speed to 0, and the value is static, so it would carry over to later
    // tests.
    orvexfl::RevealText::TEXT_SPEED = 4;
    LocalPlayerFixture::TearDown();
    platform::audio::AL::setBackend(nullptr);
  }
  // The player's sprite, on the stage or not.
  static rt::Ref<mining::renderer::PlayerObjectRenderer> sprite(const rt::Ref<Player>& p, bool shown) {
    // The sprite is made directly and not by createRenderer(), so removing it from the stage does
    // not stop the player's sound.
    auto r = rt::make<mining::renderer::PlayerObjectRenderer>(p);
    p->renderer = r;
    if (shown) platform::Lib::current()->addChild(r);
    return r;
  }
  static void later() { platform::Lib::advanceTime(1000); }  // past every sound's cooldown
};

TEST_F(PlayerLightSoundTest, LightRangeIsTheTypesSightPlusTheSightStat) {
  rt::Ref<Player> p = local(type("", "sight='5'"));
  EXPECT_EQ(p->getLightRange(), 5);
  rt::Ref<mining::Stat> sight = p->stats->get(rt::String("sight"));
  sight->base = 2;
  EXPECT_EQ(p->getLightRange(), 7);
  sight->temp_buff = 3;
  // The temporary buff counts only while its time is not 0: 5 from the type + 2 base + 3 buff =
  // 10.
  sight->temp_buff_time = 10;
  EXPECT_EQ(p->getLightRange(), 10);
  // temp_buff itself stays 3; with its time at 0 the range falls back to 5 + 2 = 7.
  sight->temp_buff_time = 0;
  EXPECT_EQ(p->getLightRange(), 7);
}

TEST_F(PlayerLightSoundTest, TheModifierLightIsTheEntryOfTheLightLevel) {
  rt::Ref<Player> p = local();
  auto glow = rt::make<mining::world::LightInfo>(rt::EmptyTag{});
  p->info->mod_lights = rt::make<rt::IntMap<rt::Ref<mining::world::LightInfo>>>();
  // Level 2 is the only entry, so the levels before and after it must give no light instead of the
  // nearest one.
  p->info->mod_lights->set(2, glow);
  EXPECT_FALSE(p->getModLight());
  p->stats->get(rt::String("light"))->base = 2;
  EXPECT_EQ(p->getModLight().get(), glow.get());
  p->stats->get(rt::String("light"))->base = 3;
  EXPECT_FALSE(p->getModLight());
  // The light stat's changes reach the sprite, which rebuilds its light.
  auto r = sprite(p, false);
  r->light = rt::make<mining::effects::Torchlight>(r);
  // Back to level 2, since level 3 has no entry and would give the sprite no modifier light to
  // take over.
  p->stats->get(rt::String("light"))->base = 2;
  p->updateLight();
  ASSERT_GE(r->light->definitions->length(), 1);
  EXPECT_EQ(r->light->definitions->get(0).get(), glow.get());
}

TEST_F(PlayerLightSoundTest, OnlyTheLocalPlayersShownSpriteLoopsOneSoundAtATime) {
  rt::Ref<Player> other = remote();
  sprite(other, true);
  // The remote player's sprite is on the stage, so being remote is the only reason left for
  // silence.
  other->playSFX(rt::String("drill"));
  EXPECT_FALSE(other->channel);

  rt::Ref<Player> p = local();
  auto r = sprite(p, false);
  p->playSFX(rt::String("drill"));
  EXPECT_FALSE(p->channel);  // not on the stage
  platform::Lib::current()->addChild(r);
  p->playSFX(rt::String("drill"));
  rt::Ref<platform::media::SoundChannel> first = p->channel;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isPlaying());
  // Time has to pass between two plays, or the cooldown could hold back the second one and hide
  // what is tested here.
  later();
  p->playSFX(rt::String("hum"));  // replaces the first
  EXPECT_FALSE(first->isPlaying());
  ASSERT_TRUE(p->channel);
  rt::Ref<platform::media::SoundChannel> second = p->channel;
  later();
  // A name without an entry still ends the running loop: the old channel stops and none takes its
  // place.
  p->playSFX(rt::String("unknown"));
  EXPECT_FALSE(second->isPlaying());
  EXPECT_FALSE(p->channel);
  // The sound stops with the sprite.
  later();
  p->playSFX(rt::String("drill"));
  ASSERT_TRUE(p->channel);
  rt::Ref<platform::media::SoundChannel> third = p->channel;
  // The new sprite is dropped at once and r stays the player's renderer, so taking r off the stage
  // leaves the third sound running.
  p->createRenderer();  // binds the stop to a new sprite's removal
  platform::Lib::current()->removeChild(r);
  EXPECT_TRUE(third->isPlaying());  // the old sprite was not bound
  auto bound = p->createRenderer();
  platform::Lib::current()->addChild(bound);
  // The player must hold the sprite that is on the stage: r has just been removed, and playSFX
  // starts nothing for a sprite that is not shown.
  p->renderer = bound;
  later();
  p->playSFX(rt::String("drill"));
  rt::Ref<platform::media::SoundChannel> fourth = p->channel;
  ASSERT_TRUE(fourth);
  // Removal of the bound sprite both stops the channel and clears the player's reference to it.
  platform::Lib::current()->removeChild(bound);
  EXPECT_FALSE(fourth->isPlaying());
  EXPECT_FALSE(p->channel);
}

TEST_F(PlayerLightSoundTest, TheVoiceSpeaksOnlyWhileTextIsRevealedGradually) {
  rt::Ref<Player> p = local();
  p->info->talkSfx = rt::String("hum");
  sprite(p, true);
  // At speed 0 there is no gradual reveal for the voice to accompany, so beginSpeak() starts no
  // channel.
  orvexfl::RevealText::TEXT_SPEED = 0;
  p->beginSpeak();
  EXPECT_FALSE(p->channel);
  orvexfl::RevealText::TEXT_SPEED = 4;
  p->beginSpeak();
  rt::Ref<platform::media::SoundChannel> voice = p->channel;
  ASSERT_TRUE(voice);
  p->endSpeak();
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_FALSE(p->channel);
  // A dialogue box lets the speaker talk until its line is shown whole.
  later();
  auto box = rt::make<mining::ui::DialogueBox>(nullptr, rt::String("Hello"), nullptr, rt::Dynamic(p));
  // init() is called directly with the event, so the box needs no real stage for the speaker to
  // begin.
  box->init(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));  // the box reaches the stage
  rt::Ref<platform::media::SoundChannel> line = p->channel;
  ASSERT_TRUE(line);
  box->onEmptySelect();  // the rest of the line shows at once
  EXPECT_FALSE(line->isPlaying());
  EXPECT_FALSE(p->channel);
}

TEST_F(PlayerLightSoundTest, AnimationsGoToTheSpriteOrCompleteAtOnce) {
  rt::Ref<Player> p = local();
  int done = 0;
  auto count = rt::fn([&] { ++done; });
  p->playAnimation(rt::String("wave"), count);
  // With no sprite there is no animation whose end could be awaited, so the callback runs inside
  // the call.
  EXPECT_EQ(done, 1);
  // With a sprite the animation plays once; the completion waits for its end.
  auto r = sprite(p, false);
  p->playAnimation(rt::String("wave"), count);
  // Still 1 from the first call: the sprite now holds the callback and has not finished the
  // animation.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(r->onComplete.get(), count.get());
  EXPECT_EQ(r->anim_id.std(), "wave");
  // Replaces the animation in progress: anim_id goes from "wave" to "jump".
  p->playAnimVehicle(rt::String("jump"));
  EXPECT_EQ(r->anim_id.std(), "jump");
}

TEST_F(PlayerLightSoundTest, TheMusicRepicksOnlyForTheLocalPlayerInAnAreaWithoutAStorm) {
  using orvexfl::adv::sound::FadeMusic;
  using orvexfl::adv::sound::Music;
  // The title screen of the start began its cross-fade to the title music: end it.
  if (rt::Ref<FadeMusic> f = FadeMusic::instance) f->stop();
  // The track list is registered through the "music" action of the mod loader, called with the
  // element and the mod's folder path.
  rt::Dynamic loader = orvexfl::adv::ModHandler::createActionMap()->get(rt::String("music"));
  rt::Dynamic args[] = {rt::Dynamic(rt::Xml::parseElement("<music id='field'><track id='day'/></music>")),
                        rt::Dynamic(rt::String("data/mods/m/"))};
  rt::callFunction(loader, rt::Args(args, 2));
  Music::current = Music::_get("field");
  ASSERT_TRUE(Music::current);
  rt::Ref<Player> other = remote();
  // The remote player is in the area while the local one is in none, so each call below lacks
  // exactly one condition.
  field->addObject(other);
  rt::Ref<Player> p = local();
  p->updateMusic();  // in no area
  other->updateMusic();
  EXPECT_FALSE(FadeMusic::instance);
  field->addObject(p);
  auto storm = rt::make<mining::effects::Storm>();
  // The local player is now in the area, which leaves the storm as the only thing holding the
  // music back.
  mining::effects::Storm::instance = storm;
  p->updateMusic();
  EXPECT_FALSE(FadeMusic::instance);
  mining::effects::Storm::instance = nullptr;
  p->updateMusic();
  ASSERT_TRUE(FadeMusic::instance);
  // The list has a single track, so the pick can only be the first one.
  EXPECT_EQ(FadeMusic::instance->to.get(), Music::current->tracks->get(0).get());
  // Ends the fade, because the static instance would outlive this test.
  FadeMusic::instance->stop();
}

TEST_F(PlayerLightSoundTest, WithoutASpriteNothingPlaysOrBreaks) {
  rt::Ref<Player> p = local();
  p->playSFX(rt::String("drill"));
  EXPECT_FALSE(p->channel);
  // These calls have no result to compare; the test passes them by returning normally with no
  // sprite to work on.
  p->updateLight();
  p->playAnimVehicle(rt::String("jump"));
  p->stopSFX();
  // None of the calls may create a renderer as a side effect.
  EXPECT_FALSE(p->renderer);
}

// rt::as gives null when the type does not match, so each check proves the class of the renderer:
// one kind for the local player, another for a remote one.
TEST_F(PlayerLightSoundTest, TheRendererFitsThePlayer) {
  rt::Ref<Player> p = local();
  EXPECT_TRUE(rt::as<mining::renderer::PlayerRenderer>(p->createRenderer()));
  EXPECT_TRUE(rt::as<mining::renderer::RemotePlayerRenderer>(remote()->createRenderer()));
}

}  // namespace
