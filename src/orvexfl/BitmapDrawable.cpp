/*
 * Wraps one bitmap as a reusable face: the pixel size is read at construction, and each create
 * call builds a new Bitmap around the same data.
 */
#include "orvexfl/BitmapDrawable.hpp"

#include "orvexfl/TextSprite.hpp"
#include "platform/display/Bitmap.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Member.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

BitmapDrawable::BitmapDrawable(const rt::Ref<platform::display::BitmapData>& bmp, double scale)
    : bmp(bmp), scale(scale) {
  // Tested before the size is read, since the two lines below dereference the bitmap.
  if (!bmp) rt::throwString("Null Object Reference");
  // Stored unscaled: getWidth and getHeight multiply on each call, so 40 pixels at scale 1.5
  // report 60, and a later change of scale shows in them while a replaced bmp does not.
  _width = bmp->get_width();
  _height = bmp->get_height();
}

bool BitmapDrawable::smoothing() { return TextSprite::SMOOTH; }

rt::Ref<platform::display::DisplayObject> BitmapDrawable::create(double x, double y) {
  auto b = rt::make<platform::display::Bitmap>(bmp, rt::String("auto"), smoothing());
  b->set_x(x);
  b->set_y(y);
  b->set_scaleX(scale);
  b->set_scaleY(scale);
  return b;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::BitmapDrawable, "com.tamsinvoll.orvexfl.BitmapDrawable", rt::Object)
void orvexfl::BitmapDrawable::__reflect(rt::ClassBuilder<BitmapDrawable>& b) {
  using D = BitmapDrawable;
  b.ctor<rt::Ref<platform::display::BitmapData>, double>(rt::opt(1.0))
      .implements(Drawable::__staticClass())
      .field("bmp", &D::bmp)
      .field("_width", &D::_width)
      .field("_height", &D::_height)
      .field("scale", &D::scale)
      .method("getWidth", &D::getWidth)
      .method("getHeight", &D::getHeight)
      .method("create", &D::create);
}
