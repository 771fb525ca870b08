#pragma once
// A shape over a list of shapes: walks them in order and hands out each
// cell once, skipping cells an earlier shape already gave. The cells handed
// out are kept in `tiles` under the key x + y * 32768 + 0x20004000 (so
// columns stay within -16384..16383), and their bounding box in `bounds`
// (maxima exclusive), which starts inverted: min 100000, 100000 and max
// -100000, -100000. Both are complete once the run has been walked to its
// end.
//
// While nobody has asked for the `tiles` map, the walk records its cells in
// a compact set of 512-key blocks instead (a walk visits its keys nearly in
// order, so it stays within one block for long); the map is filled, in the
// order the cells were handed out, the first time it is read. `holds`
// answers from whichever is current.
//
// Calling order: add every member (`add`, or pushes onto `shapes`) before
// the first `hasNext`, then alternate `hasNext` and `next` to the end.
// `hasNext` does not advance the run.

#include <cstdint>
#include <vector>

#include "mining/world/Shape.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/OrderedMap.hpp"

namespace mining::world {

class CompoundShape : public rt::Object, public Shape {
 public:
  RT_CLASS(CompoundShape)

  CompoundShape();
  explicit CompoundShape(rt::EmptyTag) {}

  // The cells handed out (filled on first read) / replaced wholesale.
  rt::Ref<rt::IntMap<bool>> getTiles();
  void setTiles(const rt::Ref<rt::IntMap<bool>>& map);
  // Whether the cell (x, y) was handed out (or is in a map set by `setTiles`).
  bool holds(int32_t x, int32_t y) const;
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
  // Hands out up to `max` (>= 1) cells at once, the same cells in the same
  // order as that many `hasNext`/`next` calls, as long as they continue one
  // row: (x, y) .. (x + n - 1, y), n returned; 0 at the end of the run. A
  // member that walks in runs (`peekRun`) gives its row run without a call
  // per cell; a cell handed out before ends the run there.
  int32_t nextRun(int32_t& x, int32_t& y, int32_t max);

  static int32_t key(int32_t x, int32_t y) { return x + y * 32768 + 0x20004000; }

 private:
  // The C++ shape behind `currentShape`, found once per member (null for a
  // script shape, walked by name). It was found for the object at
  // `nativeOf_` of class `nativeClass_`: a script that swaps `currentShape`
  // is still followed, and an object of the same class that takes a freed
  // address casts the same way.
  // Whether a key is recorded (in the block set while `tiles_` is private,
  // else in `tiles_`); records it when not.
  bool record(int32_t key);
  // Records the cells (x, y) .. (x + most - 1, y) in turn, as `record` each
  // would, up to the first recorded before (which stays as it was); answers
  // how many were new. Whole words of the block set at a time.
  int32_t recordRun(int32_t x, int32_t y, int32_t most);

  rt::Ref<rt::IntMap<bool>> tiles_;
  // Set once `tiles_` has been handed out or replaced: from then on it is the
  // record of the cells, since others may change it.
  bool tilesShared_ = false;
  // Keys recorded in the block set and not yet in `tiles_`, in walk order.
  std::vector<int32_t> pending_;
  // The block set: per 512-key block, its bits; `lastBlock_` caches the
  // block the walk is in.
  struct Block {
    uint64_t bits[8] = {};
  };
  rt::OrderedMap<int32_t, int32_t, rt::IntMapKeyHash, rt::IntMapKeyEq> blockIndex_;
  std::vector<Block> blocks_;
  int32_t lastBlockKey_ = 0;
  int32_t lastBlock_ = -1;
  int32_t findBlock(int32_t blockKey) const;
  // The block of `blockKey`, made when it has none yet; it becomes the cached last block.
  int32_t blockOf(int32_t blockKey);

  Shape* native_ = nullptr;
  const rt::Object* nativeOf_ = nullptr;
  const rt::ClassInfo* nativeClass_ = nullptr;
};

}  // namespace mining::world
