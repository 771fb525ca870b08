#pragma once
// A sprite that clips its children to a rectangle given in the local
// coordinates of a reference display object (`_mask`), converted to the
// pixels of the current render target: the screen, or the framebuffer of
// `container` (a FramebufferSprite) at its pixel scale.
//
// Nothing at all is drawn when the rectangle has no size, the reference
// object is off the stage or mirrored (scaleX <= 0), there are fewer than
// `minChildren` children, or the rectangle lies wholly outside the target.
// A scissor sprite inside another clips to the intersection of both boxes
// and the outer box is in force again after it (the renderer's scissor
// stack); an empty intersection draws nothing.

#include <cstdint>

#include "orvexfl/FramebufferSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl {

class ScissorSprite : public platform::display::Sprite {
 public:
  RT_CLASS(ScissorSprite)

  // `container` is used only when it is a FramebufferSprite.
  ScissorSprite(double width, double height, const rt::Ref<platform::display::DisplayObject>& mask,
                const rt::Dynamic& container, double sx = 0, double sy = 0);
  ScissorSprite() = default;

  double _width = 0;
  double _height = 0;
  // Held weakly: the reference object is usually the sprite itself or an
  // ancestor (a text field passes itself).
  rt::WeakRef<platform::display::DisplayObject> _mask;
  rt::Ref<platform::display::DisplayObject> get__mask() const { return _mask.lock(); }
  rt::Ref<platform::display::DisplayObject> set__mask(const rt::Ref<platform::display::DisplayObject>& m) {
    _mask = m;
    return m;
  }
  int32_t minChildren = 1;
  // Weak as well: the framebuffer sprite is an ancestor of this one.
  rt::WeakRef<FramebufferSprite> container;
  rt::Ref<FramebufferSprite> get_container() const { return container.lock(); }
  rt::Ref<FramebufferSprite> set_container(const rt::Ref<FramebufferSprite>& c) {
    container = c;
    return c;
  }
  double sx = 0;
  double sy = 0;
  int32_t pScale = 1;

  static rt::Ref<platform::geom::Point> point;

  void __renderGL(platform::render::RenderSession& rs) override;
};

}  // namespace orvexfl
