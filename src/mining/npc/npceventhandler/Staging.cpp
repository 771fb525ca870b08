// The scene staging statics: objects and structures an element places.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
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
#include "runtime/RunBudget.hpp"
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

// The variable `name` of a map as it is now, put back when the scope ends
// (absent again when it was absent), whatever was bound meanwhile.
class KeepVar {
 public:
  KeepVar(const rt::Ref<rt::DynStringMap>& vars, const rt::String& name) : vars_(vars), name_(name) {
    if (!vars_) return;
    had_ = vars_->exists(name_);
    if (had_) old_ = vars_->get(name_);
  }
  ~KeepVar() {
    if (!vars_) return;
    if (had_)
      vars_->set(name_, old_);
    else
      vars_->remove(name_);
  }
  KeepVar(const KeepVar&) = delete;
  KeepVar& operator=(const KeepVar&) = delete;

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

// The definition id of an object element: "eval" read through evalString
// (a plain id passes as it is), else the text of "id".
rt::String objectIdOf(orvexfl::IXml& e, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String eval = e.get(rt::String("eval"));
  if (eval.isNull()) return e.get(rt::String("id"));
  return NPCEventHandler::evalString(eval, vars);
}

// The definition id of a structure element: the "eval" script's result as a
// text (a failing script is reported and reads "null"), else "id".
rt::String structureIdOf(orvexfl::IXml& e, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String eval = e.get(rt::String("eval"));
  if (eval.isNull()) return e.get(rt::String("id"));
  try {
    return orvexfl::events::EventHandler::_execute(eval, vars).toString();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(eval);
    return rt::String("null");
  }
}

// The element's own script: its first child node when that is text (not an
// element), else null.
rt::String scriptOf(orvexfl::IXml& e) {
  auto path = dynamic_cast<orvexfl::XmlPath*>(&e);
  rt::Ref<rt::Xml> first = path && path->xml ? path->xml->firstChild() : nullptr;
  if (!first || (first->nodeType() != rt::Xml::PCData && first->nodeType() != rt::Xml::CData)) return rt::String();
  const rt::String text = first->get_nodeValue();
  return text.isNull() || text.empty() ? rt::String() : text;
}

// Runs a script text against the variables; a failure is reported and the
// caller goes on.
void runScript(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    orvexfl::events::EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(script);
  }
}

// A pixel coordinate from a tile coordinate, floor(16 v + 0.5) so a half
// pixel goes up; a value that is no finite number, or a pixel outside 32
// bits, stands at 0.
int32_t pixelOf(double tile) {
  const double px = std::floor(tile * 16 + 0.5);
  return px >= -2147483648.0 && px <= 2147483647.0 ? static_cast<int32_t>(px) : 0;
}

// Turns an object's sprite to face as the element's "facing" says: "left"
// (a positive horizontal scale), "right", or a script naming a world object
// whose sprite's facing is copied. Anything else leaves it as it is.
void applyFacing(world::Object& o, const rt::String& facing, const rt::Ref<rt::DynStringMap>& vars) {
  rt::Ref<lerps::LerpSpriteBase> sprite = o.renderer;
  if (!sprite || facing.isNull()) return;
  if (facing == rt::String("left")) {
    sprite->set_scaleX(sprite->get_scaleY());
    return;
  }
  if (facing == rt::String("right")) {
    sprite->set_scaleX(-sprite->get_scaleY());
    return;
  }
  rt::Dynamic value;
  try {
    value = orvexfl::events::EventHandler::_execute(facing, vars);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    orvexfl::events::EventHandler::reportFailure(facing);
    return;
  }
  auto other = value.as<world::BaseObject>();
  if (other && other->renderer) sprite->set_scaleX(other->renderer->get_scaleX());
}

}  // namespace

rt::Ref<rt::Object> NPCEventHandler::addObject(const rt::Dynamic& element, const rt::Ref<world::Area>& area,
                                               const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY) {
  static const rt::String kX("x"), kY("y"), kName("name"), kId("id");
  rt::Ref<orvexfl::IXml> e = viewOf(element);
  if (!area) rt::throwString(rt::kNullObjectReference);
  const double x = offX + evalFloat(e->get(kX), vars);
  const double y = offY + (e->exists(kY) ? evalFloat(e->get(kY), vars) : -1.0);
  // An unknown id has been reported by the lookup; nothing is created.
  rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(objectIdOf(*e, vars));
  if (!info) return nullptr;
  rt::Ref<world::Object> object = info->create(rt::Dynamic(pixelOf(x)), rt::Dynamic(pixelOf(y)));
  if (!object) return nullptr;
  const rt::String name = e->exists(kName) ? e->get(kName) : e->get(kId);
  if (!name.isNull() && vars) vars->set(name, rt::Dynamic(object));
  return _addObject(object, rt::Dynamic(e), area, vars);
}

