#pragma once
// The transform face of one display object (`displayObject.transform`):
// its local matrix and colour transform, and both concatenated with its
// ancestors'. Every read hands out a new copy; assigning `matrix` or
// `colorTransform` applies the values to the object (so reading the colour
// transform, changing the copy and assigning it back is how a tint changes).

#include "platform/display/DisplayObject.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Matrix.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform::display {

class Transform : public rt::Object {
 public:
  RT_CLASS(Transform)

  explicit Transform(rt::Ref<DisplayObject> target) : target_(std::move(target)) {}
  explicit Transform(rt::EmptyTag) {}

  rt::Ref<geom::ColorTransform> get_colorTransform() const;
  // A null colour transform throws "Null Object Reference".
  void set_colorTransform(const rt::Ref<geom::ColorTransform>& ct);
  // The local matrix; assigning one sets x, y, scale and rotation from it
  // (skew is dropped).
  rt::Ref<geom::Matrix> get_matrix() const;
  void set_matrix(const rt::Ref<geom::Matrix>& m);
  rt::Ref<geom::Matrix> get_concatenatedMatrix() const;
  rt::Ref<geom::ColorTransform> get_concatenatedColorTransform() const;

  const rt::Ref<DisplayObject>& target() const { return target_; }

 private:
  rt::Ref<DisplayObject> target_;
};

}  // namespace platform::display
