/*
 * Does the arithmetic of a colour transform held as four multipliers and four offsets, and
 * registers the class with the runtime. The color property is a view of the three RGB offsets, so
 * nothing extra is stored for it. Combining and copying change the object in place, while cloning
 * makes a separate one.
 */
#include "platform/geom/ColorTransform.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/Dynamic.hpp"

namespace platform::geom {

// Fractions are cut off, not rounded. Offsets 300, 128.9 and -5 become 255, 128 and 0, giving
// 0xFF8000.
int32_t ColorTransform::get_color() const {
  auto channel = [](double v) {
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined. NaN passes through std::clamp unchanged, hence the test below.
    double c = std::clamp(v, 0.0, 255.0);
    return c == c ? static_cast<int32_t>(c) : 0;  // NaN gives 0
  };
  return (channel(redOffset) << 16) | (channel(greenOffset) << 8) | channel(blueOffset);
}

// Bits above the low 24 are masked away, so an alpha byte in rgb has no effect.
void ColorTransform::set_color(int32_t rgb) {
  redMultiplier = greenMultiplier = blueMultiplier = 0;
  redOffset = (rgb >> 16) & 0xff;
  greenOffset = (rgb >> 8) & 0xff;
  blueOffset = rgb & 0xff;
}

// With multiplier 0.5 and offset 10 here, and 2 and 20 in s, the result is multiplier 1 and offset
// 10 + 20 * 0.5 = 20. Nothing is clamped between the two steps.
void ColorTransform::concat(const ColorTransform& s) {
  // The offsets must be updated before the multipliers, since they need this transform's old
  // multipliers.
  redOffset += s.redOffset * redMultiplier;
  greenOffset += s.greenOffset * greenMultiplier;
  blueOffset += s.blueOffset * blueMultiplier;
  alphaOffset += s.alphaOffset * alphaMultiplier;
  redMultiplier *= s.redMultiplier;
  greenMultiplier *= s.greenMultiplier;
  blueMultiplier *= s.blueMultiplier;
  alphaMultiplier *= s.alphaMultiplier;
}

void ColorTransform::copyFrom(const ColorTransform& o) {
  redMultiplier = o.redMultiplier;
  greenMultiplier = o.greenMultiplier;
  blueMultiplier = o.blueMultiplier;
  alphaMultiplier = o.alphaMultiplier;
  redOffset = o.redOffset;
  greenOffset = o.greenOffset;
  blueOffset = o.blueOffset;
  alphaOffset = o.alphaOffset;
}

rt::Ref<ColorTransform> ColorTransform::clone() const {
  // All eight arguments are doubles, so a swapped pair would still compile; keep the constructor's
  // order.
  return rt::make<ColorTransform>(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier, redOffset,
                                  greenOffset, blueOffset, alphaOffset);
}

// Compares exactly, so a multiplier that rounding has left a hair away from 1 does not count as
// identity.
bool ColorTransform::isIdentity() const {
  return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
         redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

rt::String ColorTransform::toString() {
  auto f = [](double v) { return rt::String::fromFloat(v); };
  return "(redMultiplier=" + f(redMultiplier) + ", greenMultiplier=" + f(greenMultiplier) +
         ", blueMultiplier=" + f(blueMultiplier) + ", alphaMultiplier=" + f(alphaMultiplier) +
         ", redOffset=" + f(redOffset) + ", greenOffset=" + f(greenOffset) + ", blueOffset=" + f(blueOffset) +
         ", alphaOffset=" + f(alphaOffset) + ")";
}

}  // namespace platform::geom

RT_REGISTER(platform::geom::ColorTransform, "platform.geom.ColorTransform", rt::Object)
void platform::geom::ColorTransform::__reflect(rt::ClassBuilder<ColorTransform>& b) {
  // The optional values repeat the constructor defaults in the header; change both together.
  b.ctor<double, double, double, double, double, double, double, double>(
      rt::opt(1.0), rt::opt(1.0), rt::opt(1.0), rt::opt(1.0), rt::opt(0.0), rt::opt(0.0), rt::opt(0.0), rt::opt(0.0))
      .field("redMultiplier", &ColorTransform::redMultiplier)
      .field("greenMultiplier", &ColorTransform::greenMultiplier)
      .field("blueMultiplier", &ColorTransform::blueMultiplier)
      .field("alphaMultiplier", &ColorTransform::alphaMultiplier)
      .field("redOffset", &ColorTransform::redOffset)
      .field("greenOffset", &ColorTransform::greenOffset)
      .field("blueOffset", &ColorTransform::blueOffset)
      .field("alphaOffset", &ColorTransform::alphaOffset)
      .property("color", &ColorTransform::get_color, &ColorTransform::set_color)
      .method("concat", &ColorTransform::concatRef)
      .method("copyFrom", &ColorTransform::copyFromRef)
      .method("clone", &ColorTransform::clone)
      .method("isIdentity", &ColorTransform::isIdentity)
      .method("toString", &ColorTransform::toString);
}
