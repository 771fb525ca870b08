/*
 * Makes colours from packed integers and multiplies them in place, channel by channel.
 */
#include "orvex/renderer/Color.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::renderer {

rt::Ref<Color> Color::WHITE = rt::make<Color>(1, 1, 1, 1);
rt::Ref<Color> Color::BLACK = rt::make<Color>(0, 0, 0, 1);

rt::Ref<Color> Color::fromRGB(int32_t rgb, double alpha) {
  // The masks drop everything above bit 23, so an alpha packed there is ignored in favour of the
  // argument: 0xFF8000 gives 1, about 0.502 and 0.
  return rt::make<Color>(((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

void Color::multiply(const rt::Ref<Color>& other) {
  // Changes this object, not a copy; multiplying a colour by itself squares each channel, 0.5
  // becoming 0.25.
  r *= other->r;
  g *= other->g;
  b *= other->b;
  a *= other->a;
}

rt::String Color::toString() {
  return "Color [" + rt::String::fromFloat(r) + "," + rt::String::fromFloat(g) + "," + rt::String::fromFloat(b) + "," +
         rt::String::fromFloat(a) + "]";
}

RT_REGISTER(Color, "com.tamsinvoll.orvex.renderer.Color", rt::Object)
void Color::__reflect(rt::ClassBuilder<Color>& b) {
  // These defaults repeat the C++ constructor's and must change together with them.
  b.ctor<double, double, double, double>(rt::opt(0.0), rt::opt(0.0), rt::opt(0.0), rt::opt(1.0))
      .field("r", &Color::r)
      .field("g", &Color::g)
      .field("b", &Color::b)
      .field("a", &Color::a)
      .staticField("WHITE", &Color::WHITE)
      .staticField("BLACK", &Color::BLACK);
}

}  // namespace orvex::renderer
