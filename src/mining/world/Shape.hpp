#pragma once
// A shape of the world generator walked cell by cell: `hasNext` tells
// whether a cell is left, `next` stores it (column x, row y, in tiles) into
// the point given and advances. Callers call `next` only after `hasNext`
// answered true. An interface beside the object base; implementers name its
// class record in `.implements(...)` and bind `hasNext` and `next`.
//
// `hasNextOf` / `nextOf` walk any shape value: a C++ shape directly, a
// script object by name.

#include "orvex/display/IPoint2D.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::world {

class Shape {
 public:
  virtual ~Shape() = default;

  virtual bool hasNext() = 0;
  virtual void next(const rt::Ref<orvex::display::IPoint2D>& point) = 0;
  // How many cells are left, when the shape knows it cheaply; -1 otherwise.
  // Walkers use it only to size what they gather.
  virtual int64_t remainingHint() { return -1; }
  // The run of cells along one row that `next` hands out from here:
  // (x, y) .. (x + n - 1, y), n returned; 0 when the shape has no cell left
  // or does not walk in runs. Does not advance.
  virtual int32_t peekRun(int32_t& x, int32_t& y) {
    (void)x;
    (void)y;
    return 0;
  }
  // Advances past the first n cells (1 <= n <= its length) of the run
  // `peekRun` gave, as n calls of `next` would.
  virtual void skipRun(int32_t n) { (void)n; }

  static bool hasNextOf(const rt::Dynamic& shape);
  static void nextOf(const rt::Dynamic& shape, const rt::Ref<orvex::display::IPoint2D>& point);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Shape>& b);
};

}  // namespace mining::world
