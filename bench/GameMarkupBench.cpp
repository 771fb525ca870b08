// Setting a 200-character dialogue line with the game's tags (item names
// with their icons, icons with custom names, a structure name and a stored
// definition value) against a line of the same length with the engine's
// tags only (bold and colour runs), in the same run. Goal: the game line
// costs at most 1.5 times the engine line (the "ratio" counter of
// BM_GameMarkupAgainstEngineMarkup).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Require.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

using namespace rt;

namespace {

void quiet(const Dynamic&, const PosInfos&) {}

Ref<orvex::text::Font> gameMarkupBenchFont() {
  std::string xml =
      "<font><info face=\"Markup\" size=\"10\"/><common lineHeight=\"12\" base=\"9\"/><pages><page "
      "file=\"bench.png\"/></pages><chars>";
  for (int c = 32; c < 127; ++c) {
    const int w = c == 32 ? 0 : 4 + c % 4;
    xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((c - 32) * 8) + "\" y=\"0\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(c == 32 ? 0 : 9) +
           "\" xoffset=\"0\" yoffset=\"1\" xadvance=\"" + std::to_string(w + 1) + "\"/>";
  }
  xml += "</chars></font>";
  auto font = make<orvex::text::Font>(Xml::parseElement(String(xml))->node(), String("data/fonts/markup.fnt"));
  font->userData =
      Dynamic(make<orvexfl::_TextSprite::FontRenderer>(font, make<platform::display::BitmapData>(768, 16, true, 0)));
  return font;
}

// The definitions the game line names, the font and a quiet trace while it lives.
struct Scene {
  Scene() : oldDefault(orvex::text::FontManager::defaultFont), oldTrace(Trace::setFunction(&quiet)) {
    orvex::text::FontManager::defaultFont = make<orvex::common::mutables::Static>(Dynamic(gameMarkupBenchFont()));
    for (const char* text : {"<item id='gem' cost='12'/>", "<item id='ore'/>"})
      mining::item::ItemInfo::add(make<mining::item::ItemInfo>(
          make<orvexfl::XmlPath>(Xml::parseElement(String(text)), String("data/"))));
    auto forge = make<mining::structure::StructureInfo>(make<orvexfl::XmlPath>(
        Xml::parseElement(String("<structure id='forge' name='forge' width='32' height='32'/>")), String("data/")));
    mining::structure::StructureInfo::set(forge->id, forge);
    mining::ui::MyFormattedText::reset();
  }
  ~Scene() {
    orvex::text::FontManager::defaultFont = oldDefault;
    Trace::setFunction(oldTrace);
    mining::ui::MyFormattedText::reset();
  }
  Ref<orvex::common::mutables::Mutable> oldDefault;
  TraceFn oldTrace;
};

// Both lines are exactly 200 characters of markup.
std::string fit(std::string s) {
  s.resize(200, '.');
  return s;
}
const std::string kGame = fit(
    "Bring [item=gem] and two [item=ore default=Rough ore] to the [structure=forge]. Each [icon=gem name=Cut%20gem] "
    "sells for [var=item.gem.id] coins; [icon=ore] ore melts down well. Hurry now ");
const std::string kEngine = fit(
    "Bring [b]a gem[/b] and two [color=ff2222]rough ores[/color] to the [color=22ff22]forge[/color]. Each "
    "[b]cut gem[/b] sells for [color=ffff00]twelve[/color] coins; ore melts down well. Hurry now, it is late ");

void setTextLoop(benchmark::State& state, const std::string& line) {
  Scene scene;
  const String text(line);
  auto t = make<mining::ui::MyFormattedText>(192, true);
  for (auto _ : state) {
    t->setText(text);
    benchmark::DoNotOptimize(t->getRectangle());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * text.length());
  bench::require(state, t->getRectangle() && t->getRectangle()->width.toFloat() > 0, "the text was not laid out");
}

void BM_GameMarkupSetText(benchmark::State& state) { setTextLoop(state, kGame); }
BENCHMARK(BM_GameMarkupSetText)->Unit(benchmark::kMicrosecond);

void BM_EngineMarkupSetText(benchmark::State& state) { setTextLoop(state, kEngine); }
BENCHMARK(BM_EngineMarkupSetText)->Unit(benchmark::kMicrosecond);

// Both lines in turn on two texts; "ratio" is the game line's time over the
// engine line's.
void BM_GameMarkupAgainstEngineMarkup(benchmark::State& state) {
  Scene scene;
  const String game(kGame), engine(kEngine);
  auto g = make<mining::ui::MyFormattedText>(192, true);
  auto e = make<mining::ui::MyFormattedText>(192, true);
  using Clock = std::chrono::steady_clock;
  Clock::duration inGame{}, inEngine{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g->setText(game);
    const auto t1 = Clock::now();
    e->setText(engine);
    const auto t2 = Clock::now();
    inGame += t1 - t0;
    inEngine += t2 - t1;
  }
  if (inEngine.count() > 0)
    state.counters["ratio"] = static_cast<double>(inGame.count()) / static_cast<double>(inEngine.count());
  bench::require(state, g->icons && g->icons->length() == 4, "the game line did not place its four icons");
}
BENCHMARK(BM_GameMarkupAgainstEngineMarkup)->Unit(benchmark::kMicrosecond);

}  // namespace
