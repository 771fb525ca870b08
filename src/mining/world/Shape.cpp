/*
 * Walks a shape value whichever side implements it. A successful `dynamic_cast` leads to the
 * virtual call; otherwise a null value counts as finished and takes no point, and what remains is
 * called by method name as a script object.
 */
#include "mining/world/Shape.hpp"

#include "runtime/ByName.hpp"

namespace mining::world {

namespace {
Shape* shapeOf(const rt::Dynamic& d) { return dynamic_cast<Shape*>(d.object()); }
}  // namespace

bool Shape::hasNextOf(const rt::Dynamic& shape) {
  if (Shape* s = shapeOf(shape)) return s->hasNext();
  // Any other shape is a script's object, walked by name.
  if (shape.isNull()) return false;
  return rt::ByName::callScript(shape, rt::Atom("hasNext")).toBool();
}

void Shape::nextOf(const rt::Dynamic& shape, const rt::Ref<orvex::display::IPoint2D>& point) {
  if (Shape* s = shapeOf(shape)) return s->next(point);
  if (shape.isNull()) return;
  rt::ByName::callScript(shape, rt::Atom("next"), {rt::Dynamic(point)});
}

}  // namespace mining::world

RT_REGISTER(mining::world::Shape, "com.tamsinvoll.mining.world.Shape", rt::Object)
void mining::world::Shape::__reflect(rt::ClassBuilder<Shape>&) {}
