#include "mining/world/Generate.hpp"

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Registry.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/GenerateInternal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/types/BasicObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Floor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

void Generate::reset() { map = nullptr; }

rt::Ref<Area> Generate::create(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<RideableObject>& vehicle) {
  rt::Ref<orvexfl::IXml> definition = get(id);
  if (!definition) return nullptr;
  return load(id, areas, definition, vehicle);
}

rt::Ref<Area> Generate::load(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<orvexfl::IXml>& definition,
                             const rt::Ref<RideableObject>& vehicle) {
  ActionKeyScope actionKey(true);
  const int32_t started = platform::Lib::getTimer();
  if (!definition) rt::throwString(rt::kNullObjectReference);
  // The loop width comes from the view being generated, not from a second
  // lookup of the id (which may name another definition, or none).
  int32_t width = -1;
  if (isTrue(definition->get(rt::String("looping")))) {
    const rt::String w = definition->get(rt::String("width"));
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
  const double u = (std::fabs(n * 0.5 + 0.5) * 64 + y * yStrength * 2 + x * xStrength * 2) * 1024 + 0.5;
  // floor(u) clamped to 32 bits; inside that range by exact integer
  // arithmetic (the common case, cheaper than a library floor).
  if (u > -2147483648.0 && u < 2147483647.0) {
    const auto t = static_cast<int32_t>(u);
    return u < t ? t - 1 : t;
  }
  // Weights that are not numbers give no defined key: such cells sort as 0.
  if (std::isnan(u)) return 0;
  return u < 0 ? INT32_MIN : INT32_MAX;
}

rt::Ref<orvex::common::Node> Generate::makeNode(int32_t x, int32_t y, double z, const rt::Dynamic& yStrength,
                                                const rt::Dynamic& xStrength) {
  return rt::make<orvex::common::Node>(x, y, nullptr, orderKey(x, y, z, weightOf(yStrength, 1), weightOf(xStrength, 0)));
}

namespace {

// Simulates SortedArray.lower_bound for a value over an ascending array of
// `length` values whose positions [less, less + equal) hold the value itself,
// those before it smaller and those after it larger values: the bisection's
// answer depends on nothing else.
int32_t bisect(int32_t length, int32_t less, int32_t equal) {
  int32_t first = 0, count = length;
  const int32_t end = less + equal;
  while (count > 0) {
    const int32_t step = count / 2, at = first + step;
    if (at < less) {
      first = at + 1;
      count -= step + 1;
    } else if (at < end) {
      return at;
    } else {
      count = step;
    }
  }
  return first;
}

// The input positions of the keys in the order that inserting them one by
// one, each at the position SortedArray.lower_bound gives for it, leaves
// them: ascending, and within a run of equal keys wherever the bisections
// put them. Done in O(n log n) without moving an array:
// 1. When key i is inserted, the array holds i keys: `less` of them smaller
//    (a Fenwick tree over the distinct keys counts them) and `equal` equal
//    ones, so the bisection is simulated on those three numbers, and the
//    key goes in at rank q = position - less within its run.
// 2. Other keys never change the order inside a run, so each run is laid
//    out alone from its ranks: walked backwards, each key takes the q-th
//    slot not taken by a later one (a Fenwick tree of free slots; small runs
//    simply insert into a short vector).
std::vector<uint32_t> insertionOrder(const std::vector<int32_t>& keys) {
  const size_t n = keys.size();
  if (n == 0) return {};
  // (key, input position) pairs in ascending key order, equal keys in input
  // order: a stable radix sort over the keys' offsets from the smallest,
  // 11 bits a pass, as many passes as the keys' range needs.
  int32_t lo = keys[0], hi = keys[0];
  for (const int32_t k : keys) {
    lo = std::min(lo, k);
    hi = std::max(hi, k);
  }
  const auto range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  std::vector<uint64_t> sorted(n), scratch(n);
  for (size_t i = 0; i < n; ++i)
    sorted[i] = (static_cast<uint64_t>(static_cast<int64_t>(keys[i]) - lo) << 32) | static_cast<uint32_t>(i);
  std::vector<uint32_t> count(2048);
  for (uint32_t shift = 0; shift < 32 && (range >> shift) != 0; shift += 11) {
    std::fill(count.begin(), count.end(), 0u);
    for (const uint64_t v : sorted) ++count[(v >> (32 + shift)) & 2047];
    uint32_t sum = 0;
    for (uint32_t& c : count) {
      const uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (const uint64_t v : sorted) scratch[count[(v >> (32 + shift)) & 2047]++] = v;
    sorted.swap(scratch);
  }
  std::vector<uint64_t>().swap(scratch);

  // The run of equal keys each position belongs to, and where each run starts.
  std::vector<uint32_t> runOf(n), runStart;
  for (size_t k = 0; k < n; ++k) {
    if (k == 0 || (sorted[k] >> 32) != (sorted[k - 1] >> 32)) runStart.push_back(static_cast<uint32_t>(k));
    runOf[static_cast<uint32_t>(sorted[k])] = static_cast<uint32_t>(runStart.size() - 1);
  }
  const size_t runs = runStart.size();
  runStart.push_back(static_cast<uint32_t>(n));

  // The keys inserted so far, counted per run in two levels of Fenwick
  // trees: one over blocks of 64 runs (small enough to stay in cache) and
  // one inside each block, so a count touches few distant cache lines.
  const size_t blocks = (runs + 63) / 64;
  // Each key's rank within its run replaces its run in `runOf`, which is
  // not read again.
  std::vector<uint32_t> inRun(runs, 0), inBlocks(blocks + 1, 0), inBlock(blocks * 64, 0);
  std::vector<uint32_t>& rank = runOf;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t g = runOf[i], block = g >> 6, offset = g & 63;
    rank[i] = 0;
    uint32_t* const tree = inBlock.data() + static_cast<size_t>(block) * 64;  // tree[j - 1] is node j
    const uint32_t equal = inRun[g]++;
    if (equal > 0) {
      uint32_t less = 0;
      for (size_t j = block; j > 0; j &= j - 1) less += inBlocks[j];
      for (uint32_t j = offset; j > 0; j &= j - 1) less += tree[j - 1];
      rank[i] = static_cast<uint32_t>(bisect(static_cast<int32_t>(i), static_cast<int32_t>(less),
                                             static_cast<int32_t>(equal))) - less;
    }
    for (uint32_t j = offset + 1; j <= 64; j += j & (~j + 1)) ++tree[j - 1];
    for (size_t j = block + 1; j <= blocks; j += j & (~j + 1)) ++inBlocks[j];
  }
  std::vector<uint32_t>().swap(inRun);
  std::vector<uint32_t>().swap(inBlock);

  std::vector<uint32_t> out(n), shortRun, free;
  auto member = [&](uint32_t k) { return static_cast<uint32_t>(sorted[k]); };
  for (size_t g = 0; g < runs; ++g) {
    const uint32_t b = runStart[g], e = runStart[g + 1], m = e - b;
    if (m == 1) {
      out[b] = member(b);
    } else if (m <= 64) {
      shortRun.clear();
      for (uint32_t k = b; k < e; ++k) shortRun.insert(shortRun.begin() + rank[member(k)], member(k));
      std::copy(shortRun.begin(), shortRun.end(), out.begin() + b);
    } else {
      // free[j] (1-based) counts the free slots of its Fenwick range.
      free.assign(m + 1, 0);
      for (uint32_t j = 1; j <= m; ++j) free[j] = j & (~j + 1);
      uint32_t top = 1;
      while (top * 2 <= m) top *= 2;
      for (uint32_t k = e; k-- > b;) {
        uint32_t q = rank[member(k)], slot = 0;
        for (uint32_t step = top; step > 0; step >>= 1)
          if (slot + step <= m && free[slot + step] <= q) {
            slot += step;
            q -= free[slot];
          }
        out[b + slot] = member(k);
        for (uint32_t j = slot + 1; j <= m; j += j & (~j + 1)) --free[j];
      }
    }
  }
  return out;
}

}  // namespace

rt::Ref<orvex::common::SortedArray> Generate::generate(const rt::Ref<Area>&, const rt::Dynamic& shape,
                                                       const rt::Dynamic& yStrength, const rt::Dynamic& xStrength) {
  auto order = rt::make<orvex::common::SortedArray>(depthFunction());
  const double z = random() * 12345.6789;
  const double ys = weightOf(yStrength, 1), xs = weightOf(xStrength, 0);
  // The cells and their keys are gathered in shape order; the order is then
  // held packed, so no node object is made unless a script asks for one.
  std::vector<orvex::common::SortedArray::PackedNode> walked;
  std::vector<int32_t> keys;
  if (!shape.isNull()) {
    auto point = rt::make<orvex::display::IPoint2D>();
    // A native shape is walked through its own members, found once; any
    // other value through the by-name walk.
    Shape* const native = dynamic_cast<Shape*>(shape.object());
    // A compound shape holds at most the cells of its bounds.
    if (auto* compound = dynamic_cast<CompoundShape*>(native); compound && compound->bounds) {
      const orvex::common::Bounds2D_Int& b = *compound->bounds;
      const int64_t area = std::max<int64_t>(0, static_cast<int64_t>(b.max_x) - b.min_x) *
                           std::max<int64_t>(0, static_cast<int64_t>(b.max_y) - b.min_y);
      walked.reserve(static_cast<size_t>(std::min<int64_t>(area, int64_t{1} << 24)));
      keys.reserve(walked.capacity());
    }
    while (native ? native->hasNext() : Shape::hasNextOf(shape)) {
      if (native)
        native->next(point);
      else
        Shape::nextOf(shape, point);
      const int32_t key = orderKey(point->x, point->y, z, ys, xs);
      walked.push_back({point->x, point->y, key});
      keys.push_back(key);
    }
  }
  std::vector<orvex::common::SortedArray::PackedNode> cells;
  cells.reserve(walked.size());
  for (const uint32_t i : insertionOrder(keys)) cells.push_back(walked[i]);
  order->setPackedNodes(std::move(cells));
  return order;
}

void Generate::fillOrder(const rt::Ref<orvex::common::SortedArray>& order,
                         std::vector<rt::Ref<orvex::common::Node>> nodes) {
  if (!order) rt::throwString(rt::kNullObjectReference);
  std::vector<int32_t> keys;
  keys.reserve(nodes.size());
  for (const auto& n : nodes) {
    if (!n) rt::throwString(rt::kNullObjectReference);
    keys.push_back(n->depth);
  }
  rt::Ref<rt::Array<rt::Dynamic>> elements = order->get_array();
  if (!elements) rt::throwString(rt::kNullObjectReference);
  std::vector<rt::Dynamic>& items = elements->items();
  items.reserve(items.size() + nodes.size());
  for (const uint32_t i : insertionOrder(keys)) items.emplace_back(std::move(nodes[i]));
}

rt::Ref<orvexfl::XmlPath> Generate::getAction(const rt::String& id, const rt::String& name) {
  rt::Ref<orvexfl::IXml> def = get(id);
  if (!def) return nullptr;
  const rt::Dynamic it = def->elementPathsNamed(name);
  if (!generate_detail::hasNext(it)) return nullptr;
  return generate_detail::next(it).as<orvexfl::XmlPath>();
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
  player->entry = entry->get(rt::String("id"));
  player->location = entry->get(rt::String("area"));
  const rt::Dynamic it = entry->elementsNamed(rt::String("addItem"));
  while (generate_detail::hasNext(it)) {
    const rt::Dynamic child = generate_detail::next(it);
    if (child.isNull()) continue;
    rt::Ref<item::ItemInfo> item = item::ItemInfo::get(generate_detail::attr(child, rt::String("id")));
    if (!item) continue;
    if (player->seen_items) player->seen_items->set(item->id, true);
    const rt::String c = generate_detail::attr(child, rt::String("count"));
    const int32_t count = c.isNull() ? 1 : rt::parseInt(c.view()).value_or(0);
    if (player->inventory) player->inventory->addItems(item, count);
    // A starting tool or torch marked "equip" is worn from the first frame:
    // one of the items given moves into its slot when that slot is free
    // (the local controller only mines with the tool in the "pickaxe" slot).
    if (generate_detail::attr(child, rt::String("equip")) == rt::String("true"))
      player->equipItem(item->id, true);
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
  const rt::Dynamic it = generate_detail::elementsNamed(parent, rt::String("tile"));
  while (generate_detail::hasNext(it)) {
    rt::Ref<rt::Xml> e = generate_detail::next(it).as<rt::Xml>();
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
  const rt::Dynamic it = generate_detail::elementsNamed(element, rt::String("shape"));
  while (generate_detail::hasNext(it)) {
    const rt::Dynamic child = generate_detail::next(it);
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
  // The chunk's own cells and, at its edges, those of the chunks above, left
  // and right, found once. Only flag bytes are written here, and `filled`
  // reads the front and back bytes, so the answers do not change meanwhile.
  const ::tiles::Floor& floor = *area->floor;
  const ::tiles::Chunk* above = floor.findChunk(chunk->x, chunk->y - 1);
  const ::tiles::Chunk* left = floor.findChunk(chunk->x - 1, chunk->y);
  const ::tiles::Chunk* right = floor.findChunk(chunk->x + 1, chunk->y);
  auto solid = [](const ::tiles::Chunk* c, int32_t n) {
    if (!c) return false;
    const int32_t cell = c->cell(n);
    return (cell & 0xFF) != 0 || ((cell >> 24) & 0xFF) != 0;
  };
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const int32_t n = col + (row << 4);
      if (!solid(chunk.get(), n)) continue;
      const bool open = !(row > 0 ? solid(chunk.get(), n - 16) : solid(above, n + 240)) ||
                        (!looping && (!(col > 0 ? solid(chunk.get(), n - 1) : solid(left, n + 15)) ||
                                      !(col < 15 ? solid(chunk.get(), n + 1) : solid(right, n - 15))));
      if (!open) continue;
      const int32_t water = (chunk->cell(n) >> 16) & 0xFF;
      if (water & 1) continue;  // already lit
      area->setTile(chunk->x * 16 + col, chunk->y * 16 + row, Area::FLAG_LAYER, (water | 1) - 1);
    }
}
// ==== end registry ====

// ==== fill ====
namespace {

using orvex::common::SortedArray;
struct Cell {
  int32_t x, y;
};

// The cell of order position i, read from the order's packed records or its
// node without taking a reference. A position that holds no node (a script
// may have changed the elements) fails as reading x of null does.
inline Cell orderCell(const SortedArray& order, int32_t i) {
  Cell c;
  if (!order.nodeAt(i, c.x, c.y)) rt::throwString(rt::kNullObjectReference);
  return c;
}

int32_t orderLength(const rt::Ref<SortedArray>& array) { return array ? array->length() : 0; }


// Draws `count` distinct entries of `list` uniformly, moving the last entry
// into each drawn slot, and hands each to `use`.
template <class F>
void drawDistinct(std::vector<int32_t>& list, int32_t count, F&& use) {
  if (count > static_cast<int32_t>(list.size())) count = static_cast<int32_t>(list.size());
  for (int32_t k = 0; k < count; ++k) {
    const auto len = static_cast<int32_t>(list.size());
    int32_t j = static_cast<int32_t>(std::floor(len * Generate::random()));
    if (j < 0 || j >= len) j = len - 1;  // a source answering outside [0, 1)
    const int32_t picked = list[static_cast<size_t>(j)];
    list[static_cast<size_t>(j)] = list.back();
    list.pop_back();
    use(picked);
  }
}

// The two-phase scatter of ores and underground objects: random tries in
// the slice until 50 have failed, then the remaining count drawn from the
// positions that still qualify.
template <class Test, class Put>
void scatter(const rt::Ref<SortedArray>& array, int32_t first, int32_t last, int32_t count, int32_t offX,
             int32_t offY, Test&& qualifies, Put&& put) {
  if (count <= 0 || first >= last) return;
  int32_t failed = 0;
  while (count > 0 && failed < 50) {
    // A uniform position of the slice, from the generation source.
    int32_t pos = first + static_cast<int32_t>(std::floor((last - first) * Generate::random()));
    if (pos < first || pos >= last) pos = last - 1;
    const Cell n = orderCell(*array, pos);
    const int32_t x = n.x + offX, y = n.y + offY;
    if (qualifies(x, y)) {
      put(x, y);
      --count;
    } else {
      ++failed;
    }
  }
  if (count <= 0) return;
  std::vector<int32_t> list;
  for (int32_t pos = first; pos < last; ++pos) {
    const Cell n = orderCell(*array, pos);
    if (qualifies(n.x + offX, n.y + offY)) list.push_back(pos);
  }
  drawDistinct(list, count, [&](int32_t pos) {
    const Cell n = orderCell(*array, pos);
    put(n.x + offX, n.y + offY);
  });
}

// The cell writer: with bit 1 of `empty` only over an empty front layer,
// with bit 2 only over an empty back layer; the palette index comes from
// `index()`, asked only once the cell is to be written (it may add the name
// to the palette), and kNoTile writes nothing. A front tile clears the ore.
constexpr int32_t kNoTile = INT32_MIN;

template <class Index>
inline void writeTile(Area& area, int32_t x, int32_t y, int32_t empty, int32_t layer, Index&& index) {
  if ((empty & 1) && area.getTileId(x, y, Area::BASE_LAYER) != -1) return;
  if ((empty & 2) && area.getTileId(x, y, Area::BACK_LAYER) != -1) return;
  const int32_t tile = index();
  if (tile == kNoTile) return;
  area.setTile(x, y, layer, tile);
  if (layer == Area::BASE_LAYER) area.setTile(x, y, Area::ORE_LAYER, -1);
}

int32_t indexOf(const rt::Ref<Area>& area, const rt::String& id) {
  return id.isNull() ? -1 : area->addTileIndex(id);
}


// floor(n * fraction + 0.5), 0 for a fraction that is not a number.
int32_t percentCount(int32_t n, double fraction) {
  const double c = std::floor(static_cast<double>(n) * fraction + 0.5);
  if (std::isnan(c) || c <= 0) return 0;
  return c >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(c);
}


// Puts a newly made object into the area as the event scripts' object
// element does.
void stageObject(const rt::Ref<Object>& o, const rt::Ref<orvexfl::IXml>& element, const rt::Ref<Area>& area,
                 const rt::Ref<rt::DynStringMap>& vars) {
  npc::NPCEventHandler::_addObject(o, rt::Dynamic(element), area, vars);
}

// Whether the run's shape holds the cell (shape space).
bool shapeHolds(const CompoundShape& shape, int32_t x, int32_t y) {
  return shape.holds(x, y);
}

const orvex::common::Bounds2D_Int& boundsOf(const rt::Ref<CompoundShape>& shape) {
  if (!shape || !shape->bounds) rt::throwString(rt::kNullObjectReference);
  return *shape->bounds;
}

}  // namespace

void Generate::slice(int32_t n, double start, double end, int32_t& first, int32_t& last) {
  auto at = [n](double f) {
    if (std::isnan(f)) return 0;
    const double p = std::floor(static_cast<double>(n) * f);
    return p <= 0 ? 0 : p >= n ? n : static_cast<int32_t>(p);
  };
  first = at(start);
  last = at(end);
}

void Generate::setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, const rt::String& id,
                       const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars, int32_t empty,
                       int32_t layer) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  writeTile(*area, x, y, empty, layer, [&]() {
    if (!vars) return id.isNull() ? kNoTile : area->addTileIndex(id);
    const rt::String name = npc::NPCEventHandler::evalString2(expr, vars, id);
    return name.isNull() ? kNoTile : area->addTileIndex(name);
  });
}

void Generate::addTileLayer(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                            int32_t y, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                            int32_t empty, bool inShape) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  for (int32_t x = b.min_x; x < b.max_x; ++x)
    if (!inShape || shapeHolds(*shape, x, y)) setTile(area, x + offX, y + offY, id, expr, vars, empty);
}

