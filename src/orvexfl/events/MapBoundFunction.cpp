#include "orvexfl/events/MapBoundFunction.hpp"

#include <utility>

#include "orvexfl/events/EventHandler.hpp"

namespace orvexfl::events {

rt::Dynamic MapBoundFunction::call(rt::Args args) {
  switch (op) {
    case Op::Exists: return rt::Dynamic(EventHandler::exists(map, rt::arg(args, 0).toStringOrNull()));
    case Op::GetVars: return rt::Dynamic(map);
    case Op::Eval: return EventHandler::eval(map, rt::arg(args, 0).toStringOrNull());
  }
  return rt::Dynamic();
}

void MapBoundFunction::__traverse(rt::Tracer& t) {
  rt::Function::__traverse(t);
  t.visit(map);
}

void MapBoundFunction::__clearRefs() {
  rt::Function::__clearRefs();
  rt::Ref<rt::DynStringMap> m = std::exchange(map, nullptr);
}

}  // namespace orvexfl::events
