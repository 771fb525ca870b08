#pragma once
// The layer of one animation frame whose drawing waits until something needs
// it. An animation renderer builds a layer for every frame but shows one at a
// time, and most frames of most plants are never shown while an area is: a
// frame layer is placed at once and draws itself (the very drawing the frame
// would have had when built, with the smoothing flag of the moment it was
// built) the first time its picture, bounds or hit area is asked for, or its
// graphics or handler is read by name. Until then it holds the drawer and the
// frame's cell. A drawing begun on it by name (`beginDraw`) comes after the
// pending one, as it would have. Children added before the drawing is made
// stay (a drawing begun at construction would not have removed them either).

#include <cstdint>

#include "orvexfl/TileLayer.hpp"
#include "tiles/FrameDrawer.hpp"
#include "tiles/TileAnimation.hpp"

namespace tiles {

class FrameLayer : public orvexfl::TileLayer {
 public:
  RT_CLASS(FrameLayer)

  FrameLayer(const FrameDrawer& drawer, int32_t col, int32_t row, bool smooth);
  explicit FrameLayer(rt::EmptyTag) {}

  // The display object of one frame of `animation`, as
  // TileAnimation::createLayerForFrame makes it, with the drawer resolved by
  // the caller. With `drawWhenNeeded` a frame that shows a tile is a
  // FrameLayer, placed now and drawn the first time it is needed.
  static rt::Ref<platform::display::DisplayObject> layerForFrame(const TileAnimation& animation,
                                                                 const FrameDrawer& drawer, int32_t frameIndex,
                                                                 double anchorX, double anchorY,
                                                                 const rt::Ref<rt::Object>& offsets,
                                                                 bool drawWhenNeeded);

  // Whether the frame's drawing is still to be made.
  bool drawingPending() const { return pending_; }
  // Makes the pending drawing now (nothing when it is made already).
  void drawNow();

  // The script faces of `graphics` and `handler`: the drawn frame's.
  rt::Ref<platform::display::Graphics> get_drawnGraphics();
  rt::Ref<orvexfl::TileHandler> get_drawnHandler();
  void set_drawnHandler(const rt::Ref<orvexfl::TileHandler>& h);

  // The pending drawer is a reference of the layer's own, reported to the
  // cycle collector beside the reflected ones.
  void __traverse(rt::Tracer& t) override;
  bool __holdsRefs() const override { return true; }
  void __clearRefs() override;

  platform::display::Graphics* __getGraphics() override;
  void __getOwnBounds(platform::display::Bounds& out) override;
  bool __hitTestOwn(double localX, double localY, bool shapeFlag) override;

 private:
  FrameDrawer drawer_;
  int32_t col_ = 0, row_ = 0;
  bool smooth_ = false;
  bool pending_ = false;
};

}  // namespace tiles
