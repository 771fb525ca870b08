#include "mining/world/CompoundShape.hpp"

#include <algorithm>

#include "runtime/Throw.hpp"

namespace mining::world {

CompoundShape::CompoundShape()
    : tiles(rt::make<rt::IntMap<bool>>()),
      bounds(rt::make<orvex::common::Bounds2D_Int>()),
      shapes(rt::make<rt::DynArray>()),
      current(rt::make<orvex::display::IPoint2D>()) {
  bounds->min_x = 100000;
  bounds->min_y = 100000;
  bounds->max_x = -100000;
  bounds->max_y = -100000;
}

void CompoundShape::add(const rt::Dynamic& shape) {
  if (!shapes) shapes = rt::make<rt::DynArray>();
  shapes->push(shape);
}

bool CompoundShape::hasNext() {
  if (iterator.isNull()) {
    iterator = rt::Dynamic(0);
    getNext();
  }
  return current != nullptr;
}

void CompoundShape::next(const rt::Ref<orvex::display::IPoint2D>& point) {
  if (!current) rt::throwString(rt::kNullObjectReference);
  point->x = current->x;
  point->y = current->y;
  getNext();
}

void CompoundShape::getNext() {
  if (!current) return;
  if (!tiles) tiles = rt::make<rt::IntMap<bool>>();
  for (;;) {
    if (!currentShape.isNull() && Shape::hasNextOf(currentShape)) {
      Shape::nextOf(currentShape, current);
      const int32_t k = key(current->x, current->y);
      if (tiles->exists(k)) continue;
      bounds->min_x = std::min(bounds->min_x, current->x);
      bounds->min_y = std::min(bounds->min_y, current->y);
      bounds->max_x = std::max(bounds->max_x, current->x + 1);
      bounds->max_y = std::max(bounds->max_y, current->y + 1);
      tiles->set(k, true);
      return;
    }
    const int32_t at = iterator.isNull() ? 0 : iterator.toInt();
    if (shapes && at < shapes->length()) {
      currentShape = shapes->get(at);
      iterator = rt::Dynamic(at + 1);
      continue;
    }
    currentShape = rt::Dynamic();
    current = nullptr;
    return;
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::CompoundShape, "com.tamsinvoll.mining.world.CompoundShape", rt::Object)
void mining::world::CompoundShape::__reflect(rt::ClassBuilder<CompoundShape>& b) {
  using C = CompoundShape;
  b.ctor<>()
      .implements(mining::world::Shape::__staticClass())
      .field("tiles", &C::tiles)
      .field("bounds", &C::bounds)
      .field("shapes", &C::shapes)
      .field("current", &C::current)
      .field("currentShape", &C::currentShape)
      .field("iterator", &C::iterator)
      .method("add", &C::add)
      .method("hasNext", &C::hasNext)
      .method("next", &C::next)
      .method("getNext", &C::getNext);
}
