/*
 * Runs the elements of an area definition against one area, turning each element name into a fill,
 * ore, mining, object, maze or script step. The constructor publishes the handler's operations in
 * its variable map, so embedded scripts and elements act on the same area, generation order, shape
 * and offsets. `handleNode` picks the step and answers whether the walk must wait, which happens
 * here only for an appended area that has not finished. Such an append starts a nested run with
 * its own copy of the variables, and a shared list of running ids keeps definitions from appending
 * themselves without end. Heavy steps charge the run budget, whose exhaustion must pass through
 * every catch.
 */
#include "mining/world/GenerateEventHandler.hpp"

#include "ember/Expr.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/generate/Internal.hpp"
#include "mining/world/Maze.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace mining::world {

// ==== interpreter ====
namespace {

using orvexfl::events::EventHandler;

rt::String attr(const rt::Xml& x, const char* name) { return x.get(rt::String(name)); }
bool has(const rt::Xml& x, const char* name) { return x.exists(rt::String(name)); }

// whole: leading signed digits; absent, empty or no number 0.
int32_t whole(const rt::Xml& x, const char* name) {
  const rt::String v = attr(x, name);
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

// number: absent 0, present but unreadable NaN.
double number(const rt::Xml& x, const char* name) {
  // The NaN is passed on as it is: the slice rule of the fill counts a "start" or "end" that is
  // not a number as 0.
  const rt::String v = attr(x, name);
  return v.isNull() ? 0 : rt::parseFloat(v.view());
}

// The two flags differ in what an absent attribute means: here only the exact text "true" switches
// the flag on, while `notFalseFlag` is on unless the text is exactly "false".
bool trueFlag(const rt::Xml& x, const char* name) { return attr(x, name) == rt::String("true"); }
bool notFalseFlag(const rt::Xml& x, const char* name) { return attr(x, name) != rt::String("false"); }

// A tile index of the area, -1 for no name.
int32_t tileIndex(const rt::Ref<Area>& area, const rt::String& name) {
  // The -1 is what `addOre` and `addOrePercent` take as having no host tile.
  return name.isNull() ? -1 : area->addTileIndex(name);
}

// An iterator over the children of a script node given as a view; other
// values (iterators) are taken as they are.
rt::Dynamic childrenOf(const rt::Dynamic& node) {
  if (rt::Ref<orvexfl::IXml> v = node.as<orvexfl::IXml>()) return v->elements();
  return node;
}

}  // namespace

// The parameters hide the members of the same name, so the body writes through `this->`. Variables
// copied from an outer handler may already hold these names; the sets below replace them with
// bindings to this handler, its area and its offsets.
GenerateEventHandler::GenerateEventHandler(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                           const rt::Ref<CompoundShape>& shape,
                                           const rt::Ref<orvex::common::SortedArray>& array, const rt::Dynamic& node,
                                           const rt::Dynamic& offX, const rt::Dynamic& offY,
                                           const rt::Ref<rt::Function>& onComplete,
                                           const rt::Ref<rt::DynStringMap>& vars)
    : EventHandler(childrenOf(node), onComplete, vars) {
  const int32_t ox = offX.isNull() ? 0 : offX.toInt(), oy = offY.isNull() ? 0 : offY.toInt();
  // The handler's own operations, bound weakly: the variable map is the
  // handler's, so a strong binding would keep the handler alive forever. A
  // call after the handler is gone fails with "Null Object Reference".
  const rt::WeakRef<GenerateEventHandler> weak(this);
  // The strong reference it returns lives to the end of the calling expression, so the handler
  // cannot be destroyed in the middle of the operation a script started.
  auto alive = [](const rt::WeakRef<GenerateEventHandler>& w) {
    rt::Ref<GenerateEventHandler> h = w.lock();
    if (!h) rt::throwString(rt::kNullObjectReference);
    return h;
  };
  this->vars->set(rt::String("area"), rt::Dynamic(area));
  this->vars->set(rt::String("mine"),
                  rt::Dynamic(rt::fn([weak, alive](rt::Dynamic x, rt::Dynamic y, rt::Dynamic light, rt::Dynamic tile) {
                    return alive(weak)->mine(rt::fromDynamic<int32_t>(x), rt::fromDynamic<int32_t>(y),
                                             rt::fromDynamic<int32_t>(light), rt::fromDynamic<rt::String>(tile));
                  })));
  // One factory makes the three setters, which differ only in the layer number they capture: 0 for
  // the front, 3 for the back and 1 for ore.
  auto setOn = [weak, alive](int32_t layer) {
    return rt::Dynamic(rt::fn([weak, alive, layer](rt::Dynamic x, rt::Dynamic y, rt::Dynamic tile) {
      alive(weak)->set(layer, rt::fromDynamic<int32_t>(x), rt::fromDynamic<int32_t>(y),
                       rt::fromDynamic<rt::String>(tile));
    }));
  };
  this->vars->set(rt::String("setTile"), setOn(0));
  this->vars->set(rt::String("setBack"), setOn(3));
  this->vars->set(rt::String("setOre"), setOn(1));
  this->vars->set(rt::String("areas"), areas);
  this->areas = areas;
  this->vars->set(rt::String("replaceTile"),
                  rt::Dynamic(rt::fn([weak, alive](rt::Dynamic x, rt::Dynamic y, rt::Dynamic tile) {
                    alive(weak)->replaceTile(rt::fromDynamic<int32_t>(x), rt::fromDynamic<int32_t>(y),
                                             rt::fromDynamic<rt::String>(tile));
                  })));
  // Captures the area and not the handler, so it needs no liveness check. It hands x and y on as
  // given; a script that wants the run's offsets reads `offsetX` and `offsetY`.
  this->vars->set(rt::String("buildStructure"),
                  rt::Dynamic(rt::fn([area](rt::Dynamic name, rt::Dynamic x, rt::Dynamic y) {
                    return rt::Dynamic(npc::NPCEventHandler::_buildStructure(
                        nullptr, area, rt::fromDynamic<rt::String>(name), rt::fromDynamic<int32_t>(x),
                        rt::fromDynamic<int32_t>(y)));
                  })));
  this->vars->set(rt::String("offsetX"), rt::Dynamic(ox));
  this->vars->set(rt::String("offsetY"), rt::Dynamic(oy));
  this->area = area;
  this->array = array;
  this->offX = ox;
  this->offY = oy;
  // A fresh map for each handler: column lists named by one "objects" element can be read by later
  // ones of the same run, but not by an appended run.
  arrays = rt::make<rt::DynStringMap>();
  this->shape = shape;
}

// The area a step writes to: this run's own, unless the element has an "area" attribute. That
// attribute is evaluated as a script first, and when the result is null its literal text is used
// as the id. Throws when there is no local player with live areas to look in.
rt::Ref<Area> GenerateEventHandler::targetArea(const rt::Xml& x) {
  if (!has(x, "area")) return area;
  const rt::String text = attr(x, "area");
  const rt::String id = npc::NPCEventHandler::evalString(text, vars);
  // The game's player gives its live areas.
  const rt::Ref<Player> player = rt::as<Player>(Main::getLocalPlayer());
  const rt::Ref<Areas> live = player ? player->areas : nullptr;
  if (!live) rt::throwString(rt::String("No live areas for the area " + (id.isNull() ? std::string("null") : id.std())));
  return live->get(id.isNull() ? text : id);
}

// Returns false when the walk may go on to the next element at once. Of the names handled here
// only "appendArea" can answer true; names not known here go to the base handler.
bool GenerateEventHandler::handleNode(const rt::Xml& x) {
  if (!x.isElement())
    rt::throwString(rt::String(std::string("Bad node type, expected Element but found ") +
                               rt::Xml::typeName(x.nodeType())));
  const std::string_view name = x.node().name();
  // A node's scripts may drop the last other reference to this handler.
  const rt::Ref<GenerateEventHandler> keep(this);
  // Held in a local so that the steps below keep working on this element even if a nested call
  // moves `node` on.
  const rt::Ref<orvexfl::IXml> nd = node;
  // Evaluated only in the branches that call it, since the attribute can hold a script.
  auto emptyMask = [&]() { return parseEmpty(attr(x, "empty")); };

  if (name == "tiles") {
    rt::String id = attr(x, "id");
    // Stays null for a plain "id". Passing variables is what tells the fill to evaluate the text
    // for each cell instead of using it as a tile name.
    rt::Ref<rt::DynStringMap> evalVars;
    if (has(x, "eval")) {
      id = attr(x, "eval");
      evalVars = vars;
    }
    // The order of these tests is the precedence: "from", then "y", "x", "top" and last the slice.
    // An element with both "x" and "y" but no "from" therefore fills a row.
    if (has(x, "from")) {
      const rt::String path = EventHandler::resolve(nodePath(), attr(x, "from"));
      rt::Ref<platform::display::BitmapData> image = orvexfl::Assets::getBitmapData(path);
      Generate::addTileMap(area, image, nd, whole(x, "x") + offX, whole(x, "y") + offY, emptyMask(), vars);
    } else if (has(x, "y")) {
      // The row is in shape space, so the offsets go along as separate arguments and are added
      // only after the shape has been consulted.
      Generate::addTileLayer(area, id, shape, npc::NPCEventHandler::evalInt(attr(x, "y"), vars), offX, offY, evalVars,
                             emptyMask(), notFalseFlag(x, "inShape"));
    } else if (has(x, "x")) {
      Generate::addTileColumn(area, id, shape, npc::NPCEventHandler::evalInt(attr(x, "x"), vars), offX, offY,
                              evalVars, emptyMask(), notFalseFlag(x, "inShape"));
    } else if (has(x, "top")) {
      Generate::addTileTop(area, id, shape, npc::NPCEventHandler::evalInt(attr(x, "top"), vars), offX, offY, evalVars,
                           emptyMask(), notFalseFlag(x, "includeShape"));
    } else {
      // An absent "end" reads as 0 and gives an empty slice. In an order of 200 cells, start 0.25
      // and end 0.5 cover positions 50 to 99.
      Generate::addTiles(area, array, id, number(x, "start"), number(x, "end"), offX, offY, evalVars, emptyMask(),
                         whole(x, "count"));
    }
    return false;
  }
  // "percent" wins over "count", and without either no ore is placed. The percentage is of the
  // whole order, not of the slice: 0.02 of 1000 cells asks for 20 ores even when start and end
  // cover half of them.
  if (name == "ore") {
    const double start = number(x, "start"), end = number(x, "end");
    const int32_t ore = tileIndex(area, attr(x, "id"));
    const int32_t tile = tileIndex(area, attr(x, "tile"));
    if (has(x, "percent"))
      Generate::addOrePercent(area, array, ore, start, end, number(x, "percent"), offX, offY, tile);
    else if (has(x, "count"))
      Generate::addOre(area, array, ore, start, end, whole(x, "count"), offX, offY, tile);
    return false;
  }
  if (name == "object") {
    npc::NPCEventHandler::addObject(rt::Dynamic(nd), targetArea(x), vars, offX, offY);
    return false;
  }
  if (name == "structure") {
    // An id without a definition is reported and skipped; the rest of the
    // area is still made.
    try {
      npc::NPCEventHandler::buildStructure(nullptr, targetArea(x), rt::Dynamic(nd), nodePath(), vars, offX, offY);
    } catch (const rt::LimitExceeded&) {
      // A spent budget has to end the whole run, so it must be caught ahead of the general
      // handler, which would swallow it and carry on.
      throw;
    } catch (...) {
      // Also reached when `targetArea` throws, so a structure aimed at an area that cannot be
      // looked up is reported and skipped too.
      orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    }
    return false;
  }
  if (name == "mine") {
    // Chosen by the attributes present: "start" digs a slice, "x" with "y" one cell, "y" alone a
    // row, "x" alone a column. Only the single cell evaluates its coordinates as scripts; the row
    // and column are read as plain numbers.
    if (has(x, "start"))
      Generate::mine(area, array, number(x, "start"), number(x, "end"), offX, offY, whole(x, "light"), attr(x, "tile"),
                     attr(x, "backTile"), trueFlag(x, "flood"));
    else if (has(x, "x") && has(x, "y"))
      doMine(area, nd, vars, offX, offY);
    else if (has(x, "y"))
      Generate::mineLayer(area, shape, whole(x, "y"), offX, offY, whole(x, "light"), nd);
    else if (has(x, "x"))
      Generate::mineColumn(area, shape, whole(x, "x"), offX, offY, whole(x, "light"), attr(x, "tile"));
    return false;
  }
  if (name == "setTile") {
    setTile(area, nd, offX, offY, vars);
    return false;
  }
  if (name == "spreadTiles") {
    spreadTiles(area, nd, offX, offY, vars);
    return false;
  }
  if (name == "shore") {
    // Without a "height" the shore runs down to the lower bound of the shape, or to 0 when the run
    // has no shape.
    const int32_t height = has(x, "height") ? whole(x, "height") : (shape ? shape->bounds->max_y : 0);
    Generate::makeShore(area, rt::Dynamic(nd), height, offX, offY);
    return false;
  }
  if (name == "objects") {
    Generate::placeObjects(keep, targetArea(x), rt::Dynamic(nd), array, arrays, offX,
                           offY, vars);
    return false;
  }
  if (name == "place") {
    place(area, rt::Dynamic(nd), vars);
    return false;
  }
  if (name == "appendArea") {
    // The strong reference keeps this waiting handler alive inside the callback, as nothing else
    // may hold it until the appended run ends. Lights are not repaired for the append, because
    // `Generate::load` repairs the whole area after its run.
    rt::Ref<GenerateEventHandler> hold(this);
    const rt::Dynamic next(rt::fn([hold]() { hold->handleNext(); }));
    // A started generation (not null) makes the script wait for `next`.
    return appendArea(area, areas, nd, vars, false, next, offX, offY) != nullptr;
  }
  if (name == "light") {
    // Gives 0 for a script result that is no number, not finite or too large, because casting such
    // a double to an int is undefined. 3.9 becomes 3 and 3e9 becomes 0.
    auto value = [&](const char* n) {
      const rt::Dynamic v = guarded(attr(x, n));
      const double d = v.isNumber() ? v.toFloat() : 0;
      return std::isfinite(d) && std::fabs(d) < 2147483647.0 ? static_cast<int32_t>(d) : 0;
    };
    const int32_t lx = value("x"), ly = value("y"), size = value("size");
    // Made before the lighting so that the cost is charged first, and kept in scope until the
    // lighting is done.
    const generate_detail::LightCharge charge(size);
    area->lightTiles(lx + offX, ly + offY, size);
    return false;
  }
  if (name == "maze") {
    rt::Ref<platform::geom::Rectangle> rect = npc::NPCEventHandler::getRect(rt::Dynamic(nd), vars, 1);
    rect->x += offX;
    rect->y += offY;
    const int32_t tilesPerCell = has(x, "tilesPerCell") ? whole(x, "tilesPerCell") : 1;
    // Draws through `Generate::random`, so an installed `randomSource` decides the maze just as it
    // decides the other random steps.
    Maze::generate(area, attr(x, "floor"), attr(x, "wall"), rect, rt::Dynamic(rt::fn([]() { return Generate::random(); })),
                   tilesPerCell, vars, trueFlag(x, "floorWall"));
    return false;
  }
  if (name == "tile") {
    // The project's own scripted tile: one rectangle of one layer.
    Generate::applyTile(area, rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x)), offX, offY);
    return false;
  }
  return EventHandler::handleNode(x);
}
// ==== end interpreter ====

