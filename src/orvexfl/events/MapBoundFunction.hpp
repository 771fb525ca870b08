#pragma once
// The functions of a variable map that stay bound to the map they were made
// for ("exists", "getVars", "eval" of EventHandler.createVariables), so a
// script running against a copy or another map still reaches that map.
//
// The map is held weakly: the map owns its functions, and a function holding
// its map would make every variable map a cycle that only the cycle
// collector frees, keeping whatever the map holds ("this": a definition, an
// object) alive until a collection comes. Such maps are made by the
// thousand (one per definition read, per script object), many where no
// collection runs for long (reading records, checking saves), so a map dies
// with its last owner. A function called after its map is gone works on no
// map: "getVars" gives null, "exists" and "eval" fail as on a null map.

#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::events {

class MapBoundFunction : public rt::Function {
 public:
  enum class Op { Exists, GetVars, Eval };
  MapBoundFunction(Op op, const rt::Ref<rt::DynStringMap>& map) : op(op), map(map) {}

  Op op;
  rt::WeakRef<rt::DynStringMap> map;

  int arity() const override { return op == Op::GetVars ? 0 : 1; }
  rt::Dynamic call(rt::Args args) override;
};

}  // namespace orvexfl::events
