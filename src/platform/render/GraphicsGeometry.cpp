/*
 * Replays a command list into flat vertex, index and piece arrays. The builder carries a pen, a
 * fill, a line style, an open path and its waiting strokes; a command that starts another shape
 * first closes that path, then emits its own triangles, and then reopens a path at the pen. Fills,
 * strokes and tiles all pass through one step that extends the last piece or opens a new one,
 * which keeps the drawing order. The result stays with the graphics and is rebuilt only when its
 * version differs.
 */
#include "platform/render/GraphicsGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Tilesheet.hpp"
#include "runtime/Dynamic.hpp"

namespace platform::render {

using display::Affine;
using display::BitmapData;
using display::Graphics;
using display::Tilesheet;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
  // Splits 0xRRGGBB into fractions: 0x336699 gives 0.2, 0.4, 0.6.
  static Colour of(int32_t rgb, double alpha) {
    const uint32_t c = static_cast<uint32_t>(rgb);
    return Colour{((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
                  static_cast<float>(std::clamp(alpha, 0.0, 1.0))};
  }
};

struct Fill {
  enum class Type { None, Solid, Bitmap } type = Type::None;
  Colour colour;
  rt::Ref<BitmapData> image;
  Affine toImage;  // local coordinates to image pixels
  bool repeat = true;
  bool smooth = false;
};

struct Line {
  bool on = false;
  double thickness = 1;
  Colour colour;
};

struct Stroke {
  double x0, y0, x1, y1, thickness;
  Colour colour;
};

class Builder {
 public:
  explicit Builder(GraphicsGeometry& g) : out_(g) {}

  // closePath reads the current fill, so it has to run before a command replaces the fill or moves
  // the pen. LineStyle needs no such call, because each waiting stroke carries its own thickness
  // and colour.
  void run(const std::vector<Graphics::Command>& cmds) {
    for (const Graphics::Command& c : cmds) {
      switch (c.op) {
        case Graphics::Op::BeginFill:
          closePath();
          fill_ = Fill{};
          fill_.type = Fill::Type::Solid;
          fill_.colour = Colour::of(c.color, c.alpha);
          startPath();
          break;
        case Graphics::Op::BeginBitmapFill:
          closePath();
          fill_ = Fill{};
          // Without a bitmap the type stays None: later shapes get no fill, though their lines are
          // still drawn.
          if (c.bitmap) {
            fill_.type = Fill::Type::Bitmap;
            fill_.image = c.bitmap;
            fill_.toImage = c.matrix.inverse();
            fill_.repeat = c.repeat;
            fill_.smooth = c.smooth;
          }
          startPath();
          break;
        case Graphics::Op::EndFill:
          closePath();
          fill_ = Fill{};
          startPath();
          break;
        case Graphics::Op::LineStyle:
          // A NaN thickness turns lines off. Zero or less is drawn as 1, while 0.5 stays 0.5.
          line_.on = !std::isnan(c.thickness);
          line_.thickness = c.thickness > 0 ? c.thickness : 1;
          line_.colour = Colour::of(c.color, c.alpha);
          break;
        case Graphics::Op::MoveTo:
          closePath();
          penX_ = c.x, penY_ = c.y;
          startPath();
          break;
        case Graphics::Op::LineTo:
          // The stroke keeps the style in force now and waits until the path closes, so that the
          // fill cannot cover it.
          if (line_.on) strokes_.push_back({penX_, penY_, c.x, c.y, line_.thickness, line_.colour});
          penX_ = c.x, penY_ = c.y;
          path_.push_back(c.x);
          path_.push_back(c.y);
          break;
        case Graphics::Op::DrawRect: {
          closePath();
          const double x0 = c.x, y0 = c.y, x1 = c.x + c.width, y1 = c.y + c.height;
          const std::vector<double> box = {x0, y0, x1, y0, x1, y1, x0, y1};
          // A rectangle with no width or height has no area to fill but can still be outlined. A
          // negative size only reverses the order of the corners.
          if (fill_.type != Fill::Type::None && c.width != 0 && c.height != 0) fillConvex(box);
          if (line_.on) outline(box);
          // Drawing a rectangle leaves the pen alone, so a following lineTo starts from where the
          // pen was before it.
          startPath();
          break;
        }
        case Graphics::Op::DrawCircle: {
          closePath();
          const double r = std::abs(c.width);
          if (r > 0) {
            // Sides are about 3 units long: r = 30 has a circumference of 188.5, which gives 63
            // sides. Small circles keep at least 12 sides, and large ones stop at 256.
            const int n = std::clamp(static_cast<int>(std::ceil(2 * kPi * r / 3)), 12, 256);
            std::vector<double> ring;
            ring.reserve(static_cast<size_t>(n) * 2);
            for (int i = 0; i < n; ++i) {
              const double t = 2 * kPi * i / n;
              ring.push_back(c.x + r * std::cos(t));
              ring.push_back(c.y + r * std::sin(t));
            }
            if (fill_.type != Fill::Type::None) fillConvex(ring);
            if (line_.on) outline(ring);
          }
          startPath();
          break;
        }
        case Graphics::Op::DrawTiles:
          closePath();
          tiles(c);
          startPath();
          break;
      }
    }
    // The last path may have had no command after it to close it.
    closePath();
  }

 private:
  // A path holds the pen position from the start, so a single lineTo makes two points and a second
  // one makes the first fillable shape.
  void startPath() {
    path_.clear();
    path_.push_back(penX_);
    path_.push_back(penY_);
  }

  // Fills the path gathered so far (when filling) and draws its lines over it.
  void closePath() {
    // Six numbers are three points, the fewest that enclose an area. The edge from the last point
    // back to the first is implied in the fill only; it gets no stroke unless a lineTo drew it.
    if (fill_.type != Fill::Type::None && path_.size() >= 6) {
      std::vector<uint32_t> tri;
      GraphicsGeometry::triangulate(path_, tri);
      emitFill(path_, tri);
    }
    path_.clear();
    for (const Stroke& s : strokes_) segment(s);
    strokes_.clear();
  }

  void fillConvex(const std::vector<double>& xy) {
    std::vector<uint32_t> tri;
    const uint32_t n = static_cast<uint32_t>(xy.size() / 2);
    // A fan around point 0, right only for convex outlines: four corners give (0, 1, 2) and (0, 2,
    // 3).
    for (uint32_t i = 1; i + 1 < n; ++i) tri.insert(tri.end(), {0u, i, i + 1});
    emitFill(xy, tri);
  }

  void outline(const std::vector<double>& xy) {
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      // The index wraps, so the last edge returns to the first point.
      const size_t j = (i + 1) % n;
      segment({xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], line_.thickness, line_.colour});
    }
  }

