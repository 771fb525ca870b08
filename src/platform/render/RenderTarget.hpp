#pragma once
// An off-screen framebuffer with an RGBA texture as its colour attachment
// (NEAREST sampling, clamp to edge; no depth or stencil), and the helper for
// sprites that draw their children into one and show the picture:
//
//   void MySprite::__renderGL(RenderSession& rs) {
//     if (!target_ || !target_->usableIn(rs)) target_ = RenderTarget::create(rs, w * scale, h * scale);
//     target_->renderChildren(rs, *this, scale, true);  // children in local pixels x scale
//     target_->drawOver(rs, *this, scale);              // the picture over (0, 0)-(w, h)
//   }
//
// The picture holds premultiplied colour, so drawing it composes like
// drawing the children directly (`opaque` takes every texel's alpha as 1
// instead, for pictures whose alpha channel carries light). A framebuffer
// the driver does not complete traces "Framebuffer error: " with the status
// and draws nothing.

#include <cstdint>
#include <functional>

#include "platform/display/Affine.hpp"
#include "platform/display/BlendMode.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Tint.hpp"
#include "platform/render/GLObject.hpp"
#include "platform/render/Texture.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

class RenderSession;

class RenderTarget : public GLObject {
 public:
  // Sizes below 1 are taken as 1; sizes above the largest texture side are
  // held to it.
  RenderTarget(GLResources& owner, int32_t width, int32_t height);
  static rt::Ref<RenderTarget> create(RenderSession& rs, int32_t width, int32_t height);

  uint32_t framebuffer() const { return name(0); }
  const rt::Ref<Texture>& texture() const noexcept { return texture_; }
  int32_t width() const noexcept { return width_; }
  int32_t height() const noexcept { return height_; }
  // glCheckFramebufferStatus at creation.
  uint32_t status() const noexcept { return status_; }
  bool complete() const;
  // Whether it was made in the context of `rs` and still lives there.
  bool usableIn(const RenderSession& rs) const;

  // Draws `content` into this target: flushes, binds the framebuffer with
  // its viewport, clears it to transparent black when `clear`, sets the
  // projection to `stageToTarget` (stage coordinates to target pixels, top
  // row 0) followed by the target's pixel-to-clip mapping, runs `content`,
  // flushes, and restores the outer target, viewport, scissor and projection.
  void render(RenderSession& rs, const display::Affine& stageToTarget, bool clear,
              const std::function<void()>& content);
  // render() with the sprite's own drawing and children (the container's
  // inherited rendering), in its local coordinates times pixelScale.
  void renderChildren(RenderSession& rs, display::DisplayObjectContainer& sprite, double pixelScale, bool clear);

  // Draws the picture through the sprite batch: target pixel (x, y) lands on
  // targetToStage(x, y), projected by the current projection.
  void draw(RenderSession& rs, const display::Affine& targetToStage, double alpha = 1,
            const display::Tint& tint = display::Tint{}, int32_t blendMode = display::BlendMode::NORMAL,
            bool smooth = false, bool opaque = false);
  // draw() over the sprite's local rectangle (0, 0)-(width, height) / pixelScale
  // with its world transform (and neither its alpha nor its tint).
  void drawOver(RenderSession& rs, display::DisplayObject& sprite, double pixelScale, bool opaque = false);

 private:
  rt::Ref<Texture> texture_;
  int32_t width_;
  int32_t height_;
  uint32_t status_ = 0;
};

}  // namespace platform::render
