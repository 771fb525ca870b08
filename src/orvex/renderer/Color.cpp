#include "orvex/renderer/Color.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::renderer {

rt::Ref<Color> Color::WHITE = rt::make<Color>(1, 1, 1, 1);
rt::Ref<Color> Color::BLACK = rt::make<Color>(0, 0, 0, 1);

rt::Ref<Color> Color::fromRGB(int32_t rgb, double alpha) {
  return rt::make<Color>(((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

void Color::multiply(const rt::Ref<Color>& other) {
  r *= other->r;
  g *= other->g;
  b *= other->b;
  a *= other->a;
}

rt::String Color::toString() {
  return "Color [" + rt::String::fromFloat(r) + "," + rt::String::fromFloat(g) + "," + rt::String::fromFloat(b) + "," +
         rt::String::fromFloat(a) + "]";
}

namespace {
// Every argument is optional: absent (or null) channels are 0, an absent alpha 1.
rt::Ref<rt::Object> construct(rt::Args args) {
  auto channel = [&](size_t i, double missing) {
    const rt::Dynamic& v = rt::arg(args, i);
    return v.isNull() ? missing : v.toFloat();
  };
  return rt::make<Color>(channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 1));
}
}  // namespace

RT_REGISTER(Color, "com.tamsinvoll.orvex.renderer.Color", rt::Object)
void Color::__reflect(rt::ClassBuilder<Color>& b) {
  b.ctorRaw(&construct)
      .field("r", &Color::r)
      .field("g", &Color::g)
      .field("b", &Color::b)
      .field("a", &Color::a)
      .staticField("WHITE", &Color::WHITE)
      .staticField("BLACK", &Color::BLACK);
}

}  // namespace orvex::renderer
