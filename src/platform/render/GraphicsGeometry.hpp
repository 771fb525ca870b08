#pragma once
// The triangles of a Graphics in its own coordinates, built from its
// commands and kept in the graphics' render slot until the commands change
// (its version), so that a drawing costs only the transform per frame.
//
// What is built, in command order:
//  - fills: rectangles, circles (as polygons) and the outlines of
//    moveTo/lineTo paths; a path is closed back to its start and filled when
//    the fill ends, a new fill begins, a moveTo starts the next part of the
//    path, or another shape follows. Each part is triangulated on its own
//    (ear clipping; parts do not cut holes into each other). Bitmap fills
//    carry texture coordinates in image pixels through the inverse of the
//    fill's matrix; repeating ones are wrapped by the shader, others clamp
//    to the edge pixels.
//  - lines: every segment is a quad of the line's thickness (at least 1),
//    extended by half the thickness at both ends so that corners close;
//    the lines of a path are drawn over its fill.
//  - tile batches: one quad per tile record, with the record's 2 x 2
//    transform and alpha.
// Consecutive shapes that draw alike (solid colour, or the same image with
// the same sampling) form one piece; a piece holds at most 65,536 vertices.

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace platform::render {

class GraphicsGeometry : public rt::Object {
 public:
  enum class Kind : uint8_t { Solid, Bitmap, Repeat, Tiles };
  struct Vertex {
    double x, y;       // local coordinates
    float u, v;        // image pixels (textured kinds)
    float r, g, b, a;  // Solid: straight colour and alpha; textured: 1, 1, 1, alpha
  };
  struct Piece {
    Kind kind;
    rt::Ref<display::BitmapData> image;
    bool smooth = false;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // indices count from firstVertex
    double minU = 0, minV = 0;                // smallest u and v (Repeat)
  };
  static constexpr uint32_t kMaxPieceVertices = 65536;

  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<Piece> pieces;

  // The geometry of `g` as its commands stand now.
  static const GraphicsGeometry& of(display::Graphics& g);

  // Triangulates a simple polygon (either winding) into indices of its
  // points; self-intersecting rests are fanned. Exposed for tests.
  static void triangulate(const std::vector<double>& xy, std::vector<uint32_t>& out);

 private:
  void build(const display::Graphics& g);
  uint32_t version_ = 0;
};

}  // namespace platform::render
