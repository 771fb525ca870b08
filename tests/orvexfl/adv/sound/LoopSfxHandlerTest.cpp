// Looping effects: the handler silences them while a window is open and
// follows the effects volume; a caller that owns the channel (a positional
// sound) gets no handler, so nothing else writes its gain or pan.
#include "orvexfl/adv/sound/LoopSfxHandler.hpp"

#include <gtest/gtest.h>

#include "orvexfl/adv/sound/SoundManagerTestSupport.hpp"
#include "platform/Lib.hpp"

namespace orvexfl::adv::sound::test {
namespace {

using orvexfl::WindowCount;
using platform::Lib;

class LoopSfxHandlerTest : public SoundServiceTest {
 protected:
  static bool following() { return Lib::stage()->hasEventListener(rt::Event::ENTER_FRAME); }
};

TEST_F(LoopSfxHandlerTest, ALoopIsSilentWhileAWindowIsOpenAndFollowsTheEffectsVolume) {
  startService();
  rt::Ref<platform::media::SoundChannel> ch = SoundManager::playSFX(file("engine"), true, 0.8);
  ASSERT_TRUE(ch);
  EXPECT_TRUE(state(ch).looping);
  EXPECT_EQ(ch->loopsLeft(), SoundManager::LOOP_COUNT);
  EXPECT_TRUE(following());
  frame();
  EXPECT_FLOAT_EQ(state(ch).gain, 0.4f);
  WindowCount::window_ct = WindowCount::SHARE;
  frame();
  EXPECT_FLOAT_EQ(state(ch).gain, 0.0f);
  WindowCount::window_ct = 0;
  frame();
  EXPECT_FLOAT_EQ(state(ch).gain, 0.4f);
  SoundManager::setSFXVol(0.5);
  frame();
  EXPECT_FLOAT_EQ(state(ch).gain, 0.2f);
  SoundManager::setMuted(true);
  frame();
  EXPECT_FLOAT_EQ(state(ch).gain, 0.0f);
  SoundManager::setMuted(false);
  frame();
  // A pan set from outside stays until the handler's gain changes, which resets it.
  SoundManager::setPanVolS(ch, 0.5, 0.2);
  frame();
  EXPECT_DOUBLE_EQ(SoundManager::getPanS(ch), 0.5);
  WindowCount::window_ct = WindowCount::SHARE;
  frame();
  EXPECT_DOUBLE_EQ(SoundManager::getPanS(ch), 0.0);
  WindowCount::window_ct = 0;
  // Once the effect has ended the handler lets go.
  ch->stop();
  frame();
  EXPECT_FALSE(following());
}

TEST_F(LoopSfxHandlerTest, NoHandlerForALoopStartedUnderAWindowOrOwnedByItsCaller) {
  startService();
  const rt::String sound = file("engine");
  WindowCount::window_ct = WindowCount::SHARE;
  rt::Ref<platform::media::SoundChannel> under = SoundManager::playSFX(sound, true);
  ASSERT_TRUE(under);
  EXPECT_FALSE(following());
  under->stop();

  // The caller owns the channel: opening a window changes neither gain nor pan.
  WindowCount::window_ct = 0;
  Lib::advanceTime(SoundManager::COOLDOWN_MS);
  rt::Ref<platform::media::SoundChannel> owned = SoundManager::playSFX(sound, true, 1, false);
  ASSERT_TRUE(owned);
  EXPECT_FALSE(following());
  SoundManager::setPanVolS(owned, -0.75, 0.3);
  WindowCount::window_ct = WindowCount::SHARE;
  frame(3);
  EXPECT_FLOAT_EQ(state(owned).gain, 0.3f);
  EXPECT_DOUBLE_EQ(SoundManager::getPanS(owned), -0.75);
  // Its owner silences it under a window by the same rule the handler follows.
  EXPECT_DOUBLE_EQ(SoundManager::getLoopSFXVolume(1), 0.0);
  WindowCount::window_ct = 0;
  EXPECT_DOUBLE_EQ(SoundManager::getLoopSFXVolume(1), 0.5);
}

TEST_F(LoopSfxHandlerTest, AHandlerLivesAsLongAsItsEffectPlays) {
  startService();
  rt::Ref<platform::media::SoundChannel> ch = SoundManager::playSFX(file("engine"), true);
  ASSERT_TRUE(ch);
  if (rt::Object::censusEnabled()) {
    const int64_t before = rt::Object::liveCount();
    ch->stop();
    frame();
    EXPECT_LT(rt::Object::liveCount(), before);  // the handler went with its listener
  } else {
    ch->stop();
    frame();
  }
  EXPECT_FALSE(following());
  // A handler made by name follows its channel as well.
  Lib::advanceTime(SoundManager::COOLDOWN_MS);
  rt::Ref<platform::media::SoundChannel> other = SoundManager::playSFX(file("hum"), false, 1);
  ASSERT_TRUE(other);
  auto h = rt::make<LoopSfxHandler>(other, 1.0);
  EXPECT_TRUE(h->isFollowing());
  EXPECT_DOUBLE_EQ(h->volume, 0.5);
  rec->finish(other->source());
  platform::media::SoundChannel::updateAll();
  frame();
  EXPECT_FALSE(h->isFollowing());
}

}  // namespace
}  // namespace orvexfl::adv::sound::test
