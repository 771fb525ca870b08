/*
 * Draws into a texture-backed framebuffer and later shows that texture through the sprite batch.
 * `render` redirects the session to this target, swaps in a projection for its pixels, runs the
 * caller's drawing and puts both back. `renderChildren` fills the picture from a sprite and
 * `drawOver` shows it in the sprite's place. Filling and showing both do nothing when the target
 * belongs to another context or its framebuffer is incomplete.
 */
#include "platform/render/RenderTarget.hpp"

#include <algorithm>

#include "platform/render/GL.hpp"
#include "platform/render/RenderSession.hpp"
#include "runtime/Trace.hpp"

namespace platform::render {

namespace {
// The inner max keeps clamp's upper bound from falling below its lower one, even if maxTextureSize
// is 0.
int32_t side(int32_t v, const GL& gl) { return std::clamp(v, 1, std::max(1, gl.maxTextureSize)); }
}  // namespace

RenderTarget::RenderTarget(GLResources& owner, int32_t width, int32_t height)
    : GLObject(owner), width_(side(width, owner.gl())), height_(side(height, owner.gl())) {
  const GL& gl = owner.gl();
  // The framebuffer bound on entry is put back at the end, so making a target does not redirect
  // drawing already under way.
  GLint previous = 0;
  gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  texture_ = rt::make<Texture>(owner, width_, height_);
  GLuint fb = 0;
  gl.genFramebuffers(1, &fb);
  addName(GLResources::Kind::Framebuffer, fb);
  gl.bindFramebuffer(GL_FRAMEBUFFER, fb);
  gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->id(), 0);
  status_ = gl.checkFramebufferStatus(GL_FRAMEBUFFER);
  if (status_ != GL_FRAMEBUFFER_COMPLETE)
    RT_TRACE(rt::String("Framebuffer error: ") + rt::String::fromInt(static_cast<int32_t>(status_)));
  gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  gl.bindTexture(GL_TEXTURE_2D, 0);
}

rt::Ref<RenderTarget> RenderTarget::create(RenderSession& rs, int32_t width, int32_t height) {
  rs.spriteBatch.flush();
  return rt::make<RenderTarget>(rs.resources(), width, height);
}

bool RenderTarget::complete() const { return framebuffer() != 0 && status_ == GL_FRAMEBUFFER_COMPLETE; }

bool RenderTarget::usableIn(const RenderSession& rs) const { return ownedBy(rs.resources()) && framebuffer() != 0; }

void RenderTarget::render(RenderSession& rs, const display::Affine& stageToTarget, bool clear,
                          const std::function<void()>& content) {
  if (!usableIn(rs) || !complete()) return;
  const display::Affine saved = rs.projection();
  rs.pushTarget(*this);
  if (clear) {
    GLfloat c[4];
    // pushTarget turned the scissor test off, so the clear reaches the whole target. The clear
    // colour is shared GL state, so it is read first and set back afterwards.
    rs.gl.getFloatv(GL_COLOR_CLEAR_VALUE, c);
    rs.gl.clearColor(0, 0, 0, 0);
    rs.gl.clear(GL_COLOR_BUFFER_BIT);
    rs.gl.clearColor(c[0], c[1], c[2], c[3]);
  }
  const display::Affine toClip{2.0 / width_, 0, 0, -2.0 / height_, -1, 1};
  stageToTarget.then(toClip).copyTo(*rs.projectionMatrix);
  try {
    content();
  } catch (...) {
    saved.copyTo(*rs.projectionMatrix);
    rs.popTarget();
    throw;
  }
  // The projection can be restored before popTarget flushes, because the batch holds vertices that
  // were transformed when they were queued.
  saved.copyTo(*rs.projectionMatrix);
  rs.popTarget();
}

void RenderTarget::renderChildren(RenderSession& rs, display::DisplayObjectContainer& sprite, double pixelScale,
                                  bool clear) {
  // The children are placed by stage coordinates, so the inverse takes those back to the sprite's
  // local ones. With pixelScale 2, local (10, 5) lands on target pixel (20, 10).
  const display::Affine m = sprite.__getWorldTransform().inverse().then({pixelScale, 0, 0, pixelScale, 0, 0});
  // The qualified call bypasses an override of __renderGL in the sprite, which would otherwise
  // recurse when that override is the caller.
  render(rs, m, clear, [&] { sprite.display::DisplayObjectContainer::__renderGL(rs); });
}

void RenderTarget::draw(RenderSession& rs, const display::Affine& targetToStage, double alpha,
                        const display::Tint& tint, int32_t blendMode, bool smooth, bool opaque) {
  if (!usableIn(rs) || !complete() || !(alpha > 0)) return;
  SpriteBatch::State s;
  s.program = opaque ? SpriteBatch::Program::Opaque : SpriteBatch::Program::Plain;
  s.texture = texture_.get();
  s.smooth = smooth;
  s.blend = BlendModeManager::resolve(blendMode);
  SpriteBatch::Vertex* v = rs.spriteBatch.reserveQuads(s, 1);
  const display::Affine m = targetToStage.then(rs.projection());
  const double W = width_, H = height_;
  // Corners clockwise from the top left; the texture's row 0 is the bottom.
  const double px[4] = {0, W, W, 0}, py[4] = {0, 0, H, H};
  const float tu[4] = {0, 1, 1, 0}, tv[4] = {1, 1, 0, 0};
  const float a = static_cast<float>(alpha);
  for (int i = 0; i < 4; ++i) {
    v[i].x = static_cast<float>(m.mapX(px[i], py[i]));
    v[i].y = static_cast<float>(m.mapY(px[i], py[i]));
    v[i].u = tu[i];
    v[i].v = tv[i];
    v[i].mr = static_cast<float>(tint.rm);
    v[i].mg = static_cast<float>(tint.gm);
    v[i].mb = static_cast<float>(tint.bm);
    // `alpha` scales both the multiplier and the offset of the alpha channel, because the shader
    // adds the two and then premultiplies the colour by the result. Scaling the colours as well
    // would fade them twice.
    v[i].ma = static_cast<float>(tint.am) * a;
    v[i].ofr = static_cast<float>(tint.ro / 255);
    v[i].ofg = static_cast<float>(tint.go / 255);
    v[i].ofb = static_cast<float>(tint.bo / 255);
    v[i].ofa = static_cast<float>(tint.ao / 255) * a;
  }
}

void RenderTarget::drawOver(RenderSession& rs, display::DisplayObject& sprite, double pixelScale, bool opaque) {
  const double k = 1 / pixelScale;
  draw(rs, display::Affine{k, 0, 0, k, 0, 0}.then(sprite.__getWorldTransform()), 1, display::Tint{},
       display::BlendMode::NORMAL, false, opaque);
}

}  // namespace platform::render
