// A farm of 200 planted crops of one kind with its farm window open on a
// running single-player game: the world is paused by the modal window, so
// each frame the window ticks the farm itself, every crop's product grows
// and announces it, and the farm list's one product row follows its group.
// The row redraws once per tick (not once per product), so a frame stays
// linear in the slots. 1,000 frames are timed; goal: at most 0.1 ms a frame
// (counter "ms_per_frame").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<orvexfl::XmlPath> farmWindowBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

constexpr int kCrops = 200;
constexpr int kFrames = 1000;

void BM_FarmWindowOver200Slots(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    mining::item::CropSlot::clock = rt::fn([]() { return 12.0; });
    mining::item::ItemInfo::add(
        rt::make<mining::item::ItemInfo>(farmWindowBenchView("<item id='fw_grain' cost='2'/>")));
    mining::item::CropInfo::loadCrop(
        farmWindowBenchView("<crop id='fw_grain' attachFarm='fw_barn' height='32'>"
                            "<farmable item='fw_grain' time='327' min='1' max='3'/></crop>"),
        false);
    auto barn = rt::make<mining::structure::StructureInfo>(
        farmWindowBenchView("<structure id='fw_barn' type='farm' width='32' height='48'/>"));
    mining::structure::StructureInfo::set(barn->id, barn);
    auto area = rt::make<mining::world::Area>(rt::String(), -1);
    auto farm = rt::cast<mining::structure::Farm>(barn->create(0, 0));
    area->addStructure(farm, nullptr);
    rt::Ref<mining::item::CropInfo> grain = mining::item::CropInfo::_get(rt::String("fw_grain"));
    std::vector<rt::Ref<mining::structure::Crop>> crops;
    for (int i = 0; i < kCrops; ++i) {
      auto c = rt::cast<mining::structure::Crop>(grain->createCrop(64 + (i % 100) * 128, (i / 100) * 48));
      area->addStructure(c, nullptr);
      crops.push_back(c);
    }
    farm->canHarvest();  // gathers the crops' slots
    auto window = rt::make<mining::ui::FarmWindow>(rt::Dynamic(), rt::Dynamic(rt::Ref<rt::Object>(farm)),
                                                   rt::Dynamic(session.app->container));
    session.app->container->addDisplay(window, 2);
    const rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
    const auto frame = [&] {
      platform::Lib::advanceTime(20);
      stage->broadcastEnterFrame();
    };
    for (int i = 0; i < 30; ++i) frame();  // slid in
    if (bench::require(state, window->items && window->items->order->length() == 1 &&
                                  window->items->order->get(0)->items->length() == kCrops &&
                                  window->slotList->list->get_numChildren() == kCrops,
                       "the window does not show the farm's 200 slots")) {
      const int32_t before = crops[0]->slot->items->get(0)->growth;
      double seconds = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      state.counters["ms_per_frame"] =
          seconds * 1000.0 / (static_cast<double>(kFrames) * static_cast<double>(state.iterations()));
      bench::require(state, crops[0]->slot->items->get(0)->growth < before, "the open window grew nothing");
    }
    window->doClose();
    for (const auto& c : crops) area->removeStructure(c);
    area->removeStructure(farm);
  }
  session.end();
}
BENCHMARK(BM_FarmWindowOver200Slots)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
