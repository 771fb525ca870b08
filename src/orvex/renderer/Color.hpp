#pragma once
// A colour as four floating-point channels (red, green, blue, alpha), used
// where a colour is handled as fractions rather than packed into 0xAARRGGBB:
// parallax backgrounds and projectile tints. Channels are not clamped.

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace orvex::renderer {

class Color : public rt::Object {
 public:
  explicit Color(double r = 0, double g = 0, double b = 0, double a = 1) : r(r), g(g), b(b), a(a) {}

  double r;
  double g;
  double b;
  double a;

  // Shared colours: changing a channel of one changes it for every user.
  static rt::Ref<Color> WHITE;
  static rt::Ref<Color> BLACK;

  // From a packed 0xRRGGBB colour, each channel divided by 255.
  static rt::Ref<Color> fromRGB(int32_t rgb, double alpha = 1);
  // Multiplies each channel (alpha included) by the other colour's.
  void multiply(const rt::Ref<Color>& other);

  // "Color [r,g,b,a]" with each channel in the float text form.
  rt::String toString() override;

  RT_CLASS(Color)
};

}  // namespace orvex::renderer