void Generate::addTileColumn(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                             int32_t x, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                             int32_t empty, bool inShape) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  for (int32_t y = b.min_y; y < b.max_y; ++y)
    if (!inShape || shapeHolds(*shape, x, y)) setTile(area, x + offX, y + offY, id, expr, vars, empty);
}

void Generate::addTileTop(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                          int32_t depth, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                          int32_t empty, bool includeShape) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  if (depth < 0) return;
  for (int32_t x = b.min_x; x < b.max_x; ++x) {
    int32_t counter = depth;
    for (int32_t y = b.min_y; y < b.max_y; ++y) {
      const bool solid = area->getTileId(x + offX, y + offY, Area::BASE_LAYER) != -1 ||
                         (includeShape && shapeHolds(*shape, x, y));
      if (!solid) continue;
      if (counter == 0) {
        setTile(area, x + offX, y + offY, id, expr, vars, empty);
        break;
      }
      --counter;
    }
  }
}

void Generate::addTiles(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, const rt::String& id,
                        double start, double end, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                        int32_t empty, int32_t count) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  if (count < 0 || first >= last) return;
  // Without variables every cell gets the same tile: its palette index is
  // looked up once, at the first cell written.
  int32_t fixed = kNoTile;
  auto write = [&](int32_t pos) {
    const Cell n = orderCell(*array, pos);
    if (vars || !area) {
      setTile(area, n.x + offX, n.y + offY, id, expr, vars, empty);
      return;
    }
    writeTile(*area, n.x + offX, n.y + offY, empty, Area::BASE_LAYER, [&]() {
      if (fixed == kNoTile && !id.isNull()) fixed = area->addTileIndex(id);
      return fixed;
    });
  };
  if (count == 0) {
    for (int32_t pos = first; pos < last; ++pos) write(pos);
    return;
  }
  std::vector<int32_t> list;
  for (int32_t pos = first; pos < last; ++pos) list.push_back(pos);
  drawDistinct(list, count, write);
}

