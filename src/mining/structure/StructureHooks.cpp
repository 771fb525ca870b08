// What the base offers of operating, entering and power until those concerns
// are built out: the links and the exit list, the power test over links and
// the "generatePower" script, the "enter"/"exit" events, and the movement
// hooks that take no move.

#include "mining/structure/Structure.hpp"

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"

namespace mining::structure {

// Appends three entries for each call, in the order hook name, structure, player, so a reader of
// the list must step by three. Nothing is kept while the list is null.
void Structure::record(const char* hook, const rt::Ref<rt::Object>& player) {
  if (!__calls) return;
  __calls->push(rt::Dynamic(rt::String(hook)));
  __calls->push(rt::Dynamic(rt::Ref<rt::Object>(this)));
  __calls->push(rt::Dynamic(player));
}

// ---- power links and exits ----

bool Structure::canConnectPower() { return usePower; }

// The link goes one way: only this structure's list changes, and the other side is not told. Null,
// the structure itself and an object linked already are refused.
void Structure::addConnection(const rt::Dynamic& powered) {
  if (!usePower || powered.isNull() || powered.as<rt::Object>().get() == this) return;
  if (!connected) connected = rt::make<rt::DynArray>();
  for (const rt::Dynamic& c : connected->items())
    if (c == powered) return;
  connected->push(powered);
}

void Structure::removeConnection(const rt::Dynamic& powered) {
  if (!usePower || !connected) return;
  connected->remove(powered);
}

// Exits lie flat as x, y pairs: adding (3, 4) and then (5, 6) gives 3, 4, 5, 6. Only room
// definitions take them, and a repeated pair is refused.
void Structure::addExit(int32_t x, int32_t y) {
  if (!info || !info->room || hasExit(x, y)) return;
  if (!exits) exits = rt::make<rt::Array<int32_t>>();
  exits->push(x);
  exits->push(y);
}

bool Structure::hasExit(int32_t column, int32_t row) const {
  if (!exits) return false;
  for (int32_t i = 0; i + 1 < exits->length(); i += 2)
    if (exits->get(i) == column && exits->get(i + 1) == row) return true;
  return false;
}

namespace {

// Drops the links to things no longer in the world, keeping the order.
void dropGone(const rt::Ref<rt::DynArray>& connected) {
  if (!connected) return;
  auto kept = rt::make<rt::DynArray>();
  for (const rt::Dynamic& c : connected->items())
    if (Structure::exists(c)) kept->push(c);
  // Equal lengths mean that nothing was dropped, so the list is left untouched.
  if (kept->length() == connected->length()) return;
  connected->resize(0);
  for (const rt::Dynamic& c : kept->items()) connected->push(c);
}

bool poweredOf(const rt::Dynamic& c, const rt::Ref<rt::DynArray>& visited) {
  if (auto s = c.as<Structure>()) return s->isPowered(visited);
  return rt::Reflect::callField(c, rt::Atom("isPowered"), {rt::Dynamic(visited)}).toBool();
}

}  // namespace

// True through the structure's own script or through a depth-first walk over its links. In a ring
// of A and B without a source, A notes B and asks it, B notes A and asks it, and A then finds B
// noted and answers false.
bool Structure::isPowered(const rt::Ref<rt::DynArray>& visited) {
  if (generatePower) {
    auto& interp = orvexfl::events::EventHandler::interp;
    if (!interp) interp = rt::make<ember::Interp>(orvexfl::events::EventHandler::createVariables());
    rt::Ref<mining::Main> app = mining::Main::running();
    rt::Ref<rt::DynStringMap> v = getVars(app ? app->player : nullptr);
    rt::Dynamic value;
    {
      ember::VariablesScope scope(interp, v);
      static const rt::String kSource("generatePower");
      value = ember::ScriptRunner::run(*interp, generatePower, kSource);
    }
    // Only a boolean true counts as generating. A script that gives the number 1 falls through to
    // the links.
    if (value.isBool() && value.toBool()) {
      dropGone(connected);
      return true;
    }
  }
  if (!usePower || !connected) return false;
  // Each test walks with its own list, so nested or repeated tests never see
  // another test's visits.
  rt::Ref<rt::DynArray> seen = visited ? visited : rt::make<rt::DynArray>();
  // A dead link stops the first pass, the list is cleared of such links, and the second pass
  // starts again from the front. Links asked before the stop are in the seen list, so they are not
  // asked twice.
  for (int pass = 0; pass < 2; ++pass) {
    bool gone = false;
    for (int32_t i = 0; i < connected->length(); ++i) {
      // Copied, and reached by index, because asking a neighbour can lead back here and rewrite
      // this same list through dropGone.
      const rt::Dynamic c = connected->get(i);
      if (!exists(c)) {
        gone = true;
        break;
      }
      if (seen->indexOf(c) >= 0) continue;
      // Noted before it is asked, or a ring of links would recurse without end.
      seen->push(c);
      if (poweredOf(c, seen)) return true;
    }
    if (!gone) return false;
    dropGone(connected);
  }
  return false;
}

// ---- operating (interim: the window hooks do nothing yet) ----

void Structure::_onOperate(const rt::Ref<rt::Object>& player) {
  // The "operate" script runs before the kind's own onOperate, so an override such as a station's
  // window sees what the script changed.
  runEvent(rt::String("operate"), player);
  onOperate(player);
}

rt::Ref<rt::Object> Structure::makeWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>&) {
  return window;
}

void Structure::onOperate(const rt::Ref<rt::Object>&) {}

void Structure::prepareOperate(const rt::Ref<rt::Object>& player) { record("prepareOperate", player); }

bool Structure::canSelect() { return true; }

// ---- entering and leaving ----

bool Structure::consumePlayerMove(const rt::Ref<rt::Object>&, int32_t, int32_t, double) { return false; }

bool Structure::moveRemotePlayer(const rt::Ref<rt::Object>&, int32_t, int32_t) { return false; }

void Structure::onOver(const rt::Ref<rt::Object>& player) { record("onOver", player); }

void Structure::onOut(const rt::Ref<rt::Object>& player) { record("onOut", player); }

void Structure::onEnter(const rt::Ref<rt::Object>& player) {
  record("onEnter", player);
  runEvent(rt::String("enter"), player);
}

void Structure::onExit(const rt::Ref<rt::Object>& player) {
  record("onExit", player);
  _hideTooltip();
  runEvent(rt::String("exit"), player);
}

}  // namespace mining::structure