// ==== spread-append ====
namespace spread_append {

// A script's value with the variables; a failure is reported and gives null.
rt::Dynamic scriptValue(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  return orvexfl::events::EventHandler::eval(vars, text);
}

// A value as a whole number, the fraction dropped; 0 for anything else.
int32_t wholeOf(const rt::Dynamic& v) {
  // Checked before the cast for the same reason as in the "light" step: -2.7 gives -2, while 3e9,
  // NaN, a boolean or null give 0.
  if (!v.isNumber()) return 0;
  const double d = std::trunc(v.toFloat());
  return std::isfinite(d) && std::fabs(d) < 2147483648.0 ? static_cast<int32_t>(d) : 0;
}

rt::String attrOf(const rt::Ref<orvexfl::IXml>& node, const char* name) {
  return node ? node->get(rt::String(name)) : rt::String();
}

int32_t parsedInt(const rt::String& text) {
  return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
}

constexpr int32_t kInvisibleFlag = Area::FLAG_INVIS_BLOCK;
const rt::String kInvisible("invisible_block");

// A cell packs its four layers into 8 bits each, so the flag layer, number 2, starts at bit 16.
// The byte holds the water state beside the invisible-block flag.
int32_t waterByte(const rt::Ref<Area>& area, int32_t x, int32_t y) { return (area->cellAt(x, y) >> 16) & 0xFF; }

// Ids of the definitions whose appended generation is running, outermost first.
std::vector<std::string>& appending() {
  static std::vector<std::string> ids;
  return ids;
}

// Removes by id rather than popping the end, because runs that wait can finish in another order
// than they began. Does nothing when the id is not listed.
void dropAppending(const std::string& id) {
  std::vector<std::string>& ids = appending();
  for (size_t i = ids.size(); i-- > 0;)
    if (ids[i] == id) {
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

}  // namespace spread_append

// Gives the mask `Generate::setTile` takes: bit 1 for an empty front, bit 2 for an empty back.
// "true" is tested first because as a script it would yield no number and so 0. Other texts are
// evaluated with front = 1 and back = 2, so "back" gives 2 and "front + back" gives 3; a failing
// script gives 0, no restriction.
int32_t GenerateEventHandler::parseEmpty(const rt::String& text) {
  if (text == rt::String("true")) return 1;
  if (text.isNull()) return 0;
  auto vars = rt::make<rt::DynStringMap>();
  vars->set(rt::String("front"), rt::Dynamic(1));
  vars->set(rt::String("back"), rt::Dynamic(2));
  return spread_append::wholeOf(spread_append::scriptValue(text, vars));
}

// The cell writer of the scripted steps, taking area coordinates with the offsets already added.
// The name "invisible_block" ignores `layer` and sets a flag; a null name clears the layer.
void GenerateEventHandler::_setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer,
                                    const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (tile == spread_append::kInvisible) {
    // The old byte is read first so that the water bits survive the write. The value is passed
    // less one because a layer stores its index plus one, which is also why -1 clears a layer to
    // 0.
    const int32_t water = spread_append::waterByte(area, x, y);
    area->setTile(x, y, Area::FLAG_LAYER, (water | spread_append::kInvisibleFlag) - 1);
  } else if (tile.isNull()) {
    area->setTile(x, y, layer, -1);
  } else {
    area->setTile(x, y, layer, area->addTileIndex(tile));
  }
}

// Tells whether the layer is occupied, whatever the tile; the name matters only for
// "invisible_block", which tests the flag instead. A negative layer asks whether the cell holds
// anything at all, and a layer past the back one is never occupied.
bool GenerateEventHandler::hasTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer,
                                   const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (tile == spread_append::kInvisible) return (spread_append::waterByte(area, x, y) & spread_append::kInvisibleFlag) != 0;
  // A missing chunk reads as the all-empty cell 0.
  if (layer < 0) return area->cellAt(x, y) != 0;
  if (layer > Area::BACK_LAYER) return false;
  // The mask is needed for the back layer, the top byte: from 128 up the packed cell is negative
  // and the shift fills in ones. A stored 200 would read as -56 without it.
  return ((area->cellAt(x, y) >> (8 * layer)) & 0xFF) != 0;
}

