#pragma once
// One plane of an area's sky and scenery, drawn behind the tiles: coloured
// rectangles, tile images, tile animations, rising tiles (sprites that cross
// the sky once a day) and cloud strips.
//
// A layer is built once from one layer element of a sky definition: the sky
// constructs it with the placement it read, hands it every child element
// through `addElement` (keeping the rising tiles it returns) and calls
// `finish`, which batches the tile images into at most two tile layers and
// answers whether the layer shows anything. Once on the stage the layer
// places itself every displayed frame, after the world and the camera have
// moved (stage "enterFrame" at priority -1), also while the world is paused:
//  - it follows a share (`percent`, `percentY`) of the area view's movement,
//    drifts sideways by `scroll` pixels per frame-hub time unit (the drift
//    of a layer with an `id` is remembered across areas in `dxMap`),
//  - its looping sprite (`layer`) holds the repeating content and jumps by
//    whole repeats (`_width` x `scale`) so that a repeat starts at or right
//    of the view's left edge (clamped to `minLoop`..`maxLoop` when set),
//  - it fades out outside `bounds` and hides when the view is deeper than
//    `max_depth` tiles,
//  - it counter-scales against the game zoom (a layer that does not move
//    with the view by 1 / zoom; the others by the rounded integer factor).
//
// Bad data in the layer element is logged ("Warning: ...") and the element
// concerned is skipped: a "layerWidth" of 0 or less (the layer keeps width
// 1), a "tile" with neither "id" nor "sheet", an "fps" that is not a
// positive number.
//
// The water surface and the wave strip derive from this class and build
// their own content instead of reading elements.

#include <cstdint>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/ParallaxData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace tiles {
class Tile;
}

namespace mining::renderer {

class PosSprite;

class ParallaxLayer : public platform::display::Sprite {
 public:
  RT_CLASS(ParallaxLayer)

  ParallaxLayer(const rt::Ref<AreaRenderer>& area, double percent, double scroll, double percentY,
                const rt::Ref<platform::geom::Rectangle>& bounds, int32_t max_depth,
                const rt::Ref<rt::Xml>& xml = nullptr);
  explicit ParallaxLayer(rt::EmptyTag) {}

  // Width of one repeat of the content in layer pixels (before `scale`).
  int32_t _width = 1;
  // Height subtracted when the layer is placed vertically.
  int32_t _height = 1;
  // The area view the layer follows.
  rt::Ref<AreaRenderer> area;
  // Lower clamp (an Int) of the looping sprite's repeat index, or null for
  // none; `maxLoop` is the upper clamp, used only while minLoop is set.
  rt::Dynamic minLoop;
  int32_t maxLoop = 0;
  // The vertical factor is multiplied by the integer zoom factor too.
  bool lockY = false;
  // Share of the view's horizontal movement the layer follows.
  double percent = 0;
  // The child holding the repeating content; made on first use.
  rt::Ref<platform::display::Sprite> layer;
  // Constant horizontal drift in pixels per frame-hub time unit.
  double scroll = 0;
  // Share of the view's vertical movement the layer follows.
  double percentY = 0;
  // Key of the remembered drift; null for none.
  rt::String id;
  // Every rectangle, animation and rising tile goes into the looping sprite.
  bool forceLoop = false;
  // Region of area pixels where the layer is fully opaque (an x or y of
  // negative infinity: unbounded on that axis); null: no fading.
  rt::Ref<platform::geom::Rectangle> bounds;
  // The layer hides while the view is deeper than this many tiles.
  int32_t max_depth = 0;
  // Added to the view's vertical position when the layer is placed.
  double offsetY = 0;
  // Scale of the looping sprite on both axes.
  double scale = 1;
  // The tile images recorded by addTile until finish draws them.
  rt::Ref<rt::Array<rt::Ref<_Parallax::Data>>> _tiles;
  // Whole pixels of drift so far, and the part not yet a whole pixel.
  int32_t dx = 0;
  double partial = 0;

  // Layer id -> drift, kept for the whole run.
  static rt::Ref<rt::StringMap<int32_t>> dxMap;
  // One point reused by every layer's step; made on first use.
  static rt::Ref<platform::geom::Point> point;
  // Class initialisation: creates dxMap.
  static void boot();

  // While a sky is built (one `SheetPaths` alive), the resolved path of
  // each sheet a layer names is remembered by its folder and name, so a
  // sheet named by several tiles is resolved once; a name that does not
  // resolve is tried (and reported) each time.
  class SheetPaths {
   public:
    SheetPaths();
    ~SheetPaths();
    SheetPaths(const SheetPaths&) = delete;
    SheetPaths& operator=(const SheetPaths&) = delete;

   private:
    rt::Ref<rt::StringMap<rt::String>> outer_;
  };
  // The resource path of a sheet named in the folder `base`.
  static rt::String sheetPath(const rt::String& base, const rt::String& sheet);

  // Builds the content of one child element; answers the position sprite
  // of a rising tile, else null. A node that is not an element throws
  // "Bad node type, expected Element but found " + its type.
  rt::Ref<PosSprite> addElement(const rt::Ref<rt::Xml>& element, const rt::String& base);
  // Records one tile image for finish.
  void addTile(const rt::Ref<orvexfl::AutoTileBitmap>& bitmap, int32_t cellX, int32_t cellY,
               const rt::Ref<rt::Xml>& element);
  // Draws the recorded tile images; true when the layer has a child.
  bool finish();
  // An animation player of the element's "animation", or the tile's still
  // image, placed at "offsetX", "offsetY".
  static rt::Ref<platform::display::DisplayObject> makeAnim(const rt::Ref<tiles::Tile>& tile,
                                                            const rt::Ref<rt::Xml>& element);
  // Adds the child to the looping sprite (when it drifts or `loop`) or to
  // the layer itself.
  void _addChild(const rt::Ref<platform::display::DisplayObject>& child, bool loop);

  // Added to the stage: starts the per-frame step and runs it once.
  virtual void init(const rt::Ref<rt::Event>& event);
  // The per-frame step of a layer that moves with the view.
  virtual void enter_frame(const rt::Ref<rt::Event>& event);
  // Removed from the stage: stops the step; a real removal remembers the drift.
  void destroy(const rt::Ref<rt::Event>& event);
  // Runs the step init would choose, once, now.
  void update();
  // Visible while alpha > 0 and the view is not deeper than max_depth.
  void updateVisible();
  // The per-frame step of a layer that does not move with the view.
  void check_frame(const rt::Ref<rt::Event>& event);

 protected:
  // The view's position with the layer's offset, moved to the outer world
  // for the interior of a rideable object.
  void referencePoint(double& xRef, double& yRef) const;
  // The fade against `bounds` around the view point (cx, cy) with fade
  // distances fw, fh.
  void fade(double xRef, double yRef, double cx, double cy, double fw, double fh);
  // The game zoom: horizontal scale of the first child of the application's
  // container, 1 without one.
  static double zoom();
  bool movesWithView() const { return !(percent == 0 && percentY == 0); }

 private:
  // Whether init has put a frame step on the stage that destroy has not
  // taken off yet: a layer joining the stage for the first time has none
  // to look for in the stage's listeners.
  bool listening_ = false;
};

}  // namespace mining::renderer
