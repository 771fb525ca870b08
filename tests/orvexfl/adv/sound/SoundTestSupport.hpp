#pragma once
// Shared set-up of the music and positional-sound tests: the application
// layer's fresh statics, stage and manual clock, a recording audio output,
// sound on at full volumes, a trace catcher, the generated sound files, and
// stage frames at a fixed frame time.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>
#include <vector>

#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/adv/sound/SoundTraces.hpp"
#include "orvexfl/media/SoundChannel.hpp"
#include "platform/Lib.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound::test {

// A generated sound file as a resource path (no extension).
inline rt::String fixture(const char* name) { return rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/" + name); }

class SoundFixture : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    rec = &platform::audio::RecordingBackend::install();
    SoundManager::SFX_VOL = 1;
    SoundManager::BGM_VOL = 1;
    traces().clear();
    previous_ = rt::Trace::setFunction(
        [](const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); });
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    if (SoundManager::bgmc) SoundManager::bgmc->kill();
    platform::media::SoundChannel::stopAll();
    WindowCount::window_ct = 0;
    AppTest::TearDown();
    platform::audio::AL::setBackend(nullptr);
  }
  // n stage frames, each advancing the fades by `step` frame units.
  static void frames(int n, double step = 1) {
    for (int i = 0; i < n; ++i) {
      OrvexFL::frameTime = step;
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }

  platform::audio::RecordingBackend* rec = nullptr;

 private:
  rt::TraceFn previous_ = nullptr;
};

}  // namespace orvexfl::adv::sound::test
