// Writes the sounds of the keeper's tale, the hamlet's cutscene, from fixed
// formulas so the files are the same on every run:
//   scene_wind.ogg   2 s of soft evening wind over a low drone, seamless as a loop;
//   scene_talk.ogg   0.5 s of murmured syllables, looped while a portrait talks.
//
//   MakeSceneSounds [folder]   (default data/core/sounds)
//
// Built by the CMake target make_scene_sounds (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_scene_sounds && build/debug/make_scene_sounds

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "OggEncoder.hpp"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

void write(const std::string& folder, const char* name, double seconds, int serial,
           const std::function<float(int64_t, int)>& gen) {
  writeMonoOgg("make_scene_sounds", folder + "/" + name, kRate, seconds, serial, gen);
}

// A repeatable noise indexed by the sample.
double noise(int64_t i) { return hashNoise(i, 977u); }

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/sounds";
  // 2 s: the 55 Hz drone has 110 whole periods and the 0.5 Hz swell one, so the loop is seamless;
  // the noise is smoothed by a running average that starts and ends near zero.
  write(folder, "scene_wind.ogg", 2.0, 8101, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    double smooth = 0;
    for (int k = 0; k < 8; ++k) smooth += noise(i - k);
    smooth /= 8;
    const double swell = 0.5 - 0.5 * std::cos(2 * kPi * 0.5 * t);
    return static_cast<float>(0.05 * std::sin(2 * kPi * 55 * t) + 0.12 * smooth * swell);
  });
  // Four syllables of 0.125 s, each a short vowel-like tone with its own pitch.
  write(folder, "scene_talk.ogg", 0.5, 8102, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    static const double kPitch[4] = {180, 220, 160, 200};
    const int syllable = std::min(3, static_cast<int>(t / 0.125));
    const double u = t - syllable * 0.125;
    const double env = std::sin(kPi * std::clamp(u / 0.1, 0.0, 1.0));
    const double f = kPitch[syllable];
    const double v = std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * 2 * f * t);
    return static_cast<float>(0.15 * v * env);
  });
  return 0;
}
