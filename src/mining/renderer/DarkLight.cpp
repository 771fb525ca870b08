/*
 * Keeps a light factor for each pixel in its own framebuffer and multiplies the parent's picture
 * by it. create fills the single shared instance with the light sprites and ore glow of one area,
 * and clear empties it while keeping the object and its GL program for reuse. In a frame,
 * renderAll writes the base light with a copy program before the base class draws the children,
 * and toScreen blends the outcome into the parent's target. The parent is thus the texture read in
 * the first step and the surface written in the last, so the two must stay separate passes.
 */
#include "mining/renderer/DarkLight.hpp"

#include <cmath>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/LightRenderer.hpp"
#include "mining/renderer/OreLightFloorRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Area.hpp"
#include "orvex/renderer/Color.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Affine.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "platform/display/BlendMode.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/RenderTarget.hpp"
#include "platform/render/SpriteBatch.hpp"
#include "platform/render/Texture.hpp"

namespace mining::renderer {

using platform::display::Affine;
using platform::geom::Matrix;
using platform::render::BlendModeManager;
using platform::render::RenderSession;

rt::Ref<DarkLight> DarkLight::instance;

namespace {

// Clip-space positions double as texture coordinates: -1 maps to 0 and 1 to 1, so the parent's
// texture is sampled over its whole extent without a matrix.
const char* const kCopyVertex =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "attribute vec4 vertex; varying vec2 texCoord; void main(){texCoord = vertex.xy*0.5+0.5; gl_Position = "
    "vec4(vertex.xy, 0.0, 1.0);}";
// Only the alpha of the parent's picture is read, spread over all three channels as grey light.
// The clamp keeps the depth grade between no ambient colour and all of it, and the written alpha
// is 1 because the blend in toScreen relies on it.
const char* const kCopyFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 texCoord; uniform sampler2D texture; uniform vec2 depth; uniform vec3 ambientColor; void "
    "main(){vec4 c = texture2D(texture, texCoord); gl_FragColor = vec4(c.aaa+clamp(texCoord.y*depth.x+depth.y, "
    "0.0, 1.0)*ambientColor, 1.0);}";

// The identity the framebuffer is laid over its parent with.
const rt::Ref<Matrix>& identity() {
  // One matrix is shared by makeTransform and toScreen and is never freed, so whoever receives it
  // must not change it.
  static rt::Ref<Matrix>* m = new rt::Ref<Matrix>(rt::make<Matrix>());
  return *m;
}

// Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
int32_t rounded(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The display position of the lit area's renderer (the camera).
double areaX(const rt::Ref<AreaRenderer>& a) { return a ? a->get_x() : 0.0; }
double areaY(const rt::Ref<AreaRenderer>& a) { return a ? a->get_y() : 0.0; }

// The sky's ambient colour now (black while there is no sky).
rt::Ref<orvex::renderer::Color> ambient() { return Parallax::getAmbientColor(); }

}  // namespace

// Without a parent the pass is 0 by 0 pixels at scale 1.
DarkLight::DarkLight(const rt::Ref<orvexfl::FramebufferSprite>& parent)
    : FramebufferSprite(rounded(parent ? parent->getWidth() : 0), rounded(parent ? parent->getHeight() : 0),
                        parent ? parent->pScale : 1),
      parent_(parent) {}

rt::Ref<DarkLight> DarkLight::create(const rt::Ref<AreaRenderer>& area,
                                     const rt::Ref<orvexfl::FramebufferSprite>& parent) {
  // The previous area's children have to go first, or their light would be added to that of the
  // new area.
  if (instance)
    orvexfl::OrvexFL::removeAllChildren(instance);
  else
    instance = rt::make<DarkLight>(parent);
  instance->area = area;
  // A renderer that has no area yet leaves the pass without children, and renderAll then works
  // with a dropoff of 0.
  if (area && area->area) {
    instance->addChild(rt::make<LightRenderer>(area->area->lights));
    instance->addChild(rt::make<OreLightFloorRenderer>(area));
  }
  return instance;
}

void DarkLight::clear() {
  if (!instance) return;
  orvexfl::OrvexFL::removeAllChildren(instance);
  // The static instance outlives the areas, and this strong reference would keep the old renderer
  // alive with it.
  instance->area = nullptr;
}

void DarkLight::createCopyProgram(RenderSession& rs) {
  const platform::render::GL& gl = rs.gl;
  copy_program = rt::make<platform::render::Shader>(rs.resources(), kCopyVertex, kCopyFragment);
  // glUniform calls write to the program in use, so it is bound before the sampler is set. Unit 0
  // matches the unit renderAll binds the parent's texture to. The locations fetched below belong
  // to this program alone and are read again whenever it is rebuilt.
  gl.useProgram(copy_program->get_program());
  copyVertexSlot = copy_program->attribute("vertex");
  gl.uniform1i(copy_program->uniform("texture"), 0);
  depth = copy_program->uniform("depth");
  ambientColor = copy_program->uniform("ambientColor");
}

rt::String DarkLight::getCopyVertexShader() { return rt::String(kCopyVertex); }
rt::String DarkLight::getCopyFragmentShader() { return rt::String(kCopyFragment); }

rt::Ref<orvexfl::FramebufferSprite> DarkLight::getOldFramebuffer() { return get__parent(); }

double DarkLight::childScale() {
  const rt::Ref<orvexfl::FramebufferSprite> parent = get__parent();
  if (parent && parent->get_numChildren() > 0)
    if (rt::Ref<platform::display::DisplayObject> first = parent->getChildAt(0)) return first->get_scaleX();
  return 1;
}

rt::Ref<Matrix> DarkLight::getTransform() {
  // The inverse cancels the transform the pass itself inherits, then the camera offset is added
  // and the sum scaled. With s = 2, a camera x of -100 and an inverse tx of 10, tx becomes (-100 +
  // 10) * 2 = -180. The horizontal scale serves both axes, and b and c stay as they are.
  Affine m = __getWorldTransform().inverse();
  const double s = childScale();
  m.a *= s;
  m.d *= s;
  m.tx = (areaX(area) + m.tx) * s;
  m.ty = (areaY(area) + m.ty) * s;
  return m.toMatrix();
}

rt::Ref<Matrix> DarkLight::makeTransform(const rt::Ref<Matrix>&) { return identity(); }

void DarkLight::renderAll(RenderSession& rs) {
  const platform::render::GL& gl = rs.gl;
  const rt::Ref<platform::render::Shader> before = rs.shaderManager.currentShader;
  // With blending off the quad replaces the last frame's factor. This stands in for a clear, and
  // with blending on the light would pile up from frame to frame.
  gl.disable(GL_BLEND);
  // A program made with other GL resources cannot be used here, so it is compiled again, which
  // also refreshes the stored locations.
  if (!copy_program || !copy_program->ownedBy(rs.resources())) createCopyProgram(rs);
  gl.useProgram(copy_program->get_program());
  gl.activeTexture(GL_TEXTURE0);
  const rt::Ref<orvexfl::FramebufferSprite> parent = get__parent();
  gl.bindTexture(GL_TEXTURE_2D, parent ? static_cast<GLuint>(parent->get_texture()) : 0);
  const double h = getHeight();
  const double d = area && area->area ? area->area->dropoff : 0;
  const double y = areaY(area);
  // The shader computes texCoord.y * h * d + 1 - (h - y) * d. With h = 400, d = 0.01 and y = 0
  // that is 1 at texCoord.y = 1 and 0 at 0.75, and clamped to 0 below. A y of 100 moves the
  // full-light edge to 0.75. A dropoff of 0 gives full ambient colour everywhere.
  gl.uniform2f(depth, static_cast<float>(h * d), static_cast<float>(1 - (h - y) * d));
  rt::Ref<orvex::renderer::Color> c = ambient();
  gl.uniform3f(ambientColor, c ? static_cast<float>(c->r) : 0.f, c ? static_cast<float>(c->g) : 0.f,
               c ? static_cast<float>(c->b) : 0.f);
  drawQuad(rs, copyVertexSlot);
  gl.enable(GL_BLEND);
  // The copy program was bound directly through gl, so the earlier shader is put back before the
  // base class draws the children over the base light.
  rs.shaderManager.restore(before);
  FramebufferSprite::renderAll(rs);
}

rt::Ref<Matrix> DarkLight::renderFramebuffer(RenderSession& rs, bool) {
  // Everything drawn into the factor adds to it, whatever its own mode; the
  // forced mode is reset also when drawing throws.
  struct Forced {
    Forced() { BlendModeManager::FORCE_MODE = platform::display::BlendMode::ADD; }
    ~Forced() { BlendModeManager::FORCE_MODE = BlendModeManager::NONE; }
  } forced;
  // The caller's clear flag is ignored, since renderAll overwrites the old content itself.
  return FramebufferSprite::renderFramebuffer(rs, false);
}

void DarkLight::toScreen(RenderSession& rs, const rt::Ref<Matrix>&) {
  if (!target || !target->usableIn(rs) || !target->complete()) return;
  const platform::render::GL& gl = rs.gl;
  // Sprites still waiting in the batch must be drawn before the multiplication, or they would land
  // on top of it undarkened.
  rs.spriteBatch.flush();
  const rt::Ref<platform::render::Shader> current = rs.shaderManager.currentShader;
  const rt::Ref<orvexfl::FramebufferSprite> parent = get__parent();
  // When the parent has no usable target, the quad goes into the target bound at the moment. The
  // flag keeps the push and the pop paired.
  const bool pushed = parent && parent->target && parent->target->usableIn(rs);
  if (pushed) rs.pushTarget(*parent->target);
  const int32_t slot = bindScreenProgram(rs, *identity(), colorMatrix);
  // destination x factor + destination x (1 - factor alpha); the screen
  // program writes alpha 1, so this is the product destination x factor.
  gl.enable(GL_BLEND);
  gl.blendEquation(GL_FUNC_ADD);
  // A destination of 0.8 under a factor of 0.5 becomes 0.8 * 0.5 + 0.8 * (1 - 1) = 0.4.
  gl.blendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
  gl.activeTexture(GL_TEXTURE0);
  gl.bindTexture(GL_TEXTURE_2D, target->texture()->id());
  drawQuad(rs, slot);
  // Puts back premultiplied-alpha blending, as later sprites would otherwise multiply the picture
  // too.
  gl.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (pushed) rs.popTarget();
  rs.shaderManager.restore(current);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::DarkLight, "com.tamsinvoll.mining.renderer.DarkLight", orvexfl::FramebufferSprite)
void mining::renderer::DarkLight::__reflect(rt::ClassBuilder<mining::renderer::DarkLight>& b) {
  using D = mining::renderer::DarkLight;
  // _parent goes through accessors because it is stored as a weak reference, while area is a plain
  // strong field.
  b.ctor<rt::Ref<orvexfl::FramebufferSprite>>()
      .property("_parent", &D::get__parent, &D::set__parent)
      .field("area", &D::area)
      .field("copy_program", &D::copy_program)
      .field("depth", &D::depth)
      .field("ambientColor", &D::ambientColor)
      .field("copyVertexSlot", &D::copyVertexSlot)
      .staticField("instance", &D::instance)
      .staticMethod("create", &D::create)
      .staticMethod("clear", &D::clear)
      .staticMethod("getCopyVertexShader", &D::getCopyVertexShader)
      .staticMethod("getCopyFragmentShader", &D::getCopyFragmentShader)
      .method("getOldFramebuffer", &D::getOldFramebuffer)
      .method("getTransform", &D::getTransform)
      .method("makeTransform", &D::makeTransform)
      .method("childScale", &D::childScale);
}
