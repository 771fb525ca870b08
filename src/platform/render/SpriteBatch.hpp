#pragma once
// Collects the triangles of consecutive display content that can be drawn
// with one GL draw call, and draws them when something else has to be drawn
// (`flush`). A run shares a program, a texture with its sampling filter and
// a blend state; solid colour does not depend on the texture, so solid
// shapes join any run of the same blend state. Up to 65,536 vertices go into
// one call (16,384 quads: a tile batch of 10,000 tiles is one call).
//
// Vertices are in clip space (transformed on the CPU when queued, so the
// projection in force at queueing time is the one that counts) and carry a
// colour transform: a texel t (premultiplied) is unpremultiplied, becomes
// clamp(t * multiplier + offset) channel by channel, and is premultiplied
// again. Solid colour is multiplier 0 and the colour (straight) as offset.
//
// Everything that changes GL state flushes first: the batch flushes itself
// when a queued shape needs another state, and self-rendering objects call
// `flush` before their own GL calls. A flush makes the batch's program,
// buffers, attributes, texture and blend state current itself, so GL state
// that other code left behind does not affect it; after a flush the batch's
// attribute arrays are disabled and no buffer is bound, the program stays
// current (recorded in the shader manager).

#include <cstdint>
#include <memory>

#include "platform/render/BlendModeManager.hpp"
#include "platform/render/Shader.hpp"
#include "platform/render/Texture.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

struct GL;
class GLResources;
class ShaderManager;

class SpriteBatch {
 public:
  struct Vertex {
    float x, y;              // clip space
    float u, v;              // texture coordinates 0..1
    float mr, mg, mb, ma;    // colour multipliers
    float ofr, ofg, ofb, ofa;  // colour offsets, 0..1
  };
  // Plain: clamp-to-edge sampling with the run's filter. Repeat: the image
  // tiles the plane (wrapped in the shader; the texture must be a wrapped
  // one, Texture::of(..., true)). Opaque: like Plain but the texel's alpha is taken as 1 (for
  // framebuffer pictures whose alpha channel carries something else).
  enum class Program : uint8_t { Plain, Repeat, Opaque };
  struct State {
    Program program = Program::Plain;
    Texture* texture = nullptr;  // null: solid colour only
    bool smooth = false;
    BlendModeManager::State blend{};
  };
  static constexpr uint32_t kMaxVertices = 65536;
  // Room for the indices of kMaxVertices vertices in triangles of polygons.
  static constexpr uint32_t kMaxIndices = 3 * kMaxVertices;

  SpriteBatch(const GL& gl, GLResources& resources, ShaderManager& shaders, BlendModeManager& blend);
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Draws what is queued (nothing when nothing is).
  void flush();

  // Space for `vertices` vertices and `indices` triangle indices drawn with
  // state `s` (at most kMaxVertices and kMaxIndices). Index values are relative to
  // the run: add `base` to indices that count from the first new vertex.
  Vertex* reserve(const State& s, uint32_t vertices, uint32_t indices, uint16_t*& indexOut, uint32_t& base);
  // Space for `quads` quads of four vertices each (corners in order around
  // the quad); the indices are written here.
  Vertex* reserveQuads(const State& s, uint32_t quads);

  // Makes the texture's content current with its image, flushing first when
  // the queued run samples the texture and the image has changed.
  void sync(Texture& texture, const display::BitmapData& image);

  // Draw calls since the last resetDrawCalls (the renderer resets per frame).
  int32_t drawCalls() const noexcept { return drawCalls_; }
  void resetDrawCalls() noexcept { drawCalls_ = 0; }
  // Counts a draw call made outside the batch for the frame statistics.
  void countDrawCall() noexcept { ++drawCalls_; }
  bool empty() const noexcept { return vertexCount_ == 0; }

  const rt::Ref<Shader>& program(Program p) const { return programs_[static_cast<int>(p)]; }

 private:
  void begin(const State& s);

  const GL& gl_;
  ShaderManager& shaders_;
  BlendModeManager& blend_;
  rt::Ref<Shader> programs_[3];
  int32_t texSizeLocation_ = -1;
  rt::Ref<Texture> white_;
  uint32_t vbo_ = 0;
  uint32_t ibo_ = 0;

  State state_;
  rt::Ref<Texture> held_;  // keeps the run's texture alive until it is drawn
  // Fixed storage, written in place (no zero-filling of what is overwritten).
  std::unique_ptr<Vertex[]> vertices_;
  std::unique_ptr<uint16_t[]> indices_;
  uint32_t vertexCount_ = 0;
  uint32_t indexCount_ = 0;
  int32_t drawCalls_ = 0;
};

}  // namespace platform::render