void Generate::addTileMap(const rt::Ref<Area>& area, const rt::Ref<platform::display::BitmapData>& image,
                          const rt::Ref<orvexfl::IXml>& node, int32_t x0, int32_t y0, int32_t empty,
                          const rt::Ref<rt::DynStringMap>& vars) {
  if (!image) return;
  if (!area || !node) rt::throwString(rt::kNullObjectReference);
  std::unordered_map<int32_t, rt::Ref<rt::Xml>> table;
  const rt::Dynamic it = node->elementsNamed(rt::String("tile"));
  while (generate_detail::hasNext(it)) {
    rt::Ref<rt::Xml> e = generate_detail::next(it).as<rt::Xml>();
    if (!e) continue;
    const rt::String color = e->get(rt::String("color"));
    const std::optional<int32_t> key =
        rt::parseInt(("0x" + (color.isNull() ? std::string() : color.std())));
    table[key.value_or(0)] = e;
  }
  rt::Ref<rt::DynStringMap> bodyVars = vars;
  const int32_t w = image->get_width(), h = image->get_height();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      auto found = table.find(image->getPixel(x, y) & 0xFFFFFF);
      if (found == table.end()) continue;
      const rt::Ref<rt::Xml>& e = found->second;
      const int32_t px = x + x0, py = y + y0;
      const rt::String id = e->get(rt::String("id"));
      if (id == rt::String("clear")) {
        area->setTile(px, py, Area::BASE_LAYER, -1);
        area->setTile(px, py, Area::BACK_LAYER, -1);
        if (e->get(rt::String("incOre")) != rt::String("false")) area->setTile(px, py, Area::ORE_LAYER, -1);
      } else if (!id.isNull()) {
        setTile(area, px, py, id, nullptr, nullptr, empty, Generate::parseLayer(e->get(rt::String("layer"))));
      }
      rt::Ref<rt::Xml> body = e->firstChild();
      if (!body) continue;
      const rt::Xml::Type kind = body->nodeType();
      if (kind == rt::Xml::Element)
        rt::throwString(rt::String("Bad node type, unexpected " + std::string(rt::Xml::typeName(kind))));
      if (kind == rt::Xml::Document || kind == rt::Xml::DocType || kind == rt::Xml::ProcessingInstruction)
        rt::throwString(rt::String("Bad node type, expected Element or Document but found " +
                                   std::string(rt::Xml::typeName(kind))));
      const rt::String text = orvex::common::Lang::escape(body->get_nodeValue());
      if (!bodyVars) bodyVars = vars ? vars : orvexfl::events::EventHandler::createVariables();
      bodyVars->set(rt::String("x"), rt::Dynamic(px));
      bodyVars->set(rt::String("y"), rt::Dynamic(py));
      try {
        orvexfl::events::EventHandler::_execute(text, bodyVars);
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        orvexfl::events::EventHandler::reportFailure(text);
      }
    }
  }
}


