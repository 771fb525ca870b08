// Writes the core data's sounds of the villagers and their calls, mono 22050 Hz:
//   npc_talk.ogg       0.6 s, a villager's babble while a line types out
//                      (short voiced syllables of changing pitch, silent at
//                      both ends so that it loops)
//   npc_talk_low.ogg   0.6 s, the same babble a fifth lower, for the older voices
//   com_device.ogg     0.5 s, the caller's device opening a call (two rising beeps)
//   com_device_in.ogg  0.9 s, an incoming call (a warbling ring, twice)
//
//   MakeNpcSounds [out-folder]     (default data/core/sounds)
//
// Every sound is synthesised from fixed numbers (fixed stream serial numbers),
// so each run writes the same bytes. Built by the CMake target
// make_npc_sounds (not part of the default build); run it from the
// repository root:
//   cmake --build --preset debug --target make_npc_sounds && build/debug/make_npc_sounds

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
  writeMonoOgg("make_npc_sounds", folder + "/" + name, kRate, seconds, serial, gen);
}

// Babble: four syllables in 0.6 s, each a buzzing tone (a few harmonics of
// the pitch) under a vowel-like bump, with a pause between them.
float babble(int64_t i, double base) {
  static const double pitches[4] = {1.0, 1.25, 0.9, 1.12};
  const double t = static_cast<double>(i) / kRate;
  const int s = std::min(3, static_cast<int>(t / 0.15));
  const double u = t - s * 0.15;
  if (u > 0.11) return 0;
  const double env = std::sin(kPi * u / 0.11);
  const double f = base * pitches[s] * (1 + 0.08 * std::sin(2 * kPi * 9 * u));
  double v = 0;
  for (int h = 1; h <= 4; ++h) v += std::sin(2 * kPi * f * h * t) / (h * h);
  // A formant-like brightening in the middle of each syllable.
  v += 0.15 * std::sin(2 * kPi * 900 * t) * env;
  return static_cast<float>(0.3 * v * env * env);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/sounds";
  write(folder, "npc_talk.ogg", 0.6, 7401, [](int64_t i, int) { return babble(i, 220); });
  write(folder, "npc_talk_low.ogg", 0.6, 7402, [](int64_t i, int) { return babble(i, 147); });
  write(folder, "com_device.ogg", 0.5, 7403, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double f = t < 0.2 ? 880 : 1320;
    const double u = t < 0.2 ? t : t - 0.25;
    if (u < 0 || u > 0.18) return 0.0f;
    const double env = std::min({1.0, u / 0.005, (0.18 - u) / 0.02});
    return static_cast<float>(0.3 * std::sin(2 * kPi * f * t) * env);
  });
  write(folder, "com_device_in.ogg", 0.9, 7404, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double u = t < 0.4 ? t : t - 0.5;
    if (u < 0 || u > 0.35) return 0.0f;
    const double env = std::min({1.0, u / 0.01, (0.35 - u) / 0.03});
    // A ring: two tones switching twenty times a second.
    const double f = (static_cast<int>(u * 40) % 2) ? 1480 : 1175;
    return static_cast<float>(0.25 * std::sin(2 * kPi * f * t) * env);
  });
  return 0;
}