// Evaluates "x" and "y" as scripts. A failing or non-numeric one counts as 0, so the write then
// lands on the offset itself.
void GenerateEventHandler::setTile(const rt::Ref<Area>& area, const rt::Ref<orvexfl::IXml>& node, int32_t offX,
                                   int32_t offY, const rt::Ref<rt::DynStringMap>& vars) {
  using namespace spread_append;
  const int32_t x = wholeOf(scriptValue(attrOf(node, "x"), vars)) + offX;
  const int32_t y = wholeOf(scriptValue(attrOf(node, "y"), vars)) + offY;
  _setTile(area, x, y, Area::parseLayer(attrOf(node, "layer")), attrOf(node, "tile"));
}

void GenerateEventHandler::doMine(const rt::Ref<Area>& area, const rt::Ref<orvexfl::IXml>& node,
                                  const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY) {
  using namespace spread_append;
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t x = wholeOf(scriptValue(attrOf(node, "x"), vars)) + offX;
  const int32_t y = wholeOf(scriptValue(attrOf(node, "y"), vars)) + offY;
  const rt::String tile = attrOf(node, "tile");
  // Read before the dig, while the front tile is still in place.
  const int32_t source = tile.isNull() ? area->getTileId(x, y, Area::BASE_LAYER) : area->addTileIndex(tile);
  const int32_t light = parsedInt(attrOf(node, "light"));
  const generate_detail::LightCharge charge(light);
  area->mine(x, y, source, light, nullptr);
}

