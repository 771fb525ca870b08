// Power links and exits: whether a structure is powered (its own
// "generatePower" expression, its area's "powered" script, or a chain of
// links to something that is), the link list, and the exit tiles of rooms.

#include "mining/structure/Structure.hpp"

#include <exception>
#include <optional>

#include "ember/Interp.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "ember/VariablesScope.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

namespace {

using orvexfl::events::EventHandler;

// The list of a power test started without one. The outermost test uses the
// shared `powerList` (no allocation on the frequent path); a test started
// from inside another one, which a "generatePower" or area script may do,
// gets a list of its own instead of emptying the one the outer test still
// walks. The list is emptied again at the end, so that it holds nothing alive.
class TopLevelList {
 public:
  TopLevelList() {
    if (depth_++ == 0) {
      if (!Structure::powerList) Structure::powerList = rt::make<rt::DynArray>();
      list = Structure::powerList;
    } else {
      list = rt::make<rt::DynArray>();
    }
    list->resize(0);
  }
  ~TopLevelList() {
    list->resize(0);
    --depth_;
  }
  TopLevelList(const TopLevelList&) = delete;
  TopLevelList& operator=(const TopLevelList&) = delete;

  rt::Ref<rt::DynArray> list;

 private:
  static inline int depth_ = 0;
};

}  // namespace

bool Structure::canConnectPower() { return usePower; }

bool Structure::generatesPower() {
  if (!generatePower) return false;
  auto& interp = EventHandler::interp;
  if (!interp) interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<rt::DynStringMap> v = getVars(app ? app->player : nullptr);
  rt::RunBudget* outer = rt::RunBudget::current();
  std::exception_ptr failure;
  rt::Dynamic value;
  bool ran = true;
  {
    // Bounded like every data script; inside another run it draws on that
    // run's budget, whose end is that run's to report. In play a run that
    // spends its budget is reported by the guard, and one switched off is
    // not run: either way it makes no power.
    ember::VariablesScope scope(interp, v);
    try {
      ran = ember::PlayBudget::guard([this] { return scriptPlace("generatePower"); },
                                     [&] { value = interp->execute(generatePower, nullptr); });
    } catch (const rt::LimitExceeded&) {
      if (outer) throw;
      failure = std::current_exception();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!ran) return false;
  if (failure) {
    // A failing expression is written like every script error and makes no power.
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      EventHandler::reportFailure(attr("generatePower"));
    }
    return false;
  }
  return value.isBool() && value.toBool();
}

bool Structure::isPowered(const rt::Ref<rt::DynArray>& visited) {
  bool source = generatesPower();
  if (!source) {
    auto a = rt::as<world::Area>(area.lock());
    source = a && a->isPowered();
  }
  if (source) {
    filterConnected();
    return true;
  }
  if (!usePower || !connected) return false;

  rt::Ref<rt::DynArray> seen = visited;
  std::optional<TopLevelList> own;
  if (!seen) {
    own.emplace();
    seen = own->list;
  }
  for (;;) {
    // Walk the list as it is now: a nested test that drops links replaces
    // `connected` and leaves this walk's list as it was.
    const rt::Ref<rt::DynArray> links = connected;
    if (!links) return false;
    bool gone = false;
    for (int32_t i = 0; i < links->length(); ++i) {
      const rt::Dynamic c = links->get(i);
      if (!exists(c)) {
        gone = true;
        break;
      }
      if (seen->indexOf(c) >= 0) continue;
      seen->push(c);
      // Only what is in the world is linked (exists held above).
      if (IPowered::of(c)->isPowered(seen)) return true;
    }
    if (!gone) return false;
    // Something linked has left the world: drop every such link and ask
    // again with the same list (what was visited stays visited).
    filterConnected();
  }
}

void Structure::addConnection(const rt::Dynamic& powered) {
  if (!usePower || powered.isNull() || powered.as<rt::Object>().get() == this) return;
  if (!IPowered::of(powered)) {
    // A script handing over something that carries no power: the links stay as they are.
    RT_TRACE(rt::Dynamic(rt::String("Warning: structure " + infoId().std() + " links only what carries power; " +
                                    powered.toString().std() + " is not linked")));
    return;
  }
  if (!connected) {
    connected = rt::make<rt::DynArray>();
  } else if (connected->indexOf(powered) >= 0) {
    return;
  }
  connected->push(powered);
}

void Structure::removeConnection(const rt::Dynamic& powered) {
  if (!usePower || !connected) return;
  connected->remove(powered);
}

void Structure::filterConnected() {
  if (!connected) return;
  bool all = true;
  for (const rt::Dynamic& c : connected->items())
    if (!exists(c)) {
      all = false;
      break;
    }
  if (all) return;
  // A new list, so that a walk over the old one goes on undisturbed.
  auto kept = rt::make<rt::DynArray>();
  for (const rt::Dynamic& c : connected->items())
    if (exists(c)) kept->push(c);
  connected = kept;
}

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

}  // namespace mining::structure
