#pragma once
// A shape over a list of shapes: walks them in order and hands out each
// cell once, skipping cells an earlier shape already gave. The cells handed
// out are kept in `tiles` under the key x + y * 32768 + 0x20004000 (so
// columns stay within -16384..16383), and their bounding box in `bounds`
// (maxima exclusive), which starts inverted: min 100000, 100000 and max
// -100000, -100000. Both are complete once the run has been walked to its
// end.
//
// Calling order: add every member (`add`, or pushes onto `shapes`) before
// the first `hasNext`, then alternate `hasNext` and `next` to the end.
// `hasNext` does not advance the run.

#include <cstdint>

#include "mining/world/Shape.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/IntMap.hpp"

namespace mining::world {

class CompoundShape : public rt::Object, public Shape {
 public:
  RT_CLASS(CompoundShape)

  CompoundShape();
  explicit CompoundShape(rt::EmptyTag) {}

  rt::Ref<rt::IntMap<bool>> tiles;
  rt::Ref<orvex::common::Bounds2D_Int> bounds;
  // The member shapes, walked first to last.
  rt::Ref<rt::DynArray> shapes;
  // The cell the next `next` hands out; null when the run is over.
  rt::Ref<orvex::display::IPoint2D> current;
  // The member being drained.
  rt::Dynamic currentShape;
  // The position in `shapes` of the next member; null before the first
  // `hasNext`.
  rt::Dynamic iterator;

  // Appends a shape (a C++ shape or any object with hasNext/next).
  void add(const rt::Dynamic& shape);

  bool hasNext() override;
  void next(const rt::Ref<orvex::display::IPoint2D>& point) override;
  // Moves `current` to the next cell not handed out before (null at the end).
  void getNext();

  static int32_t key(int32_t x, int32_t y) { return x + y * 32768 + 0x20004000; }
};

}  // namespace mining::world