// Grows a random blob from a start cell. `edge` holds the cells waiting to be taken as flat x, y
// pairs, and `visited` keeps a cell from being queued twice. Each step takes a random waiting
// cell, fills it if its layer is empty and queues its free neighbours. `count` limits steps and
// not writes, and the spread ends early when no cell is waiting.
void GenerateEventHandler::spreadTiles(const rt::Ref<Area>& area, const rt::Ref<orvexfl::IXml>& node, int32_t offX,
                                       int32_t offY, const rt::Ref<rt::DynStringMap>& vars) {
  using namespace spread_append;
  if (!area || !node) rt::throwString(rt::kNullObjectReference);
  const rt::String evalText = attrOf(node, "eval");
  rt::Ref<ember::Expr> expr;
  // `getExpr` refuses a null variable map, so an empty one stands in. If the text does not parse,
  // `expr` is null and the plain "tile" is written.
  if (!evalText.isNull() && !evalText.empty()) expr = Generate::getExpr(evalText, vars ? vars : rt::make<rt::DynStringMap>());
  std::vector<int32_t> edge;
  std::unordered_set<int32_t> visited;
  const int32_t count = parsedInt(attrOf(node, "count"));
  const rt::String tile = attrOf(node, "tile");
  const int32_t layer = Area::parseLayer(attrOf(node, "layer"));
  const rt::String onId = attrOf(node, "on");
  // -2 means no filter. It is kept apart from -1, which stands for no tile in the calls around
  // here.
  const int32_t on = onId.isNull() ? -2 : area->addTileIndex(onId);
  const int32_t x0 = wholeOf(scriptValue(attrOf(node, "x"), vars)) + offX;
  const int32_t y0 = wholeOf(scriptValue(attrOf(node, "y"), vars)) + offY;
  auto add = [&](int32_t x, int32_t y) {
    // The constant is 16384 * 32768 + 16384, so the key equals (x + 16384) + (y + 16384) * 32768.
    // Cell (0, 0) gives 536887296 and (-1, 0) gives 536887295. Keys stay distinct while the
    // columns seen lie less than 32768 apart. The sum is unsigned because signed overflow would be
    // undefined.
    const auto key = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 32768u + 536887296u);
    if (visited.insert(key).second) {
      edge.push_back(x);
      edge.push_back(y);
    }
  };
  // The start cell is queued without the "on" test, which applies to neighbours only.
  add(x0, y0);
  // A step of the spread (a random pick, up to five cell tests, a write
  // that may make a chunk, new edge cells) costs 16 steps of the budget; the
  // cells seen are held (a set entry and an edge pair each) until it ends.
  generate_detail::CellCharge charge(48);
  for (int32_t step = 0; step < count && !edge.empty(); ++step) {
    charge.add(16 * generate_detail::kCellsPerStep, static_cast<int64_t>(visited.size()));
    const auto pairs = static_cast<int32_t>(edge.size() / 2);
    // With 4 pairs waiting, a draw of 0.6 gives floor(2.4) = 2. The clamp below covers an
    // installed source that returns 1 or more, or less than 0.
    int32_t i = static_cast<int32_t>(std::floor(Generate::random() * pairs));
    if (i < 0 || i >= pairs) i = pairs - 1;
    const int32_t x = edge[static_cast<size_t>(2 * i)], y = edge[static_cast<size_t>(2 * i + 1)];
    // Moves the last pair into the gap and shortens the list, which avoids shifting; order does
    // not matter since picks are random. Taking pair 0 of [1,1, 2,1, 3,1] leaves [3,1, 2,1].
    edge[static_cast<size_t>(2 * i + 1)] = edge.back();
    edge[static_cast<size_t>(2 * i)] = edge[edge.size() - 2];
    edge.resize(edge.size() - 2);
    // An occupied cell, such as a start cell already filled, is left as it is, but it uses up the
    // step and still passes the spread on to its neighbours.
    if (!hasTile(area, x, y, layer, tile)) {
      const rt::String id = expr ? npc::NPCEventHandler::evalString2(expr, vars, tile) : tile;
      _setTile(area, x, y, layer, id);
    }
    const int32_t around[4][2] = {{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}};
    for (const auto& n : around) {
      if (hasTile(area, n[0], n[1], layer, tile)) continue;
      // A neighbour refused here is not marked as visited, so it is tested again from another side
      // and can join later if its front tile has changed.
      if (on != -2 && area->getTileId(n[0], n[1], Area::BASE_LAYER) != on) continue;
      add(n[0], n[1]);
    }
  }
}

