#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>
#include <optional>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/ElementValue.hpp"
#include "mining/Main.hpp"
#include "mining/structure/Recipe.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

// ==== handler ====
NPCEventHandler::NPCEventHandler(rt::Dynamic nodes, rt::Ref<rt::Object> player, rt::Dynamic self,
                                 rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars, rt::Dynamic events)
    : EventHandler(std::move(nodes), std::move(onComplete), std::move(vars)),
      player(player ? player : Main::getLocalPlayer()),
      self(std::move(self)),
      events(std::move(events)) {
  const bool session = network::Server::instance || network::Client::instance;
  __is_action_key = session ? orvexfl::TouchAdapter::__is_action_key : true;
  if (!this->self.isNull()) this->vars->set(rt::String("this"), this->self);
  if (this->player) this->vars->set(rt::String("player"), rt::Dynamic(this->player));
}

rt::Dynamic NPCEventHandler::runAll(const rt::Ref<NPCEventHandler>& handler) {
  if (!handler) rt::throwString(rt::kNullObjectReference);
  handler->start();
  return rt::Dynamic();
}
// ==== end handler ====

// ==== eval ====
namespace {

// A value as a whole number: an Int, or a decimal without fraction that an
// Int can hold; nothing otherwise.
std::optional<int32_t> wholeOf(const rt::Dynamic& v) {
  if (v.isInt()) return v.toInt();
  if (v.isFloat()) {
    const double d = v.toFloat();
    if (std::isfinite(d) && std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
      return static_cast<int32_t>(d);
  }
  return std::nullopt;
}

// An attribute of an element given as a raw element or a view.
rt::String attrOf(const rt::Dynamic& node, const char* name) { return ElementValue::attr(node, rt::String(name)); }

}  // namespace

int32_t NPCEventHandler::evalInt(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  if (!vars) return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  try {
    return wholeOf(_execute(text, vars)).value_or(0);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    reportFailure(text);
    return 0;
  }
}

rt::String NPCEventHandler::evalString(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars,
                                       const rt::String& prefix, bool noneForNoValue) {
  if (!vars) return text;
  if (text.isNull()) return rt::String();
  const rt::String fallback = prefix.isNull() ? text : rt::String(prefix.std() + text.std());
  try {
    const rt::Dynamic v = _execute(text, vars);
    if (v.isString()) return v.toStringOrNull();
    if (v.isNull() && noneForNoValue) return rt::String();
    return fallback;
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return fallback;
  }
}

rt::String NPCEventHandler::evalString2(const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars,
                                        const rt::String& fallback) {
  if (!expr) return fallback;
  if (!interp) interp = rt::make<ember::Interp>(createVariables());
  rt::Ref<ember::Interp> in = interp;
  rt::RunBudget own(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun);
  rt::RunBudget::Use use(rt::RunBudget::current() ? rt::RunBudget::current() : &own);
  rt::Ref<rt::DynStringMap> previous = in->variables;
  in->variables = vars;
  try {
    const rt::Dynamic v = in->execute(expr);
    in->variables = previous;
    return v.toStringOrNull();
  } catch (const rt::LimitExceeded&) {
    in->variables = previous;
    throw;
  } catch (...) {
    in->variables = previous;
    return fallback;
  }
}

rt::Ref<platform::geom::Rectangle> NPCEventHandler::getRect(const rt::Dynamic& node,
                                                            const rt::Ref<rt::DynStringMap>& vars, double scale) {
  auto value = [&](const char* name, double absent) {
    const rt::String text = attrOf(node, name);
    if (text.isNull()) return std::floor(absent * scale + 0.5);
    double v = 0;
    try {
      const rt::Dynamic r = _execute(text, vars);
      v = r.isNumber() ? r.toFloat() : 0;
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      reportFailure(text);
      v = 0;
    }
    return std::floor(v * scale + 0.5);
  };
  return rt::make<platform::geom::Rectangle>(value("x", 0), value("y", 0), value("width", 1), value("height", 1));
}
// ==== end eval ====

// ==== staging ====
namespace {

// The variable `name` of a map bound to a value for one scope, then put back
// as it was (absent again when it was absent).
class BindVar {
 public:
  BindVar(const rt::Ref<rt::DynStringMap>& vars, const rt::String& name, const rt::Dynamic& value)
      : vars_(vars), name_(name) {
    if (!vars_) return;
    had_ = vars_->exists(name_);
    if (had_) old_ = vars_->get(name_);
    vars_->set(name_, value);
  }
  ~BindVar() {
    if (!vars_) return;
    if (had_)
      vars_->set(name_, old_);
    else
      vars_->remove(name_);
  }
  BindVar(const BindVar&) = delete;
  BindVar& operator=(const BindVar&) = delete;

