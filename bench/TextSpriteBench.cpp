// Drawing a text sprite of one 200-character line (layout into the shared
// buffers, tile records, one tilesheet call), as a label or tooltip that
// follows a changing value redraws. Goal: under 50 microseconds per drawing,
// with no allocation per glyph beyond the placer's positions.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Xml.hpp"

using namespace rt;

namespace {

Ref<orvex::text::Font> textFont() {
  std::string xml = "<font><info face=\"Bench\" size=\"10\"/><common lineHeight=\"12\" base=\"9\"/>"
                    "<pages><page file=\"bench.png\"/></pages><chars>";
  for (int c = 32; c < 127; ++c) {
    const int w = c == 32 ? 0 : 4 + c % 4;
    xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((c - 32) * 8) + "\" y=\"0\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(c == 32 ? 0 : 9) + "\" xoffset=\"0\" yoffset=\"1\" xadvance=\"" +
           std::to_string(w + 1) + "\"/>";
  }
  xml += "</chars></font>";
  auto font = make<orvex::text::Font>(Xml::parseElement(String(xml))->node(), String("data/fonts/bench.fnt"));
  font->userData =
      Dynamic(make<orvexfl::_TextSprite::FontRenderer>(font, make<platform::display::BitmapData>(768, 16, true, 0)));
  return font;
}

void BM_TextSpriteDraw200Chars(benchmark::State& state) {
  std::string line;
  for (int i = 0; i < 200; ++i) line += static_cast<char>(i % 9 == 8 ? ' ' : 'a' + i % 26);
  auto sprite = make<orvexfl::TextSprite>(make<orvex::common::mutables::Static>(Dynamic(String(line))),
                                          make<orvex::text::CharacterPlacer>(0), 0xFFFFFF, 1.0,
                                          make<orvex::common::mutables::Static>(Dynamic(textFont())));
  double width = 0;
  for (auto _ : state) {
    const double w = sprite->draw(nullptr);
    width = w;
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200);
  // The line was laid out glyph by glyph: its advance is at least 4 pixels a letter.
  bench::require(state, width >= 4 * 178 && orvexfl::TextSprite::char_ct >= 178, "the text was not drawn");
}
BENCHMARK(BM_TextSpriteDraw200Chars)->Unit(benchmark::kMicrosecond);

}  // namespace