void Generate::addOre(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, int32_t ore, double start,
                      double end, int32_t count, int32_t offX, int32_t offY, int32_t tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  scatter(
      array, first, last, count, offX, offY,
      [&](int32_t x, int32_t y) {
        return area->getTileId(x, y, Area::ORE_LAYER) == -1 &&
               (tile == -1 || area->getTileId(x, y, Area::BASE_LAYER) == tile);
      },
      [&](int32_t x, int32_t y) { area->setTile(x, y, Area::ORE_LAYER, ore); });
}

void Generate::addOrePercent(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, int32_t ore,
                             double start, double end, double percent, int32_t offX, int32_t offY, int32_t tile) {
  addOre(area, array, ore, start, end, percentCount(orderLength(array), percent), offX, offY, tile);
}


void Generate::addUnderground(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                              const rt::Ref<orvexfl::IXml>& element,
                              const rt::Ref<SortedArray>& array, const rt::Ref<ObjectInfo>& info, double start,
                              double end, int32_t count, int32_t offX, int32_t offY) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (!info) return;  // nothing to make
  rt::Ref<rt::DynStringMap> vars;
  if (rt::Ref<orvexfl::events::EventHandler> h = handler.as<orvexfl::events::EventHandler>()) vars = h->vars;
  int32_t host = -1;
  if (element && element->exists(rt::String("tile"))) {
    const rt::String id = npc::NPCEventHandler::evalString(element->get(rt::String("tile")), vars);
    if (!id.isNull()) host = area->addTileIndex(id);
  }
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  scatter(
      array, first, last, count, offX, offY,
      [&](int32_t x, int32_t y) {
        if (area->getTileId(x, y, Area::ORE_LAYER) != -1 || area->hasObjectInTile(x, y)) return false;
        const int32_t front = area->getTileId(x, y, Area::BASE_LAYER);
        if (host == -1) return front == -1;
        return front == host || (front == -1 && area->getTileId(x, y, Area::BACK_LAYER) == host);
      },
      [&](int32_t x, int32_t y) {
        rt::Ref<world::Object> o = info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y));
        if (o) stageObject(o, element, area, vars);
      });
}

