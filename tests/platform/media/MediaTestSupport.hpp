#pragma once
// Shared set-up of the sound tests: a recording audio backend (or the real
// output, for the end-to-end tests), a manual clock, a trace catcher, and the
// paths of the generated sound files.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>
#include <vector>

#include "platform/Lib.hpp"
#include "platform/Timer.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/Sound.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Trace.hpp"

namespace media_test {

inline std::string fixture(const char* name) { return std::string(CRAGMERE_SOUND_FIXTURES) + "/" + name; }

inline std::vector<std::string>& traces() {
  static std::vector<std::string> t;
  return t;
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec = &platform::audio::RecordingBackend::install();
    platform::Lib::useManualTime(0);
    traces().clear();
    previousTrace_ = rt::Trace::setFunction(
        [](const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().c_str()); });
  }
  void TearDown() override {
    platform::media::SoundChannel::stopAll();
    platform::media::Sound::setOpener(nullptr);
    platform::Timer::stopAll();
    platform::Lib::useSystemTime();
    rt::Trace::setFunction(previousTrace_);
    platform::audio::AL::setBackend(nullptr);
  }
  static rt::Ref<platform::media::Sound> load(const char* name) {
    return platform::media::Sound::fromFile(rt::String(fixture(name).c_str()));
  }

  platform::audio::RecordingBackend* rec = nullptr;

 private:
  rt::TraceFn previousTrace_ = nullptr;
};

}  // namespace media_test
