/*
 * Turns one spawner definition into enemies placed at fitting cells of a tile region. The
 * constructor reads the region, body size, placement rules and optional condition; `isEnabled`
 * then tells whether the spawner may act now, and `spawn` does the placing. `spawn` draws random
 * cells first and searches the whole region only when those draws run out, passing each candidate
 * through `canPlace` before `create` makes the object. Regions and cells are in tiles of 16
 * pixels, while body sizes are in pixels. The expression parser, the interpreter and the scratch
 * `point` are shared by all spawners.
 */
#include "mining/enemy/EnemySpawner.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Math.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::enemy {

namespace {

using world::Area;

// A negative tile id means that the layer has no tile at this cell.
bool hasFront(const Area& a, int32_t x, int32_t y) { return a.getTileId(x, y, Area::BASE_LAYER) >= 0; }
bool hasBack(const Area& a, int32_t x, int32_t y) { return a.getTileId(x, y, Area::BACK_LAYER) >= 0; }

// A cell empty in both layers is water from row `waterLevel` downwards. Any other cell is water
// only when bit 4 of its third byte is set, so a tile below the water line is not water by depth
// alone.
bool isWater(const Area& a, int32_t x, int32_t y) {
  const int32_t cell = a.cellAt(x, y);
  const bool front = (cell & 0xFF) != 0, back = ((cell >> 24) & 0xFF) != 0;
  if (y >= a.waterLevel && !front && !back) return true;
  return ((cell >> 16) & 4) != 0;
}

// Accepts either a ready view or a raw element, which it wraps. Anything else gives null, and the
// constructor then returns early with the fields at their defaults.
rt::Ref<orvexfl::IXml> viewOfElement(const rt::Dynamic& element) {
  if (auto v = element.as<orvexfl::IXml>()) return v;
  if (auto x = element.as<rt::Xml>()) return rt::make<orvexfl::XmlPath>(x, rt::String(""));
  return nullptr;
}

// Reads straight from either kind of element, so `parseBottom` can be called without building a
// view. An element of another type gives a null string, which equals none of the values tested
// there.
rt::String attrOf(const rt::Dynamic& element, const char* name) {
  if (auto x = element.as<rt::Xml>()) return x->get(rt::String(name));
  if (auto v = element.as<orvexfl::IXml>()) return v->get(rt::String(name));
  return rt::String();
}

// An integer attribute; absent or not a number gives 0.
int32_t enemySpawnerIntOf(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml || !xml->exists(rt::String(name))) return 0;
  const std::optional<int32_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? *v : 0;
}

// Absent or unreadable numbers become 0. For "time" that means no timed spawn, because
// `getSpawnTime` turns 0 into infinity.
double enemySpawnerFloatOf(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml || !xml->exists(rt::String(name))) return 0;
  const double v = rt::parseFloat(xml->get(rt::String(name)).view());
  return std::isnan(v) ? 0 : v;
}

// The pixel box of the body of an object made at tile (x, y): its bottom row
// is the tile's row, so a tall body reaches up from there.
platform::geom::Rectangle bodyBox(int32_t x, int32_t y, int32_t width, int32_t height) {
  return platform::geom::Rectangle(16.0 * x, 16.0 * y + 16 - height, width, height);
}

}  // namespace

rt::Ref<platform::geom::Point> EnemySpawner::point;