void Generate::addUndergroundPercent(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                                     const rt::Ref<orvexfl::IXml>& element, const rt::Ref<SortedArray>& array,
                                     const rt::Ref<ObjectInfo>& info, double start, double end, double percent,
                                     int32_t offX, int32_t offY) {
  addUnderground(handler, area, element, array, info, start, end, percentCount(orderLength(array), percent), offX,
                 offY);
}

void Generate::_mine(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t light, int32_t filter,
                     int32_t source) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t front = area->getTileId(x, y, Area::BASE_LAYER);
  if (front == -1) return;
  if (filter != -1 && front != filter) return;
  area->mine(x, y, source != -1 ? source : front, light, nullptr);
}

void Generate::mine(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, double start, double end,
                    int32_t offX, int32_t offY, int32_t light, const rt::String& tile, const rt::String& backTile,
                    bool flood) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t filter = indexOf(area, tile), source = indexOf(area, backTile);
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  constexpr int32_t kFlooded = 0x84;
  for (int32_t pos = first; pos < last; ++pos) {
    const Cell n = orderCell(*array, pos);
    const int32_t x = n.x + offX, y = n.y + offY;
    _mine(area, x, y, light, filter, source);
    if (!flood || area->getTileId(x, y, Area::BACK_LAYER) == -1) continue;
    const int32_t water = (area->cellAt(x, y) >> 16) & 0xFF;
    if ((water & kFlooded) == kFlooded) continue;
    area->setTile(x, y, Area::FLAG_LAYER, (water | kFlooded) - 1);
    area->addAdjacentOpen(x, y);
    area->addToOpen(x, y);
  }
}
void Generate::mineColumn(const rt::Ref<Area>& area, const rt::Ref<CompoundShape>& shape, int32_t x, int32_t offX,
                          int32_t offY, int32_t light, const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t filter = indexOf(area, tile);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  for (int32_t y = b.min_y; y < b.max_y; ++y)
    if (shapeHolds(*shape, x, y)) _mine(area, x + offX, y + offY, light, filter, -1);
}

