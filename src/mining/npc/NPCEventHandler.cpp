#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>
#include <optional>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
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
rt::String attrOf(const rt::Dynamic& node, const char* name) {
  if (node.isNull()) return rt::String();
  const rt::Dynamic args[] = {rt::Dynamic(rt::String(name))};
  return rt::Reflect::callField(node, rt::Atom("get"), rt::Args(args, 1)).toStringOrNull();
}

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
// ==== end staging ====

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
      .staticMethod("runAll", &H::runAll);
  // ==== end reflect handler ====
  // ==== reflect eval ====
  b.staticMethod("evalInt", &H::evalInt)
      .staticMethod("evalString", &H::evalString, rt::opt(rt::String("")), rt::opt(false))
      .staticMethod("evalString2", &H::evalString2)
      .staticMethod("getRect", &H::getRect);
  // ==== end reflect eval ====
  // ==== reflect staging ====
  // ==== end reflect staging ====
}