  // The piece that the next shape of this kind joins, opening a new one when
  // the last differs or is full.
  GraphicsGeometry::Piece& piece(GraphicsGeometry::Kind kind, const rt::Ref<BitmapData>& image, bool smooth,
                                 uint32_t vertices) {
    if (!out_.pieces.empty()) {
      // Only the last piece may be extended; adding to an earlier one would draw this shape
      // beneath those that came between. Images match by identity, not by content. The vertex
      // limit keeps the highest index at 65,535, which still fits in 16 bits.
      GraphicsGeometry::Piece& p = out_.pieces.back();
      if (p.kind == kind && p.image.get() == image.get() && p.smooth == smooth &&
          p.vertexCount + vertices <= GraphicsGeometry::kMaxPieceVertices)
        return p;
    }
    GraphicsGeometry::Piece p;
    p.kind = kind;
    p.image = image;
    p.smooth = smooth;
    p.firstVertex = static_cast<uint32_t>(out_.vertices.size());
    p.firstIndex = static_cast<uint32_t>(out_.indices.size());
    // Starting at infinity lets the first textured vertex set the minimum. Solid and tile pieces
    // never lower these, so there they stay infinite.
    p.minU = p.minV = INFINITY;
    out_.pieces.push_back(std::move(p));
    return out_.pieces.back();
  }

  void emitFill(const std::vector<double>& xy, const std::vector<uint32_t>& tri) {
    const uint32_t n = static_cast<uint32_t>(xy.size() / 2);
    // A shape with more points than one piece can index is left out whole.
    if (n < 3 || tri.empty() || n > GraphicsGeometry::kMaxPieceVertices) return;
    GraphicsGeometry::Kind kind = GraphicsGeometry::Kind::Solid;
    if (fill_.type == Fill::Type::Bitmap)
      kind = fill_.repeat ? GraphicsGeometry::Kind::Repeat : GraphicsGeometry::Kind::Bitmap;
    const bool textured = kind != GraphicsGeometry::Kind::Solid;
    GraphicsGeometry::Piece& p = piece(kind, textured ? fill_.image : nullptr, textured && fill_.smooth, n);
    // Indices count from the piece's first vertex, not from the start of the array. If the piece
    // already holds 4 vertices, triangle (0, 1, 2) is stored as (4, 5, 6).
    const uint32_t base = p.vertexCount;
    for (uint32_t i = 0; i < n; ++i) {
      const double x = xy[2 * i], y = xy[2 * i + 1];
      GraphicsGeometry::Vertex v{x, y, 0, 0, 1, 1, 1, 1};
      if (textured) {
        // The inverse matrix leads from the drawing back to the image: under a fill matrix that
        // doubles sizes, local x = 10 samples image pixel 5.
        const double u = fill_.toImage.mapX(x, y), w = fill_.toImage.mapY(x, y);
        v.u = static_cast<float>(u);
        v.v = static_cast<float>(w);
        p.minU = std::min(p.minU, u);
        p.minV = std::min(p.minV, w);
      } else {
        v.r = fill_.colour.r, v.g = fill_.colour.g, v.b = fill_.colour.b, v.a = fill_.colour.a;
      }
      out_.vertices.push_back(v);
    }
    for (uint32_t t : tri) out_.indices.push_back(static_cast<uint16_t>(base + t));
    p.vertexCount += n;
    p.indexCount += static_cast<uint32_t>(tri.size());
  }

