// The audio work of one frame with 32 sounds playing, on OpenAL Soft's null
// output (real mixing in its own thread, no sound card): for each source a
// gain and a position change and the state queries a channel makes. One
// iteration is one frame; the time per iteration is the frame's CPU cost on
// the main thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Require.hpp"
#include "platform/audio/AL.hpp"
#include "platform/media/Sound.hpp"
#include "platform/media/SoundChannel.hpp"
#include "platform/media/SoundTransform.hpp"

using platform::audio::AL;
using platform::media::Sound;
using platform::media::SoundChannel;
using platform::media::SoundTransform;

namespace {

constexpr int kSources = 32;

// A looping second of a quiet tone (mono, 44100 Hz).
rt::Ref<Sound> tone() {
  std::vector<int16_t> pcm(44100);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(2000 * std::sin(double(i) * 0.0627));
  return Sound::fromPCM(pcm.data(), pcm.size(), 1, 44100);
}

bool nullOutput(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  AL::setBackend(nullptr);
  if (AL::hasOutput()) return true;
  state.SkipWithError("no OpenAL output");
  return false;
}

// The facade alone: 32 sources, per frame a gain, a position and three queries each.
void BM_Mixer32SourcesFacade(benchmark::State& state) {
  if (!nullOutput(state)) return;
  rt::Ref<Sound> s = tone();
  std::vector<int32_t> sources;
  for (int i = 0; i < kSources; ++i) {
    const int32_t src = AL::genSource();
    AL::sourcei(src, AL::AL_BUFFER, s->buffer());
    AL::sourcei(src, AL::AL_LOOPING, AL::AL_TRUE);
    AL::sourcePlay(src);
    sources.push_back(src);
  }
  int64_t frame = 0;
  int64_t playing = 0;
  for (auto _ : state) {
    const float t = float(frame++) * 0.02f;
    for (int i = 0; i < kSources; ++i) {
      const int32_t src = sources[size_t(i)];
      AL::sourcef(src, AL::AL_GAIN, 0.5f + 0.5f * std::sin(t + float(i)));
      AL::source3f(src, AL::AL_POSITION, std::sin(t + float(i)), 0, -std::cos(t + float(i)));
      playing += AL::getSourcei(src, AL::AL_SOURCE_STATE) == AL::AL_PLAYING;
      benchmark::DoNotOptimize(AL::getSourcei(src, AL::AL_SAMPLE_OFFSET));
      benchmark::DoNotOptimize(AL::getSourcei(src, AL::AL_BUFFERS_PROCESSED));
    }
  }
  benchmark::DoNotOptimize(playing);
  bench::require(state, playing > 0, "no source was playing");
  for (int32_t src : sources) AL::deleteSource(src);
  state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_Mixer32SourcesFacade);

// The same through 32 looping effect channels: a new sound transform for each
// and one check of all of them per frame.
void BM_Mixer32EffectChannels(benchmark::State& state) {
  if (!nullOutput(state)) return;
  rt::Ref<Sound> s = tone();
  std::vector<rt::Ref<SoundChannel>> channels;
  for (int i = 0; i < kSources; ++i) channels.push_back(s->play(0, Sound::kLoopForever));
  auto transform = rt::make<SoundTransform>();
  int64_t frame = 0;
  for (auto _ : state) {
    const double t = double(frame++) * 0.02;
    for (int i = 0; i < kSources; ++i) {
      transform->volume = 0.5 + 0.5 * std::sin(t + i);
      transform->pan = std::sin(t * 0.5 + i);
      channels[size_t(i)]->set_soundTransform(transform);
    }
    SoundChannel::updateAll();
  }
  benchmark::DoNotOptimize(SoundChannel::playingCount());
  bench::require(state, SoundChannel::playingCount() == kSources, "the channels were not playing");
  SoundChannel::stopAll();
  state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(BM_Mixer32EffectChannels);

}  // namespace