EnemySpawner::EnemySpawner(const rt::Dynamic& element, int32_t offsetX, int32_t offsetY) {
  const rt::Ref<orvexfl::IXml> xml = viewOfElement(element);
  if (!xml) return;
  // A spawner of a definition that is not loaded (a kind from a mod that is
  // missing, an enemy not written yet) is reported with its id and dropped
  // by the handler. The area itself is sound, so the game's error flag (and
  // the error popup of a new game) is left alone.
  const rt::String id = xml->get(rt::String("id"));
  // May stay null or be a definition that is not an `EnemyInfo`; the code below checks before it
  // uses it.
  info = world::ObjectInfo::_get(id);
  if (!info && !id.isNull() && id.length() > 0)
    RT_TRACE(rt::Dynamic(rt::String("No Object found: " + id.std() + " (spawner skipped)")));
  time = enemySpawnerFloatOf(xml, "time");
  count = enemySpawnerIntOf(xml, "count");
  // The attributes name the first and last tile inclusively, relative to the offset, while the
  // stored ends are exclusive. With offsetX 100, fromX 3 and toX 5 the fields are 103 and 106,
  // covering columns 103, 104 and 105.
  fromX = offsetX + enemySpawnerIntOf(xml, "fromX");
  toX = enemySpawnerIntOf(xml, "toX") + offsetX + 1;
  fromY = offsetY + enemySpawnerIntOf(xml, "fromY");
  toY = enemySpawnerIntOf(xml, "toY") + offsetY + 1;
  underwater = xml->get(rt::String("underwater")) == rt::String("true");
  // An underwater spawner counts as flying even without ground="false", so its enemies need no
  // tile beneath them.
  flying = xml->get(rt::String("ground")) == rt::String("false") ? true : underwater;
  bottom = parseBottom(rt::Dynamic(xml));
  if (rt::Ref<EnemyInfo> enemy = rt::as<EnemyInfo>(info)) {
    // A definition whose tile is not registered keeps the one-tile box (the
    // lookup logs the tile id).
    if (rt::Ref<tiles::Tile> t = tiles::Tile::get(enemy->tile)) {
      width = t->getTileWidth(0, 0);
      height = t->getTileHeight(0, 0);
    }
  }
  if (xml->exists(rt::String("tile"))) tile = xml->get(rt::String("tile"));
  // Explicit sizes replace those taken from the tile. A value that is not a number reads as 0 and
  // so ends at 16 below, not at the tile's size.
  if (xml->exists(rt::String("spawnWidth"))) width = enemySpawnerIntOf(xml, "spawnWidth");
  if (xml->exists(rt::String("spawnHeight"))) height = enemySpawnerIntOf(xml, "spawnHeight");
  // A box of no size would have no cell to test, and its enemies would
  // appear inside solid rock: such a spawner keeps the one-tile box.
  if (width <= 0 || height <= 0) {
    RT_TRACE(rt::Dynamic(rt::String("Spawner " + (id.isNull() ? std::string("null") : id.std()) +
                                    ": spawnWidth and spawnHeight must be positive pixel sizes; one tile used")));
    if (width <= 0) width = 16;
    if (height <= 0) height = 16;
  }
  if (xml->exists(rt::String("enabled"))) {
    auto& parser = orvexfl::events::EventHandler::parser;
    if (!parser) parser = rt::make<ember::Parser>();
    try {
      // The expression is parsed once here and kept for every later check. If parsing fails,
      // `expr` stays null and `isEnabled` applies no condition.
      expr = parser->parseString(orvex::common::Lang::escape(xml->get(rt::String("enabled"))),
                                 rt::String("enabled"));
    } catch (const rt::LimitExceeded&) {
      // Exceeded limits must reach the caller; the general handler below would swallow them.
      throw;
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
      expr = nullptr;
    }
  }
}

// An infinite interval is never reached by a finite elapsed time, so a spawner with time 0 has no
// periodic spawn.
double EnemySpawner::getSpawnTime() const { return time == 0 ? std::numeric_limits<double>::infinity() : time; }

// Runs the cheap tests first and the script last. The limit compares `count` with the live objects
// of this id in the whole area, not just in the region, so spawners of the same kind share it. A
// count of 0 is already reached with no enemy alive.
bool EnemySpawner::isEnabled(const rt::Ref<world::Area>& area) {
  if (area && info && area->objects && area->objects->getLiveCount(info->id) >= count) return false;
  static const rt::String kNight("night");
  if (info && info->xml && info->xml->exists(kNight)) {
    const bool night = info->xml->get(kNight) == rt::String("true");
    const double t = Main::_getGameTime();
    // Night is before 5 or after 20; exactly 5 and exactly 20 are day. At 22 a definition with
    // night="false" gives true != false and is refused, while one with night="true" goes on.
    if ((t < 5 || t > 20) != night) return false;
  }
  if (!expr) return true;
  rt::Ref<Main> app = Main::current();
  // Only a spawner with a condition needs a player; without one it cannot be evaluated and counts
  // as disabled.
  if (!app || !app->player) return false;
  return runExpr(app->player);
}

// The variables are created on first use and kept per spawner, so values an expression assigns may
// last until the next check; the player's variables are set again on each call.
bool EnemySpawner::runExpr(const rt::Ref<rt::Object>& player) {
  using orvexfl::events::EventHandler;
  try {
    if (!vars) vars = EventHandler::createVariables();
    if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
    if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
    rt::Ref<ember::Interp> interp = EventHandler::interp;
    ember::VariablesScope scope(interp, vars);
    static const rt::String kSource("enabled");
    const rt::Dynamic result = ember::ScriptRunner::run(*interp, expr, kSource);
    // Only a real boolean true enables the spawner. A number such as 1, or a script that throws,
    // counts as false.
    return result.isBool() && result.toBool();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return false;
  }
}