  void segment(const Stroke& s) {
    // Builds the quad from the direction scaled to half the thickness. From (0, 0) to (10, 0) with
    // thickness 4, (dx, dy) is (2, 0) and the corners are (-2, -2), (12, -2), (12, 2) and (-2, 2).
    // A zero length cannot be divided by, so it takes a fixed direction instead.
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double h = s.thickness / 2;
    if (len > 0) {
      dx = dx / len * h, dy = dy / len * h;
    } else {
      dx = h, dy = 0;  // a dot: a square of the thickness
    }
    // Along the line (dx, dy), across it (-dy, dx), both half the thickness.
    const double pts[8] = {s.x0 - dx + dy, s.y0 - dy - dx, s.x1 + dx + dy, s.y1 + dy - dx,
                           s.x1 + dx - dy, s.y1 + dy + dx, s.x0 - dx - dy, s.y0 - dy + dx};
    GraphicsGeometry::Piece& p = piece(GraphicsGeometry::Kind::Solid, nullptr, false, 4);
    const uint32_t base = p.vertexCount;
    for (int i = 0; i < 4; ++i)
      out_.vertices.push_back({pts[2 * i], pts[2 * i + 1], 0, 0, s.colour.r, s.colour.g, s.colour.b, s.colour.a});
    for (uint32_t t : {0u, 1u, 2u, 0u, 2u, 3u}) out_.indices.push_back(static_cast<uint16_t>(base + t));
    p.vertexCount += 4;
    p.indexCount += 6;
  }

  void tiles(const Graphics::Command& c) {
    if (!c.sheet) return;
    const rt::Ref<BitmapData>& image = c.sheet->get_bitmapData();
    if (!image) return;
    const size_t stride = static_cast<size_t>(Tilesheet::stride(c.flags));
    const bool trans = (c.flags & Tilesheet::TILE_TRANS_2x2) != 0;
    const bool alpha = (c.flags & Tilesheet::TILE_ALPHA) != 0;
    const std::vector<double>& t = c.tiles;
    // A record begins with x, y and the tile number; the 2 x 2 transform follows if flagged, and
    // alpha is read from the record's last number. An incomplete record at the end is ignored.
    for (size_t i = 0; i + stride <= t.size(); i += stride) {
      const Tilesheet::Tile* tile = c.sheet->tile(rt::floatToInt(t[i + 2]));
      if (!tile) continue;
      const double x = t[i], y = t[i + 1];
      const double a = trans ? t[i + 3] : 1, b = trans ? t[i + 4] : 0, cc = trans ? t[i + 5] : 0,
                   d = trans ? t[i + 6] : 1;
      const float al = alpha ? static_cast<float>(std::clamp(t[i + stride - 1], 0.0, 1.0)) : 1.0f;
      // Invisible tiles cost no vertices; the negated test also turns away NaN.
      if (!(al > 0)) continue;
      GraphicsGeometry::Piece& p = piece(GraphicsGeometry::Kind::Tiles, image, c.smooth, 4);
      const uint32_t base = p.vertexCount;
      // Corners are measured from the tile's centre point, so the transform turns about it and it
      // lands on (x, y). A 16 x 16 tile centred at (8, 8) spans -8 to 8; adding the centre back
      // below gives its pixels in the sheet.
      const double u0 = -tile->centerX, v0 = -tile->centerY;
      const double u1 = tile->width - tile->centerX, v1 = tile->height - tile->centerY;
      const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
      for (int k = 0; k < 4; ++k) {
        const double u = us[k], v = vs[k];
        out_.vertices.push_back({x + a * u + cc * v, y + b * u + d * v, static_cast<float>(tile->x + u + tile->centerX),
                                 static_cast<float>(tile->y + v + tile->centerY), 1, 1, 1, al});
      }
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out_.indices.push_back(static_cast<uint16_t>(base + k));
      p.vertexCount += 4;
      p.indexCount += 6;
    }
  }