void Generate::mineLayer(const rt::Ref<Area>& area, const rt::Ref<CompoundShape>& shape, int32_t y, int32_t offX,
                         int32_t offY, int32_t light, const rt::Ref<orvexfl::IXml>& node) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  int32_t from = b.min_x;
  int32_t filter = -1;
  if (node) {
    if (node->exists(rt::String("fromX"))) from = rt::parseInt(node->get(rt::String("fromX")).view()).value_or(0);
    filter = indexOf(area, node->get(rt::String("tile")));
  }
  for (int32_t x = from; x < b.max_x; ++x)
    if (shapeHolds(*shape, x, y)) _mine(area, x + offX, y + offY, light, filter, -1);
}
// ==== end fill ====

// ==== placement ====
namespace {

// An element given as a view or as a plain element, as a view.
rt::Ref<orvexfl::IXml> placeView(const rt::Dynamic& node) {
  if (auto v = node.as<orvexfl::IXml>()) return v;
  if (auto x = node.as<rt::Xml>()) return rt::make<orvexfl::XmlPath>(x, rt::String(""));
  rt::throwString(rt::kNullObjectReference);
}

// The whole-number rule: absent, empty or not a number gives `absent` when
// absent, else 0.
int32_t placeWhole(orvexfl::IXml& e, const char* name, int32_t absent = 0) {
  const rt::String v = e.get(rt::String(name));
  if (v.isNull()) return absent;
  return rt::parseInt(v.view()).value_or(0);
}

// The number rule; a text that is not a number (NaN) counts as 0.
double placeNumber(orvexfl::IXml& e, const char* name) {
  const rt::String v = e.get(rt::String(name));
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}

// The expression rule: the value with its fraction dropped; absent, no
// result or a failure (reported) gives 0.
int32_t placeExpression(orvexfl::IXml& e, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String text = e.get(rt::String(name));
  if (text.isNull()) return 0;
  try {
    return orvexfl::events::EventHandler::_execute(text, vars).toInt();
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(text);
    return 0;
  }
}

// The id rule: a text result of the evaluation, else the attribute's text.
rt::String placeId(orvexfl::IXml& e, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String text = e.get(rt::String(name));
  if (text.isNull()) return text;
  const rt::String v = npc::NPCEventHandler::evalString(text, vars, rt::String(""), true);
  return v.isNull() ? text : v;
}

// lo + floor((hi - lo) r): lo included, hi excluded.
int32_t placeRandInt(int32_t lo, int32_t hi) {
  return lo + static_cast<int32_t>(std::floor((static_cast<double>(hi) - lo) * Generate::random()));
}

// floor(n r): a random index into a list of n entries.
size_t placeIndex(size_t n) {
  const auto i = static_cast<size_t>(std::floor(static_cast<double>(n) * Generate::random()));
  return i < n ? i : n - 1;
}

// The named list as whole numbers; empty for a missing name or no lists.
std::vector<int32_t> namedList(const rt::Ref<rt::DynStringMap>& arrays, const rt::String& name) {
  std::vector<int32_t> out;
  if (!arrays || name.isNull()) return out;
  auto list = arrays->get(name).as<rt::ArrayBase>();
  if (!list) return out;
  for (int32_t i = 0; i < list->length(); ++i) out.push_back(list->getDyn(i).toInt());
  return out;
}

// One call's kinds, element and counter.
struct Placer {
  rt::Ref<Area> area;
  rt::Ref<orvexfl::IXml> view;
  rt::Ref<ObjectInfo> object;
  rt::Ref<structure::StructureInfo> building;
  rt::Ref<rt::DynStringMap> made;  // the variables objects and buildings are made with
  rt::String path;                 // the data path buildings' views carry
  int32_t offsetX = 0, offsetY = 0;
  int32_t built = 0;

  void at(int32_t x, int32_t y) {
    if (object) {
      rt::Ref<Object> o = object->create(rt::Dynamic(16 * x + offsetX), rt::Dynamic(16 * y + offsetY));
      if (o) npc::NPCEventHandler::_addObject(o, rt::Dynamic(view), area, made);
    }
    if (building) {
      if (made) made->set(rt::String("count"), rt::Dynamic(built));
      ++built;
      rt::Ref<orvexfl::IXml> v = view;
      if (auto p = rt::as<orvexfl::XmlPath>(view)) v = rt::make<orvexfl::XmlPath>(p->xml, path);
      building->build(nullptr, area, 16 * x, 16 * y, v, made);
    }
  }
};

}  // namespace

