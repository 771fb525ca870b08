/*
 * Renders the sprite's children into an off-screen target, then draws that picture as one quad
 * into whatever target is in force. Control starts in __renderGL: renderFramebuffer makes the
 * target if needed, fills it and returns a copy of the outer projection, which toScreen needs to
 * place the quad. The shader programs and the quad buffer are shared by all instances through one
 * Statics record and are made again when the session's resources do not own them. Code that
 * changes the GL program saves the shader manager's current shader first and restores it
 * afterwards.
 */
#include "orvexfl/FramebufferSprite.hpp"

#include <cmath>

#include "platform/display/Affine.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/GLObject.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/Shader.hpp"
#include "platform/render/Texture.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl {

using platform::display::Affine;
using platform::geom::Matrix;
using platform::geom::Matrix4;
using platform::render::RenderSession;
using platform::render::Shader;

namespace {

// The quad supplies only x and y, so GL fills in w = 1, and vertex.xyw lets the mat3 apply its
// translation. Texture coordinates come from the same corners: (-1, 1) becomes (0, 1).
const char* const kVertex =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "attribute vec4 vertex; varying vec2 texCoord; uniform mat3 transform; void main(){texCoord = "
    "vertex.xy*0.5+0.5; vec3 v = transform*vertex.xyw; gl_Position = vec4(v.xy, 0.0, 1.0);}";
const char* const kFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 texCoord; uniform sampler2D texture; void main(){vec4 c = texture2D(texture, texCoord); "
    "gl_FragColor = vec4(c.rgb, 1.0);}";
// The texel's own alpha is replaced by 1, so the matrix's fourth column acts as a constant added
// to each channel.
const char* const kColorFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 texCoord; uniform sampler2D texture; uniform mat4 colorMatrix; void main(){vec4 c = "
    "texture2D(texture, texCoord); gl_FragColor = colorMatrix*vec4(c.rgb, 1.0);}";

// The quad's vertex buffer, owned through the renderer's registry so that
// its name is valid in the context that draws it.
class QuadBuffer : public platform::render::GLObject {
 public:
  explicit QuadBuffer(platform::render::GLResources& owner) : GLObject(owner) {
    const platform::render::GL& gl = owner.gl();
    GLuint id = 0;
    gl.genBuffers(1, &id);
    addName(platform::render::GLResources::Kind::Buffer, id);
    // Six x, y pairs forming two triangles; drawQuad's component size of 2 and vertex count of 6
    // depend on this layout.
    const float quad[12] = {-1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1};
    gl.bindBuffer(GL_ARRAY_BUFFER, id);
    gl.bufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
  }
  uint32_t id() const { return name(0); }
};

// Class-wide GL state, made once per renderer context on first use.
struct Statics {
  rt::Ref<QuadBuffer> buffer;
  rt::Ref<Shader> program;
  // Locations belong to the program they were queried from, so they are refreshed whenever that
  // program is made again.
  int32_t vertexSlot = -1, transformSlot = -1;
  rt::Ref<Shader> colorProgram;
  int32_t colorVertexSlot = -1, colorTransformSlot = -1, colorMatrixSlot = -1;
  rt::Ref<Matrix4> tmpMatrix;
};
Statics& statics() {
  static Statics* s = new Statics();  // kept to exit: GL objects must not die after their context
  return *s;
}

// Halves round upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t roundPixels(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

}  // namespace

// The projection maps x from 0..width to -1..1 and y from 0..height to 1..-1, turning y upwards
// for GL. With a width of 800, x = 400 lands on 0.
FramebufferSprite::FramebufferSprite(int32_t width, int32_t height, int32_t pScale)
    : ContainerSprite(width, height),
      projection(rt::make<Matrix>(2.0 / width, 0, 0, -2.0 / height, -1, 1)),
      pScale(pScale) {}

int32_t FramebufferSprite::get_framebuffer() const { return target ? static_cast<int32_t>(target->framebuffer()) : 0; }
int32_t FramebufferSprite::get_texture() const {
  return target && target->texture() ? static_cast<int32_t>(target->texture()->id()) : 0;
}
// Rounding comes after scaling: a width of 10.5 at pScale 3 is 31.5, hence 32 texels.
int32_t FramebufferSprite::pixelWidth() { return roundPixels(getWidth() * pScale); }
int32_t FramebufferSprite::pixelHeight() { return roundPixels(getHeight() * pScale); }

void FramebufferSprite::__renderGL(RenderSession& rs) {
  if (!get_visible() || !get_stage() || get_numChildren() == 0) return;
  // Content batched before this sprite must be issued now, while the outer target is still the one
  // being drawn to.
  rs.spriteBatch.flush();
  toScreen(rs, renderFramebuffer(rs));
}

rt::Ref<FramebufferSprite> FramebufferSprite::getOldFramebuffer() { return nullptr; }

// Children carry this sprite's world transform in their own, so its inverse cancels it. For a
// sprite moved to (100, 50), that stage point becomes (0, 0).
rt::Ref<Matrix> FramebufferSprite::getTransform() { return __getWorldTransform().inverse().toMatrix(); }

// The qualified call draws the children directly; a virtual __renderGL call would come back to the
// framebuffer pass and recurse.
void FramebufferSprite::renderAll(RenderSession& rs) { DisplayObjectContainer::__renderGL(rs); }

rt::Ref<Matrix> FramebufferSprite::renderFramebuffer(RenderSession& rs, bool clear) {
  rt::Ref<Matrix> saved = rs.projectionMatrix->clone();
  if (!target || !target->usableIn(rs)) {
    // The shader in force is put back after the target is made, so the drawing that follows does
    // not depend on what creation left bound.
    const rt::Ref<Shader> current = rs.shaderManager.currentShader;
    setupFBO(rs, pixelWidth(), pixelHeight());
    rs.shaderManager.restore(current);
  }
  // Stage pixels to this sprite's local pixels, then to texels.
  const double s = pScale;
  // With pScale 2 and the sprite moved to (100, 50), stage point (110, 60) becomes local (10, 10)
  // and then texel (20, 20).
  const Affine stageToTarget = Affine::of(*getTransform()).then(Affine{s, 0, 0, s, 0, 0});
  target->render(rs, stageToTarget, clear, [&] {
    renderAll(rs);
    // The children may still sit in the batch; flushing inside the callback issues them while the
    // off-screen target is in force.
    rs.spriteBatch.flush();
  });
  saved->copyFrom(*rs.projectionMatrix);  // render() restored it
  return saved;
}

void FramebufferSprite::setupFBO(RenderSession& rs, int32_t w, int32_t h) {
  target = platform::render::RenderTarget::create(rs, w, h);
  // A framebuffer name of 0 means none was made. The target object is kept all the same, and
  // toScreen draws nothing unless it reports itself complete.
  if (target->framebuffer() == 0) {
    if (rt::Ref<platform::display::Stage> st = get_stage())
      RT_TRACE(rt::Dynamic("Your graphics card does not support Framebuffers. The game will not render properly."));
  }
}

// Takes the quad's corners to the outer clip space: back through the projection to local pixels,
// on to stage pixels, then through m. For a sprite moved to (100, 50) under an 800 x 400 stage
// projection, corner (-1, 1) goes to (0, 0), then (100, 50), then (-0.75, 0.75).
rt::Ref<Matrix> FramebufferSprite::makeTransform(const rt::Ref<Matrix>& m) {
  return Affine::of(*projection).inverse().then(__getWorldTransform()).then(Affine::of(*m)).toMatrix();
}

void FramebufferSprite::toScreen(RenderSession& rs, const rt::Ref<Matrix>& m) {
  if (!target || !target->usableIn(rs) || !target->complete()) return;
  const platform::render::GL& gl = rs.gl;
  rs.spriteBatch.flush();
  // bindScreenProgram calls useProgram directly, past the shader manager, so the manager's shader
  // is remembered here and restored at the end.
  const rt::Ref<Shader> current = rs.shaderManager.currentShader;
  // Into the outer framebuffer sprite's picture when a subclass names one,
  // else into the target in force (the screen, or an enclosing framebuffer).
  rt::Ref<FramebufferSprite> old = getOldFramebuffer();
  // The result is kept so that popTarget runs exactly when a target was pushed.
  const bool pushed = old && old->target && old->target->usableIn(rs);
  if (pushed) rs.pushTarget(*old->target);
  const int32_t slot = bindScreenProgram(rs, *makeTransform(m), colorMatrix);
  rs.blendModeManager.setBlendMode(platform::render::BlendModeManager::NONE);
  // Unit 0 is the one the programs' sampler uniform is set to.
  gl.activeTexture(GL_TEXTURE0);
  gl.bindTexture(GL_TEXTURE_2D, target->texture()->id());
  drawQuad(rs, slot);
  if (pushed) rs.popTarget();
  rs.shaderManager.restore(current);
}

int32_t FramebufferSprite::bindScreenProgram(RenderSession& rs, const Matrix& transform,
                                             const rt::Ref<Matrix4>& colorMatrix) {
  const platform::render::GL& gl = rs.gl;
  Statics& st = statics();
  int32_t vertexSlot, transformSlot;
  if (!colorMatrix) {
    // A program is valid only with the resources that made it, so another renderer's session
    // causes a rebuild here, on first use.
    if (!st.program || !st.program->ownedBy(rs.resources())) {
      st.program = rt::make<Shader>(rs.resources(), kVertex, kFragment);
      // uniform1i acts on the current program, so the program must be bound first. The sampler
      // value stays with the program and needs setting only once.
      gl.useProgram(st.program->get_program());
      st.vertexSlot = st.program->attribute("vertex");
      st.transformSlot = st.program->uniform("transform");
      gl.uniform1i(st.program->uniform("texture"), 0);
    }
    gl.useProgram(st.program->get_program());
    vertexSlot = st.vertexSlot;
    transformSlot = st.transformSlot;
  } else {
    if (!st.colorProgram || !st.colorProgram->ownedBy(rs.resources())) {
      st.colorProgram = rt::make<Shader>(rs.resources(), kVertex, kColorFragment);
      gl.useProgram(st.colorProgram->get_program());
      st.colorVertexSlot = st.colorProgram->attribute("vertex");
      st.colorTransformSlot = st.colorProgram->uniform("transform");
      gl.uniform1i(st.colorProgram->uniform("texture"), 0);
      st.colorMatrixSlot = st.colorProgram->uniform("colorMatrix");
    }
    gl.useProgram(st.colorProgram->get_program());
    vertexSlot = st.colorVertexSlot;
    transformSlot = st.colorTransformSlot;
    // The scratch matrix is allocated once and then overwritten; the caller's matrix is only read.
    if (!st.tmpMatrix)
      st.tmpMatrix = colorMatrix->clone();
    else
      st.tmpMatrix->copyFrom(*colorMatrix);
    // Row-major values; GL reads column-major, so the transposed storage
    // is what toColumnMajor gives directly.
    float values[16];
    st.tmpMatrix->toColumnMajor(values);
    gl.uniformMatrix4fv(st.colorMatrixSlot, 1, GL_FALSE, values);
  }
  // Column by column, as GL expects: (a, b, 0), (c, d, 0), (tx, ty, 1), so x becomes a*x + c*y +
  // tx.
  const float m3[9] = {static_cast<float>(transform.a),  static_cast<float>(transform.b),  0,
                       static_cast<float>(transform.c),  static_cast<float>(transform.d),  0,
                       static_cast<float>(transform.tx), static_cast<float>(transform.ty), 1};
  gl.uniformMatrix3fv(transformSlot, 1, GL_FALSE, m3);
  return vertexSlot;
}

void FramebufferSprite::drawQuad(RenderSession& rs, int32_t slot) {
  const platform::render::GL& gl = rs.gl;
  Statics& st = statics();
  if (!st.buffer || !st.buffer->ownedBy(rs.resources())) st.buffer = rt::make<QuadBuffer>(rs.resources());
  const GLuint s = static_cast<GLuint>(slot);
  gl.enableVertexAttribArray(s);
  gl.bindBuffer(GL_ARRAY_BUFFER, st.buffer->id());
  // The null pointer means offset 0 in the bound buffer, so the buffer must be bound before this
  // call; stride 0 means tightly packed pairs.
  gl.vertexAttribPointer(s, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl.drawArrays(GL_TRIANGLES, 0, 6);
  gl.bindBuffer(GL_ARRAY_BUFFER, 0);
  // Unbinding keeps the picture's texture from staying bound for sampling when a later pass
  // renders into it.
  gl.bindTexture(GL_TEXTURE_2D, 0);
  gl.disableVertexAttribArray(s);
}

rt::String FramebufferSprite::getVertexShader() { return rt::String(kVertex); }
rt::String FramebufferSprite::getFragmentShader() { return rt::String(kFragment); }
// Both programs share one vertex stage; only the fragment stages differ.
rt::String FramebufferSprite::getColorVertexShader() { return rt::String(kVertex); }
rt::String FramebufferSprite::getColorFragmentShader() { return rt::String(kColorFragment); }

}  // namespace orvexfl

RT_REGISTER(orvexfl::FramebufferSprite, "com.tamsinvoll.orvexfl.FramebufferSprite", orvexfl::ContainerSprite)
void orvexfl::FramebufferSprite::__reflect(rt::ClassBuilder<FramebufferSprite>& b) {
  // Scripts may leave out the third argument, which is then 1 as in C++. The framebuffer and
  // texture names have no setter, so they are read-only by name.
  b.ctor<int32_t, int32_t, int32_t>(rt::opt(1))
      .property("framebuffer", &FramebufferSprite::get_framebuffer, nullptr)
      .property("texture", &FramebufferSprite::get_texture, nullptr)
      .field("projection", &FramebufferSprite::projection)
      .field("colorMatrix", &FramebufferSprite::colorMatrix)
      .field("pScale", &FramebufferSprite::pScale)
      .method("getOldFramebuffer", &FramebufferSprite::getOldFramebuffer)
      .method("getTransform", &FramebufferSprite::getTransform)
      .method("makeTransform", &FramebufferSprite::makeTransform)
      .staticMethod("getVertexShader", &FramebufferSprite::getVertexShader)
      .staticMethod("getFragmentShader", &FramebufferSprite::getFragmentShader)
      .staticMethod("getColorVertexShader", &FramebufferSprite::getColorVertexShader)
      .staticMethod("getColorFragmentShader", &FramebufferSprite::getColorFragmentShader);
}
