#include "mining/world/Shape.hpp"

#include "runtime/Reflect.hpp"

namespace mining::world {

namespace {
Shape* shapeOf(const rt::Dynamic& d) { return dynamic_cast<Shape*>(d.object()); }
}  // namespace

bool Shape::hasNextOf(const rt::Dynamic& shape) {
  if (Shape* s = shapeOf(shape)) return s->hasNext();
  return rt::Reflect::callField(shape, rt::Atom("hasNext"), {}).toBool();
}

void Shape::nextOf(const rt::Dynamic& shape, const rt::Ref<orvex::display::IPoint2D>& point) {
  if (Shape* s = shapeOf(shape)) return s->next(point);
  const rt::Dynamic args[] = {rt::Dynamic(point)};
  rt::Reflect::callField(shape, rt::Atom("next"), rt::Args(args, 1));
}

}  // namespace mining::world

RT_REGISTER(mining::world::Shape, "com.tamsinvoll.mining.world.Shape", rt::Object)
void mining::world::Shape::__reflect(rt::ClassBuilder<Shape>&) {}
