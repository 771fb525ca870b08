// Glyph placement and word wrap of a 10 KB text: the caller's walk over the
// text (glyph lookup, place with the preceding code, explicit line breaks,
// finish) with a wrapping placer 320 pixels wide, as a text display lays
// out a page of dialogue. Goal: under 0.5 ms per layout.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Require.hpp"
#include "runtime/Xml.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"

using namespace rt;
using namespace orvex::text;

namespace {

// A font of the printable ASCII range with varied advances and a kerning
// pair for every lower-case letter after "A".."Z".
Ref<Font> benchFont() {
  std::string xml =
      "<font><info face=\"Bench\" size=\"12\"/><common lineHeight=\"14\" base=\"11\"/>"
      "<pages><page file=\"bench.png\"/></pages><chars>";
  for (int c = 32; c < 127; ++c) {
    int w = c == 32 ? 0 : 4 + c % 5;
    xml += "<char id=\"" + std::to_string(c) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(c == 32 ? 0 : 10) + "\" xoffset=\"" + std::to_string(c % 2) +
           "\" yoffset=\"1\" xadvance=\"" + std::to_string(w + 1 + (c == 32 ? 3 : 0)) + "\"/>";
  }
  xml += "</chars><kernings>";
  for (int up = 'A'; up <= 'Z'; ++up)
    for (int lo = 'a'; lo <= 'z'; lo += 3)
      xml += "<kerning first=\"" + std::to_string(up) + "\" second=\"" + std::to_string(lo) + "\" amount=\"-1\"/>";
  xml += "</kernings></font>";
  Ref<rt::Xml> root = rt::Xml::parseElement(xml);
  return make<Font>(root->node(), "data/fonts/bench.fnt");
}

// About 10 KB of words of 1 to 9 letters, some capitalised, with a line
// break every 40 words or so.
std::string benchText() {
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < 10 * 1024) {
    int len = 1 + static_cast<int>(rng() % 9);
    for (int i = 0; i < len; ++i) {
      char c = static_cast<char>('a' + rng() % 26);
      if (i == 0 && rng() % 4 == 0) c = static_cast<char>(c - 'a' + 'A');
      text += c;
    }
    text += rng() % 40 == 0 ? '\n' : ' ';
  }
  return text;
}

void BM_GlyphPlacementWordWrap10KB(benchmark::State& state) {
  Ref<Font> font = benchFont();
  std::string text = benchText();
  std::vector<Ref<Character>> glyphs;  // looked up once, as a text display keeps them
  for (char c : text) glyphs.push_back(c == '\n' ? nullptr : font->getCharacter(static_cast<unsigned char>(c)));
  WrapCharacterPlacer placer(320, 1);
  for (auto _ : state) {
    placer.reset();
    int32_t last = -1;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!glyphs[i]) {
        placer.newLine(font, 1);
        last = -1;
        continue;
      }
      benchmark::DoNotOptimize(placer.place(glyphs[i], last, 1, static_cast<int32_t>(i)));
      last = static_cast<unsigned char>(text[i]);
    }
    placer.finish();
    benchmark::DoNotOptimize(placer.getCurrentY());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  // 10 KB at 320 pixels a line: a page of well over a hundred lines of 14 pixels.
  bench::require(state, placer.getCurrentY() > 100 * 14, "the text was not wrapped into lines");
}
BENCHMARK(BM_GlyphPlacementWordWrap10KB)->Unit(benchmark::kMicrosecond);

// The same walk with the glyph lookup in the loop (Font::getCharacter per code).
void BM_GlyphLookupPlacementWordWrap10KB(benchmark::State& state) {
  Ref<Font> font = benchFont();
  std::string text = benchText();
  WrapCharacterPlacer placer(320, 1);
  for (auto _ : state) {
    placer.reset();
    int32_t last = -1;
    for (size_t i = 0; i < text.size(); ++i) {
      int32_t code = static_cast<unsigned char>(text[i]);
      if (code == '\n') {
        placer.newLine(font, 1);
        last = -1;
        continue;
      }
      benchmark::DoNotOptimize(placer.place(font->getCharacter(code), last, 1, static_cast<int32_t>(i)));
      last = code;
    }
    placer.finish();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  bench::require(state, placer.getCurrentY() > 100 * 14, "the text was not wrapped into lines");
}
BENCHMARK(BM_GlyphLookupPlacementWordWrap10KB)->Unit(benchmark::kMicrosecond);

void BM_MeasureWidth10KB(benchmark::State& state) {
  Ref<Font> font = benchFont();
  String text(benchText());
  double width = 0;
  for (auto _ : state) {
    const double w = CharacterPlacer::getWidth(text, font, 1);
    width = w;
    benchmark::DoNotOptimize(w);
  }
  // At least 4 pixels a glyph over the longest line of the text.
  bench::require(state, width > 4 * 40, "the text was not measured");
}
BENCHMARK(BM_MeasureWidth10KB)->Unit(benchmark::kMicrosecond);

// The floor under the layouts above: every placed glyph is an object of its
// own (allocation, reference counts of the position, its glyph and the line
// that holds it). This makes and drops as many positions as the 10 KB
// layout, in lines of 50, without any layout work.
void BM_PositionObjects10K(benchmark::State& state) {
  Ref<Character> c = make<Character>(EmptyTag{});
  size_t left = 0;
  for (auto _ : state) {
    auto line = make<CharacterPlacer::Line>();
    for (int32_t i = 0; i < 10240; ++i) {
      auto p = make<CharacterPos>(c, 1.0, 2.0, 1.0, i, 0);
      line->push(p);
      benchmark::DoNotOptimize(p);
      if (line->size() == 50) line = make<CharacterPlacer::Line>();
    }
    left = line->size();
  }
  // 10,240 positions in lines of 50 leave 40 on the last line.
  bench::require(state, left == 10240 % 50, "the positions were not made");
}
BENCHMARK(BM_PositionObjects10K)->Unit(benchmark::kMicrosecond);

}  // namespace
