#pragma once
// Shared set-up of the sound-service tests: the application-layer fixture
// (fresh stage, statics, stores, manual clock at 1000 ms), a recording audio
// backend, a settings store, a trace catcher, and a scratch sound folder
// holding copies of the generated sound files under the names a test asks for.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "orvexfl/Assets.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/adv/sound/SoundTraces.hpp"
#include "platform/SharedObject.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound::test {

class SoundServiceTest : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    rec = &platform::audio::RecordingBackend::install();
    traces().clear();
    previous_ = rt::Trace::setFunction(
        [](const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); });
    store = platform::SharedObject::getLocal(rt::String("settings"), rt::String("soundtest"));
    folder = home_ / "sounds";
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    platform::media::SoundChannel::stopAll();
    orvexfl::WindowCount::window_ct = 0;
    orvexfl::Assets::reset();
    rt::Trace::setFunction(previous_);
    AppTest::TearDown();
    platform::audio::AL::setBackend(nullptr);
  }

  // Copies a generated sound file into the scratch folder as <name>.ogg; gives the sound name.
  rt::String file(const std::string& name, const char* fixture = "tone_mono_22k.ogg") {
    std::filesystem::copy_file(std::string(CRAGMERE_SOUND_FIXTURES) + "/" + fixture, folder / (name + ".ogg"),
                               std::filesystem::copy_options::overwrite_existing);
    return named(name);
  }
  // The sound name of a file in the scratch folder (which may not exist).
  rt::String named(const std::string& name) const { return rt::String((folder / name).string()); }

  void startService() {
    SoundManager::init(store, rt::fn([this] { ++ready; }));
  }
  // The recording backend's state of a channel's source.
  const platform::audio::RecordingBackend::SourceState& state(const rt::Ref<platform::media::SoundChannel>& ch) const {
    return *rec->source(ch->source());
  }
  // The sample rate of the sound a channel plays (tells the test files apart).
  int32_t rateOf(const rt::Ref<platform::media::SoundChannel>& ch) const {
    return rec->buffer(state(ch).buffer)->rate;
  }

  platform::audio::RecordingBackend* rec = nullptr;
  rt::Ref<platform::SharedObject> store;
  std::filesystem::path folder;
  int ready = 0;

 private:
  rt::TraceFn previous_ = nullptr;
};

}  // namespace orvexfl::adv::sound::test