// Runs another definition's generation into the same area. Returns its handler only while that run
// is still waiting. Null means the caller goes on by itself: the run has finished, the id is
// unknown, or the append was skipped as a repeat or as too deeply nested.
rt::Ref<GenerateEventHandler> GenerateEventHandler::appendArea(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                                               const rt::Ref<orvexfl::IXml>& node,
                                                               const rt::Ref<rt::DynStringMap>& vars,
                                                               bool repairLights, const rt::Dynamic& resume,
                                                               int32_t offX, int32_t offY) {
  using namespace spread_append;
  const rt::String id = attrOf(node, "id");
  rt::Ref<orvexfl::IXml> definition = Generate::get(id);
  if (!definition) return nullptr;
  const std::string key = id.std();
  std::vector<std::string>& running = appending();
  // Stops cycles: if A appends B and B appends A, the inner A is skipped instead of recursing
  // without end.
  for (const std::string& r : running)
    if (r == key) {
      RT_TRACE(rt::String("Warning: appendArea " + key + " is already being appended; skipped"));
      return nullptr;
    }
  if (static_cast<int32_t>(running.size()) >= MAX_APPEND_DEPTH) {
    RT_TRACE(rt::String("Warning: appendArea " + key + " nested deeper than " + std::to_string(MAX_APPEND_DEPTH) +
                        " appends; skipped"));
    return nullptr;
  }
  auto own = rt::make<rt::DynStringMap>();
  // The nested run gets a copy, so its parameters and its own "area", "mine" or offset bindings do
  // not overwrite the caller's.
  if (vars) orvexfl::adv::ModHandler::copyVars(vars, own);
  const rt::Dynamic params = node->elementsNamed(rt::String("params"));
  if (generate_detail::hasNext(params)) {
    rt::Ref<rt::Xml> p = generate_detail::next(params).as<rt::Xml>();
    if (p && p->isElement()) {
      // The names as they are now; the values' scripts run one by one.
      std::vector<rt::String> names;
      for (const pugi::xml_attribute a : p->node().attributes()) names.emplace_back(a.name());
      // Each value is evaluated with the variables set so far, so a later parameter can use an
      // earlier one: a="2" b="a + 1" gives b = 3. Only the first "params" element is read.
      for (const rt::String& name : names) own->set(name, scriptValue(p->get(name), own));
    }
  }
  // Evaluated with the caller's variables, so the parameters above are not visible here. The
  // result adds to the run's own offset: 10 with an "offsetX" of 5 starts the append at column 15.
  const int32_t dx = wholeOf(scriptValue(attrOf(node, "offsetX"), vars));
  const int32_t dy = wholeOf(scriptValue(attrOf(node, "offsetY"), vars));

  // A run that ends inside `_load` answers null, so the caller goes on by
  // itself and `resume` is not called; a run that waits calls it when it ends.
  struct State {
    bool inside = true;
    bool done = false;
  };
  // Shared between this call and `finish`, because a waiting run calls `finish` after this
  // function has returned.
  auto state = std::make_shared<State>();
  // The id is dropped before `resume` runs, so the resumed script may append the same definition
  // again.
  const rt::Ref<rt::Function> finish = rt::fn([state, key, resume]() {
    dropAppending(key);
    if (state->inside) {
      state->done = true;
    } else if (!resume.isNull()) {
      rt::callFunction(resume, {});
    }
  });
  // Listed before `_load`, since nested "appendArea" elements run inside that call and must find
  // the id there.
  running.push_back(key);
  rt::Ref<GenerateEventHandler> handler;
  try {
    handler = Generate::_load(area, areas, definition, own, rt::Dynamic(offX + dx), rt::Dynamic(offY + dy), finish);
  } catch (...) {
    // If the run had already completed, `finish` has dropped the id, and dropping it again could
    // remove an entry made since.
    if (!state->done) dropAppending(key);
    throw;
  }
  // From here on `finish` means the run ended later, and it calls `resume` itself.
  state->inside = false;
  if (repairLights) Generate::fixAreaLights(area);
  return state->done ? nullptr : handler;
}

