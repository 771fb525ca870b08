#pragma once
// A thing that stands in an area at a pixel position: the root of world
// objects (players, vehicles, NPCs, enemies, items) and what an area's object
// layer indexes. It is not itself a display object: what shows it is its
// `renderer`, a keyframe-animated sprite made on first use by the subclass's
// `createRenderer`.
//
// Position: `xPos` is the pixel x of the left edge, `yTile` the pixel y of
// the base row; the bounds are (xPos, yTile + 16 - _height, _width, _height),
// so objects grow upward from their base row. In a looping area every stored
// `xPos` lies in 0 .. 16 * loop - 1.
//
// Every move goes through `setPosition`: the area's index follows through
// the `changePosition` hook (run before the members change), then
// "position_changed" is dispatched and the renderer is placed.
//
// The area is held weakly (the area's layer holds the object) and typed as a
// plain object to keep this header below the area's; read it with `getArea`.

#include <cstdint>

#include "lerp/LerpSpriteBase.hpp"
#include "orvex/pack/Boundable.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class Area;

class BaseObject : public orvex::pack::Boundable {
 public:
  static inline const rt::Atom ADD_TO_AREA{"add_to_area"};
  static inline const rt::Atom REMOVED_FROM_AREA{"removed_from_area"};
  static inline const rt::Atom POSITION_CHANGED{"position_changed"};
  // The underwater tint colour (RGB).
  static constexpr int32_t UNDERWATER_TINT = 0x289FEE;
  static constexpr int32_t TILE = 16;

  explicit BaseObject(int32_t x = 0, int32_t y = 0);
  explicit BaseObject(rt::EmptyTag) {}

  // The area the object stands in; held weakly.
  rt::WeakRef<rt::Object> area;
  int32_t xPos = 0;
  int32_t yTile = 0;
  int32_t _width = 16;
  int32_t _height = 16;
  // Brightness factor of the renderer's tint (1 unchanged, 1.5 highlighted).
  double darkness = 1.0;
  // The display object; made on first `getRenderer`.
  rt::Ref<lerps::LerpSpriteBase> renderer;

  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }
  // The area as an Area, or null.
  rt::Ref<Area> getArea() const;

  // Computed members.
  double get_alpha() const;
  double set_alpha(double v);
  int32_t get_tile_x() const;
  int32_t get_tile_y() const;
  int32_t get_tile_right() const;
  int32_t yTop() const { return yTile + TILE - _height; }
  double getCenterX();
  double getCenterY();
  int32_t getTileCenterX() const;
  int32_t getTileCenterY() const;

  // ---- virtual operations, in slot order ----
  // Fills the object's shared bounds rectangle (overwritten by the next call).
  rt::Ref<platform::geom::Rectangle> getBounds() override;
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double threshold) override;
  // Throws "abstract method, must override".
  virtual rt::Ref<lerps::LerpSpriteBase> createRenderer();
  virtual void addedToArea();
  virtual void removedFromArea(const rt::Ref<rt::Object>& area);
  // Runs before a move inside an area, with the new left and top edges.
  virtual void changePosition(int32_t x, int32_t top);
  virtual void onPositionChanged();
  virtual bool isPlayer(bool local = false);
  // Players are not saved as area objects.
  virtual bool canSave();
  // The underwater tint by depth below the area's water level.
  virtual void updateTint();
  // Places the renderer at the bounds' centre (plus the standing offset).
  virtual void moveRenderer(int32_t oldX, int32_t oldY, bool created = false);
  virtual void setTile(int32_t column, int32_t row, double framesPerPixel,
                       const rt::Ref<rt::Function>& onComplete = nullptr);
  virtual void onFlip();

  // ---- placement and membership ----
  // Joins the area (only when it differs from `area`): `removedFromArea`
  // for the old one (hook only), `addedToArea`, then "add_to_area".
  void addToArea(const rt::Ref<rt::Object>& area);
  // Leaves `a` when it is the object's area ("removed_from_area"); else logs
  // "No area to remove from" with the call stack.
  void removeFromArea(const rt::Ref<rt::Object>& a);
  // Moves at once; false when the position did not change. `stopMove`
  // cancels a running animated move without its completion.
  bool setPosition(int32_t x, int32_t y, bool stopMove = false);
  void updatePosition();
  // Moves at once without a renderer, else animated over
  // floor(distance * framesPerPixel + 0.5) frames (at least 1), the short way
  // across a loop seam.
  void moveTo(int32_t x, int32_t y, double framesPerPixel, const rt::Ref<rt::Function>& onComplete = nullptr);

  // ---- renderer ----
  rt::Ref<lerps::LerpSpriteBase> getRenderer();
  void updateRenderer();
  void updateRendererPos(int32_t oldX, int32_t oldY, bool created = false);
  void updateRendererLoop();
  int32_t getIndex();
  int32_t getFacing();
  int32_t getDX();
  double get_darkness() const { return darkness; }
  double set_darkness(double value);
  void resetTint();
  // The standing offset of the structure under the object (its `playerY`).
  int32_t getOffsetY(const rt::Dynamic& row = rt::Dynamic());

  // ---- geometry and overlap ----
  rt::Ref<platform::geom::Rectangle> _getBounds(const rt::Ref<platform::geom::Rectangle>& target);
  void getOverlap(const rt::Dynamic& onObject, const rt::Dynamic& onTile, double threshold = 0.5,
                  int32_t inflate = 0);
  rt::Ref<rt::DynArray> getOverlappingObjects(const rt::Dynamic& filter, const rt::Dynamic& onTile,
                                               double threshold = 0.5, int32_t inflate = 0, bool hitbox = true);
  rt::Ref<rt::DynArray> getOverlappingStructure(const rt::Dynamic& filter, const rt::Dynamic& onTile,
                                                 double threshold = 0.5);
  bool hasOverlap(int32_t layer = -1);

  // A scratch rectangle shared by `getOffsetY` and the area queries
  // (`Area.getTileRect`, `Area.hasObject`, `Structure.getInnerBounds`):
  // valid only until the next such call.
  static rt::Ref<platform::geom::Rectangle> rectangle;

  RT_CLASS(BaseObject)

 private:
  rt::Ref<platform::geom::Rectangle> bounds_;
  // The loop width in pixels of the object's area, 0 when it does not loop.
  int32_t loopPixels() const;
};

}  // namespace mining::world