  GraphicsGeometry& out_;
  Fill fill_;
  Line line_;
  double penX_ = 0, penY_ = 0;
  // Matches the pen's start, so a lineTo with no moveTo before it draws from the origin.
  std::vector<double> path_ = {0, 0};
  std::vector<Stroke> strokes_;
};

// Twice the signed area of triangle a, b, c: (0, 0), (1, 0), (0, 1) gives 1, and swapping two
// points gives -1. Zero means the points lie on one line.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace

// Cuts off one corner (an ear) at a time until three points remain. Triangles are appended to
// `out` without clearing it, and they name positions in `xy` even when repeated points were
// dropped, because idx holds original indices.
void GraphicsGeometry::triangulate(const std::vector<double>& xy, std::vector<uint32_t>& out) {
  const uint32_t n = static_cast<uint32_t>(xy.size() / 2);
  if (n < 3) return;
  std::vector<uint32_t> idx;
  idx.reserve(n);
  // Drop points that repeat their predecessor (and a last point equal to the first).
  for (uint32_t i = 0; i < n; ++i) {
    // A repeated point makes a corner of zero area, which can never pass the ear test.
    if (!idx.empty() && xy[2 * i] == xy[2 * idx.back()] && xy[2 * i + 1] == xy[2 * idx.back() + 1]) continue;
    idx.push_back(i);
  }
  while (idx.size() > 1 && xy[2 * idx.back()] == xy[2 * idx[0]] && xy[2 * idx.back() + 1] == xy[2 * idx[0] + 1])
    idx.pop_back();
  if (idx.size() < 3) return;
  // Twice the signed area, used only for its sign: the unit square (0, 0), (1, 0), (1, 1), (0, 1)
  // sums to 2. Multiplying later cross products by that sign lets one set of tests serve both
  // windings.
  double area = 0;
  for (size_t i = 0; i < idx.size(); ++i) {
    const size_t j = (i + 1) % idx.size();
    area += xy[2 * idx[i]] * xy[2 * idx[j] + 1] - xy[2 * idx[j]] * xy[2 * idx[i] + 1];
  }
  const double sign = area < 0 ? -1 : 1;
  const auto X = [&](uint32_t i) { return xy[2 * i]; };
  const auto Y = [&](uint32_t i) { return xy[2 * i + 1]; };
  size_t guard = 0;
  size_t i = 0;
  while (idx.size() > 3) {
    const size_t m = idx.size();
    const uint32_t a = idx[(i + m - 1) % m], b = idx[i % m], c = idx[(i + 1) % m];
    // An ear must turn the same way as the polygon; straight and inward corners fail.
    bool ear = sign * cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)) > 0;
    for (size_t k = 0; ear && k < m; ++k) {
      const uint32_t p = idx[k];
      if (p == a || p == b || p == c) continue;
      // A point inside the triangle or on its edge blocks the cut, since the triangle could then
      // reach outside the polygon.
      if (sign * cross(X(a), Y(a), X(b), Y(b), X(p), Y(p)) >= 0 && sign * cross(X(b), Y(b), X(c), Y(c), X(p), Y(p)) >= 0 &&
          sign * cross(X(c), Y(c), X(a), Y(a), X(p), Y(p)) >= 0)
        ear = false;
    }
    if (ear) {
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i % m));
      // Each cut changes its neighbouring corners and may create new ears, so the count of failed
      // tries starts again.
      guard = 0;
      if (i >= idx.size()) i = 0;
    } else {
      i = (i + 1) % m;
      if (++guard > m) break;  // no ear left: self-intersecting rest
    }
  }
  // Normally three points are left and this adds the last triangle; after an early break it fans
  // whatever remains.
  for (size_t k = 1; k + 1 < idx.size(); ++k) out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
}

const GraphicsGeometry& GraphicsGeometry::of(Graphics& g) {
  // The slot may be empty or hold another type; in both cases the cast gives null and new geometry
  // takes the slot. The returned reference is refilled in place by a later rebuild, so pointers
  // into its arrays should not be kept across calls.
  auto* geo = dynamic_cast<GraphicsGeometry*>(g.__renderData.get());
  if (geo && geo->version_ == g.__version()) return *geo;
  if (!geo) {
    auto made = rt::make<GraphicsGeometry>();
    geo = made.get();
    g.__renderData = made;
  }
  // Clearing keeps the vectors' capacity, so a drawing that changes often can reuse its memory.
  geo->vertices.clear();
  geo->indices.clear();
  geo->pieces.clear();
  geo->build(g);
  geo->version_ = g.__version();
  return *geo;
}

void GraphicsGeometry::build(const Graphics& g) {
  Builder b(*this);
  b.run(g.__commands());
}

}  // namespace platform::render