rt::Ref<rt::Object> NPCEventHandler::_addObject(const rt::Ref<rt::Object>& object, const rt::Dynamic& element,
                                                const rt::Ref<world::Area>& area,
                                                const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kTrue("true"), kPre("pre"), kMine("mine"), kFacing("facing"), kThis("this"),
      kOnPlaced("onPlaced"), kPlayer("player");
  auto o = rt::as<world::Object>(object);
  rt::Ref<orvexfl::IXml> e = viewOf(element);
  if (!o || !area) rt::throwString(rt::kNullObjectReference);
  const bool pre = e->get(kPre) == kTrue;
  if (!pre) area->addObject(o);
  if (e->get(kMine) == kTrue) {
    // The cell the object stands in, halves going up.
    const int32_t col = rt::floatToInt(std::floor(o->xPos / 16.0 + 0.5));
    const int32_t row = rt::floatToInt(std::floor(o->yTile / 16.0 + 0.5));
    area->mine(col, row, area->getTileId(col, row, world::Area::BASE_LAYER), 0, o);
  }
  applyFacing(*o, e->get(kFacing), vars);
  {
    // "this" is the object for its own script; the "onPlaced" event binds it
    // too. Either way it is put back as it was once both have run.
    KeepVar self(vars, kThis);
    const rt::String script = scriptOf(*e);
    if (!script.isNull()) {
      if (vars) vars->set(kThis, rt::Dynamic(o));
      runScript(script, vars);
    }
    if (pre) area->addObject(o);
    if (o->info && o->info->xml) {
      // The event's handler binds the local player's "player", "area" and
      // tile functions into the map it runs on. A generation's map (one
      // without a player) keeps its own: the event gets a copy of it.
      rt::Ref<rt::DynStringMap> eventVars = vars;
      if (vars && !vars->exists(kPlayer)) {
        eventVars = rt::make<rt::DynStringMap>();
        for (const rt::String& k : vars->keys()) eventVars->set(k, vars->get(k));
      }
      Main::runEvent(kOnPlaced, nullptr, o->info->xml, rt::Dynamic(o), nullptr, eventVars, nullptr);
    }
  }
  return o;
}

void NPCEventHandler::buildStructure(const rt::Ref<Player>& player, const rt::Ref<world::Area>& area,
                                     const rt::Dynamic& element, const rt::String& path,
                                     const rt::Ref<rt::DynStringMap>& vars, int32_t offX, int32_t offY) {
  static const rt::String kX("x"), kY("y"), kVar("var"), kThis("this");
  rt::Ref<orvexfl::IXml> e = viewOf(element);
  if (!area) rt::throwString(rt::kNullObjectReference);
  const rt::String id = structureIdOf(*e, vars);
  // A definition or a compound: whatever the registry holds builds itself.
  structure::Buildable* info = nullptr;
  if (!id.isNull() && structure::StructureInfo::structures)
    if (const auto* entry = structure::StructureInfo::structures->find(id)) info = structure::Buildable::of(*entry);
  if (!info) rt::throwString(rt::String("No structure found: ") + (id.isNull() ? rt::String("null") : id));
  // "x" counts as 0 when it fails or gives nothing that is a number.
  const double x = evalFloat(e->get(kX), vars);
  const double y = e->exists(kY) ? evalFloat(e->get(kY), vars) : -1.0;
  // The element's view carries the data path its resources resolve against.
  rt::Ref<orvexfl::IXml> view = e;
  if (auto p = rt::as<orvexfl::XmlPath>(e)) view = rt::make<orvexfl::XmlPath>(p->xml, path);
  rt::Ref<structure::Structure> built =
      info->build(player, area, pixelOf(x + offX), pixelOf(y + offY), view, vars);
  if (e->exists(kVar) && vars) vars->set(e->get(kVar), rt::Dynamic(built));
  const rt::String script = scriptOf(*e);
  if (!script.isNull()) {
    BindVar self(vars, kThis, rt::Dynamic(built));
    runScript(script, vars);
  }
}

rt::Ref<rt::Object> NPCEventHandler::_buildStructure(const rt::Ref<Player>& player, const rt::Ref<world::Area>& area,
                                                     const rt::String& id, int32_t x, int32_t y,
                                                     const rt::Ref<world::Area>& target) {
  rt::Ref<world::Area> into = target ? target : area;
  if (!into) rt::throwString(rt::kNullObjectReference);
  // An unknown id has been reported by the lookup; nothing is built.
  structure::Buildable* info = structure::Buildable::of(structure::StructureInfo::get(id));
  if (!info) return nullptr;
  rt::Ref<structure::Structure> built =
      info->build(player, into, rt::floatToInt(16.0 * x), rt::floatToInt(16.0 * y), nullptr, nullptr);
  if (player && into == area) player->onPositionChanged();
  return built;
}

rt::Ref<platform::display::DisplayObject> NPCEventHandler::getObject(const rt::String& text) {
  // A keyframe sprite itself, or the keyframe sprite of a world object or
  // of a structure; anything else has nothing to animate.
  const rt::Dynamic v = command_b::evaluated(text, vars);
  if (v.isNull()) return nullptr;
  if (auto sprite = v.as<lerps::LerpSpriteBase>()) return sprite;
  if (auto o = v.as<world::BaseObject>()) return o->getRenderer();
  if (auto s = v.as<structure::Structure>()) return rt::as<lerps::LerpSpriteBase>(s->getRenderer());
  return nullptr;
}

}  // namespace mining::npc