bool EnemySpawner::inBounds(const rt::Ref<platform::geom::Rectangle>& rect) const {
  if (!rect) return false;
  const double rx = 16.0 * fromX, ry = 16.0 * fromY, rw = 16.0 * (toX - fromX), rh = 16.0 * (toY - fromY);
  const double left = std::max(rect->x, rx), right = std::min(rect->x + rect->width, rx + rw);
  const double top = std::max(rect->y, ry), bottomEdge = std::min(rect->y + rect->height, ry + rh);
  const double iw = std::max(0.0, right - left), ih = std::max(0.0, bottomEdge - top);
  return iw * ih >= 0.5 * std::min(rect->width, rw) * std::min(rect->height, rh);
}

bool EnemySpawner::canPlace(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  // Rounds pixels up to whole tiles: 16 gives 1, 17 gives 2. Truncating would leave the body's
  // last partial column or row untested.
  const int32_t w = (width + 15) / 16, h = (height + 15) / 16;
  if (!_canPlace(area, x, y, w, h, flying, underwater, bottom, tile)) return false;
  // Blockers and structures are looked for over the whole body, which rises
  // from the bottom row.
  const platform::geom::Rectangle body = bodyBox(x, y, width, height);
  if (area->hasBlocker(static_cast<int32_t>(body.x), static_cast<int32_t>(body.y), width, height, info))
    return false;
  if (!area->structures) return true;
  // Widened by one tile on each side, so a structure directly next to the body also refuses the
  // cell.
  auto near = rt::make<platform::geom::Rectangle>(body.x - 16, body.y, width + 32, height);
  // The plain footprints (not the pointer's hit test, which ignores what
  // lies above the box's bottom), so a structure beside any row counts.
  rt::Ref<structure::Structure> s = area->getStructure(near, false);
  if (!s) return true;
  static const rt::String kAllow("allowSpawn");
  if (s->info && s->info->xml && s->info->xml->get(kAllow) == rt::String("true")) return true;
  // Crops do not keep enemies away; any other structure does unless its definition has
  // allowSpawn="true".
  return rt::as<structure::Crop>(s) != nullptr;
}

// Computes the visible part of the area in its own pixels, one tile wider on every side so that
// enemies do not appear right at the screen edge. Returns false and leaves `view` untouched when
// the area is not on a stage; `spawn` then has no view to avoid.
bool EnemySpawner::viewOf(const rt::Ref<world::Area>& area, platform::geom::Rectangle& view) {
  if (!area || !area->renderer) return false;
  platform::display::Stage* stage = area->renderer->stageRaw();
  if (!stage) return false;
  // Scratch object overwritten by each call, so nothing may rely on its contents afterwards.
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = 0;
  point->y = 0;
  rt::Ref<platform::geom::Point> tl = area->renderer->globalToLocal(point);
  point->x = stage->get_stageWidth();
  point->y = stage->get_stageHeight();
  rt::Ref<platform::geom::Point> br = area->renderer->globalToLocal(point);
  if (!tl || !br) return false;
  view.x = tl->x - 16;
  view.y = tl->y - 16;
  view.width = br->x + 16 - view.x;
  view.height = br->y + 16 - view.y;
  return true;
}

bool EnemySpawner::inView(const platform::geom::Rectangle& view, int32_t x, int32_t y) const {
  const double left = 16.0 * x, right = left + width, bottomEdge = 16.0 * y, top = bottomEdge - height;
  return right >= view.x && left <= view.x + view.width && bottomEdge >= view.y && top <= view.y + view.height;
}

// Returns false when the definition is missing or makes no object. The object joins the area
// before `onSpawn` runs, so the callback can already work with it there.
bool EnemySpawner::create(const rt::Ref<world::Area>& area, int32_t x, int32_t y,
                          const rt::Ref<rt::Function>& onSpawn) {
  const bool saved = orvexfl::TouchAdapter::__is_action_key;
  // `spawn` refuses to work in a joined session unless this flag is set, so a spawn started from
  // within the creation or the callback passes that test. The previous value is put back on both
  // the normal and the throwing path.
  orvexfl::TouchAdapter::__is_action_key = true;
  bool made = false;
  try {
    rt::Ref<world::Object> o = info ? info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y)) : nullptr;
    if (o) {
      area->addObject(o);
      if (onSpawn) {
        const rt::Dynamic args[] = {rt::Dynamic(o)};
        onSpawn->call(args);
      }
      made = true;
    }
  } catch (...) {
    orvexfl::TouchAdapter::__is_action_key = saved;
    throw;
  }
  orvexfl::TouchAdapter::__is_action_key = saved;
  return made;
}

