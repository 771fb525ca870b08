#include "mining/world/Generate.hpp"

#include <set>
#include <string>

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/RideableObject.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

// ==== registry ====
namespace {

int32_t intAttr(const rt::Ref<rt::Xml>& e, const char* name, int32_t fallback) {
  rt::String v = e->get(rt::String(name));
  return v.isNull() ? fallback : rt::parseInt(v.view()).value_or(fallback);
}

// A layer by number or by name; the front layer when absent or unknown.
int32_t layerOf(const rt::String& v) {
  if (v.isNull()) return Area::BASE_LAYER;
  if (v == rt::String("ore")) return Area::ORE_LAYER;
  if (v == rt::String("flag")) return Area::FLAG_LAYER;
  if (v == rt::String("back")) return Area::BACK_LAYER;
  std::optional<int32_t> n = rt::parseInt(v.view());
  return n && *n >= 0 && *n <= 3 ? *n : Area::BASE_LAYER;
}

}  // namespace

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Generate::areas;
std::function<double()> Generate::randomSource;

double Generate::random() { return randomSource ? randomSource() : rt::Math::random(); }

rt::Ref<orvexfl::IXml> Generate::get(const rt::String& id) {
  rt::Ref<orvexfl::IXml> found = Registry::find(areas, id, "No Area found: ");
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

void Generate::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  Registry::store(areas, id, entry, "Overwrite Area: ");
}

void Generate::reset() {
  areas = nullptr;
}

rt::Ref<Area> Generate::create(const rt::String& id, const rt::Dynamic&, const rt::Ref<RideableObject>& vehicle) {
  if (!get(id)) return nullptr;
  rt::Ref<Area> area = load(id);
  if (vehicle) area->vehicle = vehicle;
  return area;
}

rt::Ref<Area> Generate::load(const rt::String& id) {
  auto area = rt::make<Area>(id, Area::parseLoop(id));
  if (rt::Ref<orvexfl::IXml> def = get(id)) applyTiles(area, rt::Dynamic(def));
  // The water of new content is found by one scan of all chunks.
  area->updateChunks(81);
  return area;
}

void Generate::applyTiles(const rt::Ref<Area>& area, const rt::Dynamic& parent, int32_t offsetX, int32_t offsetY) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const rt::Dynamic args[] = {rt::Dynamic(rt::String("tile"))};
  rt::Dynamic it = rt::Reflect::callField(parent, rt::Atom("elementsNamed"), rt::Args(args, 1));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    if (!e) continue;
    const int32_t x = intAttr(e, "x", 0) + offsetX, y = intAttr(e, "y", 0) + offsetY;
    const int32_t w = intAttr(e, "w", 1), h = intAttr(e, "h", 1);
    const int32_t layer = layerOf(e->get(rt::String("layer")));
    const rt::String name = e->get(rt::String("tile"));
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i) _setTile(area, x + i, y + j, layer, name);
  }
}

void Generate::_setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, const rt::String& name) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (name == rt::String("invisible_block")) {
    const int32_t flags = area->getTileId(x, y, Area::FLAG_LAYER) + 1;
    area->setTile(x, y, Area::FLAG_LAYER, (flags | Area::FLAG_INVIS_BLOCK) - 1);
  } else if (name.isNull() || name.empty()) {
    area->setTile(x, y, layer, -1);
  } else {
    area->setTile(x, y, layer, area->addTileIndex(name));
  }
}

rt::Ref<CompoundShape> Generate::makeShape(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars) {
  auto shape = rt::make<CompoundShape>();
  if (element.isNull()) return shape;
  if (Shapes::has(element, "width")) {
    const rt::Dynamic own = Shapes::parse(element, vars);
    if (!own.isNull()) shape->add(own);
  }
  const rt::Dynamic args[] = {rt::Dynamic(rt::String("shape"))};
  rt::Dynamic it = rt::Reflect::callField(element, rt::Atom("elementsNamed"), rt::Args(args, 1));
  while (!it.isNull() && rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    const rt::Dynamic child = rt::Reflect::callField(it, rt::Atom("next"), {});
    if (child.isNull()) continue;
    const rt::Dynamic made = Shapes::parse(child, vars);
    if (!made.isNull()) shape->add(made);
  }
  return shape;
}

void Generate::runAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
                         const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area) {
  rt::make<RunAction>(action, renderer, player, version, area)->run(rt::Dynamic(), nullptr);
}
// ==== end registry ====

// ==== fill ====
// ==== end fill ====

// ==== placement ====
// ==== end placement ====

}  // namespace mining::world

RT_REGISTER(mining::world::Generate, "com.tamsinvoll.mining.world.Generate", rt::Object)
void mining::world::Generate::__reflect(rt::ClassBuilder<Generate>& b) {
  using C = Generate;
  // ==== reflect registry ====
  b.staticField("areas", &C::areas)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("create", &C::create)
      .staticMethod("load", &C::load)
      .staticMethod("applyTiles", &C::applyTiles)
      .staticMethod("_setTile", &C::_setTile)
      .staticMethod("makeShape", &C::makeShape)
      .staticMethod("runAction", &C::runAction);
  // ==== end reflect registry ====
  // ==== reflect fill ====
  // ==== end reflect fill ====
  // ==== reflect placement ====
  // ==== end reflect placement ====
}
