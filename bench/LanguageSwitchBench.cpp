// Switching the language from the options menu with a full text cache: 5,000
// cached texts of two languages (a generated section beside the core data's
// own texts), and 150 labels on the stage that follow their texts: the rows
// of the options menu, the gameplay list and the interface list, and label
// rows of the generated texts for the rest. Each round is one step of the
// language row, which switches the language (every cached text takes its new
// value and the labels on the stage lay themselves out again) and stores the
// choice.
// Goal: one switch in at most 10 ms (counter "ms_per_switch"). A first
// unmeasured round warms the caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/ui/GameplayOptions.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/StringButton.hpp"
#include "mining/ui/UIOptions.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Xml.hpp"

namespace {

using orvex::common::Lang;

constexpr int32_t kCachedTexts = 5000;
constexpr int32_t kOnStage = 150;

// A language element with `count` texts of the section "bench".
std::string languageXml(const char* id, const char* word, int32_t count) {
  std::string xml = std::string("<lang id='") + id + "'><section id='bench'>";
  for (int32_t i = 0; i < count; ++i)
    xml += "<text id='t" + std::to_string(i) + "'>" + word + " " + std::to_string(i) + "</text>";
  return xml + "</section></lang>";
}

int32_t rowsOf(const rt::Ref<controls::ListWindow>& w) { return w && w->sprite ? w->sprite->get_numChildren() : 0; }

void BM_LanguageSwitchWithAFullCache(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    for (auto [id, word] : {std::pair{"en", "Line"}, std::pair{"de", "Zeile"}})
      Lang::loadLanguage(*rt::Xml::parseElement(rt::String(languageXml(id, word, kCachedTexts))), rt::String("data/"));
    Lang::setLang(rt::String("en"));
    for (int32_t i = 0; Lang::text_cache->size() < kCachedTexts; ++i)
      Lang::getText(rt::String("bench"), rt::String("t" + std::to_string(i)));

    auto box = mining::Main::getContainer();
    const rt::Ref<rt::Object> on(box);
    auto menu = rt::make<mining::ui::Options>(on, false);
    auto gameplay = rt::make<mining::ui::GameplayOptions>(on);
    auto ui = rt::make<mining::ui::UIOptions>(on);
    for (const rt::Ref<controls::ListWindow>& w : {rt::Ref<controls::ListWindow>(menu),
                                                   rt::Ref<controls::ListWindow>(gameplay),
                                                   rt::Ref<controls::ListWindow>(ui)})
      box->addDisplay(w, 2);
    int32_t shown = rowsOf(menu) + rowsOf(gameplay) + rowsOf(ui);
    auto labels = rt::make<platform::display::Sprite>();
    box->addDisplay(labels, 3);
    const double h = mining::ui::OptionRenderer::rowHeight();
    for (int32_t i = 0; shown < kOnStage; ++i, ++shown)
      labels->addChild(rt::make<mining::ui::StringButton>(
          nullptr, Lang::getText(rt::String("bench"), rt::String("t" + std::to_string(i))), rt::String("t"),
          (i % 3) * 85.0, (i / 3) * h, 85, h));
    bench::require(state, shown == kOnStage && Lang::text_cache->size() >= kCachedTexts,
                   "the texts or the labels were not made");

    auto language = mining::ui::Options::ITEMS->get(5).as<mining::ui::OptionValue>();
    double seconds = 0;
    auto step = [&](bool measure) {
      const auto t0 = std::chrono::steady_clock::now();
      language->setOption(language->getOption() + 1);
      if (measure) seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const rt::String before = Lang::lang->name;
    step(false);
    bench::require(state, Lang::lang->name != before &&
                              Lang::getText(rt::String("bench"), rt::String("t1"))->get().toString() != rt::String("Line 1"),
                   "the language row did not switch the language");
    for (auto _ : state) step(true);
    state.counters["ms_per_switch"] = seconds * 1e3 / static_cast<double>(state.iterations());
    for (const rt::Ref<platform::display::DisplayObject>& d :
         {rt::Ref<platform::display::DisplayObject>(menu), rt::Ref<platform::display::DisplayObject>(gameplay),
          rt::Ref<platform::display::DisplayObject>(ui), rt::Ref<platform::display::DisplayObject>(labels)})
      if (d->get_parent()) d->get_parent()->removeChild(d);
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_LanguageSwitchWithAFullCache)->Unit(benchmark::kMillisecond)->Iterations(20);
