#include "mining/world/GenerateEventHandler.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Maze.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/Assets.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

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
  const rt::String v = attr(x, name);
  return v.isNull() ? 0 : rt::parseFloat(v.view());
}

bool trueFlag(const rt::Xml& x, const char* name) { return attr(x, name) == rt::String("true"); }
bool notFalseFlag(const rt::Xml& x, const char* name) { return attr(x, name) != rt::String("false"); }

// A static of a class by name (the operations of the other generation steps).
rt::Dynamic callStatic(rt::ClassInfo& cls, const char* name, std::initializer_list<rt::Dynamic> args) {
  const std::vector<rt::Dynamic> list(args);
  return rt::Reflect::callField(cls.value(), rt::Atom(name), rt::Args(list.data(), list.size()));
}

rt::Dynamic gen(const char* name, std::initializer_list<rt::Dynamic> args) {
  return callStatic(Generate::__staticClass(), name, args);
}

rt::Dynamic handlerStatic(const char* name, std::initializer_list<rt::Dynamic> args) {
  return callStatic(GenerateEventHandler::__staticClass(), name, args);
}

rt::Dynamic npcStatic(const char* name, std::initializer_list<rt::Dynamic> args) {
  return callStatic(npc::NPCEventHandler::__staticClass(), name, args);
}

// A tile index of the area, -1 for no name.
int32_t tileIndex(const rt::Ref<Area>& area, const rt::String& name) {
  return name.isNull() ? -1 : area->addTileIndex(name);
}

// An iterator over the children of a script node given as a view; other
// values (iterators) are taken as they are.
rt::Dynamic childrenOf(const rt::Dynamic& node) {
  if (rt::Ref<orvexfl::IXml> v = node.as<orvexfl::IXml>()) return v->elements();
  return node;
}

}  // namespace

GenerateEventHandler::GenerateEventHandler(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                           const rt::Ref<CompoundShape>& shape,
                                           const rt::Ref<orvex::common::SortedArray>& array, const rt::Dynamic& node,
                                           const rt::Dynamic& offX, const rt::Dynamic& offY,
                                           const rt::Ref<rt::Function>& onComplete,
                                           const rt::Ref<rt::DynStringMap>& vars)
    : EventHandler(childrenOf(node), onComplete, vars) {
  const int32_t ox = offX.isNull() ? 0 : offX.toInt(), oy = offY.isNull() ? 0 : offY.toInt();
  const rt::Dynamic self(rt::Ref<GenerateEventHandler>(this));
  auto method = [&](const char* name) { return rt::Reflect::field(self, rt::Atom(name)); };
  this->vars->set(rt::String("area"), rt::Dynamic(area));
  this->vars->set(rt::String("mine"), method("mine"));
  const rt::Dynamic set = method("set");
  auto setOn = [set](int32_t layer) {
    return rt::Dynamic(rt::fn([set, layer](rt::Dynamic x, rt::Dynamic y, rt::Dynamic tile) {
      return rt::callFunction(set, {rt::Dynamic(layer), x, y, tile});
    }));
  };
  this->vars->set(rt::String("setTile"), setOn(0));
  this->vars->set(rt::String("setBack"), setOn(3));
  this->vars->set(rt::String("setOre"), setOn(1));
  this->vars->set(rt::String("areas"), areas);
  this->areas = areas;
  this->vars->set(rt::String("replaceTile"), method("replaceTile"));
  this->vars->set(rt::String("buildStructure"),
                  rt::Dynamic(rt::fn([area](rt::Dynamic name, rt::Dynamic x, rt::Dynamic y) {
                    return npcStatic("_buildStructure", {rt::Dynamic(), rt::Dynamic(area), name, x, y});
                  })));
  this->vars->set(rt::String("offsetX"), rt::Dynamic(ox));
  this->vars->set(rt::String("offsetY"), rt::Dynamic(oy));
  this->area = area;
  this->array = array;
  this->offX = ox;
  this->offY = oy;
  arrays = rt::make<rt::DynStringMap>();
  this->shape = shape;
}

rt::Ref<Area> GenerateEventHandler::targetArea(const rt::Xml& x) {
  if (!has(x, "area")) return area;
  const rt::String text = attr(x, "area");
  const rt::String id = npc::NPCEventHandler::evalString(text, vars);
  // Any kind of local player that answers "areas" serves.
  const rt::Ref<rt::Object> local = Main::getLocalPlayer();
  rt::Ref<Areas> live = local ? rt::Reflect::field(rt::Dynamic(local), rt::Atom("areas")).as<Areas>() : nullptr;
  if (!live) rt::throwString(rt::String("No live areas for the area " + (id.isNull() ? std::string("null") : id.std())));
  return live->get(id.isNull() ? text : id);
}

