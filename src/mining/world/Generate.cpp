#include "mining/world/Generate.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/RunBudget.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Floor.hpp"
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

bool isTrue(const rt::String& v) { return v == rt::String("true"); }

// A weight argument: null gives the default, numbers their value.
double weightOf(const rt::Dynamic& v, double absent) { return v.isNull() ? absent : v.toFloat(); }

// A decimal attribute; not a number when present but unreadable.
double decimalAttr(const rt::Ref<orvexfl::IXml>& def, const char* name, double absent) {
  const rt::String v = def->get(rt::String(name));
  return v.isNull() ? absent : rt::parseFloat(v.view());
}

// The cell has a front or a back tile (a missing chunk has neither).
bool filled(const Area& area, int32_t x, int32_t y) {
  const int32_t cell = area.cellAt(x, y);
  return (cell & 0xFF) != 0 || ((cell >> 24) & 0xFF) != 0;
}

// The nodes of one order, sorted by depth.
rt::Dynamic depthFunction() {
  return orvex::common::Node::__staticClass().value()->__get(rt::Atom("getDepth"), true);
}

// Keeps the local-action flag of the touch adapter and puts it back on
// every exit of the scope, exceptions too.
class ActionKeyScope {
 public:
  explicit ActionKeyScope(bool value) : saved_(orvexfl::TouchAdapter::__is_action_key) {
    orvexfl::TouchAdapter::__is_action_key = value;
  }
  ~ActionKeyScope() { orvexfl::TouchAdapter::__is_action_key = saved_; }
  ActionKeyScope(const ActionKeyScope&) = delete;
  ActionKeyScope& operator=(const ActionKeyScope&) = delete;

 private:
  bool saved_;
};

}  // namespace

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Generate::map;
rt::Ref<rt::Array<rt::Ref<orvexfl::IXml>>> Generate::entries;
std::function<double()> Generate::randomSource;
rt::Ref<ember::Parser> Generate::exprParser;

double Generate::random() { return randomSource ? randomSource() : rt::Math::random(); }

void Generate::set(const rt::Ref<orvexfl::IXml>& view) {
  if (!view) rt::throwString(rt::kNullObjectReference);
  Registry::store(map, view->get(rt::String("id")), view, "Overwrite Area: ");
}

