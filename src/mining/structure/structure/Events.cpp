// Script events, the "onTick" script and the idle state.

#include "mining/structure/Structure.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/Session.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace mining::structure {

namespace {

// The one interpreter every structure's tick script runs on.
rt::Ref<ember::Interp>& tickInterp() {
  static rt::Ref<ember::Interp> interp;
  if (!interp) interp = rt::make<ember::Interp>(orvexfl::events::EventHandler::createVariables());
  return interp;
}

const rt::String& kThis() {
  static const rt::String s("this");
  return s;
}

}  // namespace

namespace {

// Steps put off for one structure's variables before they are made anyway.
constexpr size_t kPutOffVarsSteps = 4;

const rt::String& kAreaName() {
  static const rt::String s("area");
  return s;
}

}  // namespace

rt::Ref<rt::DynStringMap> Structure::bindVars(const rt::Ref<rt::Object>& player) {
  if (vars) {
    npc::NPCEventHandler::setPlayerVariables(vars, player);
    return vars;
  }
  vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  vars->set(kThis(), rt::Dynamic(rt::Ref<rt::Object>(this)));
  return vars;
}

bool Structure::putOffVars(VarsStep step) {
  if (vars || varsSteps_.size() >= kPutOffVarsSteps) return false;
  varsSteps_.push_back(std::move(step));
  return true;
}

void Structure::makePutOffVars() {
  std::vector<VarsStep> steps;
  steps.swap(varsSteps_);
  for (const VarsStep& step : steps) {
    rt::Ref<rt::DynStringMap> v = bindVars(step.player);
    if (!step.event) continue;
    if (step.area) v->set(kAreaName(), rt::Dynamic(step.area));
    if (!step.key.isNull()) v->set(step.key, step.value);
  }
}

rt::Ref<rt::DynStringMap> Structure::getVars(const rt::Ref<rt::Object>& player) {
  if (!varsSteps_.empty()) makePutOffVars();
  return bindVars(player);
}

rt::Ref<rt::DynStringMap> Structure::get_vars() {
  if (!varsSteps_.empty()) makePutOffVars();
  return vars;
}

void Structure::set_vars(const rt::Ref<rt::DynStringMap>& value) {
  if (!varsSteps_.empty()) makePutOffVars();
  vars = value;
}

// `vars` is reached through its accessors only (reading it makes it), so
// it is traced here with the steps put off.
void Structure::__traverse(rt::Tracer& t) {
  orvex::pack::Boundable::__traverse(t);
  t.visit(vars);
  for (const VarsStep& step : varsSteps_) {
    t.visit(step.player);
    t.visit(step.area);
    t.visit(step.value);
  }
}

bool Structure::__holdsRefs() const { return true; }

void Structure::__clearRefs() {
  orvex::pack::Boundable::__clearRefs();
  rt::Ref<rt::DynStringMap> map = std::exchange(vars, nullptr);
  std::vector<VarsStep> gone;
  gone.swap(varsSteps_);
}

void Structure::runEvent(const rt::String& name, const rt::Ref<rt::Object>& player,
                         const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::Object>& a,
                         const rt::String& key, const rt::Dynamic& value) {
  // An event the definition plainly lacks (most structures have no "init")
  // only completes: its variables are not made for it.
  const bool lacked = info && info->xml && !mining::Main::mayHaveEvent(info->xml, name);
  if (lacked && !a && key.isNull()) {
    if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {});
    return;
  }
  rt::Ref<rt::Object> who = player;
  if (!who) {
    if (auto target = rt::as<world::Area>(a); target && target->vehicle) who = target->vehicle->getOwner();
  }
  // One that names an area or a key ("addedToArea") would only fill the
  // variables: while they were never made, that waits until they are.
  if (lacked && putOffVars(VarsStep(who, a, key, value))) {
    if (onComplete) onComplete->call(rt::Args());
    return;
  }
  rt::Ref<rt::DynStringMap> v = getVars(who);
  if (a) v->set(kAreaName(), rt::Dynamic(a));
  if (!key.isNull()) v->set(key, value);
  if (!info || !info->xml) {
    if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {});
    return;
  }
  mining::Main::runEvent(name, who, info->xml, rt::Dynamic(rt::Ref<rt::Object>(this)), onComplete, v, nullptr);
}

void Structure::tickHandler(const rt::Ref<rt::Event>& event) {
  if (seam::Session::live().joined()) return;
  orvexfl::transition::ActionKeyScope actionKey(true);
  if (!area.unsafeGet() || !onTick) return;
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<rt::DynStringMap> v = getVars(app ? app->player : nullptr);
  static const rt::String kFrames("frames");
  double delta = 1;
  if (auto fe = rt::as<orvexfl::events::FloatEvent>(event)) delta = fe->value;
  v->set(kFrames, rt::Dynamic(delta));
  rt::Ref<ember::Interp>& interp = tickInterp();
  std::string failure;
  {
    ember::VariablesScope scope(interp, v);
    // Bounded like every data script; a failure ends this tick and the
    // script runs again next frame.
    ember::ScriptRunner::tryRun(*interp, onTick, tickPlace(), failure);
  }
  if (failure.empty()) return;
  // A failure names the structure itself: which one of the definition's.
  failure = tickSource().std() + failure.substr(std::min(failure.size(), tickPlace().view().size()));
  // Written the first time only: a script failing every frame would fill
  // the log. Its repeats are counted until it leaves the area.
  static const std::string kKey("onTick");
  if (!tickFailures_.repeat(rt::Ref<rt::Object>(onTick), kKey, failure)) RT_TRACE(rt::Dynamic(rt::String(failure)));
}

rt::String Structure::tickSource() const {
  const rt::String id = infoId();
  std::string s = "structure '" + (id.isNull() ? std::string("?") : id.std()) + "' (";
  s += __id >= 0 ? "id " + std::to_string(__id) : std::string("no id");
  s += "), onTick";
  return rt::String(s);
}

rt::String Structure::tickPlace() const {
  if (!info) return rt::String("structure '?' > onTick");
  if (info->__tickPlace.isNull()) info->__tickPlace = scriptPlace("onTick");
  return info->__tickPlace;
}

rt::String Structure::getIdle() {
  static const rt::String kIdle("idle"), kOn("on"), kOff("off");
  const rt::String& state = !usePower ? kIdle : (isPowered() ? kOn : kOff);
  if (!info) return state;
  return info->getAnim(state, kIdle, animation);
}

bool Structure::isIdle() {
  if (!renderer) return true;
  auto r = rt::as<tiles::render::TileAnimationRenderer>(renderer);
  if (!r) return false;
  return r->animation == getIdle();
}

void Structure::checkIdle(const rt::Ref<rt::Object>& sprite) {
  auto player = rt::as<platform::display::DisplayObject>(sprite);
  if (!powerAnim.isNull() && usePower && isPowered()) {
    const rt::String anim = powerAnim;
    const rt::Ref<rt::Function> complete = powerAnimComplete;
    powerAnim = rt::String();
    powerAnimComplete = nullptr;
    doPlay(player, anim, complete);
    return;
  }
  playIdle(player);
}

}  // namespace mining::structure