// Removes from a list of cell indices those within `pad` columns and rows of (x, y), leaving the
// cell itself. The list belongs to the caller and is changed in place.
void GenerateEventHandler::removePad(const rt::Ref<rt::DynArray>& list, int32_t x, int32_t y, int32_t pad,
                                     int32_t width, int32_t height) {
  if (!list) rt::throwString(rt::kNullObjectReference);
  // Clamps the box to the grid, ends exclusive. With x = 1, pad = 2 and width = 10 the next line
  // gives columns 0 to 3.
  const int32_t y0 = y + std::max(-pad, -y), y1 = y + std::min(pad + 1, height - y);
  const int32_t x0 = x + std::max(-pad, -x), x1 = x + std::min(pad + 1, width - x);
  // Each cell of the box is searched for in the list: charged as searches
  // are, before the walk (the box and the list come from a script).
  const int64_t cells =
      generate_detail::boxCells(static_cast<int64_t>(x1) - x0, static_cast<int64_t>(y1) - y0);
  generate_detail::chargeCells(cells);
  rt::RunBudget::chargeWork(generate_detail::boxCells(cells, list->length()), 32);
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t col = x0; col < x1; ++col) {
      if (row == y && col == x) continue;
      // Cells are numbered row by row: row 2, column 3 of a grid 10 wide is 23. Entries that are
      // not numbers are passed over.
      const int32_t index = row * width + col;
      for (int32_t i = 0; i < list->length(); ++i)
        if (list->get(i).isNumber() && list->get(i).toInt() == index) {
          // Stops right after the splice, as the later entries have moved down; of duplicate
          // entries only the first goes.
          list->splice(i, 1);
          break;
        }
    }
}