rt::Ref<orvexfl::IXml> Generate::get(const rt::String& id) {
  rt::Ref<orvexfl::IXml> found = Registry::find(map, id, "No Area found: ");
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

rt::Ref<orvexfl::IXml> Generate::_get(const rt::String& id) {
  if (id.isNull() || !map) return nullptr;
  const rt::Ref<orvexfl::IXml>* v = map->find(id);
  return v ? *v : nullptr;
}

bool Generate::exists(const rt::String& id) { return !id.isNull() && map && map->exists(id); }

void Generate::reset() {
  map = nullptr;
  entries = nullptr;
}

void Generate::addEntry(const rt::Ref<orvexfl::IXml>& entry) {
  if (!entry) rt::throwString(rt::kNullObjectReference);
  if (!entries) entries = rt::make<rt::Array<rt::Ref<orvexfl::IXml>>>();
  entries->push(entry);
}

rt::Ref<orvexfl::IXml> Generate::getEntry(const rt::String& id) {
  if (!entries || entries->length() == 0) return nullptr;
  if (!id.isNull() && !id.empty())
    for (const auto& e : entries->items())
      if (e && e->get(rt::String("id")) == id) return e;
  return entries->get(0);
}

rt::Ref<Area> Generate::create(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<RideableObject>& vehicle) {
  rt::Ref<orvexfl::IXml> definition = get(id);
  if (!definition) return nullptr;
  return load(id, areas, definition, vehicle);
}

rt::Ref<Area> Generate::load(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<orvexfl::IXml>& definition,
                             const rt::Ref<RideableObject>& vehicle) {
  ActionKeyScope actionKey(true);
  const int32_t started = platform::Lib::getTimer();
  int32_t width = -1;
  if (rt::Ref<orvexfl::IXml> registered = get(id); registered && isTrue(registered->get(rt::String("looping")))) {
    const rt::String w = registered->get(rt::String("width"));
    width = w.isNull() ? 0 : rt::parseInt(w.view()).value_or(0);
  }
  auto area = rt::make<Area>(id, width);
  area->vehicle = vehicle;
  _load(area, areas, definition, orvexfl::events::EventHandler::createVariables(), rt::Dynamic(), rt::Dynamic(),
        nullptr);
  area->updateChunks(81);
  fixAreaLights(area);
  const double seconds = static_cast<double>(platform::Lib::getTimer() - started) / 1000.0;
  RT_TRACE(rt::Dynamic(rt::String("Generate " + id.std() + ": " + rt::Dynamic(seconds).toString().std() + "s")));
  return area;
}

rt::Ref<GenerateEventHandler> Generate::_load(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                              const rt::Ref<orvexfl::IXml>& definition,
                                              const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& offsetX,
                                              const rt::Dynamic& offsetY, const rt::Ref<rt::Function>& onComplete) {
  if (!definition) rt::throwString(rt::kNullObjectReference);
  double yStrength = isTrue(definition->get(rt::String("uniform"))) ? 0 : 1;
  yStrength = decimalAttr(definition, "yStrength", yStrength);
  const double xStrength = decimalAttr(definition, "xStrength", 0);
  rt::Ref<CompoundShape> shape = makeShape(rt::Dynamic(definition), vars);
  rt::Ref<orvex::common::SortedArray> order =
      generate(area, rt::Dynamic(shape), rt::Dynamic(yStrength), rt::Dynamic(xStrength));
  auto handler = rt::make<GenerateEventHandler>(
      area, areas, shape, order, rt::Dynamic(definition), rt::Dynamic(offsetX.isNull() ? 0 : offsetX.toInt()),
      rt::Dynamic(offsetY.isNull() ? 0 : offsetY.toInt()), onComplete, vars);
  handler->start();
  return handler;
}

int32_t Generate::orderKey(int32_t x, int32_t y, double z, double yStrength, double xStrength) {
  const double n = orvex::common::Noise::noise(x * 0.1, y * 0.1, z);
  const double v = std::floor((std::fabs(n * 0.5 + 0.5) * 64 + y * yStrength * 2 + x * xStrength * 2) * 1024 + 0.5);
  // Weights that are not numbers give no defined key: such cells sort as 0.
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

rt::Ref<orvex::common::Node> Generate::makeNode(int32_t x, int32_t y, double z, const rt::Dynamic& yStrength,
                                                const rt::Dynamic& xStrength) {
  return rt::make<orvex::common::Node>(x, y, nullptr, orderKey(x, y, z, weightOf(yStrength, 1), weightOf(xStrength, 0)));
}

rt::Ref<orvex::common::SortedArray> Generate::generate(const rt::Ref<Area>&, const rt::Dynamic& shape,
                                                       const rt::Dynamic& yStrength, const rt::Dynamic& xStrength) {
  auto order = rt::make<orvex::common::SortedArray>(depthFunction());
  const double z = random() * 12345.6789;
  const double ys = weightOf(yStrength, 1), xs = weightOf(xStrength, 0);
  std::vector<rt::Ref<orvex::common::Node>> cells;
  if (!shape.isNull()) {
    auto point = rt::make<orvex::display::IPoint2D>();
    while (Shape::hasNextOf(shape)) {
      Shape::nextOf(shape, point);
      cells.push_back(rt::make<orvex::common::Node>(point->x, point->y, nullptr, orderKey(point->x, point->y, z, ys, xs)));
    }
  }
  fillOrder(order, std::move(cells));
  return order;
}

void Generate::fillOrder(const rt::Ref<orvex::common::SortedArray>& order,
                         std::vector<rt::Ref<orvex::common::Node>> nodes) {
  // One stable sort gives the ascending order that inserting each node at
  // its bisection position gives, without moving the array on every insert;
  // equal keys keep the order they came in.
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const rt::Ref<orvex::common::Node>& a, const rt::Ref<orvex::common::Node>& b) {
                     return a->depth < b->depth;
                   });
  std::vector<rt::Dynamic>& items = order->array->items();
  items.reserve(items.size() + nodes.size());
  for (auto& n : nodes) items.emplace_back(std::move(n));
}

