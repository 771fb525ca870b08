// A slider option row dragged hard over a busy HUD: the HUD-opacity option
// (a fraction whose setter fades every HUD display at once, as the interface
// list's "fade_ui" row does) as a slider row in a window on the stage, a
// player HUD of 200 displays, and 500 "value_changed" events from the
// slider, each to another value, followed by the stage frame they fall in.
// Goal: the 500 events and their frame in at most 2 ms (counter
// "ms_per_frame"). A first unmeasured round warms the caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/ui/FloatValue.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"

namespace {

// The HUD opacity, 0 to 1, applied to every HUD display as it changes.
struct HudFade : mining::ui::FloatValue {
  HudFade() : FloatValue(rt::String("fade_ui")) {}
  double getValue() override { return mining::ui::GUI::FADE; }
  void setValue(double v) override { mining::ui::GUI::setFade(v); }
};

void BM_SliderEventsOverAHud(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    auto type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<player id='slider_bench' health='20' stamina='30'>"
                                         "<stat id='health'/><stat id='stamina'/></player>")),
        rt::String("data/core/")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    rt::Ref<mining::ui::PlayerGUI> hud = p->getGUI();
    hud->init();
    for (int32_t i = 0; hud->elements->length() < 200; ++i) {
      auto d = rt::make<platform::display::Sprite>();
      d->set_x(i % 16);
      hud->addDisplay(d, 1);
    }
    auto value = rt::make<HudFade>();
    auto renderer = rt::make<mining::ui::OptionRenderer>(nullptr);
    auto row = rt::as<mining::ui::_OptionRenderer::SliderOption>(
        renderer->create(rt::Dynamic(rt::Ref<mining::ui::FloatValue>(value)), 40, 40));
    bench::require(state, row && hud->elements->length() == 200, "the slider row or the HUD was not built");
    if (!row) {
      session.end();
      return;
    }
    mining::Main::getContainer()->addDisplay(row, 2);
    double seconds = 0;
    auto frame = [&](bool measure) {
      const auto t0 = std::chrono::steady_clock::now();
      // 500 changes: the value sweeps down and up in steps of 1/250.
      for (int32_t e = 0; e < 500; ++e) row->slider->setValue(e < 250 ? 1 - e / 250.0 : (e - 250) / 250.0);
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
      if (measure) seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    frame(false);
    bench::require(state, mining::ui::GUI::FADE == row->slider->value && hud->elements->get(199)->get_alpha() ==
                                                                             mining::ui::GUI::FADE,
                   "the slider's changes did not reach the HUD");
    for (auto _ : state) frame(true);
    state.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(state.iterations());
    if (row->get_parent()) row->get_parent()->removeChild(row);
    hud->destroy();
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_SliderEventsOverAHud)->Unit(benchmark::kMillisecond)->Iterations(20);
