// Farming in an area: one frame with 2,000 planted crops and 100 pens of
// four animals on the area's tick (whole units, growth, the sprites hearing
// their products' growth) and the frame hub stepping their sprites and
// bubbles (goal: under 1.2 ms a frame). The crops grow through all their grow frames, ripen, and are
// harvested every few seconds, so the frames cover every state of the
// sprite.
#include <benchmark/benchmark.h>

#include "Require.hpp"

#include <string>
#include <vector>

#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/FarmUpgradeRenderer.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/PenRenderer.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/Item.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::structure::Crop;
using mining::structure::FarmUpgradeRenderer;

// The second argument gives these definitions a data/core/ path, where the other benchmarks' views
// pass an empty one.
rt::Ref<orvexfl::XmlPath> farmBenchView(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
}

// Global state is set by hand here: trace function, hub statics, window count, time and crop
// clock. Definitions must be registered before the crops and pens that look them up by id.
void BM_FrameOf2000CropsAnd100Pens(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  orvexfl::OrvexFL::__staticClass().resetStatics();
  orvexfl::WindowCount::window_ct = 0;
  // Time moves only when the loop advances it, and the crop clock always answers 12, so machine
  // speed does not change what a frame sees.
  platform::Lib::useManualTime(0);
  mining::item::CropSlot::clock = rt::fn([]() { return 12.0; });
  auto anim = [](const char* id, int count, int length) {
    tiles::TileAnimation::setAnimation(rt::String(id),
                                       rt::Xml::parseElement(rt::String("<animation count='" + std::to_string(count) +
                                                                        "' length='" + std::to_string(length) + "'/>")));
  };
  anim("single", 1, 4);
  anim("wheat.grow", 5, 10);
  anim("wheat.idle", 2, 25);
  anim("wheat.harvest", 3, 6);
  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(farmBenchView("<item id='wheat' cost='2'/>")));
  mining::item::CropInfo::loadCrop(
      farmBenchView("<crop id='wheat' height='32'><farmable item='wheat' time='1'/></crop>"), false);
  rt::Ref<mining::item::CropInfo> wheat = mining::item::CropInfo::_get(rt::String("wheat"));
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  std::vector<rt::Ref<Crop>> crops;
  std::vector<rt::Ref<FarmUpgradeRenderer>> sprites;
  // Crops stand 100 to a row, 128 apart, with rows 48 apart; the last is at (12672, 912), above
  // the pens, which begin at y 1000. Growth starts at 1 + (i * 7) % 200: crop 0 gets 1, crop 1
  // gets 8, crop 29 gets 4. As 7 and 200 share no factor, each value from 1 to 200 falls to
  // exactly ten crops.
  for (int32_t i = 0; i < 2000; ++i) {
    auto c = rt::cast<Crop>(wheat->createCrop((i % 100) * 128, (i / 100) * 48));
    area->addStructure(c, nullptr);
    // Spread over the growing time, so that every frame some ripen.
    c->slot->items->get(0)->growth = 1 + (i * 7) % 200;
    // No area renderer is made here, so the sprite and its bubble are initialised directly. A crop
    // may have no bubble.
    auto r = rt::cast<FarmUpgradeRenderer>(c->getRenderer());
    r->init(nullptr);
    if (r->bubble) r->bubble->init(nullptr);
    crops.push_back(c);
    sprites.push_back(r);
  }
  // The pens: four hens each, drawn as the pen's own sprite with its animals.
  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(farmBenchView("<item id='egg' cost='1'/>")));
  mining::item::ItemInfo::add(
      rt::make<mining::item::ItemInfo>(farmBenchView("<item id='hen' type='none' durability='1'/>")));
  // The flag is true for an animal definition and false for the crop above.
  mining::item::CropInfo::loadCrop(farmBenchView("<animal id='hen'><farmable item='egg' time='1'/></animal>"), true);
  // Four animals drawn 12 apart, at offsets 0, 12, 24 and 36, span the pen's width of 48.
  auto coop = rt::make<mining::structure::StructureInfo>(
      farmBenchView("<structure id='coop' type='pen' width='48' height='32' animals='4'><animal id='hen'/>"
                    "<sprite><self/><animal i='0'/><animal i='1' offsetX='12'/><animal i='2' offsetX='24'/>"
                    "<animal i='3' offsetX='36'/></sprite></structure>"));
  mining::structure::StructureInfo::set(coop->id, coop);
  rt::Ref<mining::item::ItemInfo> hen = mining::item::ItemInfo::_get(rt::String("hen"));
  std::vector<rt::Ref<mining::structure::Pen>> pens;
  for (int32_t i = 0; i < 100; ++i) {
    auto p = rt::cast<mining::structure::Pen>(coop->create((i % 50) * 64, 1000 + (i / 50) * 48));
    area->addStructure(p, nullptr);
    // Each place gets an Item of its own; only the hen's ItemInfo is shared.
    for (int32_t k = 0; k < 4; ++k) p->getAnimal(k)->setItem(rt::make<mining::item::Item>(hen, 0, rt::String()));
    auto r = rt::as<mining::structure::PenRenderer>(p->getRenderer());
    if (r && r->bubble) r->bubble->init(nullptr);
    pens.push_back(p);
  }
  auto tick = rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1.0);
  // The count also picks the crops to harvest: frame 50 starts at crop 1 and takes 1, 6, 11 and so
  // on, and frame 250 starts at crop 0. A crop's turn therefore comes every 250 frames.
  int64_t frames = 0;
  for (auto _ : state) {
    // The order is time, area tick, then frame hub, so the sprites step after this frame's growth.
    platform::Lib::advanceTime(20);
    area->dispatchEvent(tick);
    orvexfl::OrvexFL::enter_frame(nullptr);
    // Every 50th frame a fifth of the crops is harvested where ripe.
    if (++frames % 50 == 0)
      for (size_t i = static_cast<size_t>(frames / 50 % 5); i < crops.size(); i += 5)
        crops[i]->slot->items->get(0)->harvest();
  }
  int ripe = 0, growing = 0;
  // Whatever is not wheat.grow counts as ripe, so the idle and harvest animations share one
  // counter.
  for (const auto& r : sprites) (r->animation == rt::String("wheat.grow") ? growing : ripe)++;
  state.counters["growing"] = growing;
  state.counters["ripe_or_harvest"] = ripe;
  bench::require(state, growing + ripe == 2000, "a sprite shows nothing");
  int animals = 0;
  for (const auto& p : pens)
    for (int32_t k = 0; k < 4; ++k) animals += p->getAnimal(k)->getItem() ? 1 : 0;
  bench::require(state, animals == 400, "a pen lost an animal");
  // Each bubble is destroyed before the sprite that holds it, and both before the statics are
  // reset.
  for (const auto& r : sprites) {
    if (r->bubble) r->bubble->destroy(nullptr);
    r->destroy(nullptr);
  }
  orvexfl::OrvexFL::__staticClass().resetStatics();
  // Clears static state across classes, so that the definitions registered here do not reach a
  // later benchmark. The trace function is put back separately.
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction(previous);
}
// The goal of 1.2 ms reads as 1200 in this unit.
BENCHMARK(BM_FrameOf2000CropsAnd100Pens)->Unit(benchmark::kMicrosecond);

}  // namespace
