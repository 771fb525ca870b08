// The scene staging statics: objects and structures an element places.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "platform/display/DisplayObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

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
  // A definition or a compound: whatever the registry holds builds itself.
  rt::Ref<rt::Object> entry = structure::StructureInfo::get(idOf(*e, vars));
  structure::Buildable* info = structure::Buildable::of(entry);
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
  rt::Ref<rt::Object> entry = structure::StructureInfo::get(id);
  structure::Buildable* info = structure::Buildable::of(entry);
  if (!info) return nullptr;
  // A handler builds for its player; the script variable passes the player itself.
  auto h = rt::as<NPCEventHandler>(handler);
  rt::Ref<rt::Object> builder = h ? h->player : handler;
  return info->build(builder, area, x * 16, y * 16, nullptr, nullptr);
}

rt::Ref<platform::display::DisplayObject> NPCEventHandler::getObject(const rt::String& text) {
  const rt::Dynamic v = command_b::evaluated(text, vars);
  if (auto o = v.as<world::BaseObject>()) return o->getRenderer();
  if (auto s = v.as<structure::Structure>()) return s->getRenderer();
  return v.as<platform::display::DisplayObject>();
}

}  // namespace mining::npc