rt::Ref<orvexfl::XmlPath> Generate::getAction(const rt::String& id, const rt::String& name) {
  rt::Ref<orvexfl::IXml> def = get(id);
  if (!def) return nullptr;
  const rt::Dynamic it = def->elementPathsNamed(name);
  if (it.isNull() || !rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) return nullptr;
  return rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::XmlPath>();
}

void Generate::runAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
                         const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area) {
  rt::make<RunAction>(action, renderer, player, version, area)->run(rt::Dynamic(), nullptr);
}

rt::Ref<ember::Expr> Generate::getExpr(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars || text.isNull()) return nullptr;
  if (!exprParser) exprParser = rt::make<ember::Parser>();
  try {
    return exprParser->parseString(orvex::common::Lang::escape(text));
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

rt::String Generate::getBackground(const rt::String& id) {
  rt::Ref<orvexfl::IXml> def = get(id);
  return def ? def->get(rt::String("background")) : rt::String();
}

rt::Ref<PlayerInfo> Generate::getStartPlayer(const rt::Ref<orvexfl::IXml>& entry) {
  if (!entry) return nullptr;
  return rt::as<PlayerInfo>(ObjectInfo::get(entry->get(rt::String("player"))));
}

rt::Ref<Player> Generate::loadPlayer(const rt::Ref<orvexfl::IXml>& entry) {
  if (!entry) rt::throwString(rt::kNullObjectReference);
  const rt::String type = entry->get(rt::String("player"));
  rt::Ref<ObjectInfo> info = ObjectInfo::get(type);
  if (!info) rt::throwString(rt::String("No player type: " + (type.isNull() ? std::string("null") : type.std())));
  auto pixel = [&](const char* name) {
    const rt::String v = entry->get(rt::String(name));
    const double d = v.isNull() ? 0 : rt::parseFloat(v.view());
    // A position that is not a number starts at 0.
    return std::isfinite(d) ? std::floor(d * 16 + 0.5) : 0.0;
  };
  rt::Ref<Player> player = rt::as<Player>(info->create(rt::Dynamic(pixel("x")), rt::Dynamic(pixel("y"))));
  if (!player) rt::throwString(rt::String("Not a player type: " + type.std()));
  player->entry = rt::Dynamic(entry->get(rt::String("id")));
  player->location = entry->get(rt::String("area"));
  const rt::Dynamic it = entry->elementsNamed(rt::String("addItem"));
  while (!it.isNull() && rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    const rt::Dynamic child = rt::Reflect::callField(it, rt::Atom("next"), {});
    if (child.isNull()) continue;
    const rt::Dynamic idArg[] = {rt::Dynamic(rt::String("id"))};
    const rt::Dynamic countArg[] = {rt::Dynamic(rt::String("count"))};
    rt::Ref<item::ItemInfo> item =
        item::ItemInfo::get(rt::Reflect::callField(child, rt::Atom("get"), rt::Args(idArg, 1)).toStringOrNull());
    if (!item) continue;
    if (player->seen_items) player->seen_items->set(item->id, true);
    const rt::String c = rt::Reflect::callField(child, rt::Atom("get"), rt::Args(countArg, 1)).toStringOrNull();
    const int32_t count = c.isNull() ? 1 : rt::parseInt(c.view()).value_or(0);
    if (player->inventory) player->inventory->addItems(item, count);
  }
  return player;
}

bool Generate::isEmpty(const rt::Ref<Area>& area, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      if ((area->cellAt(x, y) & 0xFF) != 0) return false;
  return true;
}

bool Generate::hasObject(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer,
                         bool structures) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  for (int32_t row = y - h + 1; row <= y; ++row)
    for (int32_t col = x; col < x + w; ++col) {
      if (structures && area->getStructure(rt::make<platform::geom::Rectangle>(col * 16.0, row * 16.0, 16.0, 16.0)))
        return true;
      if (area->hasObjectInTile(col, row, layer)) return true;
    }
  return false;
}

