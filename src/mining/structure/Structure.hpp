#pragma once
// A placed building: its definition, where it stands (top-left tile and size
// in tiles), the area it joined, the inventory it gives access to, its power
// links, and the structure record.
//
// The structure record: str definition id (a null str ends a list), then the
// structure's number as a u24 while `Area.__WRITE_IDS` is set, then the
// top-left tile as two i32. Loading makes it through the definition's
// `create`.
//
// Interim: the structure's script events ("addedToArea", "removedFromArea",
// "removeBy"), lights, ticks, windows and recipes come with the structure
// code; the hooks here do the area's part (power handler, flags, events).

#include <cstdint>

#include "mining/structure/StructureInfo.hpp"
#include "orvex/pack/Boundable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::structure {

class Structure : public orvex::pack::Boundable {
 public:
  RT_CLASS(Structure)
  Structure() = default;
  // A structure of `info` with its top-left tile at (tx, ty), sized by the
  // definition.
  Structure(rt::Ref<StructureInfo> info, int32_t tx, int32_t ty);
  explicit Structure(rt::EmptyTag) {}

  rt::Ref<StructureInfo> info;
  // The structure's number in `__structures` (0: not numbered).
  int32_t __id = 0;
  // Top-left tile and size in tiles.
  int32_t tx = 0;
  int32_t ty = 0;
  int32_t tw = 1;
  int32_t th = 1;
  // The cells from which the structure can be left, as column, row pairs;
  // null when it has none.
  rt::Ref<rt::Array<int32_t>> exits;
  // Whether (column, row) is one of `exits`.
  bool hasExit(int32_t column, int32_t row) const;
  // The pixel y of the bottom tile row (the counterpart of an object's yTile).
  int32_t get_yPos() const { return (ty + th - 1) * 16; }
  // The area it stands in, set when it joins one; held weakly.
  rt::WeakRef<rt::Object> area;
  // The area whose structure list re-shapes it (set by `Area._addStructure`).
  rt::WeakRef<rt::Object> __reshapeArea;
  // The custom name given by a player, or null.
  rt::String name;
  // The inventory this structure holds; null when it gives access to none.
  rt::Dynamic inventory;
  // Power: whether it takes power, the sources it is linked to, and the
  // handler of a structure that generates power (or null).
  bool usePower = false;
  rt::Ref<rt::DynArray> connected;
  rt::Ref<rt::Object> powerHandler;

  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }
  rt::Ref<rt::Object> get___reshapeArea() const { return __reshapeArea.lock(); }
  void set___reshapeArea(const rt::Ref<rt::Object>& a) { __reshapeArea = a; }

  // Joins `area` (`added`: placed now rather than read or replicated): sets
  // `area`, hooks the power handler to the area's "add_structure" and
  // "update_cables" and updates it.
  virtual void addedToArea(const rt::Ref<rt::Object>& area, bool added);
  // Leaves `area`: the power handler's listeners go, its links stay.
  virtual void removedFromArea(const rt::Ref<rt::Object>& area);
  // The definition changed: a definition with powerGen="true" gets a new
  // power handler (made by name, `PowerHandler.new`(this)), hooked up when
  // the structure is in an area.
  virtual void _updateInfo();
  void addConnection(const rt::Dynamic& source);
  void removeConnection(const rt::Dynamic& source);

  // The pixel box of the tile rectangle (the structure's own rectangle,
  // overwritten by the next call).
  rt::Ref<platform::geom::Rectangle> getBounds() override;
  // Sets `BaseObject.rectangle` to the inner bounds and returns it: the full
  // width over the bottom tile row, or with `full` the whole box.
  virtual rt::Ref<platform::geom::Rectangle> getInnerBounds(bool full = false);
  // The hit bounds (a fresh rectangle): the box.
  virtual rt::Ref<platform::geom::Rectangle> getHitBounds(bool flag);
  // Whether it may be picked now.
  virtual bool canSelect();
  // The hover tooltip for the player, or null.
  virtual rt::Dynamic getTooltip(const rt::Ref<rt::Object>& player);
  // The definition says back="true".
  bool isBack();
  // Removal on behalf of a player.
  virtual void removeBy(const rt::Ref<rt::Object>& player);
  // Takes over the inventory and custom name of the structure it replaces.
  virtual void upgradeFrom(const rt::Ref<Structure>& old);
  // The inventory the structure offers, or null.
  virtual rt::Dynamic accessInventory();
  // Clears the invisible-block flag on every cell of its tile rectangle.
  void clearInvisibleBlocks();

  // The definition's attribute, or null.
  rt::String attr(const char* name) const;
  // The definition id, or null.
  rt::String infoId() const { return info ? info->id : rt::String(); }

  static rt::Ref<rt::IntMap<rt::Dynamic>> __structures;
  static int32_t __current_id;

  // Appends the structure's record. A null structure, one without
  // definition, and a number beyond 24 bits while numbers are written throw
  // before anything is written.
  static void save(const rt::Ref<Structure>& s, const rt::Ref<rt::io::Output>& out);
  // Reads one record and hands the structure to `onLoaded`; false, having
  // read only the u16 0xFFFF, at the end of the list. A record of an unknown
  // definition is read whole, reported (`Main.error`) and gives nothing.
  static bool load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& onLoaded);

  // ---- player movement and the area picture ----
  // Whether the player may enter tile (column, row): always for an ordinary
  // structure; for a room only inside its bounds (the tile's centre) or
  // through one of its exits.
  virtual bool canEnterTile(int32_t column, int32_t row);
  // Whether the structure takes the player's step (dx, dy) over, scaled by
  // `amount`; an ordinary structure never does (elevators do while carrying).
  virtual bool consumePlayerMove(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy, double amount);
  // Moves a remote player riding the structure; an ordinary structure does not.
  virtual bool moveRemotePlayer(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy);
  // The player's position starts / stops being over the structure.
  virtual void onOver(const rt::Ref<rt::Object>& player);
  virtual void onOut(const rt::Ref<rt::Object>& player);
  // The player steps on the structure: its "enter" event runs. / The player
  // leaves it: its "exit" event runs.
  virtual void onEnter(const rt::Ref<rt::Object>& player);
  virtual void onExit(const rt::Ref<rt::Object>& player);
  // Refreshes the key tooltip of the structure the player stands on.
  virtual void updateTooltip(const rt::Ref<rt::Object>& player);
  // Prepares the structure's operation by the player.
  virtual void prepareOperate(const rt::Ref<rt::Object>& player);
  // The structure's sprite, or null until `getRenderer` builds it; the area
  // renderer clears it when the definition asks for a fresh one.
  rt::Ref<platform::display::DisplayObject> renderer;
  // A second sprite drawn by the view from a vehicle, or null.
  rt::Ref<platform::display::DisplayObject> __backRenderer;
  // The sprite, built by `createRenderer` when `renderer` is null.
  rt::Ref<platform::display::DisplayObject> getRenderer();
  // A new sprite placed at the structure's top-left pixel.
  virtual rt::Ref<platform::display::DisplayObject> createRenderer();
  // Re-places the sprite across the seam of a looping area.
  virtual void updateRendererLoop();
  // While a test has set it, the hooks above that the structure code fills
  // later ("onOver", "onOut", "onEnter", "onExit", "updateTooltip",
  // "prepareOperate") push their name, the structure and the player here.
  static rt::Ref<rt::DynArray> __calls;

 private:
  rt::Ref<platform::geom::Rectangle> bounds_;
  // The power handler's `update`, as subscribed to the area.
  rt::Ref<rt::Function> powerUpdate_;
  void hookPower(const rt::Ref<rt::Object>& area);
  void unhookPower(const rt::Ref<rt::Object>& area);
  void record(const char* hook, const rt::Ref<rt::Object>& player);
};

}  // namespace mining::structure
