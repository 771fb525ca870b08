#pragma once
// The picture of one area: the root sprite that stacks, bottom to top, the
// back floor, the water floor, the structure layer, the front and ore floors,
// the tile-attached structure layer, the object layer, the structures drawn
// above objects, the projectiles, the water-block, light and hidden-block
// floors, and the crack sprites and tile-break animations as they occur. Its
// own display position is the camera (centerOn). Every stage frame it hides
// the sprites of the area's structures, objects and lights and shows again
// only those whose bounds meet the view (the screen plus 3 tiles each side),
// and wraps sprites in looping areas (updateLoop).
//
// Listens while on the stage: the area's "add_structure" / "rem_structure",
// the stage's "enterFrame" at priority 0 (after the frame hub at 1000, before
// the background layers at -1) and the local player's `viewHiddenEq`
// "updated". The view pass runs on the stage event, so it keeps running while
// the world is paused; the camera's keyframe tracks run on the frame hub.
//
// A renderer without an area (a null argument) builds its empty layers and
// nothing else; every operation then returns at once.

#include <cstdint>

#include "lerp/LerpSpriteFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class Area;
}
namespace tiles::render {
class FloorRenderer;
}

namespace mining::renderer {

class BreakBrick;
class DarkLight;

class AreaRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(AreaRenderer)
  AreaRenderer();
  explicit AreaRenderer(const rt::Ref<world::Area>& area);
  ~AreaRenderer() override;

  using Sprite = platform::display::Sprite;
  using DisplayObject = platform::display::DisplayObject;

  // The tile key of a cell in break_map: distinct and non-negative for x and
  // y in -16384..16383 (the bias of the chunk keys, 0x20004000, is added).
  static int32_t tileKey(int32_t x, int32_t y) { return x + y * 32768 + 536887296; }

  rt::Ref<world::Area> area;
  rt::Ref<Sprite> structures;
  rt::Ref<Sprite> over_objects;
  // Back structures and the objects of object layer 0; the same sprite as
  // parallax_back except in a vehicle interior.
  rt::Ref<Sprite> back;
  rt::Ref<Sprite> tiles;
  // The darkness pass of the area, assigned by the game shell; null without.
  rt::Ref<DarkLight> light;
  // Kept for scripts; the renderer never touches it after construction.
  rt::Ref<rt::DynStringMap> weather;
  // Sprites that follow the area's wrap every frame (station areas only).
  rt::Ref<rt::Array<rt::Ref<DisplayObject>>> loopSprites;
  // The container behind the renderer; it follows the renderer's position.
  rt::Ref<Sprite> parallax_back;
  // The local player, captured at init.
  rt::Ref<Player> _player;
  // Crack sprites by tile key.
  rt::Ref<rt::IntMap<rt::Ref<BreakBrick>>> break_map;

  // The scratch point of the per-frame view computation.
  static rt::Ref<platform::geom::Point> point;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // The per-frame view and visibility pass (event may be null).
  void enterFrame(const rt::Ref<rt::Event>& event);
  void add_structure(const rt::Ref<orvexfl::events::ObjectEvent>& e);
  void rem_structure(const rt::Ref<orvexfl::events::ObjectEvent>& e);
  // Empties the structure layer and sorts every structure of the area in.
  void updateStructures();
  // Runs the area's "updateHidden" event with this renderer as its target.
  void updateHidden(const rt::Ref<rt::Event>& event);
  // An animated floor when flash effects are allowed and anim names a
  // registered animation other than "single", else a plain floor.
  static rt::Ref<tiles::render::FloorRenderer> floorRenderer(const rt::Ref<world::Area>& area, int32_t layer,
                                                              const rt::String& anim, double scale);

  // --- camera and looping ---------------------------------------------------
  // Shows world point (x, y) at the camera's anchor: x at once, y smoothed
  // over 40 frames for jumps of 32 pixels or more unless instant.
  void centerOn(double x, double y, bool center = true, bool instant = false,
                const rt::Ref<rt::Function>& onComplete = nullptr);
  // Shifts the sprite by one loop width when it lies wholly outside the view.
  static void updateLoop(const rt::Ref<DisplayObject>& sprite, const rt::Ref<world::Area>& area);
  // The game-scale factor k (1 / scaleX of the world container's first child).
  static double gameScale();

  // --- cracks -----------------------------------------------------------------
  rt::Ref<BreakBrick> getBrickBreak(int32_t x, int32_t y);
  void fullBrickBreak(int32_t x, int32_t y);
  void endBrickBreak(int32_t x, int32_t y, bool unpaused = false);
  void removeBreak(const rt::Ref<BreakBrick>& crack);

 private:
  // The layer a structure's sprite belongs in, after applying "reloadRenderer".
  void placeStructure(const rt::Ref<rt::Object>& structure);
  // Takes the sprite out of whichever structure layer holds it.
  void removeFromLayers(const rt::Ref<DisplayObject>& sprite);
  // Tells every layer of the current sky to place itself.
  static void updateSkyLayers();
  rt::Ref<rt::Function> addStructureListener_;
  rt::Ref<rt::Function> remStructureListener_;
  rt::Ref<rt::Function> frameListener_;
  rt::Ref<rt::Function> hiddenListener_;
};

}  // namespace mining::renderer
