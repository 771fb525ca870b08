// Writes the core data's sounds of the fleet yard's vehicles, mono 22050 Hz:
//   vehicle_engine.ogg   1.0 s, an engine's idle hum (a low buzz with a slow
//                        throb, whole periods so that it loops)
//   vehicle_drill.ogg    0.5 s, the rig's drill biting (a grinding rasp)
//   vehicle_takeoff.ogg  0.8 s, lifting off (a rising whine over a rush)
//   vehicle_land.ogg     0.5 s, touching down (a falling whine and a thump)
//   vehicle_dive.ogg     0.7 s, going under (a falling gurgle of bubbles)
//   vehicle_surface.ogg  0.6 s, coming up (a splash and rising bubbles)
//   vehicle_jump.ogg     0.4 s, a spring leap (a quick upward boing)
//   vehicle_horn.ogg     0.6 s, a horn (two tones a third apart)
//   vehicle_shield.ogg   0.3 s, a blocked hit on the shield (a bright ping)
//
//   MakeVehicleSounds [out-folder]     (default data/core/sounds)
//
// Every sound is synthesised from fixed numbers (fixed stream serial numbers
// and a fixed noise seed), so each run writes the same bytes. Built by the
// CMake target make_vehicle_sounds (not part of the default build); run it
// from the repository root:
//   cmake --build --preset debug --target make_vehicle_sounds && build/debug/make_vehicle_sounds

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
  writeMonoOgg("make_vehicle_sounds", folder + "/" + name, kRate, seconds, serial, gen);
}

// A repeatable noise indexed by the sample, so every call for the same sample gives the same value.
double noise(int64_t i) { return hashNoise(i, 12345u); }

// Soft edges: a ramp of `in` seconds at the start and `out` at the end.
double edges(double t, double length, double in, double out) {
  return std::clamp(std::min(t / in, (length - t) / out), 0.0, 1.0);
}

// A tone whose frequency glides from f0 to f1 over the length (the phase is
// the integral of the frequency, so the glide has no clicks).
double glide(double t, double length, double f0, double f1) {
  const double k = (f1 - f0) / length;
  return std::sin(2 * kPi * (f0 * t + 0.5 * k * t * t));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/sounds";
  // 1 s at 55 Hz is 55 whole periods and the 4 Hz throb 4: the loop is seamless.
  write(folder, "vehicle_engine.ogg", 1.0, 7501, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 1; h <= 5; ++h) v += std::sin(2 * kPi * 55 * h * t) / h;
    const double throb = 0.75 + 0.25 * std::sin(2 * kPi * 4 * t);
    return static_cast<float>(0.18 * v * throb);
  });
  write(folder, "vehicle_drill.ogg", 0.5, 7502, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double saw = 2 * std::fmod(t * 180, 1.0) - 1;
    const double rasp = noise(i) * (0.5 + 0.5 * std::sin(2 * kPi * 30 * t));
    return static_cast<float>((0.2 * saw + 0.2 * rasp) * edges(t, 0.5, 0.01, 0.08));
  });
  write(folder, "vehicle_takeoff.ogg", 0.8, 7503, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double whine = glide(t, 0.8, 220, 880);
    return static_cast<float>((0.22 * whine + 0.12 * noise(i) * t / 0.8) * edges(t, 0.8, 0.05, 0.15));
  });
  write(folder, "vehicle_land.ogg", 0.5, 7504, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.2 * glide(t, 0.5, 660, 200) * edges(t, 0.5, 0.02, 0.2);
    if (t > 0.35) v += 0.35 * std::sin(2 * kPi * 70 * t) * std::exp(-(t - 0.35) * 30);
    return static_cast<float>(v);
  });
  write(folder, "vehicle_dive.ogg", 0.7, 7505, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    // Bubbles: short falling blips, eight of them.
    const double u = std::fmod(t, 0.0875);
    const double f = 900 - t * 700 - u * 2000;
    const double blip = std::sin(2 * kPi * f * u) * std::exp(-u * 40);
    return static_cast<float>((0.25 * blip + 0.05 * noise(i)) * edges(t, 0.7, 0.01, 0.15));
  });
  write(folder, "vehicle_surface.ogg", 0.6, 7506, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.3 * noise(i) * std::exp(-t * 12);  // the splash
    const double u = std::fmod(t, 0.1);
    v += 0.18 * std::sin(2 * kPi * (400 + t * 900 + u * 3000) * u) * std::exp(-u * 35);
    return static_cast<float>(v * edges(t, 0.6, 0.005, 0.1));
  });
  write(folder, "vehicle_jump.ogg", 0.4, 7507, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double wobble = 1 + 0.15 * std::sin(2 * kPi * 18 * t);
    return static_cast<float>(0.28 * std::sin(2 * kPi * (180 * t + 500 * t * t) * wobble) *
                              edges(t, 0.4, 0.005, 0.15));
  });
  write(folder, "vehicle_horn.ogg", 0.6, 7508, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (double f : {311.0, 392.0})
      for (int h = 1; h <= 3; ++h) v += std::sin(2 * kPi * f * h * t) / (h * 1.5);
    return static_cast<float>(0.12 * v * edges(t, 0.6, 0.02, 0.1));
  });
  write(folder, "vehicle_shield.ogg", 0.3, 7509, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double v = std::sin(2 * kPi * 1760 * t) + 0.5 * std::sin(2 * kPi * 2640 * t);
    return static_cast<float>(0.2 * v * std::exp(-t * 14) * edges(t, 0.3, 0.002, 0.05));
  });
  return 0;
}