int32_t Generate::parseLayer(const rt::String& name) {
  if (name == rt::String("back")) return 3;
  if (name == rt::String("ore")) return 1;
  return 0;
}

void Generate::applyTiles(const rt::Ref<Area>& area, const rt::Dynamic& parent, int32_t offsetX, int32_t offsetY) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const rt::Dynamic args[] = {rt::Dynamic(rt::String("tile"))};
  rt::Dynamic it = rt::Reflect::callField(parent, rt::Atom("elementsNamed"), rt::Args(args, 1));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    if (e) applyTile(area, e, offsetX, offsetY);
  }
}

void Generate::applyTile(const rt::Ref<Area>& area, const rt::Ref<rt::Xml>& e, int32_t offsetX, int32_t offsetY) {
  if (!area || !e) rt::throwString(rt::kNullObjectReference);
  const int32_t x = intAttr(e, "x", 0) + offsetX, y = intAttr(e, "y", 0) + offsetY;
  const int32_t w = intAttr(e, "w", 1), h = intAttr(e, "h", 1);
  const int32_t layer = layerOf(e->get(rt::String("layer")));
  const rt::String name = e->get(rt::String("tile"));
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) _setTile(area, x + i, y + j, layer, name);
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

void Generate::fixAreaLights(const rt::Ref<Area>& area) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  rt::Ref<orvexfl::IXml> def = get(area->id);
  const bool looping = def && isTrue(def->get(rt::String("looping")));
  std::vector<rt::Ref<::tiles::Chunk>> chunks;
  for (const auto& e : *area->floor->chunks) chunks.push_back(e.value);
  for (const auto& c : chunks) fixLights(area, c, looping);
}

void Generate::fixLights(const rt::Ref<Area>& area, const rt::Ref<::tiles::Chunk>& chunk, bool looping) {
  if (!area || !chunk) rt::throwString(rt::kNullObjectReference);
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const int32_t x = chunk->x * 16 + col, y = chunk->y * 16 + row;
      if (!filled(*area, x, y)) continue;
      const bool open = !filled(*area, x, y - 1) ||
                        (!looping && (!filled(*area, x - 1, y) || !filled(*area, x + 1, y)));
      if (!open) continue;
      const int32_t water = area->getTileId(x, y, Area::FLAG_LAYER) + 1;
      if (water & 1) continue;  // already lit
      area->setTile(x, y, Area::FLAG_LAYER, (water | 1) - 1);
    }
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
  b.staticField("map", &C::map)
      .staticMethod("set", &C::set)
      .staticMethod("get", &C::get)
      .staticMethod("_get", &C::_get)
      .staticMethod("exists", &C::exists)
      .staticMethod("reset", &C::reset)
      .staticField("entries", &C::entries)
      .staticMethod("addEntry", &C::addEntry)
      .staticMethod("getEntry", &C::getEntry)
      .staticMethod("create", &C::create)
      .staticMethod("load", &C::load)
      .staticMethod("_load", &C::_load)
      .staticMethod("generate", &C::generate)
      .staticMethod("makeNode", &C::makeNode)
      .staticMethod("getAction", &C::getAction)
      .staticMethod("runAction", &C::runAction)
      .staticMethod("getExpr", &C::getExpr)
      .staticMethod("getBackground", &C::getBackground)
      .staticMethod("getStartPlayer", &C::getStartPlayer)
      .staticMethod("loadPlayer", &C::loadPlayer)
      .staticMethod("isEmpty", &C::isEmpty)
      .staticMethod("hasObject", &C::hasObject)
      .staticMethod("parseLayer", &C::parseLayer)
      .staticMethod("makeShape", &C::makeShape)
      .staticMethod("fixAreaLights", &C::fixAreaLights)
      .staticMethod("fixLights", &C::fixLights)
      .staticMethod("random", &C::random);
  // ==== end reflect registry ====
  // ==== reflect fill ====
  // ==== end reflect fill ====
  // ==== reflect placement ====
  // ==== end reflect placement ====
}