 private:
  rt::Ref<rt::DynStringMap> vars_;
  rt::String name_;
  rt::Dynamic old_;
  bool had_ = false;
};

// An element given as a view or as a plain element, as a view.
rt::Ref<orvexfl::IXml> viewOf(const rt::Dynamic& node) {
  if (auto v = node.as<orvexfl::IXml>()) return v;
  if (auto x = node.as<rt::Xml>()) return rt::make<orvexfl::XmlPath>(x, rt::String(""));
  rt::throwString(rt::kNullObjectReference);
}

// An attribute read as a number expression with the variables: `absent`
// when the attribute is absent, 0 when it fails (reported) or gives no number.
double numberAttr(orvexfl::IXml& e, const char* name, const rt::Ref<rt::DynStringMap>& vars, double absent) {
  const rt::String text = e.get(rt::String(name));
  if (text.isNull()) return absent;
  try {
    const double v = orvexfl::events::EventHandler::_execute(text, vars).toFloat();
    return std::isfinite(v) ? v : 0;
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(text);
    return 0;
  }
}

// The definition id of an element: the text its "eval" expression gives,
// else its "id".
rt::String idOf(orvexfl::IXml& e, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String eval = e.get(rt::String("eval"));
  if (eval.isNull()) return e.get(rt::String("id"));
  try {
    const rt::Dynamic v = orvexfl::events::EventHandler::_execute(eval, vars);
    return v.isNull() ? rt::String() : v.toString();
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(eval);
    return rt::String();
  }
}

// The element's own text (its first child when that is text), or null.
rt::String scriptOf(orvexfl::IXml& e) {
  auto path = dynamic_cast<orvexfl::XmlPath*>(&e);
  rt::Ref<rt::Xml> first = path && path->xml ? path->xml->firstChild() : nullptr;
  if (!first || (first->nodeType() != rt::Xml::PCData && first->nodeType() != rt::Xml::CData)) return rt::String();
  return first->get_nodeValue();
}

// A pixel coordinate from a tile coordinate, rounded, kept inside 32 bits.
int32_t pixelOf(double tile) {
  const double px = std::floor(tile * 16 + 0.5);
  return px >= -2147483648.0 && px <= 2147483647.0 ? static_cast<int32_t>(px) : 0;
}

}  // namespace

rt::Ref<rt::Object> NPCEventHandler::addObject(const rt::Dynamic& element, const rt::Ref<world::Area>& area,
                                               const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY) {
  rt::Ref<orvexfl::IXml> e = viewOf(element);
  if (!area) rt::throwString(rt::kNullObjectReference);
  rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(idOf(*e, vars));
  if (!info) return nullptr;
  const double x = numberAttr(*e, "x", vars, 0) + offX;
  const double y = numberAttr(*e, "y", vars, -1) + offY;
  rt::Ref<world::Object> object = info->create(rt::Dynamic(pixelOf(x)), rt::Dynamic(pixelOf(y)));
  if (!object) return nullptr;
  const rt::String name = e->get(rt::String("name"));
  if (!name.isNull() && vars) vars->set(name, rt::Dynamic(object));
  _addObject(object, rt::Dynamic(e), area, vars);
  return object;
}

void NPCEventHandler::_addObject(const rt::Ref<rt::Object>& object, const rt::Dynamic& element,
                                 const rt::Ref<world::Area>& area, const rt::Ref<rt::DynStringMap>& vars) {
  auto o = rt::as<world::Object>(object);
  rt::Ref<orvexfl::IXml> e = viewOf(element);
  if (!o || !area) rt::throwString(rt::kNullObjectReference);
  const bool pre = e->get(rt::String("pre")) == rt::String("true");
  if (!pre) area->addObject(o);
  if (e->get(rt::String("mine")) == rt::String("true")) {
    const int32_t tx = o->xPos >> 4, ty = o->yTile >> 4;
    area->mine(tx, ty, area->getTileId(tx, ty, world::Area::BASE_LAYER), 0, o);
  }
  const rt::String facing = e->get(rt::String("facing"));
  if (!facing.isNull()) {
    rt::Dynamic value(facing);
    if (!(facing == rt::String("left")) && !(facing == rt::String("right"))) {
      try {
        value = orvexfl::events::EventHandler::_execute(facing, vars);
      } catch (...) {
        orvexfl::events::EventHandler::reportFailure(facing);
        value = rt::Dynamic();
      }
    }
    static const rt::Atom kSetFacing("setFacing");
    if (!value.isNull() && rt::Reflect::hasField(rt::Dynamic(o), kSetFacing))
      rt::ByName::callInterim(rt::Dynamic(o), kSetFacing, {value});

  }
  const rt::String script = scriptOf(*e);
  if (!script.isNull()) {
    BindVar self(vars, rt::String("this"), rt::Dynamic(o));
    try {
      orvexfl::events::EventHandler::_execute(script, vars);
    } catch (...) {
      orvexfl::events::EventHandler::reportFailure(script);
    }
  }
  if (pre) area->addObject(o);
}

rt::Ref<rt::Object> NPCEventHandler::buildStructure(const rt::Ref<rt::Object>& handler,
                                                    const rt::Ref<world::Area>& area, const rt::Dynamic& element,
                                                    const rt::String& path, const rt::Ref<rt::DynStringMap>& vars,
                                                    int32_t offX, int32_t offY) {
  rt::Ref<orvexfl::IXml> e = viewOf(element);
  if (!area) rt::throwString(rt::kNullObjectReference);
  rt::Ref<structure::StructureInfo> info = structure::StructureInfo::get(idOf(*e, vars));
  if (!info) return nullptr;
  const int32_t x = (pixelOf(numberAttr(*e, "x", vars, 0)) >> 4) + offX;
  const int32_t y = (pixelOf(numberAttr(*e, "y", vars, 0)) >> 4) + offY;
  // The element's view carries the data path its resources resolve against.
  rt::Ref<orvexfl::IXml> view = e;
  if (auto p = rt::as<orvexfl::XmlPath>(e)) view = rt::make<orvexfl::XmlPath>(p->xml, path);
  rt::Ref<structure::Structure> built =
      info->build(rt::as<NPCEventHandler>(handler) ? rt::as<NPCEventHandler>(handler)->player : nullptr, area,
                  x * 16, y * 16, view, vars);
  if (!built) return nullptr;
  if (view->firstElement()) {
    // The children run as their own script, with "this" the new structure.
    auto childVars = rt::make<rt::DynStringMap>();
    if (vars)
      for (const rt::String& k : vars->keys()) childVars->set(k, vars->get(k));
    childVars->set(rt::String("this"), rt::Dynamic(built));
    auto run = rt::make<orvexfl::events::EventHandler>(view->elements(), nullptr, childVars);
    run->start();
  }
  return built;
}

rt::Ref<rt::Object> NPCEventHandler::_buildStructure(const rt::Ref<rt::Object>& handler,
                                                     const rt::Ref<world::Area>& area, const rt::String& id, int32_t x,
                                                     int32_t y, const rt::Dynamic&) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  rt::Ref<structure::StructureInfo> info = structure::StructureInfo::get(id);
  if (!info) return nullptr;
  rt::Ref<rt::Object> builder = rt::as<NPCEventHandler>(handler) ? rt::as<NPCEventHandler>(handler)->player : nullptr;
  return info->build(builder, area, x * 16, y * 16, nullptr, nullptr);
}
// ==== end staging ====