// Makes up to n enemies and returns how many were made. Only failures use up tries: with n = 3,
// two successes and 50 failures lead to the full search, which then looks for one more.
int32_t EnemySpawner::spawn(const rt::Ref<world::Area>& area, bool allowInView, int32_t n,
                            const rt::Ref<rt::Function>& onSpawn) {
  if (seam::Session::live().joined() && !orvexfl::TouchAdapter::__is_action_key) return 0;
  if (!area) rt::throwString(rt::kNullObjectReference);
  // A region known to hold no fitting cell is not searched again until the
  // area changes.
  rt::Ref<EnemySpawnerHandler> handler = area->spawner;
  if (handler && handler->hasNoPlace(this)) return 0;
  platform::geom::Rectangle view;
  const bool shown = viewOf(area, view);
  const bool avoidView = !allowInView && shown;
  int32_t made = 0;
  int32_t tries = 50;
  while (n >= 1 && tries >= 1) {
    const int32_t x = Main::randInt(fromX, toX);
    int32_t y = Main::randInt(fromY, toY);
    // Moves the drawn row to the nearest floor or ceiling; otherwise most draws in a tall open
    // region would miss the one row that fits.
    if (bottom != 0) y = adjustBottom(area, x, y, fromY, toY, bottom);
    // A definition that makes no object counts as a failed try, so a broken
    // kind cannot make the loop spin.
    if ((avoidView && inView(view, x, y)) || !canPlace(area, x, y) || !create(area, x, y, onSpawn)) {
      --tries;
      continue;
    }
    --n;
    ++made;
  }
  if (n < 1) return made;
  std::vector<std::pair<int32_t, int32_t>> cells;
  bool anyFits = false;
  for (int32_t y = fromY; y < toY; ++y)
    for (int32_t x = fromX; x < toX; ++x) {
      const bool visible = avoidView && inView(view, x, y);
      // A visible cell can never be used here; it is tested only to learn whether the region fits
      // anything. Without that, a region whose fitting cells are all on screen would be remembered
      // as having no place.
      if (visible && anyFits) continue;
      if (!canPlace(area, x, y)) continue;
      anyFits = true;
      if (!visible) cells.emplace_back(x, y);
    }
  // Remembered only when the cells of the region were all the tries could
  // reach (a ceiling search may end a row below the region).
  if (!anyFits && bottom <= 0 && handler) handler->markNoPlace(this);
  for (int32_t k = 1; k <= n && !cells.empty(); ++k) {
    const size_t at = static_cast<size_t>(std::floor(rt::Math::random() * static_cast<double>(cells.size())));
    // The draw is without replacement: the last cell fills the gap and the list shrinks, so no
    // cell is picked twice. The `min` keeps the index inside the list.
    const std::pair<int32_t, int32_t> c = cells[std::min(at, cells.size() - 1)];
    cells[std::min(at, cells.size() - 1)] = cells.back();
    cells.pop_back();
    // The first cell was checked by the search just above. Later ones are checked again because an
    // enemy made in this loop may now block them; a cell that fails still uses up its turn, so
    // fewer than n may result.
    if (k > 1 && !canPlace(area, c.first, c.second)) continue;
    if (create(area, c.first, c.second, onSpawn)) ++made;
  }
  return made;
}

