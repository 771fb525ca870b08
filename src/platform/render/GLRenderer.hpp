#pragma once
// The GL renderer of the display list. Create it once a GL context (GLES 2.0
// or desktop GL 2.1 compatibility) is current on the main thread, with the
// drawable's size in pixels; tell it new sizes with `resize`. Each
// `render(stage)` clears the screen to the stage's colour (black by
// default), draws the stage's display list in one pass and leaves the
// picture in the default framebuffer for the window to show. Objects that
// draw themselves get the RenderSession (see RenderSession.hpp).
//
// While a renderer exists it is the display list's content renderer
// (DisplayObject::__contentRenderer). Destroy it before its context: it
// deletes the GL objects it made (textures of images, framebuffers of
// display objects, programs, buffers), and images drawn later by another
// renderer are uploaded afresh.
//
// This header is free of GL headers, so window code can include it beside
// its own.

#include <cstdint>
#include <memory>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

struct GL;
class GLResources;
class RenderSession;

class GLRenderer {
 public:
  // Throws "No GL context" without a current context.
  GLRenderer(int32_t width, int32_t height);
  ~GLRenderer();
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  void resize(int32_t width, int32_t height);
  int32_t width() const noexcept { return width_; }
  int32_t height() const noexcept { return height_; }

  void render(display::Stage& stage);
  // The screen as an image (top row first). The screen shows colour only,
  // so the image is opaque: every alpha is 255.
  rt::Ref<display::BitmapData> readPixels();
  // GL draw calls of the last render.
  int32_t drawCalls() const noexcept { return drawCalls_; }

  // Whether the context is OpenGL ES; its GL_VERSION and GL_RENDERER.
  bool isES() const;
  const char* glVersion() const;
  const char* glRenderer() const;

  RenderSession& session() { return *session_; }
  GLResources& resources() { return *resources_; }
  // The function table every GL call of this renderer goes through (a
  // GLTap replaces its entries to watch the calls).
  GL& glTable() { return *gl_; }

 private:
  std::unique_ptr<GL> gl_;
  std::unique_ptr<GLResources> resources_;
  std::unique_ptr<RenderSession> session_;
  int32_t width_;
  int32_t height_;
  int32_t drawCalls_ = 0;
};

}  // namespace platform::render
