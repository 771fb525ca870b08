/*
 * Forwards every read and write to the one display object it holds. No matrix or colour is cached
 * here, so several of these on the same object agree.
 */
#include "platform/display/Transform.hpp"

namespace platform::display {

rt::Ref<geom::ColorTransform> Transform::get_colorTransform() const { return target_->getColorTransform(); }

// The dereference comes before the call, so a null throws with the target's colour unchanged.
void Transform::set_colorTransform(const rt::Ref<geom::ColorTransform>& ct) { target_->setColorTransform(*ct); }

// Rebuilt from the object's own state, so a skewed matrix that was assigned does not read back as
// it was.
rt::Ref<geom::Matrix> Transform::get_matrix() const { return target_->localMatrix().toMatrix(); }

void Transform::set_matrix(const rt::Ref<geom::Matrix>& m) { target_->setLocalMatrix(Affine::of(*m)); }

rt::Ref<geom::Matrix> Transform::get_concatenatedMatrix() const { return target_->__getWorldMatrix(); }

rt::Ref<geom::ColorTransform> Transform::get_concatenatedColorTransform() const {
  return target_->__getWorldTint().toColorTransform();
}

}  // namespace platform::display

RT_REGISTER(platform::display::Transform, "platform.display.Transform", rt::Object)
void platform::display::Transform::__reflect(rt::ClassBuilder<Transform>& b) {
  using T = Transform;
  // The concatenated properties have no setter, since they also depend on the ancestors.
  b.ctor<rt::Ref<DisplayObject>>()
      .property("colorTransform", &T::get_colorTransform, &T::set_colorTransform)
      .property("matrix", &T::get_matrix, &T::set_matrix)
      .property("concatenatedMatrix", &T::get_concatenatedMatrix, nullptr)
      .property("concatenatedColorTransform", &T::get_concatenatedColorTransform, nullptr);
}
