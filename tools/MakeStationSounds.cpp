// Writes the core data's sounds of the processing stations and placed world objects, mono 22050 Hz:
//   furnace_loop.ogg  1 s, the furnace's roar (filtered noise, even at both
//                     ends so that it loops)
//   furnace_done.ogg  0.4 s, a bar is done (a hiss over a falling clink)
//   kitchen_done.ogg  0.5 s, a dish is done (a small bell, two partials)
//   refuel.ogg        0.25 s, fuel thrown in (a low thud with a rustle)
//   object_puff.ogg   0.35 s, a dust puff (a soft breath of noise)
//   campfire_crackle.ogg  0.6 s, a campfire catching (soft noise, four snaps)
//   trap_snap.ogg     0.2 s, a trap going off
//   trap_catch.ogg    0.35 s, a catch secured
//   tree_felled.ogg   0.9 s, a tree falls (a creak, a crack, the crash)
//   hit_tree.ogg      0.2 s, a blow against a tree (a knock, splinters)
//   buy.ogg           0.3 s, a purchase or sale (two coin clinks)
//   warning.ogg       0.35 s, a refused trade (a low buzz, twice)
//   low_hp.ogg        0.8 s, the low-health warning (a heartbeat, silent at
//                     both ends so that it loops)
//   item_found.ogg    0.5 s, a new item found (two rising bell notes)
//   beetle_walk.ogg   0.3 s, a beetle scuttling (soft ticks, silent at both
//                     ends so that it loops)
//   beetle_bite.ogg   0.15 s, a bite (a dry snap of two clicks)
//   runner_cackle.ogg 0.5 s, a runner's cackle (three falling chirps)
//   bomb_blast.ogg    0.6 s, a bomb bursting (a thump under rushing noise)
//   bat_screech.ogg   0.25 s, a bat's screech (a high warbling sweep)
//   attack_swing.ogg  0.25 s, a blow swung through the air (a whoosh)
//   attack_zap.ogg    0.35 s, a beam or crackle (a buzzing falling tone)
//   attack_spit.ogg   0.2 s, something spat or thrown (a short pop)
//
//   MakeStationSounds [out-folder]     (default data/core/sounds)
//
// Every sound is synthesised from fixed numbers (a fixed noise seed, fixed
// stream serial numbers), so each run writes the same bytes. Built by the
// CMake target make_station_sounds (not part of the default build); run it
// from the repository root:
//   cmake --build --preset debug --target make_station_sounds && build/debug/make_station_sounds

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "OggEncoder.hpp"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

