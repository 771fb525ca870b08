// The area renderer's per-frame view pass over an area of 10,000 structures,
// 5,000 objects and 2,000 lights of which 300 meet the view: every sprite is
// hidden and those in view shown again through the spatial indexes (goal:
// under 0.3 ms per pass, with no allocation: objects_made stays 0 where the
// live-object census runs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "Require.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::world::Area;

// A world object of the item layer drawn by a plain keyframe sprite.
class Crate : public mining::world::Object {
 public:
  int32_t getLayer() override { return 2; }
  bool isBack() override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

rt::Ref<orvexfl::IXml> areaViewView(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// In view: tiles 0..21 across, 0..14 down (the 256 x 144 stage plus the
// three-tile margin). The rest lies far to the right, one per tile column.
void areaViewFill(Area& /*area*/, int32_t count, int32_t inView, const std::function<void(int32_t, int32_t)>& put) {
  for (int32_t i = 0; i < count; ++i) {
    if (i < inView)
      put(i % 20, (i / 20) % 12);
    else
      put(200 + i, i % 40);
  }
}

void BM_AreaViewPass(benchmark::State& state) {
  rt::ClassInfo::resetAllStatics();
  platform::Lib::reset();
  platform::Lib::createStage(256, 144);
  auto area = rt::make<Area>(rt::String(), -1);
  // The structures' sprites fall back to the one-frame animation "single".
  tiles::TileAnimation::setAnimation(rt::String("single"), rt::Xml::parseElement(rt::String("<animation count='1'/>")));
  auto structureInfo =
      rt::make<mining::structure::StructureInfo>(areaViewView("<structure id='post' width='16' height='16'/>"));
  areaViewFill(*area, 10000, 100, [&](int32_t tx, int32_t ty) {
    area->__addStructure(rt::make<mining::structure::Structure>(structureInfo, tx * 16, ty * 16), true);
  });
  areaViewFill(*area, 5000, 150, [&](int32_t tx, int32_t ty) {
    auto o = rt::make<Crate>();
    o->xPos = tx * 16;
    o->yTile = ty * 16;
    area->addObject(o);
  });
  auto lightInfo = rt::make<mining::world::LightInfo>(rt::Xml::parseElement(rt::String("<light/>")));
  areaViewFill(*area, 2000, 50, [&](int32_t tx, int32_t ty) {
    auto l = rt::make<mining::world::Light>(lightInfo, tx * 16 + 8, ty * 16 + 8);
    l->renderer = rt::make<platform::display::Sprite>();
    l->addToArea(area);
  });
  auto renderer = rt::make<mining::renderer::AreaRenderer>(area);
  platform::Lib::stage()->addChild(renderer);
  renderer->enterFrame(nullptr);
  renderer->enterFrame(nullptr);
  auto structuresShown = [&] {
    int64_t shown = 0;
    for (const auto& o : area->structures->objectList->items())
      shown += static_cast<mining::structure::Structure&>(*o).renderer->get_visible();
    return shown;
  };
  const int64_t shown = structuresShown();
  const int64_t before = rt::Object::liveCount();
  for (auto _ : state) renderer->enterFrame(nullptr);
  state.counters["objects_made"] = static_cast<double>(rt::Object::liveCount() - before);
  // The passes showed the structures in view and only those.
  bench::require(state, shown > 0 && shown <= 100 && structuresShown() == shown,
                 "the view pass did not show the structures in view");
  state.counters["structures_shown"] = static_cast<double>(shown);
  platform::Lib::stage()->removeChild(renderer);
  renderer = nullptr;
  area = nullptr;
  platform::Lib::reset();
  rt::ClassInfo::resetAllStatics();
}
BENCHMARK(BM_AreaViewPass)->Unit(benchmark::kMicrosecond);

}  // namespace