rt::Ref<rt::Array<rt::Ref<Requirement>>> NPCEventHandler::getReqs(const rt::String& recipeId) {
  auto out = rt::make<rt::Array<rt::Ref<Requirement>>>();
  const rt::Ref<structure::Recipe> recipe = structure::Recipe::get(recipeId);
  if (recipe && recipe->requires_)
    for (int32_t i = 0; i < recipe->requires_->length(); ++i) out->push(recipe->requires_->get(i));
  return out;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCEventHandler, "com.tamsinvoll.mining.npc.NPCEventHandler",
            orvexfl::events::EventHandler)
void mining::npc::NPCEventHandler::__reflect(rt::ClassBuilder<NPCEventHandler>& b) {
  using H = NPCEventHandler;
  // ==== reflect handler ====
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>,
         rt::Dynamic>(rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
                      rt::opt(rt::Dynamic()))
      .field("player", &H::player)
      .field("self", &H::self)
      .field("events", &H::events)
      .field("__is_action_key", &H::__is_action_key)
      .staticMethod("runAll", &H::runAll)
      .staticMethod("getReqs", &H::getReqs);
  // ==== end reflect handler ====
  // ==== reflect eval ====
  b.staticMethod("evalInt", &H::evalInt)
      .staticMethod("evalString", &H::evalString, rt::opt(rt::String("")), rt::opt(false))
      .staticMethod("evalString2", &H::evalString2)
      .staticMethod("getRect", &H::getRect);
  // ==== end reflect eval ====
  // ==== reflect staging ====
  b.staticMethod("addObject", &H::addObject)
      .staticMethod("_addObject", &H::_addObject)
      .staticMethod("buildStructure", &H::buildStructure)
      .staticMethod("_buildStructure", &H::_buildStructure, rt::opt(rt::Dynamic()));
  // ==== end reflect staging ====
}
