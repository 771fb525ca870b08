// Single item adds while the player's HUD and inventory window are open: 200
// stacks of 20 definitions in the inventory, then 1,000 adds of one item
// each, spread over the definitions, with no frame between them, followed
// by the one stage frame in which the open list rebuilds. Goal: at most 5 us
// an add beyond that rebuild (counter "us_per_add", the adds alone; the
// rebuild frame is reported as "rebuild_us"). A first round warms the game
// and is not measured.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"

namespace {

void BM_InventoryAddsWithWindowOpen(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    auto xml = [](const std::string& text) {
      return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
    };
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='bench_ore'/>")));
    std::vector<rt::Ref<mining::item::ItemInfo>> defs;
    for (int i = 0; i < 20; ++i) {
      auto d = mining::item::ItemInfo::create(
          xml("<item id='bench_ore" + std::to_string(i) + "' type='bench_ore' weight='1' cost='" +
              std::to_string(i + 1) + "'/>"));
      mining::item::ItemInfo::add(d);
      defs.push_back(d);
    }
    auto type = rt::make<mining::PlayerInfo>(xml("<player id='add_bench' health='20' stamina='30'/>"));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    for (int i = 0; i < 200; ++i) p->inventory->addItems(defs[i % 20], 1, i / 20);
    rt::Ref<mining::ui::PlayerGUI> hud = p->getGUI();
    hud->init();
    rt::Ref<orvexfl::ContainerSprite> container = orvexfl::Application::instance->container;
    auto window = rt::make<mining::ui::WeightInventoryWindow>(p, rt::Ref<rt::Object>(container));
    container->addDisplay(window, 2);
    bench::require(state, window->get_stage() && hud->elements->length() > 0, "the window or the HUD is not shown");
    auto frame = [] {
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    };
    for (int i = 0; i < 30; ++i) frame();  // the window slides in
    double addSeconds = 0, rebuildSeconds = 0;
    auto run = [&](bool measure) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 1000; ++i) p->inventory->addItems(defs[i % 20], 1, (i / 20) % 10);
      const auto t1 = std::chrono::steady_clock::now();
      frame();
      const auto t2 = std::chrono::steady_clock::now();
      if (!measure) return;
      addSeconds += std::chrono::duration<double>(t1 - t0).count();
      rebuildSeconds += std::chrono::duration<double>(t2 - t1).count();
    };
    run(false);
    for (auto _ : state) run(true);
    const double rounds = static_cast<double>(state.iterations());
    state.counters["us_per_add"] = addSeconds * 1e6 / (1000.0 * rounds);
    state.counters["rebuild_us"] = rebuildSeconds * 1e6 / rounds;
    if (window->get_parent()) window->get_parent()->removeChild(window);
    hud->destroy();
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_InventoryAddsWithWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
