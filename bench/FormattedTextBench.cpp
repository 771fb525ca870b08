// Laying out and drawing a long marked-up text (about 2,000 characters in
// 40 runs of bold, coloured and plain text, wrapped at 400 pixels), as a
// tooltip, a book page or a dialogue line shows it: the parse, the placer,
// the glyph map and one InnerText per font and colour group. The reveal
// variant also cuts the text into lines and shows it all at once.
// Goal: under 1 millisecond per setText of the formatted text.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/FormattedText.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Xml.hpp"

using namespace rt;

namespace {

Ref<orvex::text::Font> benchFont(const char* face) {
  std::string xml = std::string("<font><info face=\"") + face +
                    "\" size=\"10\"/><common lineHeight=\"12\" base=\"9\"/><pages><page file=\"bench.png\"/></pages><chars>";
  for (int c = 32; c < 127; ++c) {
    const int w = c == 32 ? 0 : 4 + c % 4;
    xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((c - 32) * 8) + "\" y=\"0\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(c == 32 ? 0 : 9) +
           "\" xoffset=\"0\" yoffset=\"1\" xadvance=\"" + std::to_string(w + 1) + "\"/>";
  }
  xml += "</chars></font>";
  auto font = make<orvex::text::Font>(Xml::parseElement(String(xml))->node(), String("data/fonts/bench.fnt"));
  font->userData =
      Dynamic(make<orvexfl::_TextSprite::FontRenderer>(font, make<platform::display::BitmapData>(768, 16, true, 0)));
  return font;
}

std::string markedUpText() {
  std::string text;
  const char* colours[] = {"ff2222", "22ff22", "2222ff", "ffff00"};
  for (int i = 0; i < 40; ++i) {
    text += "Plain words of the story ";
    if (i % 3 == 0) text += "[b]a bold phrase[/b] ";
    text += std::string("[color=") + colours[i % 4] + "]tinted text here[/color] ";
    if (i % 10 == 9) text += "\n";
  }
  return text;
}

// Installs the bench fonts as the default and bold fonts while it lives.
struct Fonts {
  Fonts() : oldDefault(orvex::text::FontManager::defaultFont) {
    orvex::text::FontManager::defaultFont = make<orvex::common::mutables::Static>(Dynamic(benchFont("Regular")));
    auto& map = orvex::text::FontManager::font_map;
    if (map) {
      oldBold = map->get("bold");
      map->set("bold", make<orvex::common::mutables::Static>(Dynamic(benchFont("Bold"))));
    }
  }
  ~Fonts() {
    orvex::text::FontManager::defaultFont = oldDefault;
    auto& map = orvex::text::FontManager::font_map;
    if (!map) return;
    if (oldBold)
      map->set("bold", oldBold);
    else
      map->remove("bold");
  }
  Ref<orvex::common::mutables::Mutable> oldDefault, oldBold;
};

void BM_FormattedTextSetText(benchmark::State& state) {
  Fonts fonts;
  const String text(markedUpText());
  auto t = make<orvexfl::FormattedText>(400, true);
  for (auto _ : state) {
    t->setText(text);
    benchmark::DoNotOptimize(t->getRectangle());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * text.length());
  // Glyphs were drawn, wrapped into many lines of at most the width.
  Ref<orvex::display::Rectangle2D> box = t->getRectangle();
  bench::require(state,
                 box && box->width.toFloat() > 0 && box->width.toFloat() <= 400 && box->height.toFloat() > 12 * 10 &&
                     t->get_numChildren() > 0,
                 "the text was not laid out");
}
BENCHMARK(BM_FormattedTextSetText)->Unit(benchmark::kMicrosecond);

void BM_RevealTextSetTextAndShowAll(benchmark::State& state) {
  Fonts fonts;
  const String text(markedUpText());
  auto t = make<orvexfl::RevealText>(Dynamic(), 400, true);
  double left = 0;
  for (auto _ : state) {
    t->setText(text);
    const double rest = t->advanceReveal(1e9);
    left = rest;
    benchmark::DoNotOptimize(rest);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * text.length());
  // All of it shown: distance left over, and the lines among the revealed ones.
  bench::require(state, left > 0 && t->lines && t->lines->length() > 10 && t->get_revealed()->get_numChildren() > 0,
                 "the text was not shown");
}
BENCHMARK(BM_RevealTextSetTextAndShowAll)->Unit(benchmark::kMicrosecond);

}  // namespace