void Generate::placeObjects(const rt::Ref<orvexfl::events::EventHandler>& handler, const rt::Ref<Area>& area,
                            const rt::Dynamic& node, const rt::Ref<orvex::common::SortedArray>& order,
                            const rt::Ref<rt::DynStringMap>& arrays, int32_t offX, int32_t offY,
                            const rt::Ref<rt::DynStringMap>& vars) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  Placer p;
  p.area = area;
  p.view = placeView(node);
  orvexfl::IXml& e = *p.view;
  p.made = handler ? handler->vars : vars;
  if (handler && handler->node) p.path = handler->node->path;
  else if (auto xp = rt::as<orvexfl::XmlPath>(p.view)) p.path = xp->path;
  if (e.exists(rt::String("id"))) p.object = ObjectInfo::get(placeId(e, "id", vars));
  if (e.exists(rt::String("structure")))
    p.building = structure::StructureInfo::get(placeId(e, "structure", vars));
  p.offsetX = placeExpression(e, "offsetX", vars);
  p.offsetY = placeExpression(e, "offsetY", vars);

  if (e.exists(rt::String("fromY"))) {
    // Rectangle form.
    const int32_t fromX = npc::NPCEventHandler::evalInt(e.get(rt::String("fromX")), vars) + offX;
    const int32_t toX = npc::NPCEventHandler::evalInt(e.get(rt::String("toX")), vars) + offX;
    const int32_t fromY = npc::NPCEventHandler::evalInt(e.get(rt::String("fromY")), vars) + offY;
    const int32_t toY = npc::NPCEventHandler::evalInt(e.get(rt::String("toY")), vars) + offY;
    const int32_t layer = types::BasicObjectInfo::parseLayer(e.get(rt::String("layer")), true);
    const int32_t code = enemy::EnemySpawner::parseBottom(rt::Dynamic(p.view));
    const bool wall = e.get(rt::String("place")) == rt::String("wall");
    const int32_t length = placeWhole(e, "length");
    const bool underwater = e.get(rt::String("underwater")) == rt::String("true");
    const bool noSupport = e.get(rt::String("ground")) == rt::String("false") || underwater;
    const int32_t width = wall ? 1 : placeWhole(e, "width", 1);
    const int32_t height = wall ? 1 : placeWhole(e, "height", 1);
    const rt::String tile = e.get(rt::String("tile"));
    const bool withBuildings = static_cast<bool>(p.building);
    int32_t count = placeExpression(e, "count", vars);
    // An empty range holds no cell to place in.
    if (fromX >= toX || fromY >= toY) return;
    auto passes = [&](int32_t x, int32_t y) {
      if (wall)
        return !area->hasObjectInTile(x, y, layer) && area->getTileId(x, y, Area::BASE_LAYER) >= 0 &&
               (isEmpty(area, x - length, x, y, y + 1) || isEmpty(area, x + 1, x + length + 1, y, y + 1));
      return !hasObject(area, x, y, width, height, layer, withBuildings) &&
             enemy::EnemySpawner::_canPlace(area, x, y, width, height, noSupport, underwater, code, tile);
    };
    for (int32_t budget = 50; count > 0 && budget > 0;) {
      const int32_t x = placeRandInt(fromX, toX);
      int32_t y = placeRandInt(fromY, toY);
      if (code != 0) y = enemy::EnemySpawner::adjustBottom(area, x, y, fromY, toY, code);
      if (passes(x, y)) {
        p.at(x, y);
        --count;
      } else {
        --budget;
      }
    }
    if (count == 0) return;
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = fromY; y < toY; ++y)
      for (int32_t x = fromX; x < toX; ++x)
        if (passes(x, y)) cells.emplace_back(x, y);
    while (count > 0 && !cells.empty()) {
      const size_t i = placeIndex(cells.size());
      const auto [x, y] = cells[i];
      cells[i] = cells.back();
      cells.pop_back();
      if (!hasObject(area, x, y, width, height, layer, withBuildings)) {
        p.at(x, y);
        --count;
      }
    }
    return;
  }

  if (e.exists(rt::String("start"))) {
    // Generation-order form, objects only.
    if (!rt::as<GenerateEventHandler>(handler) || !order || !p.object) return;
    const double start = placeNumber(e, "start"), end = placeNumber(e, "end");
    const rt::Dynamic h(handler);
    if (e.exists(rt::String("percent")))
      addUndergroundPercent(h, area, p.view, order, p.object, start, end, placeNumber(e, "percent"), offX, offY);
    else if (e.exists(rt::String("count")))
      addUnderground(h, area, p.view, order, p.object, start, end, placeExpression(e, "count", vars), offX, offY);
    return;
  }

  // Row forms.
  const int32_t row = offY + placeWhole(e, "y", -1);
  std::vector<int32_t> columns;
  auto freeAt = [&](int32_t x) { return !area->hasObjectInTile(x, row, -1); };
  if (e.exists(rt::String("between"))) {
    const std::vector<int32_t> a = namedList(arrays, e.get(rt::String("between")));
    std::vector<double> fractions{placeNumber(e, "pos")};
    if (e.exists(rt::String("altPos"))) fractions.push_back(placeNumber(e, "altPos"));
    for (const double t : fractions)
      for (size_t i = 0; i + 1 < a.size(); ++i) {
        const double v = std::floor(a[i] * (1 - t) + a[i + 1] * t + 0.5);
        const int32_t x = v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
        if (freeAt(x)) columns.push_back(x);
      }
  } else if (e.exists(rt::String("minDist"))) {
    const int32_t startX = placeWhole(e, "startX") + offX;
    int32_t endX = placeWhole(e, "endX") + offX;
    const int32_t minDist = placeWhole(e, "minDist"), maxDist = placeWhole(e, "maxDist");
    if (minDist > 0) --endX;
    const bool left = minDist < 0;
    auto step = [&]() {
      return minDist + static_cast<int32_t>(std::floor((static_cast<double>(maxDist) - minDist + 1) * random()));
    };
    // A step of 0 or against the walk's direction would never reach endX,
    // and no walk needs more steps than the columns it crosses.
    const int64_t maxSteps = std::llabs(static_cast<int64_t>(endX) - startX) + 1;
    auto list = rt::make<rt::DynArray>();
    int32_t s = step();
    int64_t x = static_cast<int64_t>(startX) + s;
    for (int64_t n = 0; n < maxSteps && (s > 0) != left && s != 0 && (x < endX) != left; ++n) {
      list->push(rt::Dynamic(static_cast<int32_t>(x)));
      p.at(static_cast<int32_t>(x), row);
      s = step();
      x += s;
    }
    if (e.exists(rt::String("array")) && arrays) arrays->set(e.get(rt::String("array")), rt::Dynamic(list));
    return;
  } else if (e.exists(rt::String("fromArray"))) {
    const std::vector<int32_t> from = namedList(arrays, e.get(rt::String("fromArray")));
    const std::vector<int32_t> to = namedList(arrays, e.get(rt::String("toArray")));
    const int32_t a = from.empty() ? 0 : from[0], b = to.empty() ? 0 : to[0];
    const int32_t exclude = placeWhole(e, "exclude", -100000);
    for (int64_t x = static_cast<int64_t>(a) + 1; x < b; ++x)
      if (x != exclude && freeAt(static_cast<int32_t>(x))) columns.push_back(static_cast<int32_t>(x));
  } else if (e.exists(rt::String("fromX"))) {
    const int32_t fromX = placeWhole(e, "fromX") + offX, toX = placeWhole(e, "toX") + offX;
    for (int64_t x = fromX; x < toX; ++x)
      if (freeAt(static_cast<int32_t>(x))) columns.push_back(static_cast<int32_t>(x));
  } else {
    return;
  }
  int64_t k = e.exists(rt::String("percent"))
                  ? static_cast<int64_t>(std::floor(columns.size() * placeNumber(e, "percent") + 0.5))
                  : placeExpression(e, "count", vars);
  if (k > static_cast<int64_t>(columns.size())) k = static_cast<int64_t>(columns.size());
  for (; k > 0; --k) {
    const size_t i = placeIndex(columns.size());
    const int32_t x = columns[i];
    columns[i] = columns.back();
    columns.pop_back();
    p.at(x, row);
  }
}

