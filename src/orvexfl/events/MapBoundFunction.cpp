/*
 * Runs one of a few operations, chosen by `op`, on a weakly held variable map.
 */
#include "orvexfl/events/MapBoundFunction.hpp"

#include "orvexfl/events/EventHandler.hpp"

namespace orvexfl::events {

rt::Dynamic MapBoundFunction::call(rt::Args args) {
  // Null once the map is gone: Exists then throws. Otherwise this reference keeps the map alive
  // during the call.
  const rt::Ref<rt::DynStringMap> m = map.lock();
  switch (op) {
    case Op::Exists: return rt::Dynamic(EventHandler::exists(m, rt::arg(args, 0).toStringOrNull()));
    case Op::GetVars: return rt::Dynamic(m);
    case Op::Eval: return EventHandler::eval(m, rt::arg(args, 0).toStringOrNull());
    case Op::Body: return body ? body(m, args) : rt::Dynamic();
  }
  return rt::Dynamic();
}

rt::Ref<MapBoundFunction> MapBoundFunction::boundTo(const rt::Ref<rt::DynStringMap>& other) const {
  if (op == Op::Body) return rt::make<MapBoundFunction>(body, bodyArity, other);
  return rt::make<MapBoundFunction>(op, other);
}

}  // namespace orvexfl::events
