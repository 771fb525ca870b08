#pragma once
// A container sprite whose children are drawn into an off-screen framebuffer
// of a fixed pixel size (logical size times `pScale`), whose picture is then
// drawn as one textured quad over the sprite's rectangle, optionally through
// a 4 x 4 colour matrix. The application root uses one to draw the game at
// a fixed resolution and stretch it to the window with nearest sampling.
//
// The framebuffer and its texture are held by a platform RenderTarget: they
// are made at the first render in which the sprite is visible, on a stage
// and not empty, and are given back to GL when the sprite dies (or made
// anew when the renderer that made them has gone).
//
// Colour matrix: row-major; row k gives output channel k (r, g, b, a) as
// m[4k]·r + m[4k+1]·g + m[4k+2]·b + m[4k+3] of the texel colour. Without one
// the picture is drawn with alpha 1, covering what lies below.
//
// The six virtual operations (getOldFramebuffer, getTransform, renderAll,
// renderFramebuffer, makeTransform, toScreen) let subclasses reuse the
// machinery for other passes.

#include <cstdint>

#include "orvexfl/ContainerSprite.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/geom/Matrix4.hpp"
#include "platform/render/RenderTarget.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace platform::render {
class RenderSession;
struct GL;
}  // namespace platform::render

namespace orvexfl {

class FramebufferSprite : public ContainerSprite {
 public:
  RT_CLASS(FramebufferSprite)

  FramebufferSprite(int32_t width, int32_t height, int32_t pScale = 1);
  FramebufferSprite() : FramebufferSprite(0, 0, 1) {}

  // The framebuffer with its texture; null until the first render.
  rt::Ref<platform::render::RenderTarget> target;
  // Local pixels to the framebuffer's clip space.
  rt::Ref<platform::geom::Matrix> projection;
  rt::Ref<platform::geom::Matrix4> colorMatrix;
  int32_t pScale = 1;

  // GL names of the framebuffer and its texture, 0 when there is none.
  int32_t get_framebuffer() const;
  int32_t get_texture() const;
  // floor(logical size x pScale + 0.5).
  int32_t pixelWidth();
  int32_t pixelHeight();

  void __renderGL(platform::render::RenderSession& rs) override;

  virtual rt::Ref<FramebufferSprite> getOldFramebuffer();
  virtual rt::Ref<platform::geom::Matrix> getTransform();
  virtual void renderAll(platform::render::RenderSession& rs);
  virtual rt::Ref<platform::geom::Matrix> renderFramebuffer(platform::render::RenderSession& rs, bool clear = true);
  virtual rt::Ref<platform::geom::Matrix> makeTransform(const rt::Ref<platform::geom::Matrix>& m);
  virtual void toScreen(platform::render::RenderSession& rs, const rt::Ref<platform::geom::Matrix>& m);

  // Makes the framebuffer and texture (w x h texels) in rs's context.
  void setupFBO(platform::render::RenderSession& rs, int32_t w, int32_t h);

  // Makes the screen program for the matrix (plain when null) current,
  // uploads `transform` (and the matrix) and returns its "vertex" location.
  static int32_t bindScreenProgram(platform::render::RenderSession& rs, const platform::geom::Matrix& transform,
                                   const rt::Ref<platform::geom::Matrix4>& colorMatrix);
  // Draws the quad -1..1 (two triangles) with the attribute at `slot`.
  static void drawQuad(platform::render::RenderSession& rs, int32_t slot);

  static rt::String getVertexShader();
  static rt::String getFragmentShader();
  static rt::String getColorVertexShader();
  static rt::String getColorFragmentShader();
};

}  // namespace orvexfl
