// The HUD of a ridden vehicle for 1,000 frames: a vessel with its own air,
// health, fuel and a timed attack, its HUD current, the vehicle's health at a
// quarter (its bar's icon blinking on the stage clock) and the attack used
// every 50 frames (the button's cooldown bar filling with the frame hub).
// Value changes that slide a fill make a keyframe and are not counted here.
// The frames go through the stage's broadcast, as the game loop sends them.
// Goals: at most 20 us a frame (counter "us_per_frame") and no heap
// allocation once warm ("allocations", counted by the global allocator of
// PlayerFrameBench.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "AllocationCount.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/ui/EquipmentButton.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/ui/VehicleGUIValueBar.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace vehiclehudbench {

class Vessel : public mining::world::vehicle::Vehicle, public mining::world::IOxygen {
 public:
  RT_CLASS(Vessel)
  explicit Vessel(const rt::Ref<mining::world::vehicle::VehicleInfo>& info) : Vehicle(info) {}
  explicit Vessel(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}
  double air = 30;
  double getOxygen() override { return air; }
  double getMaxOxygen() override { return 100; }
  double getOxygenPercent() override { return air / 100; }
  void setOxygen(double v) override { air = v; }
};

}  // namespace vehiclehudbench

RT_REGISTER(vehiclehudbench::Vessel, "vehiclehudbench.Vessel", mining::world::vehicle::Vehicle)
void vehiclehudbench::Vessel::__reflect(rt::ClassBuilder<Vessel>&) {}

namespace {

rt::Ref<orvexfl::IXml> vehicleHudView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

void BM_VehicleHudFrames(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no scratch folder")) return;
  rt::Ref<mining::Main>& app = session.app;
  {
    auto type = rt::make<mining::PlayerInfo>(vehicleHudView("<player id='hero' health='20' stamina='30'/>"));
    auto rider = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    rider->areas = rt::make<mining::world::Areas>();
    app->player = rider;
    // The attack button shows only with an icon tile.
    tiles::Tile::setTile(rt::String("bench_sub_attack"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(
        vehicleHudView("<vehicle id='sub' health='40' fuel='100' attack_icon='bench_sub_attack'>"
                       "<attack damage='1' cooldown='40'/></vehicle>"));
    auto sub = rt::make<vehiclehudbench::Vessel>(info);
    auto engine = rt::create<mining::world::vehicle::VehicleRenderer>(rt::Ref<mining::world::vehicle::Vehicle>(sub));
    engine->cooldowns = rt::make<rt::IntMap<double>>();
    engine->cooldowns->set(0, 0);
    sub->renderer = engine;
    sub->setPlayer(rider);
    sub->showGUI();
    auto hud = rt::as<mining::ui::VehicleGUI>(rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance));
    const bool shown = bench::require(state, hud && hud->bars && hud->bars->get_stage(), "no vehicle HUD on the stage");
    rt::Ref<mining::ui::_VehicleGUI::ValueBar> cooldownBar;
    if (hud && hud->equipb && hud->equipb->length() > 0)
      if (rt::Ref<mining::ui::EquipmentButton> attack = hud->equipb->get(0))
        for (int32_t i = 0; i < attack->get_numChildren(); ++i)
          if (auto b = rt::as<mining::ui::_VehicleGUI::ValueBar>(attack->getChildAt(i))) cooldownBar = b;
    const bool ready =
        shown && bench::require(state, cooldownBar && cooldownBar->get_stage(), "no attack button with its cooldown bar");

    sub->setHealth(10);
    int64_t frame = 0;
    auto step = [&] {
      ++frame;
      double* cd = engine->cooldowns->find(0);
      if (frame % 50 == 0)
        *cd = 40;
      else if (*cd > 0)
        *cd -= 1;
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    };
    for (int i = 0; i < 200; ++i) step();  // warm: every listener and track made once
    int64_t allocations = 0;
    double micros = 0;
    for (auto _ : state) {
      if (!ready) continue;
      const int64_t before = bench::allocationCount();
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 1000; ++i) step();
      micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      allocations += bench::allocationCount() - before;
    }
    state.counters["us_per_frame"] = micros / (1000.0 * static_cast<double>(state.iterations()));
    state.counters["allocations"] = static_cast<double>(allocations);
    if (ready)
      bench::require(state, cooldownBar->get_visible() == (*engine->cooldowns->find(0) > 0),
                     "the cooldown bar does not follow the attack");
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    sub->fakeDismount();
    app->player = nullptr;
  }
  session.end();
}
BENCHMARK(BM_VehicleHudFrames)->Unit(benchmark::kMillisecond);

}  // namespace