// Backs the scripts' `setTile`, `setBack` and `setOre`, which give positions relative to the run
// and not to the area.
void GenerateEventHandler::set(int32_t layer, int32_t x, int32_t y, const rt::String& tile) {
  _setTile(area, x + offX, y + offY, layer, tile);
}

// Also clears the back layer, which `set` on the front layer leaves alone.
void GenerateEventHandler::replaceTile(int32_t x, int32_t y, const rt::String& tile) {
  _setTile(area, x + offX, y + offY, Area::BASE_LAYER, tile);
  area->setTile(x + offX, y + offY, Area::BACK_LAYER, -1);
}

// The scripts' counterpart of `doMine`: the position arrives as numbers and the result of the dig
// is handed back to the script.
rt::String GenerateEventHandler::mine(int32_t x, int32_t y, int32_t light, const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t cx = x + offX, cy = y + offY;
  const int32_t source = tile.isNull() ? area->getTileId(cx, cy, Area::BASE_LAYER) : area->addTileIndex(tile);
  const generate_detail::LightCharge charge(light);
  return area->mine(cx, cy, source, light, nullptr);
}
// ==== end spread-append ====

// ==== place ====
namespace {

// Runs a parsed script on the shared interpreter with `vars` as its
// variables; the interpreter's own map is put back on every exit.
rt::Dynamic runWith(const rt::Ref<ember::Expr>& tree, const rt::Ref<rt::DynStringMap>& vars) {
  using orvexfl::events::EventHandler;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> in = EventHandler::interp;
  // The destructor runs on a throw as well. Since one interpreter serves all scripts, leaving
  // `vars` in it after a failure would make an outer script continue with the wrong variables.
  struct Restore {
    rt::Ref<ember::Interp> in;
    rt::Ref<rt::DynStringMap> previous;
    ~Restore() { in->variables = previous; }
  } restore{in, in->variables};
  in->variables = vars;
  return in->execute(tree);
}

rt::Ref<ember::Parser> sharedParser() {
  using orvexfl::events::EventHandler;
  if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
  return EventHandler::parser;
}

// A value rounded to the nearest whole number, kept inside 32 bits.
int32_t nearest(double v) {
  // Halves round up: 2.5 gives 3 and -2.5 gives -2. NaN fails both comparisons and gives 0, as a
  // value beyond 32 bits does.
  const double r = std::floor(v + 0.5);
  return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

}  // namespace

// Runs the accept script for one cell. Only a boolean true accepts; a number such as 1, or a
// script that fails, refuses the cell. "x" and "y" stay set in `vars` afterwards.
bool GenerateEventHandler::acceptPlace(int32_t x, int32_t y, const rt::Ref<ember::Expr>& test,
                                       const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars) rt::throwString(rt::kNullObjectReference);
  vars->set(rt::String("x"), rt::Dynamic(x));
  vars->set(rt::String("y"), rt::Dynamic(y));
  try {
    const rt::Dynamic r = runWith(test, vars);
    return r.isBool() && r.toBool();
  } catch (const rt::LimitExceeded&) {
    throw;  // the run's budget is spent: the whole run stops
  } catch (...) {
    return false;
  }
}

