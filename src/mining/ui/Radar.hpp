#pragma once
// The minimap radar on the HUD: a framed tile animation (the frame art, drawn
// at half size) with the area's tiles as coloured dots (`tiles`, a
// RadarFloorRenderer under a clip) and, above them, one coloured rectangle
// per structure and object (`sprite`), redrawn on every step of the frame
// hub. The two kinds (OrbitRadar, CenterRadar) decide which part of the world
// is shown and at what scale; this base owns the settings, the eight-colour
// palette (`dot`), the redraw and the colour rules.
//
// `create(xml, variables)` reads the radar element (the "radar" event
// command's own node): "id", "tile" (the frame tile; a name no tile has
// throws "No Tile found: " + name and no radar is made), "animation"
// ("single"), "padding" (integer inset in frame pixels, 0 when not an
// integer), "centerOn" (a script: a CenterRadar on its value, with "scale";
// without it an OrbitRadar), "includeTiles" (on unless "false"),
// "includeStructures" and "includeObjects" (read on every redraw) and the
// colour scripts "structureId", "objectId" and "tileId", each run once at
// construction and expected to give a function. A script that fails is
// traced ("Script Error: " + error + "\n" + script) and one that gives no
// function is logged with the radar's id; either way the default rule
// applies. A colour function that fails when called is traced once and
// dropped, so the default rule takes over for the rest of the radar's life.
// In play a call that runs out of its budget is dropped the same way, but
// reported by ember::PlayBudget ("mod M, <folder>, radar '<id>' > objectId:
// script stopped: ..."), which also switches the element off for the
// session once its functions have been stopped a few times in a row.
//
// Colour indices (palette `dot`, 4 x 2 pixels, ids left to right, top row
// first): 0 black, 1 red (hostile enemy), 2 green (any player), 3 yellow
// (structures, enemies that are not hostile), 4 blue (a tile whose front
// layer is set), 5 magenta, 6 cyan (other objects), 7 white. Anything
// outside 0..7 draws nothing.
//
// At most one radar is on the stage: `init` (joining the stage) removes the
// radar that was `instance` and takes its place, takes the local player's
// area (the ridden vehicle's when riding), builds the tile layer and draws
// once; `destroy` (leaving the stage) lets go of the area and the tile layer.
// A radar whose kind cannot show anything (`canShow`: an orbit radar without
// an area planet's orbit, a centre radar without a usable scale or centre)
// draws neither tiles nor rectangles.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace orvex::pack {
class Boundable;
}
namespace orvexfl {
class ScissorSprite;
}  // namespace orvexfl
namespace mining::structure {
class Structure;
}
namespace mining::world {
class Area;
class BaseObject;
class ObjectInfo;
}  // namespace mining::world

namespace mining::ui {

class RadarFloorRenderer;

class Radar : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(Radar)

  Radar(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables, const rt::String& id,
        const rt::Ref<orvexfl::ContainerSprite>& container, const rt::String& tileName, const rt::String& animation,
        int32_t padding);
  ~Radar() override;

  rt::String id;
  rt::Ref<platform::display::Sprite> sprite;
  rt::Ref<world::Area> area;
  int32_t _width = 0;
  int32_t _height = 0;
  rt::Ref<rt::Xml> xml;
  // The folder of the script that made it (the "radar" command's): names
  // its colour functions when their budget runs out in play.
  rt::String folder;
  rt::Ref<RadarFloorRenderer> tiles;
  int32_t padding = 0;
  rt::Ref<rt::Function> structure;
  rt::Ref<rt::Function> object;
  rt::Ref<rt::Function> tileid;
  bool includeTiles = true;

  static rt::Ref<platform::display::Tilesheet> dot;
  static rt::Ref<rt::Array<double>> data;
  static rt::Ref<platform::geom::Rectangle> bounds;
  static rt::Ref<Radar> instance;

  // Builds a radar from its element (not yet on the stage); see the header.
  static rt::Ref<Radar> create(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables);
  // The palette sheet, built on first use and then kept.
  static const rt::Ref<platform::display::Tilesheet>& palette();

  int32_t getTileId(int32_t x, int32_t y);
  int32_t getStructureId(const rt::Ref<structure::Structure>& s);
  int32_t getObjectId(const rt::Ref<world::BaseObject>& o);
  void update();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;

  // The kind's part: every rectangle to draw goes to callback(rectangle,
  // colour), in world pixels from the shown region's top-left corner; the
  // scales are radar pixels per world pixel.
  virtual void drawObjects(const rt::Ref<rt::Function>& callback);
  virtual double getScaleX();
  virtual double getScaleY();

  // Whether the kind has something to show: finite scales above 0 and what
  // the kind needs besides. Without it nothing is drawn.
  virtual bool canShow();

  // How many rectangles the last redraw drew (tests and benchmarks).
  int32_t __drawn = 0;

 protected:
  // The rectangle sink drawObjects reports to: the kinds call it directly
  // (no function value per rectangle); `drawObjects` by name wraps it.
  struct Sink {
    virtual ~Sink() = default;
    virtual void add(platform::geom::Rectangle& r, int32_t colour) = 0;
  };
  virtual void collect(Sink& sink);
  // The colour rules on plain pointers (the redraw's loops hold no counts).
  int32_t structureColour(structure::Structure* s);
  int32_t objectColour(world::BaseObject* o);
  // Which structures and objects the element asks for ("includeStructures",
  // "includeObjects": on unless exactly "false").
  bool includesStructures() const;
  bool includesObjects() const;
  // Objects carried by another object or whose definition says save="false"
  // are never drawn. The definitions' answers are kept while the radar is on
  // the stage (holding the definitions, so an answer never outlives its own).
  bool skipped(world::BaseObject* o);
  // The clip sprite holding `tiles`, or null.
  rt::Ref<orvexfl::ScissorSprite> clip_;

 private:
  // Runs a colour function; a failure is traced and drops the function.
  // Gives nothing after a failure.
  std::optional<int32_t> callColour(rt::Ref<rt::Function>& fn, const char* what,
                                    std::initializer_list<rt::Dynamic> args);
  void runScripts(const rt::Ref<rt::DynStringMap>& variables);
  std::unordered_map<const world::ObjectInfo*, std::pair<rt::Ref<world::ObjectInfo>, bool>> unsaved_;
  class DataSink;
  class CallbackSink;
};

}  // namespace mining::ui
