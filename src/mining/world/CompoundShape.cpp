#include "mining/world/CompoundShape.hpp"

#include <algorithm>

namespace mining::world {

CompoundShape::CompoundShape() : shapes(rt::make<rt::DynArray>()) {}

void CompoundShape::add(const rt::Dynamic& shape) {
  if (!shapes) shapes = rt::make<rt::DynArray>();
  shapes->push(shape);
}

bool CompoundShape::hasNext() {
  if (pending_) return true;
  if (!shapes) return false;
  if (!cell_) cell_ = rt::make<orvex::display::IPoint2D>();
  while (current < shapes->length()) {
    const rt::Dynamic shape = shapes->get(current);
    if (shape.isNull() || !Shape::hasNextOf(shape)) {
      ++current;
      continue;
    }
    Shape::nextOf(shape, cell_);
    if (seen_.insert(key(cell_->x, cell_->y)).second) {
      pending_ = true;
      return true;
    }
  }
  return false;
}

void CompoundShape::next(const rt::Ref<orvex::display::IPoint2D>& point) {
  if (!hasNext()) return;
  pending_ = false;
  point->x = cell_->x;
  point->y = cell_->y;
  minX = std::min(minX, cell_->x);
  minY = std::min(minY, cell_->y);
  maxX = std::max(maxX, cell_->x + 1);
  maxY = std::max(maxY, cell_->y + 1);
}

}  // namespace mining::world

RT_REGISTER(mining::world::CompoundShape, "com.tamsinvoll.mining.world.CompoundShape", rt::Object)
void mining::world::CompoundShape::__reflect(rt::ClassBuilder<CompoundShape>& b) {
  using C = CompoundShape;
  b.ctor<>()
      .implements(mining::world::Shape::__staticClass())
      .field("shapes", &C::shapes)
      .field("current", &C::current)
      .field("minX", &C::minX)
      .field("minY", &C::minY)
      .field("maxX", &C::maxX)
      .field("maxY", &C::maxY)
      .method("add", &C::add)
      .method("hasNext", &C::hasNext)
      .method("next", &C::next);
}
