/*
 * Draws a stage frame by frame: a frame deletes queued GL names, opens the session, clears the
 * screen, lets the stage draw itself through the session and closes it. The function table, the
 * registry and the session are layers, each built on the one before and taken down in reverse.
 * Construction, destruction, drawing and reading back all need the context current.
 */
#include "platform/render/GLRenderer.hpp"

#include <algorithm>
#include <vector>

#include "platform/render/DisplayDrawer.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/GLResources.hpp"
#include "platform/render/RenderSession.hpp"

namespace platform::render {

namespace {
int liveRenderers = 0;  // main thread only
}

GLRenderer::GLRenderer(int32_t width, int32_t height)
    : gl_(std::make_unique<GL>(GL::loadCurrent())), width_(std::max(width, 1)), height_(std::max(height, 1)) {
  resources_ = std::make_unique<GLResources>(*gl_);
  session_ = std::make_unique<RenderSession>(*gl_, *resources_);
  display::DisplayObject::__contentRenderer = &DisplayDrawer::drawContent;
  // Counted last: if a step above throws, the destructor never runs to take the count back.
  ++liveRenderers;
}

GLRenderer::~GLRenderer() {
  session_.reset();
  resources_.reset();
  // The hook is shared, so it is cleared only by the last renderer; with two alive, losing one
  // leaves the count at 1.
  if (--liveRenderers == 0 && display::DisplayObject::__contentRenderer == &DisplayDrawer::drawContent)
    display::DisplayObject::__contentRenderer = nullptr;
}

void GLRenderer::resize(int32_t width, int32_t height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

bool GLRenderer::isES() const { return gl_->es; }
const char* GLRenderer::glVersion() const { return gl_->version.c_str(); }
const char* GLRenderer::glRenderer() const { return gl_->renderer.c_str(); }

void GLRenderer::render(display::Stage& stage) {
  const GL& gl = *gl_;
  resources_->collect();
  RenderSession& rs = *session_;
  display::DisplayObject::__contentRenderer = &DisplayDrawer::drawContent;
  rs.__beginFrame(width_, height_);
  const uint32_t c = static_cast<uint32_t>(stage.color);
  gl.clearColor(((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, 1.0f);
  // glClear obeys the colour mask, so a channel masked off by earlier drawing would keep its old
  // contents.
  gl.colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  try {
    if (stage.get_visible()) stage.__renderGL(rs);
    rs.__endFrame();
  } catch (...) {
    // The frame is closed even when a display object throws, before the exception goes on.
    rs.__endFrame();
    drawCalls_ = rs.spriteBatch.drawCalls();
    throw;
  }
  drawCalls_ = rs.spriteBatch.drawCalls();
}

rt::Ref<display::BitmapData> GLRenderer::readPixels() {
  const GL& gl = *gl_;
  // Quads still in the batch must reach the framebuffer before it is read.
  session_->spriteBatch.flush();
  const int32_t w = width_, h = height_;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
  GLint previous = 0;
  gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.pixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.readPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  auto image = rt::make<display::BitmapData>(w, h, false, 0);
  uint8_t* out = image->pixels();
  const size_t stride = static_cast<size_t>(w) * 4;
  // GL returns the bottom row first; with h = 3, output row 0 comes from source row 2.
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = rows.data() + static_cast<size_t>(h - 1 - y) * stride;
    uint8_t* dst = out + static_cast<size_t>(y) * stride;
    for (size_t i = 0; i < stride; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
      dst[i + 3] = 255;
    }
  }
  image->__touch();
  return image;
}

}  // namespace platform::render