// A fixed white-noise source in [-1, 1).
struct Noise {
  uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

void write(const std::string& folder, const char* name, double seconds, int serial,
           const std::function<float(int64_t, int)>& gen) {
  const std::vector<uint8_t> bytes =
      encodeVorbis("make_station_sounds", 1, kRate, 0.2f, static_cast<int64_t>(std::llround(seconds * kRate)), serial,
                   gen);
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_station_sounds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/sounds";

  {
    // The roar: noise through a one-pole low-pass, a slow flutter, faded in
    // and out over the first and last 20 ms so the loop has no click.
    Noise n{0x5eed1234u};
    float low = 0;
    write(folder, "furnace_loop.ogg", 1.0, 7101, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      low += 0.08f * (n.next() - low);
      const double flutter = 0.7 + 0.3 * std::sin(2 * kPi * 3 * t);
      const double edge = std::min({1.0, t / 0.02, (1.0 - t) / 0.02});
      return static_cast<float>(1.6 * low * flutter * std::max(0.0, edge));
    });
  }
  {
    Noise n{0x0badf00du};
    write(folder, "furnace_done.ogg", 0.4, 7102, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double hiss = n.next() * 0.25 * std::exp(-t * 9);
      const double clink = std::sin(2 * kPi * (1800 - 900 * t) * t) * 0.35 * std::exp(-t * 14);
      return static_cast<float>(hiss + clink);
    });
  }
  write(folder, "kitchen_done.ogg", 0.5, 7103, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double bell = 0.3 * std::sin(2 * kPi * 1320 * t) + 0.15 * std::sin(2 * kPi * 3170 * t);
    return static_cast<float>(bell * std::exp(-t * 7) * std::min(1.0, t / 0.003));
  });
  {
    Noise n{0x00c0ffeeu};
    write(folder, "refuel.ogg", 0.25, 7104, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double thud = std::sin(2 * kPi * 90 * t) * 0.5 * std::exp(-t * 22);
      const double rustle = n.next() * 0.12 * std::exp(-t * 12);
      return static_cast<float>(thud + rustle);
    });
  }
  // Sounds of fuel burners, smelters and power plants: brazier_stoke.ogg (0.35 s) and forge_done.ogg (0.6 s).
  {
    // Wood thrown on a fire: a soft thump and a few sharp crackles.
    Noise n{0x0f1e2d3cu};
    write(folder, "brazier_stoke.ogg", 0.35, 7201, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double thump = std::sin(2 * kPi * 120 * t) * 0.4 * std::exp(-t * 30);
      double crackle = 0;
      for (double at : {0.05, 0.12, 0.21, 0.27})
        if (t >= at && t < at + 0.008) crackle += n.next() * 0.6 * (1 - (t - at) / 0.008);
      return static_cast<float>(thump + crackle + n.next() * 0.04 * std::exp(-t * 6));
    });
  }
  // A bar done in the field forge: a bright ring of struck metal.
  write(folder, "forge_done.ogg", 0.6, 7202, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double ring = 0.3 * std::sin(2 * kPi * 880 * t) + 0.18 * std::sin(2 * kPi * 2350 * t) +
                        0.08 * std::sin(2 * kPi * 4110 * t);
    return static_cast<float>(ring * std::exp(-t * 6) * std::min(1.0, t / 0.002));
  });

  // Sounds of signs, storehouses and minecarts.
  // build.ogg  0.6 s, a blueprint becomes its building: three mallet knocks
  //            on wood, each a low decaying tone with a short crack of noise.
  {
    Noise n{0x0b1d0b1du};
    write(folder, "build.ogg", 0.6, 7201, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      double v = 0;
      for (const double at : {0.0, 0.18, 0.36}) {
        const double u = t - at;
        if (u < 0) continue;
        v += std::sin(2 * kPi * 180 * u) * 0.45 * std::exp(-u * 30) + n.next() * 0.2 * std::exp(-u * 90);
      }
      return static_cast<float>(v * std::min(1.0, t / 0.002));
    });
  }

  // Sounds of traps and captures.
  // trap_snap.ogg 0.2 s, a trap going off (a sharp click over a short rattle);
  // trap_catch.ogg 0.35 s, a catch secured (two rising chirps).
  {
    Noise n{0x7a9c0de1u};
    write(folder, "trap_snap.ogg", 0.2, 7301, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double click = std::sin(2 * kPi * 2400 * t) * 0.45 * std::exp(-t * 60);
      const double rattle = n.next() * 0.2 * std::exp(-t * 25);
      return static_cast<float>(click + rattle);
    });
  }
  write(folder, "trap_catch.ogg", 0.35, 7302, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double f = t < 0.15 ? 900 + 1200 * t : 1100 + 1600 * (t - 0.15);
    const double env = std::exp(-std::fmod(t, 0.15) * 18) * std::min(1.0, t / 0.004);
    return static_cast<float>(0.35 * std::sin(2 * kPi * f * t) * env);
  });


  // Sounds of bushes and trees.
  {
    // A tree falls: a creak rising to a crack, then the crash of the crown
    // (noise falling off) over a low thump.
    Noise n{0x7ee5a11u};
    float low = 0;
    write(folder, "tree_felled.ogg", 0.9, 7401, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double creak = t < 0.3 ? std::sin(2 * kPi * (180 + 260 * t) * t) * 0.25 * (t / 0.3) : 0;
      low += 0.25f * (n.next() - low);
      const double crash = t >= 0.3 ? low * 0.9 * std::exp(-(t - 0.3) * 6) : 0;
      const double thump = t >= 0.3 ? std::sin(2 * kPi * 60 * (t - 0.3)) * 0.45 * std::exp(-(t - 0.3) * 10) : 0;
      return static_cast<float>(creak + crash + thump);
    });
  }
  {
    // An axe bites into wood: a short knock with a splintering tail.
    Noise n{0x0a3e0bedu};
    write(folder, "hit_tree.ogg", 0.2, 7402, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double knock = std::sin(2 * kPi * 240 * t) * 0.5 * std::exp(-t * 40);
      const double splinter = n.next() * 0.15 * std::exp(-t * 25);
      return static_cast<float>(knock + splinter);
    });
  }


  // Sounds of shots.
  // shot_fire.ogg (0.3 s) and shot_hit.ogg (0.25 s).
  {
    // A shot leaves: a short twang, a string's tone bending down over a
    // breath of air.
    Noise n{0x5407f12eu};
    write(folder, "shot_fire.ogg", 0.3, 7501, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double twang = std::sin(2 * kPi * (420 - 260 * t) * t) * 0.4 * std::exp(-t * 16);
      const double air = n.next() * 0.1 * std::exp(-t * 25);
      return static_cast<float>((twang + air) * std::min(1.0, t / 0.002));
    });
  }
  {
    // A shot strikes: a dull knock with a crackle.
    Noise n{0x0417b175u};
    write(folder, "shot_hit.ogg", 0.25, 7502, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double knock = std::sin(2 * kPi * 150 * t) * 0.5 * std::exp(-t * 30);
      const double crackle = n.next() * 0.2 * std::exp(-t * 40);
      return static_cast<float>(knock + crackle);
    });
  }

  // Sounds of scripted objects and birds.
  {
    // A dust puff: a short breath of noise swelling and dying away.
    Noise n{0x0d057a11u};
    float low = 0;
    write(folder, "object_puff.ogg", 0.35, 7801, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      low += 0.15f * (n.next() - low);
      return static_cast<float>(1.4 * low * std::min(1.0, t / 0.04) * std::exp(-t * 9));
    });
  }
  {
    // A campfire's crackle: a bed of soft noise with a few sharp snaps.
    Noise n{0xf17ecafeu};
    float low = 0;
    write(folder, "campfire_crackle.ogg", 0.6, 7802, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      low += 0.05f * (n.next() - low);
      double snap = 0;
      for (double at : {0.07, 0.21, 0.38, 0.5})
        if (t >= at) snap += n.next() * 0.5 * std::exp(-(t - at) * 160);
      const double edge = std::min({1.0, t / 0.02, (0.6 - t) / 0.05});
      return static_cast<float>((0.8 * low + snap) * std::max(0.0, edge));
    });
  }


  // Sounds of loot and death effects.
  {
    // A creature's death: a short squeal falling in pitch over a soft thud.
    Noise n{0xdead50ffu};
    write(folder, "creature_death.ogg", 0.3, 7901, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double f = 880 - 1400 * t;
      const double squeal = std::sin(2 * kPi * f * t) * 0.3 * std::exp(-t * 9) * std::min(1.0, t / 0.01);
      const double thud = (std::sin(2 * kPi * 90 * t) * 0.4 + n.next() * 0.1) * std::exp(-t * 25);
      return static_cast<float>(squeal + thud);
    });
  }

  // Sounds of the store.
  {
    // A purchase or sale: two bright coin clinks, the second higher.
    write(folder, "buy.ogg", 0.3, 8111, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      auto clink = [&](double start, double f) {
        const double u = t - start;
        if (u < 0) return 0.0;
        return (std::sin(2 * kPi * f * u) + 0.4 * std::sin(2 * kPi * f * 2.76 * u)) * 0.25 * std::exp(-u * 28) *
               std::min(1.0, u / 0.002);
      };
      return static_cast<float>(clink(0.0, 2093) + clink(0.09, 2637));
    });
    // A refusal: a short low buzz, twice.
    write(folder, "warning.ogg", 0.35, 8112, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double gate = (t < 0.12 || (t > 0.18 && t < 0.3)) ? 1.0 : 0.0;
      const double phase = std::fmod(t * 180, 1.0);
      const double square = phase < 0.5 ? 1.0 : -1.0;
      return static_cast<float>(square * 0.18 * gate * std::min(1.0, std::fmod(t, 0.18) / 0.005));
    });
  }

  // Sounds of bars.
  {
    // A heartbeat, "lub-dub", with silence at both ends so that the loop has no click.
    write(folder, "low_hp.ogg", 0.8, 8101, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      auto beat = [](double s) {
        if (s < 0) return 0.0;
        return std::sin(2 * kPi * 55 * s) * std::exp(-s * 28) * std::min(1.0, s / 0.004);
      };
      return static_cast<float>(0.6 * beat(t - 0.05) + 0.45 * beat(t - 0.27));
    });
    // Two bell notes a fifth apart, the second one higher.
    write(folder, "item_found.ogg", 0.5, 8102, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      auto bell = [](double s, double f) {
        if (s < 0) return 0.0;
        return (std::sin(2 * kPi * f * s) + 0.3 * std::sin(2 * kPi * 2.76 * f * s)) * std::exp(-s * 9) *
               std::min(1.0, s / 0.003);
      };
      const double fade = std::min(1.0, (0.5 - t) / 0.05);
      return static_cast<float>(0.3 * (bell(t, 880) + bell(t - 0.12, 1320)) * fade);
    });
  }

  // Sounds of the surface enemies.
  {
    // Ticks of tiny legs: short noise clicks every 50 ms, faded to silence at
    // both ends so that the loop has no click.
    Noise n{0xbee71e5u};
    write(folder, "beetle_walk.ogg", 0.3, 8201, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double u = std::fmod(t, 0.05);
      const double fade = std::min(1.0, std::min(t, 0.3 - t) / 0.02);
      return static_cast<float>(n.next() * 0.25 * std::exp(-u * 400) * fade);
    });
    // Two dry clicks 40 ms apart.
    write(folder, "beetle_bite.ogg", 0.15, 8202, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      auto click = [](double s) { return s < 0 ? 0.0 : std::sin(2 * kPi * 1800 * s) * std::exp(-s * 120); };
      return static_cast<float>(0.45 * (click(t) + 0.8 * click(t - 0.04)));
    });
    // Three chirps, each falling in pitch, each lower than the one before.
    write(folder, "runner_cackle.ogg", 0.5, 8203, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const int k = std::min(2, static_cast<int>(t / 0.16));
      const double u = t - k * 0.16;
      const double f = (1300 - k * 180) * (1 - u * 2.2);
      const double env = std::exp(-u * 14) * std::min(1.0, u / 0.004);
      return static_cast<float>(0.3 * std::sin(2 * kPi * f * u) * env);
    });
    // A low thump with a rush of noise that dies away.
    Noise b{0xb0a5b1a5u};
    float low = 0;
    write(folder, "bomb_blast.ogg", 0.6, 8204, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      low += 0.15f * (b.next() - low);
      const double thump = std::sin(2 * kPi * 60 * t) * std::exp(-t * 9);
      const double rush = low * 1.6 * std::exp(-t * 6);
      return static_cast<float>((0.5 * thump + rush) * std::min(1.0, t / 0.003));
    });
    // A high sweep with a fast warble.
    write(folder, "bat_screech.ogg", 0.25, 8205, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double f = 3200 + 1400 * t + 300 * std::sin(2 * kPi * 40 * t);
      const double env = std::exp(-t * 10) * std::min(1.0, t / 0.005) * std::min(1.0, (0.25 - t) / 0.02);
      return static_cast<float>(0.22 * std::sin(2 * kPi * f * t) * env);
    });
  }

  // Sounds of attacks.
  {
    // A blow swung through the air: noise through a sweeping band, swelling and dying.
    Noise n{0x5a1d0a7eu};
    float low = 0, lower = 0;
    write(folder, "attack_swing.ogg", 0.25, 8201, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const float k = static_cast<float>(0.05 + 0.5 * t);
      low += k * (n.next() - low);
      lower += k * (low - lower);
      const double env = std::sin(kPi * std::min(1.0, t / 0.25));
      return static_cast<float>(2.2 * (low - lower) * env);
    });
  }
  {
    // A beam: a buzzing square tone falling in pitch over a crackle.
    Noise n{0x2a7c0de5u};
    write(folder, "attack_zap.ogg", 0.35, 8202, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double phase = std::fmod(t * (520 - 700 * t), 1.0);
      const double buzz = (phase < 0.5 ? 1.0 : -1.0) * 0.16;
      const double crackle = n.next() * 0.12;
      return static_cast<float>((buzz + crackle) * std::exp(-t * 7) * std::min(1.0, t / 0.003));
    });
  }
  // Something spat or thrown: a short pop, a tone bending up.
  write(folder, "attack_spit.ogg", 0.2, 8203, [](int64_t i, int) {
    const double t = static_cast<double>(i) / kRate;
    const double pop = std::sin(2 * kPi * (180 + 900 * t) * t) * 0.45 * std::exp(-t * 24);
    return static_cast<float>(pop * std::min(1.0, t / 0.002));
  });
  // Sounds of the dragon.
  // dragon_roar.ogg 1.2 s, a roar (a low growl sliding down under rough
  // breath noise, swelling and dying away); dragon_breath.ogg 0.6 s, its fire
  // (a rushing hiss over a low rumble).
  {
    Noise n{0x0d4a90e5u};
    write(folder, "dragon_roar.ogg", 1.2, 8301, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double f = 140 - 60 * t;
      const double growl = std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * 2 * f * t + std::sin(2 * kPi * 31 * t));
      const double env = std::min(1.0, t / 0.15) * std::exp(-std::max(0.0, t - 0.5) * 4);
      return static_cast<float>(0.3 * (growl + n.next() * 0.6) * env);
    });
    write(folder, "dragon_breath.ogg", 0.6, 8302, [&](int64_t i, int) {
      const double t = static_cast<double>(i) / kRate;
      const double env = std::min(1.0, t / 0.05) * std::min(1.0, (0.6 - t) / 0.2);
      return static_cast<float>((n.next() * 0.35 + 0.2 * std::sin(2 * kPi * 60 * t)) * env);
    });
  }

  return 0;
}
