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
#include "mining/world/generate/Internal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/BasicObjectInfo.hpp"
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
  } catch (const rt::LimitExceeded&) {
    throw;  // the run's budget is spent: the whole run stops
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
// The copy is charged as an array copy is.
std::vector<int32_t> namedList(const rt::Ref<rt::DynStringMap>& arrays, const rt::String& name) {
  std::vector<int32_t> out;
  if (!arrays || name.isNull()) return out;
  auto list = arrays->get(name).as<rt::ArrayBase>();
  if (!list) return out;
  rt::RunBudget::chargeWork(list->length(), 16);
  out.reserve(static_cast<size_t>(std::max(0, list->length())));
  for (int32_t i = 0; i < list->length(); ++i) out.push_back(list->getDyn(i).toInt());
  return out;
}

// One call's kinds, element and counter.
struct Placer {
  rt::Ref<Area> area;
  rt::Ref<orvexfl::IXml> view;
  rt::Ref<ObjectInfo> object;
  rt::Ref<rt::Object> building;  // a registry entry: a definition or a compound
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
      if (structure::Buildable* b = structure::Buildable::of(building)) b->build(nullptr, area, 16 * x, 16 * y, v, made);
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
    const int32_t layer = BasicObjectInfo::parseLayer(e.get(rt::String("layer")), true);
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
    // A cell is tested over the object's footprint (a wall's reach on both
    // sides); a try that moves to the ground walks at most the rows.
    const int64_t footprint = wall ? 1 + 2 * static_cast<int64_t>(std::max(0, length))
                                   : generate_detail::boxCells(std::max(1, width), std::max(1, height));
    const int64_t rows = static_cast<int64_t>(toY) - fromY;
    auto passes = [&](int32_t x, int32_t y) {
      if (wall)
        return !area->hasObjectInTile(x, y, layer) && area->getTileId(x, y, Area::BASE_LAYER) >= 0 &&
               (isEmpty(area, x - length, x, y, y + 1) || isEmpty(area, x + 1, x + length + 1, y, y + 1));
      return !hasObject(area, x, y, width, height, layer, withBuildings) &&
             enemy::EnemySpawner::_canPlace(area, x, y, width, height, noSupport, underwater, code, tile);
    };
    generate_detail::CellCharge tries;
    for (int32_t budget = 50; count > 0 && budget > 0;) {
      tries.add(footprint + (code != 0 ? rows : 0));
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
    // Every cell of the rectangle is tested over the footprint: charged per
    // row, with the room the row may add to the list, before the row.
    const int64_t columns = static_cast<int64_t>(toX) - fromX;
    const int64_t rowCells = generate_detail::boxCells(columns, footprint);
    generate_detail::CellCharge charge(sizeof(std::pair<int32_t, int32_t>));
    for (int32_t y = fromY; y < toY; ++y) {
      charge.add(rowCells, static_cast<int64_t>(cells.size()) + columns);
      for (int32_t x = fromX; x < toX; ++x)
        if (passes(x, y)) cells.emplace_back(x, y);
    }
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

  // Row forms: the columns walked are charged before the walk (with the
  // list's room, at most one entry a column); an object placed costs a step.
  const int32_t row = offY + placeWhole(e, "y", -1);
  std::vector<int32_t> columns;
  generate_detail::CellCharge charge(sizeof(int32_t));
  auto walkColumns = [&](int64_t from, int64_t to) {
    if (to > from) charge.add(to - from, to - from);
  };
  auto freeAt = [&](int32_t x) { return !area->hasObjectInTile(x, row, -1); };
  if (e.exists(rt::String("between"))) {
    const std::vector<int32_t> a = namedList(arrays, e.get(rt::String("between")));
    std::vector<double> fractions{placeNumber(e, "pos")};
    if (e.exists(rt::String("altPos"))) fractions.push_back(placeNumber(e, "altPos"));
    walkColumns(0, static_cast<int64_t>(fractions.size() * a.size()));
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
    generate_detail::CellCharge placed;
    int32_t s = step();
    int64_t x = static_cast<int64_t>(startX) + s;
    for (int64_t n = 0; n < maxSteps && (s > 0) != left && s != 0 && (x < endX) != left; ++n) {
      placed.add(generate_detail::kCellsPerStep);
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
    walkColumns(static_cast<int64_t>(a) + 1, b);
    for (int64_t x = static_cast<int64_t>(a) + 1; x < b; ++x)
      if (x != exclude && freeAt(static_cast<int32_t>(x))) columns.push_back(static_cast<int32_t>(x));
  } else if (e.exists(rt::String("fromX"))) {
    const int32_t fromX = placeWhole(e, "fromX") + offX, toX = placeWhole(e, "toX") + offX;
    walkColumns(fromX, toX);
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
    charge.add(generate_detail::kCellsPerStep);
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
  rt::Ref<structure::StructureInfo> dock = structure::StructureInfo::getStructure(dockId);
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
  // The band's rows come from the data or a script: each is charged before
  // it is laid.
  generate_detail::CellCharge band;
  for (int32_t r = H; r < N; ++r) {
    double t = (static_cast<double>(r) - H) / 64;
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    const double w = std::ceil(-W * (1 - t) - 16 * t);
    if (w >= 0) continue;
    const auto n = static_cast<int32_t>(-w);
    band.add(n);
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

}  // namespace mining::world
