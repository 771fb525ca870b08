#pragma once
// A shape over a list of shapes: walks them in order and hands out each
// cell once, skipping cells an earlier shape (or an earlier step) already
// gave (kept under the key x + y * 32768 + 0x20004000). It keeps the
// bounding box of the cells handed out: `minX`, `minY` (smallest column and
// row) and `maxX`, `maxY` (largest column and row + 1), from 100000, 100000,
// -100000, -100000 before the first cell.

#include <cstdint>
#include <unordered_set>

#include "mining/world/Shape.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

class CompoundShape : public rt::Object, public Shape {
 public:
  RT_CLASS(CompoundShape)

  CompoundShape();
  explicit CompoundShape(rt::EmptyTag) {}

  // The shapes, walked first to last.
  rt::Ref<rt::DynArray> shapes;
  int32_t current = 0;
  int32_t minX = 100000;
  int32_t minY = 100000;
  int32_t maxX = -100000;
  int32_t maxY = -100000;

  // Appends a shape (a C++ shape or any object with hasNext/next).
  void add(const rt::Dynamic& shape);

  bool hasNext() override;
  void next(const rt::Ref<orvex::display::IPoint2D>& point) override;

  static int32_t key(int32_t x, int32_t y) { return x + y * 32768 + 0x20004000; }

 private:
  std::unordered_set<int32_t> seen_;
  // The next fresh cell, found by hasNext and not handed out yet.
  bool pending_ = false;
  rt::Ref<orvex::display::IPoint2D> cell_;
};

}  // namespace mining::world
