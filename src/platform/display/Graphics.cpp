/*
 * Records drawing calls as a list of commands and answers bounds and hit tests by replaying that
 * list from the start. The recording methods fill one Command and pass it to add, which bumps
 * version_. The replays keep their own pen, line and fill state, so a command's meaning depends on
 * the ones before it. __bounds caches its result against version_, while a shape hit test walks
 * the commands anew on each call.
 */
#include "platform/display/Graphics.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Tilesheet.hpp"
#include "runtime/Math.hpp"

namespace platform::display {

// Changes to commands_ must bump version_, here and in clear, or __bounds would keep returning its
// cached box.
void Graphics::add(Command c) {
  commands_.push_back(std::move(c));
  ++version_;
}

void Graphics::clear() {
  commands_.clear();
  ++version_;
}

void Graphics::beginFill(int32_t color, double alpha) {
  Command c(Op::BeginFill);
  // Keeps the low 24 bits, so 0xFF112233 is recorded as 0x112233; opacity travels in alpha alone.
  c.color = color & 0xffffff;
  c.alpha = alpha;
  add(std::move(c));
}

void Graphics::beginBitmapFill(const rt::Ref<BitmapData>& bitmap, const rt::Ref<geom::Matrix>& matrix, bool repeat,
                               bool smooth) {
  Command c(Op::BeginBitmapFill);
  c.bitmap = rt::Ref<BitmapData>(&*bitmap);
  if (matrix) c.matrix = Affine::of(*matrix);
  c.repeat = repeat;
  c.smooth = smooth;
  add(std::move(c));
}

void Graphics::endFill() { add(Command(Op::EndFill)); }

void Graphics::lineStyle(double thickness, int32_t color, double alpha) {
  Command c(Op::LineStyle);
  c.thickness = thickness;
  c.color = color & 0xffffff;
  c.alpha = alpha;
  add(std::move(c));
}

void Graphics::moveTo(double x, double y) {
  Command c(Op::MoveTo);
  c.x = x;
  c.y = y;
  add(std::move(c));
}

void Graphics::lineTo(double x, double y) {
  Command c(Op::LineTo);
  c.x = x;
  c.y = y;
  add(std::move(c));
}

void Graphics::drawRect(double x, double y, double width, double height) {
  Command c(Op::DrawRect);
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  add(std::move(c));
}

void Graphics::drawCircle(double x, double y, double radius) {
  Command c(Op::DrawCircle);
  c.x = x;
  c.y = y;
  c.width = radius;
  add(std::move(c));
}

void Graphics::__drawTiles(const rt::Ref<Tilesheet>& sheet, std::vector<double> tiles, bool smooth, int32_t flags) {
  Command c(Op::DrawTiles);
  // eachTile later uses the sheet without a null check, so the reference is dereferenced here, at
  // recording time.
  c.sheet = rt::Ref<Tilesheet>(&*sheet);
  c.tiles = std::move(tiles);
  c.smooth = smooth;
  c.flags = flags;
  add(std::move(c));
}

// --- geometry -----------------------------------------------------------------------

namespace {

// Walks the tiles of a batch: f(x, y, a, b, c, d, tile) for each record whose
// tile exists.
template <class F>
void eachTile(const Graphics::Command& cmd, F f) {
  const size_t stride = static_cast<size_t>(Tilesheet::stride(cmd.flags));
  const bool trans = (cmd.flags & Tilesheet::TILE_TRANS_2x2) != 0;
  const std::vector<double>& t = cmd.tiles;
  // A trailing partial record is skipped: with a stride of 7 and 10 values, only the record at 0
  // is read.
  for (size_t i = 0; i + stride <= t.size(); i += stride) {
    const Tilesheet::Tile* tile = cmd.sheet->tile(rt::floatToInt(t[i + 2]));
    if (!tile) continue;
    if (trans)
      f(t[i], t[i + 1], t[i + 3], t[i + 4], t[i + 5], t[i + 6], *tile);
    else
      f(t[i], t[i + 1], 1.0, 0.0, 0.0, 1.0, *tile);
  }
}

// Projects the point onto the segment and clamps to its ends. For (13, 4) and the segment (0,
// 0)-(10, 0), t is 1.3, clamped to 1, and the distance is 5. A zero-length segment takes t = 0 and
// so measures to its single point, without dividing by zero.
double segmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = x0 + t * dx - px, ey = y0 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Toggles `inside` when the edge (x0, y0)-(x1, y1) crosses the ray from
// (px, py) toward +x (the even-odd rule).
void crossing(bool& inside, double px, double py, double x0, double y0, double x1, double y1) {
  // Comparing both ends with the same strict test counts a vertex shared by two edges once, and
  // rules out horizontal edges before the division. On the edge (0, 0)-(10, 10) with py = 4 the
  // crossing is at x = 4: px = 1 toggles, px = 6 does not.
  if ((y0 > py) != (y1 > py) && px < x0 + (py - y0) * (x1 - x0) / (y1 - y0)) inside = !inside;
}

}  // namespace

void Graphics::__bounds(Bounds& out) {
  // boundsVersion_ starts at the largest uint32_t and version_ at 0, so the first call computes
  // the box even for an empty drawing.
  if (boundsVersion_ != version_) {
    Bounds b;
    double half = -1;  // no line
    double penX = 0, penY = 0;
    // Takes corners in either order, so negative sizes work. With thickness 4, a line (0, 0)-(10,
    // 0) gives the box (-2, -2)-(12, 2).
    auto widen = [&](double x0, double y0, double x1, double y1) {
      const double h = half > 0 ? half : 0;
      b.add(std::min(x0, x1) - h, std::min(y0, y1) - h);
      b.add(std::max(x0, x1) + h, std::max(y0, y1) + h);
    };
    for (const Command& c : commands_) {
      switch (c.op) {
        case Op::LineStyle:
          half = std::isnan(c.thickness) ? -1 : c.thickness / 2;
          break;
        case Op::MoveTo:
          penX = c.x, penY = c.y;
          break;
        case Op::LineTo:
          widen(penX, penY, c.x, c.y);
          penX = c.x, penY = c.y;
          break;
        case Op::DrawRect:
          widen(c.x, c.y, c.x + c.width, c.y + c.height);
          break;
        case Op::DrawCircle:
          widen(c.x - c.width, c.y - c.width, c.x + c.width, c.y + c.width);
          break;
        case Op::DrawTiles:
          // The parameter is bb because the body still needs the outer b, the box being built.
          eachTile(c, [&](double x, double y, double a, double bb, double cc, double d, const Tilesheet::Tile& t) {
            const Affine m{a, bb, cc, d, x, y};
            // The record's position is where the tile's centre point lands: an untransformed 20x10
            // tile with centre (5, 5) at (100, 50) covers (95, 45)-(115, 55).
            b.addBox(-t.centerX, -t.centerY, t.width - t.centerX, t.height - t.centerY, m);
          });
          break;
        default:
          break;
      }
    }
    bounds_ = b;
    boundsVersion_ = version_;
  }
  out.add(bounds_);
}

bool Graphics::__hitTest(double px, double py, bool shapeFlag) {
  if (!shapeFlag) {
    Bounds b;
    __bounds(b);
    return b.contains(px, py);
  }
  bool filling = false;
  double tol = -1;  // stroke tolerance; negative: no line
  double penX = 0, penY = 0, startX = 0, startY = 0;
  bool inside = false;  // even-odd state of the current fill's paths
  // A filled path closes implicitly with an edge from the pen back to its start. That edge counts
  // for the fill only and is not tested as a stroke.
  auto closeSubpath = [&] {
    if (filling) crossing(inside, px, py, penX, penY, startX, startY);
  };
  // Ends the fill's paths: returns their even-odd result and resets it, so the next fill starts
  // outside.
  auto endGroup = [&] {
    closeSubpath();
    const bool hit = inside;
    inside = false;
    return hit;
  };
  for (const Command& c : commands_) {
    switch (c.op) {
      case Op::BeginFill:
      case Op::BeginBitmapFill:
        // Must run before filling changes, since closeSubpath reads it to decide whether the old
        // path counts.
        if (endGroup()) return true;
        filling = true;
        // A lineTo right after the fill begins continues from the current pen, so the path closes
        // to that point.
        startX = penX, startY = penY;
        break;
      case Op::EndFill:
        if (endGroup()) return true;
        filling = false;
        break;
      case Op::LineStyle:
        tol = std::isnan(c.thickness) ? -1 : std::max(c.thickness / 2, 0.5);
        // Thickness 6 gives a tolerance of 3; thickness 0.2 is raised from 0.1 to 0.5.
        break;
      case Op::MoveTo:
        // Close before the pen moves. The parity carries over to the next subpath, so an inner
        // outline cuts a hole: a point inside both is toggled twice.
        closeSubpath();
        penX = startX = c.x;
        penY = startY = c.y;
        break;
      case Op::LineTo:
        if (filling) crossing(inside, px, py, penX, penY, c.x, c.y);
        if (tol >= 0 && segmentDistance(px, py, penX, penY, c.x, c.y) <= tol) return true;
        penX = c.x, penY = c.y;
        break;
      case Op::DrawRect: {
        const double x0 = std::min(c.x, c.x + c.width), x1 = std::max(c.x, c.x + c.width);
        const double y0 = std::min(c.y, c.y + c.height), y1 = std::max(c.y, c.y + c.height);
        // Rectangles and circles are decided at once and leave the path parity alone, so
        // overlapping ones cut no holes. The right and bottom edges are excluded from the fill.
        if (filling && px >= x0 && px < x1 && py >= y0 && py < y1) return true;
        if (tol >= 0 && (segmentDistance(px, py, x0, y0, x1, y0) <= tol || segmentDistance(px, py, x1, y0, x1, y1) <= tol ||
                         segmentDistance(px, py, x1, y1, x0, y1) <= tol || segmentDistance(px, py, x0, y1, x0, y0) <= tol))
          return true;
        break;
      }
      case Op::DrawCircle: {
        const double dist = std::hypot(px - c.x, py - c.y);
        if (filling && dist < c.width) return true;
        // The stroke is a ring: radius 10 with tolerance 1 accepts distances from 9 to 11.
        if (tol >= 0 && std::abs(dist - c.width) <= tol) return true;
        break;
      }
      case Op::DrawTiles: {
        bool hit = false;
        eachTile(c, [&](double x, double y, double a, double b, double cc, double d, const Tilesheet::Tile& t) {
          // eachTile cannot be stopped early, so the remaining tiles are passed over to keep the
          // hit.
          if (hit) return;
          const Affine inv = Affine{a, b, cc, d, x, y}.inverse();
          const double u = inv.mapX(px, py), v = inv.mapY(px, py);
          hit = u >= -t.centerX && u < t.width - t.centerX && v >= -t.centerY && v < t.height - t.centerY;
        });
        if (hit) return true;
        break;
      }
    }
  }
  // A fill still open at the end of the list counts as if endFill followed.
  return endGroup();
}

}  // namespace platform::display

// Default arguments are not part of a member pointer's type, so they are repeated here; lineStyle
// without arguments thus records NaN and turns the line off.
RT_REGISTER(platform::display::Graphics, "platform.display.Graphics", rt::Object)
void platform::display::Graphics::__reflect(rt::ClassBuilder<Graphics>& b) {
  using G = Graphics;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  b.ctor<>()
      .method("clear", &G::clear)
      .method("beginFill", &G::beginFill, rt::opt(0), rt::opt(1.0))
      .method("beginBitmapFill", &G::beginBitmapFill, rt::opt(rt::Dynamic()), rt::opt(true), rt::opt(false))
      .method("endFill", &G::endFill)
      .method("lineStyle", &G::lineStyle, rt::opt(nan), rt::opt(0), rt::opt(1.0))
      .method("moveTo", &G::moveTo)
      .method("lineTo", &G::lineTo)
      .method("drawRect", &G::drawRect)
      .method("drawCircle", &G::drawCircle);
}
