// Writes the core data's weather and fishing sounds, mono 22050 Hz:
//   sounds/thunder.ogg       2.0 s, a thunderclap (a sharp crack rolling off
//                            into a low rumble)
//   sounds/fishing_cast.ogg  0.4 s, a line cast (a whoosh and a light plop)
//   sounds/fishing_bite.ogg  0.3 s, a bite on the line (two quick splashes)
//   music/rain.ogg           6.0 s, the storm's music: steady rain with a
//                            slow, low drone (whole periods, so that it loops)
//
//   MakeWeatherSounds [data-folder]     (default data/core)
//
// Every sound is synthesised from fixed numbers (fixed stream serial numbers
// and a fixed noise seed), so each run writes the same bytes. Built by the
// CMake target make_weather_sounds (not part of the default build); run it
// from the repository root:
//   cmake --build --preset debug --target make_weather_sounds && build/debug/make_weather_sounds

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

void write(const std::string& path, double seconds, int serial, const std::function<float(int64_t, int)>& gen) {
  writeMonoOgg("make_weather_sounds", path, kRate, seconds, serial, gen);
  std::printf("%s\n", path.c_str());
}

// A repeatable noise indexed by the sample.
double noise(int64_t i) { return hashNoise(i, 977u); }

// Noise through a one-pole low-pass of coefficient a (0: none, near 1: dark),
// recomputed from the start of a window so any sample can be asked for.
double darkNoise(int64_t i, double a, int window = 64) {
  double y = 0;
  for (int64_t k = i - window; k <= i; ++k) y = a * y + (1 - a) * noise(k < 0 ? -k : k);
  return y;
}

double edges(double t, double length, double in, double out) {
  double g = 1;
  if (t < in) g = t / in;
  if (t > length - out) g = std::min(g, (length - t) / out);
  return g < 0 ? 0 : g;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "data/core";
  write(data + "/sounds/thunder.ogg", 2.0, 7601, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double crack = noise(i) * std::exp(-t * 18);
    const double rumble = darkNoise(i, 0.985, 200) * 6 * std::exp(-t * 1.6) * (0.7 + 0.3 * std::sin(2 * kPi * 3 * t));
    return static_cast<float>((0.45 * crack + 0.5 * rumble) * edges(t, 2.0, 0.003, 0.3));
  });
  write(data + "/sounds/fishing_cast.ogg", 0.4, 7602, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double whoosh = darkNoise(i, 0.7, 16) * std::sin(kPi * std::min(t / 0.28, 1.0));
    double plop = 0;
    if (t > 0.3) plop = std::sin(2 * kPi * (500 - 900 * (t - 0.3)) * (t - 0.3)) * std::exp(-(t - 0.3) * 40);
    return static_cast<float>((0.35 * whoosh + 0.3 * plop) * edges(t, 0.4, 0.01, 0.04));
  });
  write(data + "/sounds/fishing_bite.ogg", 0.3, 7603, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (double at : {0.0, 0.14}) {
      if (t < at) continue;
      const double u = t - at;
      v += (0.3 * darkNoise(i, 0.5, 8) + 0.3 * std::sin(2 * kPi * 700 * u)) * std::exp(-u * 35);
    }
    return static_cast<float>(v * edges(t, 0.3, 0.002, 0.03));
  });
  // 6 s: the 55 Hz drone has 330 whole periods and its 0.5 Hz swell 3.
  write(data + "/music/rain.ogg", 6.0, 7604, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double hiss = darkNoise(i, 0.6, 12);
    const double patter = noise(i / 40) > 0.93 ? noise(i) * 0.6 : 0;
    const double drone = std::sin(2 * kPi * 55 * t) * (0.6 + 0.4 * std::sin(2 * kPi * 0.5 * t));
    return static_cast<float>(0.22 * hiss + 0.12 * patter + 0.08 * drone);
  });
  return 0;
}
