#pragma once
// A shape of the world generator walked cell by cell: `hasNext` tells
// whether a cell is left, `next` gives it. An interface beside the object
// base; implementers name its class record in `.implements(...)`.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::world {

class Shape {
 public:
  virtual ~Shape() = default;

  virtual bool hasNext() = 0;
  virtual rt::Dynamic next() = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Shape>& b);
};

}  // namespace mining::world
