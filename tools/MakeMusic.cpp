// Writes the core data's music, mono Ogg Vorbis at 22050 Hz:
//   title.ogg      19.2 s, looping: a slow arpeggio over four chords
//                  (A minor, F major 7, C major, G with an added sixth) on a
//                  soft bass; the tails of the last notes are folded back
//                  onto the start, so the loop has no seam
//   game_over.ogg  6.5 s, once: a short falling phrase that settles on a
//                  low A minor chord and dies away
//
//   MakeMusic [out-folder]     (default data/core/music)
//
// Every note is synthesised in code (sine partials under simple envelopes)
// from fixed numbers and encoded with fixed stream serial numbers, so each
// run writes the same bytes. Built by the CMake target make_music (not part
// of the default build); run it from the repository root:
//   cmake --build --preset debug --target make_music && build/debug/make_music

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "OggEncoder.hpp"

namespace {

constexpr int kRate = 22050;
// The encoder's quality (-0.1 is its lowest): these are quiet, soft tunes
// that need few bits, and the files stay small.
constexpr float kQuality = -0.1f;
constexpr double kTau = 2 * std::numbers::pi;

// The frequency of a note numbered as MIDI does (69 = A4 = 440 Hz).
double pitch(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A mono recording being written; with `wrap` set, sound past the end
// continues at the start (a looping piece).
struct Tape {
  std::vector<float> samples;
  bool wrap = false;

  Tape(double seconds, bool loops) : samples(static_cast<size_t>(std::llround(seconds * kRate)), 0.0f), wrap(loops) {}

  void add(int64_t frame, double value) {
    const int64_t n = static_cast<int64_t>(samples.size());
    if (wrap) frame %= n;
    if (frame >= 0 && frame < n) samples[static_cast<size_t>(frame)] += static_cast<float>(value);
  }
};

// How a voice sounds: its partials (amplitudes of the harmonics 1, 2, 3, 4),
// its attack and its decay (the time in which an unreleased note falls to
// 1/e; 0 holds it level).
struct Voice {
  double partials[4];
  double attack;
  double decay;
  double release;
};

// A plucked, bell-like voice for the arpeggio.
constexpr Voice kPluck{{1.0, 0.35, 0.12, 0.05}, 0.008, 0.9, 0.25};
// A round, slowly swelling bass.
constexpr Voice kBass{{1.0, 0.25, 0.05, 0.0}, 0.25, 0.0, 0.6};
// A soft sustained voice for the last chord of the falling phrase.
constexpr Voice kPad{{1.0, 0.15, 0.05, 0.0}, 0.4, 2.2, 1.0};

// Adds one note: `length` seconds held, then the voice's release. Each
// partial starts at phase 0 and the envelope starts at 0, so no note clicks.
void note(Tape& tape, const Voice& v, double start, double length, int midi, double level) {
  const double f = pitch(midi);
  const int64_t first = static_cast<int64_t>(std::llround(start * kRate));
  const int64_t held = static_cast<int64_t>(std::llround(length * kRate));
  const int64_t total = held + static_cast<int64_t>(std::llround(v.release * kRate));
  double releaseFrom = 0;  // the envelope's level when the release begins
  for (int64_t i = 0; i < total; ++i) {
    const double t = double(i) / kRate;
    double env = std::min(1.0, t / v.attack);
    if (v.decay > 0) env *= std::exp(-t / v.decay);
    if (i < held) {
      releaseFrom = env;
    } else {
      const double r = double(i - held) / (total - held);
      env = releaseFrom * (1 - r) * (1 - r);
    }
    double s = 0;
    for (int h = 0; h < 4; ++h) {
      if (f * (h + 1) < kRate / 2.0) s += v.partials[h] * std::sin(kTau * f * (h + 1) * t);
    }
    tape.add(first + i, level * env * s);
  }
}

// Scales the recording so its loudest sample has the size `peak`.
void normalise(Tape& tape, double peak) {
  float most = 0;
  for (float s : tape.samples) most = std::max(most, std::fabs(s));
  if (most <= 0) return;
  const float k = static_cast<float>(peak / most);
  for (float& s : tape.samples) s *= k;
}

// The title tune: 75 beats a minute, each chord six beats of eighth notes
// going up and down its tones, the bass on the chord's root for the whole
// chord and, quieter, the fifth above it for the chord's second half.
Tape titleTune() {
  constexpr double beat = 60.0 / 75.0;  // 0.8 s
  constexpr double eighth = beat / 2;
  constexpr int chordBeats = 6;
  struct Chord {
    int root;                // the bass note
    std::vector<int> tones;  // the arpeggio's notes, low to high
  };
  const std::vector<Chord> chords = {
      {45, {57, 60, 64, 69, 72}},  // A minor
      {41, {57, 60, 64, 65, 69}},  // F major 7 (A C E under F)
      {48, {55, 60, 64, 67, 72}},  // C major
      {43, {55, 59, 62, 64, 67}},  // G with E added
  };
  // Indices into a chord's tones: up, down and up again, ending low so that
  // the next chord (and the loop's start) follows by a small step.
  const std::vector<int> pattern = {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 1, 3};
  const double chordLength = chordBeats * beat;
  Tape tape(chordLength * static_cast<double>(chords.size()), true);
  for (size_t c = 0; c < chords.size(); ++c) {
    const double at = chordLength * static_cast<double>(c);
    const Chord& ch = chords[c];
    for (size_t i = 0; i < pattern.size(); ++i) {
      // The chord's first note a little stronger, every second beat lightly stressed.
      const double accent = i == 0 ? 0.3 : (i % 4 == 0 ? 0.24 : 0.19);
      note(tape, kPluck, at + eighth * static_cast<double>(i), eighth * 1.6, ch.tones[pattern[i]], accent);
    }
    note(tape, kBass, at, chordLength - 0.2, ch.root, 0.42);
    note(tape, kBass, at + chordLength / 2, chordLength / 2 - 0.2, ch.root + 7, 0.16);
  }
  normalise(tape, 0.55);
  return tape;
}

// The game-over phrase: five falling notes, slowing down, onto a held A
// minor chord over a low A that fades to silence before the end.
Tape gameOverPhrase() {
  Tape tape(6.5, false);
  struct Step {
    double at, length;
    int midi;
  };
  const std::vector<Step> fall = {
      {0.0, 0.40, 76}, {0.45, 0.40, 74}, {0.95, 0.45, 72}, {1.55, 0.55, 71}, {2.25, 0.7, 69},
  };
  for (const Step& s : fall) note(tape, kPluck, s.at, s.length, s.midi, 0.3);
  // The bass walks down under the phrase and stays.
  note(tape, kBass, 0.0, 1.4, 52, 0.3);    // E
  note(tape, kBass, 1.5, 0.7, 47, 0.3);    // B
  note(tape, kBass, 2.25, 2.6, 45, 0.38);  // A
  for (int midi : {57, 60, 64}) note(tape, kPad, 2.25, 2.8, midi, 0.14);
  normalise(tape, 0.55);
  return tape;
}

// Encodes a mono recording as Ogg Vorbis with the given stream serial number.
std::vector<uint8_t> encode(const Tape& tape, int serial) {
  return encodeVorbis("make_music", 1, kRate, kQuality, static_cast<int64_t>(tape.samples.size()), serial,
                      [&tape](int64_t frame, int) { return tape.samples[static_cast<size_t>(frame)]; });
}

void save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_music: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
  std::printf("%s: %zu bytes\n", path.string().c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: make_music [out-folder]\n");
    return 2;
  }
  const std::filesystem::path folder = argc > 1 ? argv[1] : "data/core/music";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_music: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  save(folder / "title.ogg", encode(titleTune(), 101));
  save(folder / "game_over.ogg", encode(gameOverPhrase(), 102));
  return 0;
}
