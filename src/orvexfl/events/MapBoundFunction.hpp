#pragma once
// The functions of a variable map that stay bound to the map they were made
// for ("exists", "getVars", "eval" of EventHandler.createVariables), so a
// script running against a copy or another map still reaches that map. The
// map is held as a traced reference: the map holds the function and the
// function the map, and the cycle collector sees both.

#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::events {

class MapBoundFunction : public rt::Function {
 public:
  enum class Op { Exists, GetVars, Eval };
  MapBoundFunction(Op op, rt::Ref<rt::DynStringMap> map) : op(op), map(std::move(map)) {}

  Op op;
  rt::Ref<rt::DynStringMap> map;

  int arity() const override { return op == Op::GetVars ? 0 : 1; }
  rt::Dynamic call(rt::Args args) override;

  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;
  bool __holdsRefs() const override { return static_cast<bool>(map); }
};

}  // namespace orvexfl::events
