#pragma once
// The renderer's state during one render of the display list, handed to
// every display object's __renderGL. Objects that draw themselves use:
//  - `gl`: the GL function table of the context;
//  - `projectionMatrix`: maps stage coordinates to the clip space of the
//    current render target (changed by framebuffer passes and restored
//    after them; vertices are transformed with the value in force when they
//    are queued);
//  - `shaderManager.currentShader` (its `program`), to make it current again
//    after using programs of their own;
//  - `spriteBatch.flush()`, before any GL call of their own;
//  - `blendModeManager` with BlendModeManager::ALPHA_VALUE and FORCE_MODE;
//  - render targets and scissor boxes, both nesting (below).
//
// Render targets: `pushTarget` flushes, binds a framebuffer and sets its
// viewport, and suspends the scissor boxes of the outer target; `popTarget`
// flushes and binds again the framebuffer and viewport that were in force
// at the push (also when code with raw GL calls had bound them), and brings
// the outer scissor back. The bottom target is the screen (framebuffer 0,
// the renderer's size).
//
// Scissor boxes: `pushScissor` intersects a box with the current one (of
// the same target) and clips to the result; `popScissor` restores the
// outer box, or no clipping after the outermost. An empty result (zero or
// negative size, or no overlap) clips everything away: push returns false
// and callers may skip their drawing, but pop it all the same. Both flush.

#include <cstdint>
#include <vector>

#include "platform/display/Affine.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/ShaderManager.hpp"
#include "platform/render/SpriteBatch.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

class GLResources;
class RenderTarget;

class RenderSession {
 public:
  RenderSession(const GL& gl, GLResources& resources);
  RenderSession(const RenderSession&) = delete;
  RenderSession& operator=(const RenderSession&) = delete;

  const GL& gl;
  rt::Ref<geom::Matrix> projectionMatrix;
  ShaderManager shaderManager;
  BlendModeManager blendModeManager;
  SpriteBatch spriteBatch;

  // --- render targets ------------------------------------------------------------
  void pushTarget(uint32_t framebuffer, int32_t width, int32_t height);
  void pushTarget(const RenderTarget& target);
  void popTarget();
  uint32_t targetFramebuffer() const { return targets_.back().framebuffer; }
  int32_t targetWidth() const { return targets_.back().width; }
  int32_t targetHeight() const { return targets_.back().height; }
  size_t targetDepth() const { return targets_.size(); }

  // --- scissor -------------------------------------------------------------------
  // A box in GL window coordinates of the current target (x, y from the
  // bottom-left corner), as glScissor takes it.
  bool pushScissor(int32_t x, int32_t y, int32_t width, int32_t height);
  // The box covering the rectangle (x, y, width, height) of some local
  // coordinates mapped to the stage by `toStage` (a world transform), to
  // clip space by the current projection and to pixels by the current
  // viewport, rounded to whole pixels.
  bool pushScissorRect(const display::Affine& toStage, double x, double y, double width, double height);
  void popScissor();
  size_t scissorDepth() const { return scissors_.size() - targets_.back().scissorBase; }

  // The current projection as plain numbers.
  display::Affine projection() const { return display::Affine::of(*projectionMatrix); }

  // --- renderer face ---------------------------------------------------------------
  GLResources& resources() const noexcept { return resources_; }
  // Starts a frame on the screen of that size: projection for stage pixels,
  // no targets or scissor pushed, blending on with the normal mode.
  void __beginFrame(int32_t width, int32_t height);
  // Flushes and drops whatever targets and boxes are still pushed.
  void __endFrame();

 private:
  struct Target {
    uint32_t framebuffer;
    int32_t width, height;
    size_t scissorBase;         // scissors_[scissorBase..] belong to this target
    int32_t outerFramebuffer;   // bound when it was pushed
    int32_t outerViewport[4];
  };
  struct Box {
    int32_t x, y, width, height;
  };
  void applyScissor();
  void bindTarget(const Target& t);

  GLResources& resources_;
  std::vector<Target> targets_;
  std::vector<Box> scissors_;
};

}  // namespace platform::render