void Generate::makeShore(const rt::Ref<Area>& area, const rt::Dynamic& node, int32_t height, int32_t offsetX,
                         int32_t offsetY) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  rt::Ref<orvexfl::IXml> view = placeView(node);
  orvexfl::IXml& e = *view;
  const rt::String dockId = e.get(rt::String("dock"));
  rt::Ref<structure::StructureInfo> dock = structure::StructureInfo::get(dockId);
  if (!dock) {
    // Without a dock there is neither a size for the band nor a dock to build.
    if (dockId.isNull() || dockId.empty()) RT_TRACE(rt::Dynamic(rt::String("Warning: a shore without a dock is left out")));
    return;
  }
  const int32_t W = dock->xml ? placeWhole(*dock->xml, "dockWidth") : 0;
  const int32_t H = dock->xml ? placeWhole(*dock->xml, "dockHeight") : 0;
  const rt::String top = e.get(rt::String("top")), bottom = e.get(rt::String("bottom"));
  const int32_t X = placeWhole(e, "x");
  const bool flip = e.get(rt::String("flip")) == rt::String("true");
  int32_t B = offsetY, N = height;
  if (e.exists(rt::String("y"))) {
    const int32_t Y = placeWhole(e, "y");
    B = offsetY + Y;
    N = height - Y;
  }
  auto put = [&](int32_t x, int32_t y, const rt::String& id) { setTile(area, x, y, id, nullptr, nullptr, 0, 0); };
  if (e.exists(rt::String("trans1"))) {
    int32_t c = X + offsetX;
    const int32_t s = flip ? 1 : -1;
    const rt::String inner = e.get(rt::String("trans2")), outer = e.get(rt::String("trans1"));
    for (int32_t k = static_cast<int32_t>(std::floor(random() * 2)) + 1; k > 0; --k) put(c += s, B, inner);
    for (int32_t k = static_cast<int32_t>(std::floor(random() * 2)) + 1; k > 0; --k) put(c += s, B, outer);
  }
  for (int32_t r = H; r < N; ++r) {
    double t = (static_cast<double>(r) - H) / 64;
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    const double w = std::ceil(-W * (1 - t) - 16 * t);
    if (w >= 0) continue;
    const auto n = static_cast<int32_t>(-w);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t c = flip ? X - n + 1 + i : X + n - 1 - i;
      const rt::String& id =
          r == H || area->getTileId(c + offsetX, B + r - 1, Area::BASE_LAYER) >= 0 ? bottom : top;
      put(c + offsetX, B + r, id);
    }
  }
  const int32_t px = flip ? (offsetX + X + 1 - W) * 16 : (offsetX + X) * 16;
  dock->build(nullptr, area, px, (B - 1) * 16, nullptr, nullptr);
}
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
  b.staticMethod("setTile", &C::setTile, {rt::opt(0), rt::opt(0)})
      .staticMethod("addTileLayer", &C::addTileLayer)
      .staticMethod("addTileColumn", &C::addTileColumn)
      .staticMethod("addTileTop", &C::addTileTop)
      .staticMethod("addTiles", &C::addTiles)
      .staticMethod("addTileMap", &C::addTileMap)
      .staticMethod("addOre", &C::addOre)
      .staticMethod("addOrePercent", &C::addOrePercent)
      .staticMethod("addUnderground", &C::addUnderground)
      .staticMethod("addUndergroundPercent", &C::addUndergroundPercent)
      .staticMethod("_mine", &C::_mine)
      .staticMethod("mine", &C::mine, {rt::opt(false)})
      .staticMethod("mineColumn", &C::mineColumn)
      .staticMethod("mineLayer", &C::mineLayer);
  // ==== end reflect fill ====
  // ==== reflect placement ====
  b.staticMethod("placeObjects", &C::placeObjects).staticMethod("makeShore", &C::makeShore);
  // ==== end reflect placement ====
}
