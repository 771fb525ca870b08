#pragma once
// The area map: a small modal window showing a still picture of the world
// around one point of an area, at a quarter of its size. Built once, when it
// opens; it does not follow the player afterwards.
//
// Construction (container, centerX, centerY, area, title), centre in area
// pixels: the window (window skin, getWidth() x getHeight(), centred, 8
// pixels down), the title label, then a clip of the inner 216 x 116 holding
// the world picture at scale 0.25 over the view rectangle of 54 x 28 tiles
// (864 x 448 area pixels) around the centre, snapped to 4 pixels. Inside the
// clip, bottom to top: the vehicle backdrop (interiors only), the behind
// layer, the back tiles (darkened by "backDarkness", default 0.5), still
// water, the structures, the front and ore tiles, the world objects, water
// blocks and the light. Under the clip the background bands: the sky colour
// above the area's top line, the background's "mapBG" down to "mapBGHeight"
// tiles, black below; a plain black map without a background or "mapBG".
// A green 2 x 2 dot marks the centre; the close button or any tap of a
// control whose key starts with "hotkey" closes the window.
//
// What is left off: "spirit" structures, "floating" ones when the caller
// asks (vehicle interiors), objects with a parent, on layers 4 and 6, with
// "showMap" = "false", with an invisible renderer, and structures and
// objects that have no tile to draw.
//
// While a test has set `opened`, every window made appends itself there.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace mining::structure {
class Structure;
}
namespace mining::world {
class Area;
class Object;
}  // namespace mining::world
namespace tiles::render {
class FloorRenderer;
}
namespace orvexfl {
class IXml;
}

namespace mining::ui {

class MapWindow : public controls::ClickableWindow {
 public:
  RT_CLASS(MapWindow)

  MapWindow(const rt::Ref<rt::Object>& container, double centerX, double centerY, const rt::Ref<world::Area>& area,
            const rt::Ref<orvex::common::mutables::Mutable>& title);

  static constexpr int32_t COLUMNS = (248 - 2 * 16) / 4;  // 54 tiles
  static constexpr int32_t ROWS = (128 - 16) / 4;         // 28 tiles
  static constexpr int32_t STEP = 4;                      // the grid step in area pixels
  static constexpr int32_t SKY_COLOR = 0x5EA6BA;

  static rt::Ref<rt::Array<rt::Ref<MapWindow>>> opened;

  int32_t getWidth() const { return COLUMNS * 4 + 8; }
  int32_t getHeight() const { return ROWS * 4 + 12; }

  // A solid band of `color` from window row top to bottom (clamped to
  // 0 .. height), (width - 8) wide at (4, top + 4); nothing when empty.
  void addBG(int32_t color, double top, double bottom, double width, double height);
  void addObject(const rt::Ref<platform::display::DisplayObjectContainer>& objectsLayer,
                 const rt::Ref<platform::display::DisplayObjectContainer>& behindLayer,
                 const rt::Ref<world::Object>& object);
  static void setBounds(const rt::Ref<tiles::render::FloorRenderer>& renderer,
                        const rt::Ref<platform::geom::Rectangle>& view);
  // Layer x 100000 + the renderer's index in its parent (-1 without one).
  static int32_t sortObject(const rt::Ref<world::Object>& a, const rt::Ref<world::Object>& b);
  void release(const rt::Ref<rt::Event>& event);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // A new layer holding the icons of the structures the area's index
  // reports for the view (back ones into behindLayer).
  static rt::Ref<platform::display::Sprite> makeStructures(const rt::Ref<world::Area>& area,
                                                           const rt::Ref<platform::geom::Rectangle>& view,
                                                           const rt::Ref<platform::display::DisplayObjectContainer>& behindLayer,
                                                           bool showFloating);
  // The still icon of a structure, placed where the structure stands, added
  // to behindLayer for a back structure, else to layer; null (nothing
  // added) for a hidden structure or one without a tile.
  static rt::Ref<platform::display::DisplayObject> addStructure(
      const rt::Ref<platform::display::DisplayObjectContainer>& layer,
      const rt::Ref<platform::display::DisplayObjectContainer>& behindLayer, const rt::Ref<structure::Structure>& s,
      bool showFloating);

 private:
  rt::Subscription tap_;
  void build(const rt::Ref<rt::Object>& container, double centerX, double centerY, const rt::Ref<world::Area>& area,
             const rt::Ref<orvex::common::mutables::Mutable>& title);
  // The background bands of the area definition `def` for the view.
  void addBands(const rt::Ref<orvexfl::IXml>& def, const rt::Ref<platform::geom::Rectangle>& view);
};

}  // namespace mining::ui
