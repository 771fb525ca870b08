/*
 * Tracks where drawing goes during a frame with a stack of framebuffers and a stack of scissor
 * boxes, mirrored into GL as they change. `__beginFrame` resets both and sets the screen
 * projection, pushes and pops nest in between, and `__endFrame` drops what is left. The boxes of
 * all targets share one vector, and a target's `scissorBase` marks where its own begin. Queued
 * quads are flushed before a push or pop changes GL, so they are drawn under the state they were
 * queued for.
 */
#include "platform/render/RenderSession.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/GLResources.hpp"
#include "platform/render/RenderTarget.hpp"

namespace platform::render {

RenderSession::RenderSession(const GL& g, GLResources& resources)
    : gl(g),
      projectionMatrix(rt::make<geom::Matrix>()),
      shaderManager(g),
      blendModeManager(g),
      spriteBatch(g, resources, shaderManager, blendModeManager),
      resources_(resources) {
  // The target accessors and `scissorDepth` read targets_.back(), so a bottom target has to exist
  // even before the first frame.
  targets_.push_back({0, 1, 1, 0, 0, {0, 0, 1, 1}});
}

void RenderSession::__beginFrame(int32_t width, int32_t height) {
  targets_.clear();
  scissors_.clear();
  targets_.push_back({0, width, height, 0, 0, {0, 0, width, height}});
  // Stage (0, 0) maps to clip (-1, 1) and (width, height) to (1, -1), turning y-down stage pixels
  // into GL's y-up clip space.
  projectionMatrix->setTo(2.0 / width, 0, 0, -2.0 / height, -1, 1);
  spriteBatch.resetDrawCalls();
  bindTarget(targets_.back());
  gl.disable(GL_SCISSOR_TEST);
  blendModeManager.setBlendMode(BlendModeManager::NONE);
}

void RenderSession::__endFrame() {
  spriteBatch.flush();
  if (targets_.size() > 1 || !scissors_.empty()) {
    targets_.resize(1);
    scissors_.clear();
    bindTarget(targets_.back());
  }
  gl.disable(GL_SCISSOR_TEST);
}

void RenderSession::bindTarget(const Target& t) {
  gl.bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl.viewport(0, 0, t.width, t.height);
}

void RenderSession::pushTarget(uint32_t framebuffer, int32_t width, int32_t height) {
  spriteBatch.flush();
  Target t{framebuffer, width, height, scissors_.size(), 0, {0, 0, 0, 0}};
  gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &t.outerFramebuffer);
  gl.getIntegerv(GL_VIEWPORT, t.outerViewport);
  targets_.push_back(t);
  bindTarget(targets_.back());
  gl.disable(GL_SCISSOR_TEST);
}

void RenderSession::pushTarget(const RenderTarget& t) { pushTarget(t.framebuffer(), t.width(), t.height()); }

void RenderSession::popTarget() {
  if (targets_.size() <= 1) return;
  spriteBatch.flush();
  // Copied, because pop_back destroys the entry. This target's boxes are cut off too, so that
  // applyScissor finds the outer target's last box on top.
  const Target t = targets_.back();
  scissors_.resize(t.scissorBase);
  targets_.pop_back();
  gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(t.outerFramebuffer));
  gl.viewport(t.outerViewport[0], t.outerViewport[1], t.outerViewport[2], t.outerViewport[3]);
  applyScissor();
}

void RenderSession::applyScissor() {
  if (scissorDepth() == 0) {
    gl.disable(GL_SCISSOR_TEST);
    return;
  }
  const Box& b = scissors_.back();
  gl.enable(GL_SCISSOR_TEST);
  gl.scissor(b.x, b.y, b.width, b.height);
}

bool RenderSession::pushScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  spriteBatch.flush();
  // Edges are summed in 64 bits, as x + width can exceed int32. With an outer box from 10 to 110,
  // a push at 50 of width 100 ends at min(150, 110), so its width becomes 60.
  int64_t x0 = x, y0 = y, x1 = int64_t(x) + std::max(width, 0), y1 = int64_t(y) + std::max(height, 0);
  if (scissorDepth() > 0) {
    const Box& o = scissors_.back();
    x0 = std::max<int64_t>(x0, o.x);
    y0 = std::max<int64_t>(y0, o.y);
    x1 = std::min<int64_t>(x1, int64_t(o.x) + o.width);
    y1 = std::min<int64_t>(y1, int64_t(o.y) + o.height);
  }
  if (x1 < x0) x1 = x0;
  if (y1 < y0) y1 = y0;
  const auto clampI = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); };
  Box b{clampI(x0), clampI(y0), clampI(x1 - x0), clampI(y1 - y0)};
  scissors_.push_back(b);
  applyScissor();
  return b.width > 0 && b.height > 0;
}

bool RenderSession::pushScissorRect(const display::Affine& toStage, double x, double y, double width,
                                    double height) {
  // The negated tests also catch NaN.
  if (!(width > 0) || !(height > 0)) return pushScissor(0, 0, 0, 0);
  const display::Affine m = toStage.then(projection());
  GLint vp[4] = {0, 0, targetWidth(), targetHeight()};
  gl.getIntegerv(GL_VIEWPORT, vp);
  const double X = vp[0], Y = vp[1], W = vp[2], H = vp[3];
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  // All four corners are mapped, since under rotation any of them can be an extreme. With an
  // 800x600 viewport at the origin, an identity `toStage` and the screen projection, the rectangle
  // (100, 50, 200, 100) spans x 100 to 300 and y 450 to 550.
  const double xs[2] = {x, x + width}, ys[2] = {y, y + height};
  for (double lx : xs)
    for (double ly : ys) {
      // Clip space to window coordinates of the target (y up, as glScissor).
      const double wx = X + (m.mapX(lx, ly) + 1) * 0.5 * W;
      const double wy = Y + (m.mapY(lx, ly) + 1) * 0.5 * H;
      minX = std::min(minX, wx), maxX = std::max(maxX, wx);
      minY = std::min(minY, wy), maxY = std::max(maxY, wy);
    }
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
    return pushScissor(0, 0, 0, 0);
  // The clamp holds each edge within 1e9, so the differences below stay within 2e9 and fit int32.
  const auto px = [](double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -1e9, 1e9) + 0.5)); };
  const int64_t x0 = px(minX), y0 = px(minY), x1 = px(maxX), y1 = px(maxY);
  return pushScissor(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                     static_cast<int32_t>(y1 - y0));
}

void RenderSession::popScissor() {
  spriteBatch.flush();
  // An unmatched pop leaves the outer target's boxes alone.
  if (scissorDepth() > 0) scissors_.pop_back();
  applyScissor();
}

}  // namespace platform::render
