/*
 * Draws a binding as one cell of a glyph sheet shared by every key kind. draw asks the virtual
 * getKeyX and getKeyY for the cell, so a kind that changes only those two needs no drawing code,
 * and the static drawKey can also be called directly to lay a further glyph over a cap.
 */
#include "orvexfl/controls/AbstractKey.hpp"

#include <cmath>

#include "runtime/Throw.hpp"

namespace orvexfl::bindings {

rt::Ref<AutoTileBitmap> AbstractKey::key_bitmap;

void AbstractKey::draw(const rt::Ref<TileLayer>& layer, double x, double y) {
  drawKey(layer, x, y, getKeyX(), getKeyY());
}

void AbstractKey::drawKey(const rt::Ref<TileLayer>& layer, double x, double y, int32_t keyX, int32_t keyY, bool flip,
                          double rotation) {
  // The handler is checked too, because it is dereferenced below; a failed draw therefore throws
  // before anything is added.
  if (!key_bitmap || !layer || !layer->handler) rt::throwNullReference();
  const double s = flip ? -1 : 1;
  double a = s, b = 0, c = 0, d = 1;
  if (rotation != 0) {  // also a rotation that is not a number
    // The mirror factor enters only the first row: flipped with a rotation of pi/2, s is -1 and
    // the matrix is about (0, 1, 1, 0).
    a = s * std::cos(rotation);
    b = -(s * std::sin(rotation));
    c = std::sin(rotation);
    d = std::cos(rotation);
  }
  key_bitmap->addTile(*layer->handler, keyX, keyY, x, y, 1.0, a, b, c, d);
}

}  // namespace orvexfl::bindings

RT_REGISTER(orvexfl::bindings::AbstractKey, "com.tamsinvoll.orvexfl.controls.AbstractKey", rt::Object)
void orvexfl::bindings::AbstractKey::__reflect(rt::ClassBuilder<AbstractKey>& b) {
  using K = AbstractKey;
  // A member pointer carries no default arguments, so drawKey's two are repeated here and have to
  // match the header.
  b.ctor<>()
      .implements(::controls::Key::__staticClass())
      .method("getKeyX", &K::getKeyX)
      .method("getKeyY", &K::getKeyY)
      .method("draw", &K::draw)
      .method("save", &K::save)
      .method("load", &K::load)
      .method("hashCode", &K::hashCode)
      .method("equals", &K::equals)
      .staticField("key_bitmap", &K::key_bitmap)
      .staticMethod("drawKey", &K::drawKey, rt::opt(false), rt::opt(0.0));
}