// Tests tiles only, and here width and height are in tiles. (x, y) is the bottom left cell: with y
// = 10 and height 2 the rows 9 and 10 are tested. Every cell must pass.
bool EnemySpawner::_canPlace(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t width, int32_t height,
                             bool noSupport, bool underwater, int32_t code, const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const Area& a = *area;
  // The palette index of the wanted tile; a name the palette lacks is on no cell.
  int32_t wanted = -1;
  const bool withTile = !tile.isNull();
  if (withTile && a.tile_index_map)
    if (const int32_t* i = a.tile_index_map->find(tile)) wanted = *i;
  const int32_t top = y - height + 1;
  for (int32_t cy = top; cy <= y; ++cy) {
    for (int32_t cx = x; cx < x + width; ++cx) {
      const bool front = hasFront(a, cx, cy);
      // Ore in a front tile refuses the cell even when that tile is the wanted one.
      if (front && a.getTileId(cx, cy, Area::ORE_LAYER) >= 0) return false;
      // A floor spawner needs a front tile under every column of the bottom row; a ceiling spawner
      // needs one above every column of the top row.
      if (code < 0 && cy == y && !hasFront(a, cx, cy + 1)) return false;
      if (code > 0 && cy == top && !hasFront(a, cx, cy - 1)) return false;
      if (isWater(a, cx, cy) != underwater) return false;
      // For ordinary support a back tile below is enough, unlike the floor rule above.
      if (!noSupport && cy == y && !hasFront(a, cx, cy + 1) && !hasBack(a, cx, cy + 1)) return false;
      if (withTile) {
        const int32_t shown = front ? a.getTileId(cx, cy, Area::BASE_LAYER) : a.getTileId(cx, cy, Area::BACK_LAYER);
        // An empty cell also has a negative id, so the explicit test of `wanted` keeps an unknown
        // tile name from matching empty cells.
        if (wanted < 0 || shown != wanted) return false;
      } else {
        if (front) return false;
        // Codes 1 and -1 demand an open cell without a back tile, except under water; 2 and -2
        // accept a back tile.
        if (!underwater && (code == 1 || code == -1) && hasBack(a, cx, cy)) return false;
      }
    }
  }
  return true;
}

// For negative codes it climbs out of front tiles or drops onto the next one: from y = 3 with the
// first front tile at row 7 it returns 6. Positive codes mirror this towards a ceiling, and 0
// leaves y alone. It may stop at the region's limit without finding a surface, so the result still
// has to pass `canPlace`.
int32_t EnemySpawner::adjustBottom(const rt::Ref<world::Area>& area, int32_t x, int32_t y, int32_t fromY,
                                   int32_t toY, int32_t code) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const Area& a = *area;
  if (code < 0) {
    if (hasFront(a, x, y)) {
      while (y > fromY && hasFront(a, x, y)) --y;
    } else {
      while (y < toY - 1 && !hasFront(a, x, y + 1)) ++y;
    }
  } else if (code > 0) {
    if (hasFront(a, x, y)) {
      while (y < toY && hasFront(a, x, y)) ++y;
    } else {
      while (y > fromY + 1 && !hasFront(a, x, y - 1)) --y;
    }
  }
  return y;
}

// The sign gives the side, negative for floor and positive for ceiling, and the size tells whether
// back tiles are accepted (2) or not (1). A "true" on either attribute wins over a "back":
// bottom="back" with top="true" gives 1.
int32_t EnemySpawner::parseBottom(const rt::Dynamic& element) {
  const rt::String bottom = attrOf(element, "bottom"), top = attrOf(element, "top");
  if (bottom == rt::String("true")) return -1;
  if (top == rt::String("true")) return 1;
  if (bottom == rt::String("back")) return -2;
  if (top == rt::String("back")) return 2;
  return 0;
}

}  // namespace mining::enemy

// Registers the class under a fixed name; code that looks it up by name depends on this string and
// on the member names below.
RT_REGISTER(mining::enemy::EnemySpawner, "com.tamsinvoll.mining.enemy.EnemySpawner", rt::Object)
void mining::enemy::EnemySpawner::__reflect(rt::ClassBuilder<EnemySpawner>& b) {
  using C = EnemySpawner;
  // Both offsets are optional and default to 0, which leaves the definition's tile coordinates as
  // they are.
  b.ctor<rt::Dynamic, int32_t, int32_t>(rt::opt(0), rt::opt(0))
      .field("info", &C::info)
      .field("time", &C::time)
      .field("count", &C::count)
      .field("underwater", &C::underwater)
      .field("fromX", &C::fromX)
      .field("toX", &C::toX)
      .field("fromY", &C::fromY)
      .field("toY", &C::toY)
      .field("flying", &C::flying)
      .field("bottom", &C::bottom)
      .field("width", &C::width)
      .field("height", &C::height)
      .field("tile", &C::tile)
      .field("expr", &C::expr)
      .field("vars", &C::vars)
      .staticField("point", &C::point)
      .method("getSpawnTime", &C::getSpawnTime)
      .method("isEnabled", &C::isEnabled)
      .method("runExpr", &C::runExpr)
      .method("inBounds", &C::inBounds)
      .method("canPlace", &C::canPlace)
      .method("spawn", &C::spawn, rt::opt(false), rt::opt(1))
      .staticMethod("_canPlace", &C::_canPlace)
      .staticMethod("adjustBottom", &C::adjustBottom)
      .staticMethod("parseBottom", &C::parseBottom);
}
