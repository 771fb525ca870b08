#pragma once
// A colour transform: each channel of a colour (0..255) becomes
//   channel * multiplier + offset,
// red, green, blue and alpha each with their own pair. The default leaves
// colours as they are (multipliers 1, offsets 0).

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace platform::geom {

class ColorTransform : public rt::Object {
 public:
  RT_CLASS(ColorTransform)

  explicit ColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                          double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                          double blueOffset = 0, double alphaOffset = 0)
      : redMultiplier(redMultiplier),
        greenMultiplier(greenMultiplier),
        blueMultiplier(blueMultiplier),
        alphaMultiplier(alphaMultiplier),
        redOffset(redOffset),
        greenOffset(greenOffset),
        blueOffset(blueOffset),
        alphaOffset(alphaOffset) {}

  double redMultiplier = 1;
  double greenMultiplier = 1;
  double blueMultiplier = 1;
  double alphaMultiplier = 1;
  double redOffset = 0;
  double greenOffset = 0;
  double blueOffset = 0;
  double alphaOffset = 0;

  // The RGB offsets as 0xRRGGBB (each clamped to 0..255). Setting it makes
  // the transform paint that solid colour: RGB multipliers 0, RGB offsets the
  // colour's channels; alpha is left as it is.
  int32_t get_color() const;
  void set_color(int32_t rgb);

  // Combines the two: the result applies `second` first, then this one, so
  // parent.concat(child) is what a child of the parent shows.
  void concat(const ColorTransform& second);
  void concatRef(const rt::Ref<ColorTransform>& second) { concat(*second); }
  void copyFrom(const ColorTransform& o);
  void copyFromRef(const rt::Ref<ColorTransform>& o) { copyFrom(*o); }
  rt::Ref<ColorTransform> clone() const;
  // Whether the transform leaves every colour as it is.
  bool isIdentity() const;

  // "(redMultiplier=1, greenMultiplier=1, ..., alphaOffset=0)"
  rt::String toString() override;
};

}  // namespace platform::geom