bool GenerateEventHandler::handleNode(const rt::Xml& x) {
  if (!x.isElement())
    rt::throwString(rt::String(std::string("Bad node type, expected Element but found ") +
                               rt::Xml::typeName(x.nodeType())));
  const std::string_view name = x.node().name();
  const rt::Dynamic self(rt::Ref<GenerateEventHandler>(this));
  const rt::Dynamic a(area), o(array), ox(offX), oy(offY), vs(vars), nd(node);
  auto num = [](double v) { return rt::Dynamic(v); };
  auto txt = [](const rt::String& v) { return rt::Dynamic(v); };
  auto emptyMask = [&]() { return handlerStatic("parseEmpty", {txt(attr(x, "empty"))}); };

  if (name == "tiles") {
    rt::String id = attr(x, "id");
    rt::Dynamic evalVars;
    if (has(x, "eval")) {
      id = attr(x, "eval");
      evalVars = vs;
    }
    if (has(x, "from")) {
      const rt::String path = EventHandler::resolve(nodePath(), attr(x, "from"));
      rt::Ref<platform::display::BitmapData> image = orvexfl::Assets::getBitmapData(path);
      gen("addTileMap", {a, rt::Dynamic(image), nd, rt::Dynamic(whole(x, "x") + offX), rt::Dynamic(whole(x, "y") + offY),
                         emptyMask(), vs});
    } else if (has(x, "y")) {
      gen("addTileLayer", {a, txt(id), rt::Dynamic(shape), rt::Dynamic(npc::NPCEventHandler::evalInt(attr(x, "y"), vars)),
                           ox, oy, evalVars, emptyMask(), rt::Dynamic(notFalseFlag(x, "inShape"))});
    } else if (has(x, "x")) {
      gen("addTileColumn", {a, txt(id), rt::Dynamic(shape),
                            rt::Dynamic(npc::NPCEventHandler::evalInt(attr(x, "x"), vars)), ox, oy, evalVars,
                            emptyMask(), rt::Dynamic(notFalseFlag(x, "inShape"))});
    } else if (has(x, "top")) {
      gen("addTileTop", {a, txt(id), rt::Dynamic(shape),
                         rt::Dynamic(npc::NPCEventHandler::evalInt(attr(x, "top"), vars)), ox, oy, evalVars,
                         emptyMask(), rt::Dynamic(notFalseFlag(x, "includeShape"))});
    } else {
      gen("addTiles", {a, o, txt(id), num(number(x, "start")), num(number(x, "end")), ox, oy, evalVars, emptyMask(),
                       rt::Dynamic(whole(x, "count"))});
    }
    return false;
  }
  if (name == "ore") {
    const double start = number(x, "start"), end = number(x, "end");
    const rt::Dynamic ore(tileIndex(area, attr(x, "id")));
    const rt::Dynamic tile(tileIndex(area, attr(x, "tile")));
    if (has(x, "percent"))
      gen("addOrePercent", {a, o, ore, num(start), num(end), num(number(x, "percent")), ox, oy, tile});
    else if (has(x, "count"))
      gen("addOre", {a, o, ore, num(start), num(end), rt::Dynamic(whole(x, "count")), ox, oy, tile});
    return false;
  }
  if (name == "object") {
    npcStatic("addObject", {nd, rt::Dynamic(targetArea(x)), vs, ox, oy});
    return false;
  }
  if (name == "structure") {
    npcStatic("buildStructure", {rt::Dynamic(), rt::Dynamic(targetArea(x)), nd, txt(nodePath()), vs, ox, oy});
    return false;
  }
  if (name == "mine") {
    if (has(x, "start"))
      gen("mine", {a, o, num(number(x, "start")), num(number(x, "end")), ox, oy, rt::Dynamic(whole(x, "light")),
                   txt(attr(x, "tile")), txt(attr(x, "backTile")), rt::Dynamic(trueFlag(x, "flood"))});
    else if (has(x, "x") && has(x, "y"))
      handlerStatic("doMine", {a, nd, vs, ox, oy});
    else if (has(x, "y"))
      gen("mineLayer", {a, rt::Dynamic(shape), rt::Dynamic(whole(x, "y")), ox, oy, rt::Dynamic(whole(x, "light")), nd});
    else if (has(x, "x"))
      gen("mineColumn", {a, rt::Dynamic(shape), rt::Dynamic(whole(x, "x")), ox, oy, rt::Dynamic(whole(x, "light")),
                         txt(attr(x, "tile"))});
    return false;
  }
  if (name == "setTile") {
    handlerStatic("setTile", {a, nd, ox, oy, vs});
    return false;
  }
  if (name == "spreadTiles") {
    handlerStatic("spreadTiles", {a, nd, ox, oy, vs});
    return false;
  }
  if (name == "shore") {
    const int32_t height = has(x, "height") ? whole(x, "height") : (shape ? shape->bounds->max_y : 0);
    gen("makeShore", {a, nd, rt::Dynamic(height), ox, oy});
    return false;
  }
  if (name == "objects") {
    gen("placeObjects", {self, rt::Dynamic(targetArea(x)), nd, o, rt::Dynamic(arrays), ox, oy, vs});
    return false;
  }
  if (name == "place") {
    handlerStatic("place", {a, nd, vs});
    return false;
  }
  if (name == "appendArea") {
    rt::Ref<GenerateEventHandler> hold(this);
    const rt::Dynamic next(rt::fn([hold]() { hold->handleNext(); }));
    // A started generation (not null) makes the script wait for `next`.
    return !handlerStatic("appendArea", {a, areas, nd, vs, rt::Dynamic(false), next, ox, oy}).isNull();
  }
  if (name == "light") {
    auto value = [&](const char* n) {
      const rt::Dynamic v = guarded(attr(x, n));
      const double d = v.isNumber() ? v.toFloat() : 0;
      return std::isfinite(d) && std::fabs(d) < 2147483647.0 ? static_cast<int32_t>(d) : 0;
    };
    const int32_t lx = value("x"), ly = value("y"), size = value("size");
    area->lightTiles(lx + offX, ly + offY, size);
    return false;
  }
  if (name == "maze") {
    rt::Ref<platform::geom::Rectangle> rect = npc::NPCEventHandler::getRect(nd, vars, 1);
    rect->x += offX;
    rect->y += offY;
    const int32_t tilesPerCell = has(x, "tilesPerCell") ? whole(x, "tilesPerCell") : 1;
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
// ==== end spread-append ====

// ==== place ====
namespace {

// Runs a parsed script on the shared interpreter with `vars` as its
// variables; the interpreter's own map is put back on every exit.
rt::Dynamic runWith(const rt::Ref<ember::Expr>& tree, const rt::Ref<rt::DynStringMap>& vars) {
  using orvexfl::events::EventHandler;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> in = EventHandler::interp;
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
  const double r = std::floor(v + 0.5);
  return r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

}  // namespace

bool GenerateEventHandler::acceptPlace(int32_t x, int32_t y, const rt::Ref<ember::Expr>& test,
                                       const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars) rt::throwString(rt::kNullObjectReference);
  vars->set(rt::String("x"), rt::Dynamic(x));
  vars->set(rt::String("y"), rt::Dynamic(y));
  try {
    const rt::Dynamic r = runWith(test, vars);
    return r.isBool() && r.toBool();
  } catch (...) {
    return false;
  }
}

void GenerateEventHandler::place(const rt::Ref<Area>&, const rt::Dynamic& node, const rt::Ref<rt::DynStringMap>& vars) {
  using orvex::common::Lang;
  if (!vars) rt::throwString(rt::kNullObjectReference);
  rt::Ref<orvexfl::IXml> view = node.as<orvexfl::IXml>();
  rt::Ref<rt::Xml> element = node.as<rt::Xml>();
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
    } catch (...) {
      orvexfl::events::EventHandler::reportFailure(countText);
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
  if (!acceptText.isNull()) {
    try {
      test = sharedParser()->parseString(Lang::escape(acceptText), rt::String());
    } catch (...) {
      test = nullptr;
    }
  }
  std::vector<int64_t> list;
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      if (!test || acceptPlace(x0 + i, y0 + j, test, vars)) list.push_back(static_cast<int64_t>(j) * w + i);
  for (; count > 0 && !list.empty(); --count) {
    const auto k = std::min(list.size() - 1,
                            static_cast<size_t>(std::floor(static_cast<double>(list.size()) * Generate::random())));
    const int64_t cell = list[k];
    list[k] = list.back();
    list.pop_back();
    const auto px = static_cast<int32_t>(cell % w), py = static_cast<int32_t>(cell / w);
    if (pad > 0) {
      // Every other candidate within pad columns and rows of the chosen cell goes.
      std::erase_if(list, [&](int64_t c) {
        const int64_t cx = c % w, cy = c / w;
        return cx >= px - pad && cx <= px + pad && cy >= py - pad && cy <= py + pad;
      });
    }
    vars->set(rt::String("x"), rt::Dynamic(x0 + px));
    vars->set(rt::String("y"), rt::Dynamic(y0 + py));
    runWith(script, vars);
  }
}
// ==== end place ====

}  // namespace mining::world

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
  // ==== end reflect spread-append ====
  // ==== reflect place ====
  b.staticMethod("place", &GenerateEventHandler::place)
      .staticMethod("acceptPlace", &GenerateEventHandler::acceptPlace);
  // ==== end reflect place ====
}
