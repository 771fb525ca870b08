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
//
// Other layers tie functions of their own to a map the same way (a body
// given the map, Op::Body). A copy of the standard variables gets each such
// function made again for itself (`boundTo`), as a map built anew would.

#include <functional>

#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl::events {

class MapBoundFunction : public rt::Function {
 public:
  enum class Op { Exists, GetVars, Eval, Body };
  // The map it is tied to (null once that map is gone), then the arguments.
  using Body = std::function<rt::Dynamic(const rt::Ref<rt::DynStringMap>&, rt::Args)>;
  MapBoundFunction(Op op, const rt::Ref<rt::DynStringMap>& map) : op(op), map(map) {}
  MapBoundFunction(Body body, int arity, const rt::Ref<rt::DynStringMap>& map)
      : op(Op::Body), map(map), body(std::move(body)), bodyArity(arity) {}

  Op op;
  rt::WeakRef<rt::DynStringMap> map;
  Body body;
  int bodyArity = 0;

  // The same function tied to `other`.
  rt::Ref<MapBoundFunction> boundTo(const rt::Ref<rt::DynStringMap>& other) const;

  int arity() const override {
    if (op == Op::Body) return bodyArity;
    return op == Op::GetVars ? 0 : 1;
  }
  rt::Dynamic call(rt::Args args) override;
};

}  // namespace orvexfl::events
