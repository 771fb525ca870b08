#pragma once
// Helpers shared by the pixel tests of the framebuffer, scissor and glow
// sprites: filled rectangles and reading back a framebuffer's texels.
#include <cstdint>
#include <vector>

#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/RenderSession.hpp"
#include "runtime/Ref.hpp"

namespace rendersprites {

inline rt::Ref<platform::display::Shape> filled(double x, double y, double w, double h, int rgb, double alpha = 1) {
  auto s = rt::make<platform::display::Shape>();
  s->get_graphics()->beginFill(rgb, alpha);
  s->get_graphics()->drawRect(x, y, w, h);
  return s;
}

// RGBA bytes of a framebuffer, rows top first (as the picture is shown).
inline std::vector<uint8_t> readFramebuffer(platform::render::RenderSession& rs, uint32_t fb, int w, int h) {
  const auto& gl = rs.gl;
  GLint previous = 0;
  gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl.bindFramebuffer(GL_FRAMEBUFFER, fb);
  std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4), out(raw.size());
  gl.readPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  for (int y = 0; y < h; ++y)
    for (int k = 0; k < w * 4; ++k) out[(static_cast<size_t>(y) * w) * 4 + k] = raw[(static_cast<size_t>(h - 1 - y) * w) * 4 + k];
  return out;
}

}  // namespace rendersprites
