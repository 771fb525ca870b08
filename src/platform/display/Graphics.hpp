#pragma once
// The vector drawing of a Sprite or Shape: a list of drawing commands kept
// until `clear`, drawn by the renderer every frame below the object's
// children, in command order.
//
// Fills: `beginFill(color, alpha)` (0xRRGGBB and 0..1) or
// `beginBitmapFill(bitmap, matrix, repeat, smooth)` start a fill that covers
// the shapes drawn after it (rectangles, circles, and the closed outline of
// moveTo/lineTo paths) until `endFill` or the next fill. A bitmap fill maps
// the bitmap through `matrix` (bitmap pixels to local coordinates; null is
// the identity); with `repeat` the bitmap tiles the plane, without it the
// edge pixels continue beyond the bitmap (clamp to edge). `smooth` asks for
// bilinear sampling. Lines: `lineStyle(thickness, color, alpha)` strokes
// what follows (paths and shape outlines); a missing or NaN thickness turns
// lines off. Tile batches are recorded by Tilesheet::drawTiles, one command
// per call, drawn as one batch.
//
// Bounds cover every shape, path segment and tile drawn, strokes widened by
// half their thickness. Hit tests (shapeFlag) find filled shapes and paths
// (even-odd rule), strokes within half their thickness (at least half a
// pixel) and tiles.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/display/Affine.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Bounds.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Matrix.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace platform::display {

class Graphics : public rt::Object {
 public:
  RT_CLASS(Graphics)

  enum class Op : uint8_t { BeginFill, BeginBitmapFill, EndFill, LineStyle, MoveTo, LineTo, DrawRect, DrawCircle, DrawTiles };

  // One recorded command; which fields count depends on `op`:
  //  BeginFill: color, alpha.   BeginBitmapFill: bitmap, matrix, repeat, smooth.
  //  LineStyle: thickness (NaN: no line), color, alpha.
  //  MoveTo, LineTo: x, y.   DrawRect: x, y, width, height.   DrawCircle: x, y, radius (in width).
  //  DrawTiles: sheet, tiles (whole records only), smooth, flags.
  struct Command {
    explicit Command(Op o) : op(o) {}
    Op op;
    double x = 0, y = 0, width = 0, height = 0;
    int32_t color = 0;
    double alpha = 1;
    double thickness = std::numeric_limits<double>::quiet_NaN();
    rt::Ref<BitmapData> bitmap;
    Affine matrix;
    bool repeat = true;
    bool smooth = false;
    rt::Ref<Tilesheet> sheet;
    std::vector<double> tiles;
    int32_t flags = 0;
  };

  Graphics() = default;

  void clear();
  void beginFill(int32_t color = 0, double alpha = 1);
  // A null bitmap throws "Null Object Reference".
  void beginBitmapFill(const rt::Ref<BitmapData>& bitmap, const rt::Ref<geom::Matrix>& matrix = nullptr,
                       bool repeat = true, bool smooth = false);
  void endFill();
  void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), int32_t color = 0, double alpha = 1);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void drawRect(double x, double y, double width, double height);
  void drawCircle(double x, double y, double radius);

  // Records a tile batch (Tilesheet::drawTiles does this).
  void __drawTiles(const rt::Ref<Tilesheet>& sheet, std::vector<double> tiles, bool smooth, int32_t flags);

  // --- renderer face -----------------------------------------------------------
  const std::vector<Command>& __commands() const noexcept { return commands_; }
  // Changes with every command added and every clear, so a renderer can
  // keep built geometry until it changes.
  uint32_t __version() const noexcept { return version_; }
  // A slot for the renderer's cached geometry; the graphics never reads it.
  rt::Ref<rt::Object> __renderData;

  // Bounds of the drawing in local coordinates (cached until it changes).
  void __bounds(Bounds& out);
  // Whether the local point lies on the drawing (shapeFlag) or in its bounds.
  bool __hitTest(double x, double y, bool shapeFlag);

 private:
  void add(Command c);

  std::vector<Command> commands_;
  uint32_t version_ = 0;
  uint32_t boundsVersion_ = ~0u;
  Bounds bounds_;
};

}  // namespace platform::display
