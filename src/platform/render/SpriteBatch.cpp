/*
 * Collects textured and solid geometry in CPU arrays and draws each compatible run with one GL
 * call. Callers reserve vertices under a State and fill them in; `begin` joins them to the current
 * run or flushes it first, and `flush` uploads and draws. A run has one program, texture, filter
 * and blend mode, kept in `state_`, while `held_` keeps the texture alive until the draw. Geometry
 * is drawn in the order it was reserved.
 */
#include "platform/render/SpriteBatch.hpp"

#include <cstddef>

#include "platform/render/GL.hpp"
#include "platform/render/GLResources.hpp"
#include "platform/render/ShaderManager.hpp"

namespace platform::render {

namespace {

// `flush` enables and disables these as a range from kPosition to kOffset, so the numbers must
// stay consecutive.
enum Attribute : uint32_t { kPosition = 0, kTexCoord = 1, kMultiplier = 2, kOffset = 3 };

// Positions arrive already in clip space, so one run can span a change of projection.
const char* const kVertexShader =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "#ifdef GL_ES\nprecision highp float;\n#endif\n"
    "attribute vec2 aPosition; attribute vec2 aTexCoord; attribute vec4 aMultiplier; attribute vec4 aOffset;\n"
    "varying vec2 vTexCoord; varying vec4 vMultiplier; varying vec4 vOffset;\n"
    "void main(){vTexCoord = aTexCoord; vMultiplier = aMultiplier; vOffset = aOffset;"
    " gl_Position = vec4(aPosition, 0.0, 1.0);}";

// The colour transform of the batch on a premultiplied texel t.
#define PLATFORM_RENDER_SHADE                                                     \
  "vec4 s = vec4(t.a > 0.0 ? t.rgb / t.a : vec3(0.0), t.a);\n"                  \
  "s = clamp(s * vMultiplier + vOffset, 0.0, 1.0);\n"                            \
  "gl_FragColor = vec4(s.rgb * s.a, s.a);}"

#define PLATFORM_RENDER_FRAGMENT_HEAD                                             \
  "#ifdef GL_ES\nprecision mediump float;\n#endif\n"                             \
  "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#endif\n"          \
  "varying vec2 vTexCoord; varying vec4 vMultiplier; varying vec4 vOffset; uniform sampler2D texture;\n"

// The shading divides out alpha, applies the multiplier and offset, then premultiplies again.
// Texel (0.25, 0, 0, 0.5) with an alpha multiplier of 0.5 and the rest neutral becomes (0.5, 0, 0,
// 0.25) and is written as (0.125, 0, 0, 0.25).
const char* const kPlainFragment =
    PLATFORM_RENDER_FRAGMENT_HEAD "void main(){vec4 t = texture2D(texture, vTexCoord);\n" PLATFORM_RENDER_SHADE;

const char* const kOpaqueFragment = PLATFORM_RENDER_FRAGMENT_HEAD
    "void main(){vec4 t = vec4(texture2D(texture, vTexCoord).rgb, 1.0);\n" PLATFORM_RENDER_SHADE;

// Wraps in the shader (any image size under GLES 2). The texture is the
// image with a border of one texel taken from the opposite edges (see
// Texture), so the hardware filter, NEAREST or LINEAR, samples across the
// seam as if the image repeated.
const char* const kRepeatFragment = PLATFORM_RENDER_FRAGMENT_HEAD
    "uniform vec2 texSize;\n"
    "void main(){vec4 t = texture2D(texture, (fract(vTexCoord) * texSize + 1.0) / (texSize + 2.0));\n"
    PLATFORM_RENDER_SHADE;

}  // namespace

SpriteBatch::SpriteBatch(const GL& gl, GLResources& resources, ShaderManager& shaders, BlendModeManager& blend)
    : gl_(gl), shaders_(shaders), blend_(blend) {
  const std::initializer_list<std::pair<uint32_t, const char*>> attributes = {
      {kPosition, "aPosition"}, {kTexCoord, "aTexCoord"}, {kMultiplier, "aMultiplier"}, {kOffset, "aOffset"}};
  // `flush` picks a program by the numeric value of State::program, so this order must match the
  // Program enum; index 1 is also the one asked for texSize below.
  const char* const fragments[3] = {kPlainFragment, kRepeatFragment, kOpaqueFragment};
  for (int i = 0; i < 3; ++i) {
    programs_[i] = rt::make<Shader>(resources, kVertexShader, fragments[i], attributes);
    gl_.useProgram(programs_[i]->get_program());
    // A sampler's unit is stored in the program, so setting it once is enough as long as `flush`
    // binds to unit 0.
    gl_.uniform1i(programs_[i]->uniform("texture"), 0);
  }
  texSizeLocation_ = programs_[1]->uniform("texSize");
  gl_.useProgram(0);

  white_ = rt::make<Texture>(resources, 1, 1);
  const uint8_t px[4] = {255, 255, 255, 255};
  white_->upload(px, 1, 1);
  gl_.bindTexture(GL_TEXTURE_2D, 0);

  gl_.genBuffers(1, &vbo_);
  gl_.genBuffers(1, &ibo_);
  // Left uninitialised, so whoever reserves vertices must write every field of them before the
  // next flush.
  vertices_ = std::make_unique_for_overwrite<Vertex[]>(kMaxVertices);
  indices_ = std::make_unique_for_overwrite<uint16_t[]>(kMaxIndices);
}

SpriteBatch::~SpriteBatch() {
  gl_.deleteBuffers(1, &vbo_);
  gl_.deleteBuffers(1, &ibo_);
}

void SpriteBatch::begin(const State& s) {
  const bool solid = s.texture == nullptr;
  if (vertexCount_ > 0) {
    // Solid geometry joins a run of any texture, program or filter with the same blend mode, so
    // solid, A, solid, A is one draw while A, B is two. It is then shaded with that run's texels,
    // so its colour must not depend on them, as with zero multipliers and the colour in the
    // offsets.
    const bool compatible = s.blend == state_.blend &&
                            (solid || state_.texture == nullptr ||
                             (s.program == state_.program && s.texture == state_.texture && s.smooth == state_.smooth));
    if (compatible) {
      if (!solid && state_.texture == nullptr) {  // a solid-only run takes on the first texture
        state_ = s;
        held_ = rt::Ref<Texture>(s.texture);
      }
      return;
    }
    flush();
  }
  state_ = s;
  held_ = rt::Ref<Texture>(s.texture);
}

SpriteBatch::Vertex* SpriteBatch::reserve(const State& s, uint32_t vertices, uint32_t indices, uint16_t*& indexOut,
                                          uint32_t& base) {
  begin(s);
  if (vertexCount_ + vertices > kMaxVertices || indexCount_ + indices > kMaxIndices) {
    // flush clears the texture and its reference, so both are kept across it. `state_` is saved
    // rather than `s`, since a solid request may have joined a textured run. One request must
    // itself fit kMaxVertices and kMaxIndices, because a flush frees no more than that.
    const State keep = state_;
    rt::Ref<Texture> hold = held_;
    flush();
    state_ = keep;
    held_ = hold;
  }
  base = vertexCount_;
  indexOut = indices_.get() + indexCount_;
  vertexCount_ += vertices;
  indexCount_ += indices;
  return vertices_.get() + base;
}

SpriteBatch::Vertex* SpriteBatch::reserveQuads(const State& s, uint32_t quads) {
  uint16_t* idx = nullptr;
  uint32_t base = 0;
  Vertex* v = reserve(s, quads * 4, quads * 6, idx, base);
  for (uint32_t q = 0; q < quads; ++q) {
    // Indices are 16-bit, so kMaxVertices may not exceed 65536. With base 8, the second quad
    // starts at 12 and uses 12, 13, 14 and 12, 14, 15, which needs its corners in order around the
    // outline.
    const auto b = static_cast<uint16_t>(base + q * 4);
    idx[0] = b;
    idx[1] = static_cast<uint16_t>(b + 1);
    idx[2] = static_cast<uint16_t>(b + 2);
    idx[3] = b;
    idx[4] = static_cast<uint16_t>(b + 2);
    idx[5] = static_cast<uint16_t>(b + 3);
    idx += 6;
  }
  return v;
}

void SpriteBatch::sync(Texture& texture, const display::BitmapData& image) {
  if (!texture.needsSync(image)) return;
  // Queued quads must be drawn with the old pixels before the upload replaces them. Only the run's
  // own texture can have quads waiting.
  if (vertexCount_ > 0 && state_.texture == &texture) flush();
  texture.sync(image);
}

void SpriteBatch::flush() {
  if (vertexCount_ == 0) return;
  const int p = static_cast<int>(state_.program);
  Texture* tex = state_.texture ? state_.texture : white_.get();
  shaders_.setShader(programs_[p]);

  gl_.bindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(Vertex)), vertices_.get(),
                 GL_STREAM_DRAW);
  gl_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gl_.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount_ * sizeof(uint16_t)), indices_.get(),
                 GL_STREAM_DRAW);
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  // With a buffer bound, GL reads these pointers as byte offsets into it, so the vertex buffer
  // must be bound first.
  gl_.vertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
  gl_.vertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
  gl_.vertexAttribPointer(kMultiplier, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, mr)));
  gl_.vertexAttribPointer(kOffset, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, ofr)));
  for (uint32_t a = kPosition; a <= kOffset; ++a) gl_.enableVertexAttribArray(a);

  gl_.activeTexture(GL_TEXTURE0);
  gl_.bindTexture(GL_TEXTURE_2D, tex->id());
  tex->setSmooth(state_.smooth);
  // The size without the one-texel border. An 8-texel image sits in a 10-texel texture, so
  // coordinate 1.25 wraps to 0.25 and samples at (2 + 1) / 10 = 0.3. The upload acts on the
  // current program, so it has to follow setShader.
  if (state_.program == Program::Repeat && state_.texture)
    gl_.uniform2f(texSizeLocation_, static_cast<float>(tex->width() - 2), static_cast<float>(tex->height() - 2));
  blend_.apply(state_.blend);

  gl_.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;

  // Arrays and buffers are released so that GL code running between flushes does not inherit them.
  for (uint32_t a = kPosition; a <= kOffset; ++a) gl_.disableVertexAttribArray(a);
  gl_.bindBuffer(GL_ARRAY_BUFFER, 0);
  gl_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  vertexCount_ = 0;
  indexCount_ = 0;
  // Cleared together, as `state_.texture` is a raw pointer that is valid only while `held_` owns a
  // reference.
  state_.texture = nullptr;
  held_ = nullptr;
}

}  // namespace platform::render