// Collects the cells of a rectangle that pass the "accept" script, draws up to "count" of them at
// random and runs the element's text for each with "x" and "y" set to the cell.
void GenerateEventHandler::place(const rt::Ref<Area>&, const rt::Dynamic& node, const rt::Ref<rt::DynStringMap>& vars) {
  using orvex::common::Lang;
  if (!vars) rt::throwString(rt::kNullObjectReference);
  rt::Ref<orvexfl::IXml> view = node.as<orvexfl::IXml>();
  rt::Ref<rt::Xml> element = node.as<rt::Xml>();
  // The node may be a raw element or a view of one; a view is unwrapped to its element, which the
  // text and attributes are read from.
  if (!element)
    if (auto p = rt::as<orvexfl::XmlPath>(view)) element = p->xml;
  if (!element) rt::throwString(rt::kNullObjectReference);
  rt::Ref<platform::geom::Rectangle> rect = npc::NPCEventHandler::getRect(node, vars, 1);
  const int32_t x0 = nearest(rect->x), y0 = nearest(rect->y), w = nearest(rect->width), h = nearest(rect->height);
  int32_t count = 1;
  const rt::String countText = element->get(rt::String("count"));
  if (!countText.isNull()) {
    try {
      count = orvexfl::events::EventHandler::_execute(countText, vars).toInt();
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      orvexfl::events::EventHandler::reportFailure(countText);
      // A failing "count" script is reported and then places nothing, unlike an absent one, which
      // places one.
      count = 0;
    }
  }
  const rt::String padText = element->get(rt::String("pad"));
  const int32_t pad = padText.isNull() ? 0 : rt::parseInt(padText.view()).value_or(0);
  // The script is the element's text; an element without one has nothing to run.
  rt::Ref<rt::Xml> first = element->firstChild();
  if (!first) rt::throwString(rt::String("A place element holds no script"));
  const rt::Ref<ember::Expr> script =
      sharedParser()->parseString(Lang::escape(Lang::escape(first->get_nodeValue())), rt::String());
  rt::Ref<ember::Expr> test;
  const rt::String acceptText = element->get(rt::String("accept"));
  // An "accept" text that does not parse leaves `test` null, and then every cell of the rectangle
  // is a candidate.
  if (!acceptText.isNull()) {
    try {
      test = sharedParser()->parseString(Lang::escape(acceptText), rt::String());
    } catch (...) {
      test = nullptr;
    }
  }
  // The candidates are charged to the run budget row by row: the cells
  // looked at (a test's script charges its own steps besides) and the
  // list's bytes, given back when the list goes.
  // Rows are taken in pieces of at most kPiece cells, each charged with the
  // room it may add to the list before it is walked.
  constexpr int32_t kPiece = 4096;
  // Holds each candidate as row * w + column, in 64 bits so that a large rectangle does not
  // overflow. With w = 10, row 2 and column 3 give 23, which `%` and `/` later turn back into 3
  // and 2.
  std::vector<int64_t> list;
  generate_detail::CellCharge charge(sizeof(int64_t));
  // Every cell is tested before the first script runs, so "accept" does not see what this element
  // places. A width of 0 or less leaves the list empty, which also keeps the later division by `w`
  // from being reached.
  for (int32_t j = 0; j < h && w > 0; ++j)
    for (int32_t from = 0; from < w;) {
      // Compares the remainder rather than from + kPiece, which could overflow near the 32-bit
      // limit. A row of 10000 cells is taken as 4096, 4096 and 1808.
      const int32_t to = w - from > kPiece ? from + kPiece : w;
      charge.add(to - from, static_cast<int64_t>(list.size()) + (to - from));
      for (int32_t i = from; i < to; ++i)
        if (!test || acceptPlace(x0 + i, y0 + j, test, vars)) list.push_back(static_cast<int64_t>(j) * w + i);
      from = to;
    }
  // Ends early when the candidates run out, so fewer than "count" may be placed.
  for (; count > 0 && !list.empty(); --count) {
    const auto k = std::min(list.size() - 1,
                            static_cast<size_t>(std::floor(static_cast<double>(list.size()) * Generate::random())));
    const int64_t cell = list[k];
    // Takes the chosen cell out by moving the last one into its place, so no cell is drawn twice.
    list[k] = list.back();
    list.pop_back();
    const auto px = static_cast<int32_t>(cell % w), py = static_cast<int32_t>(cell / w);
    if (pad > 0) {
      // Every other candidate within pad columns and rows of the chosen cell goes.
      charge.add(static_cast<int64_t>(list.size()));
      // The cleared region is a square: pad 1 around column 3, row 2 drops columns 2 to 4 of rows
      // 1 to 3. This is what keeps placements more than `pad` apart in at least one direction.
      std::erase_if(list, [&](int64_t c) {
        const int64_t cx = c % w, cy = c / w;
        return cx >= px - pad && cx <= px + pad && cy >= py - pad && cy <= py + pad;
      });
    }
    // Set again for each placement, because the tests left the last cell they looked at in "x" and
    // "y". The rectangle's origin turns the relative column and row back into a position.
    vars->set(rt::String("x"), rt::Dynamic(x0 + px));
    vars->set(rt::String("y"), rt::Dynamic(y0 + py));
    runWith(script, vars);
  }
}
// ==== end place ====

}  // namespace mining::world

// The four optional constructor arguments are the trailing ones: both offsets, the completion
// callback and the variables, each null when left out.
RT_REGISTER(mining::world::GenerateEventHandler, "com.tamsinvoll.mining.world.GenerateEventHandler",
            orvexfl::events::EventHandler)
void mining::world::GenerateEventHandler::__reflect(rt::ClassBuilder<GenerateEventHandler>& b) {
  using H = GenerateEventHandler;
  // ==== reflect interpreter ====
  b.ctor<rt::Ref<Area>, rt::Dynamic, rt::Ref<CompoundShape>, rt::Ref<orvex::common::SortedArray>, rt::Dynamic,
         rt::Dynamic, rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>>(
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("area", &H::area)
      .field("arrays", &H::arrays)
      .field("array", &H::array)
      .field("offX", &H::offX)
      .field("offY", &H::offY)
      .field("shape", &H::shape)
      .field("areas", &H::areas);  // handleNode: the base's binding calls the override
  // ==== end reflect interpreter ====
  // ==== reflect spread-append ====
  using C = GenerateEventHandler;
  // Defaults are listed here because member and function pointers do not carry them. A script
  // calling `mine` with only x and y gets light 0 and a null tile, which makes the front tile the
  // source; left-out offsets of `doMine` and `appendArea` are 0.
  b.staticMethod("parseEmpty", &C::parseEmpty)
      .staticMethod("_setTile", &C::_setTile)
      .staticMethod("hasTile", &C::hasTile)
      .staticMethod("setTile", &C::setTile)
      .staticMethod("doMine", &C::doMine, {rt::opt(0), rt::opt(0)})
      .staticMethod("spreadTiles", &C::spreadTiles)
      .staticMethod("appendArea", &C::appendArea, {rt::opt(0), rt::opt(0)})
      .staticMethod("removePad", &C::removePad)
      .method("set", &C::set)
      .method("replaceTile", &C::replaceTile)
      .method("mine", &C::mine, {rt::opt(0), rt::opt(rt::Dynamic())});
  // ==== end reflect spread-append ====
  // ==== reflect place ====
  b.staticMethod("place", &GenerateEventHandler::place)
      .staticMethod("acceptPlace", &GenerateEventHandler::acceptPlace);
  // ==== end reflect place ====
}
