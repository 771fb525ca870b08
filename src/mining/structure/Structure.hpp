#pragma once
// A placed building: a station, farm, door, power line, market or decoration.
// It is made from its definition (`StructureInfo`) at a pixel position, joins
// one area's structure index, runs its definition's script events, ticks with
// the area when the definition has an "onTick" script, keeps an optional
// inventory and custom name, and is saved in the area record.
//
// Position: `xPos` is the left edge, `yPos` the top of the bottom tile row
// (area pixels); the image stands on that row and reaches up by the
// definition's height.
//
// The bodies live per concern: structure/Base.cpp (construction, definition,
// area membership, ids, upgrades, naming), structure/Events.cpp (script events,
// ticks, idle state), structure/Tooltip.cpp (tooltip and title),
// structure/Inventory.cpp (inventory and deliveries), structure/Record.cpp (the
// record), structure/Footprint.cpp (bounds, tiles, overlays),
// structure/Operate.cpp (operating, picking, working), structure/Enter.cpp
// (entering, leaving, vehicles passing over, movement hooks),
// structure/Power.cpp (power test, links, exits), structure/Render.cpp (the
// sprite: its kind, place, mirroring and wrap-around) and
// structure/Animation.cpp (what the sprite plays, lights that follow it,
// overlays, transparency and sounds); structure/Hooks.cpp keeps the test
// recorder of the movement and operating hooks.
//
// Kinds derive from it, are made with `rt::create` (two-phase: the constructor
// stores, `construct` runs what calls virtual operations) and override the
// virtual operations below, calling the base first where they extend it.

#include <cstdint>
#include <utility>
#include <vector>

#include "ember/Expr.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/IPowered.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Light.hpp"
#include "orvex/pack/Boundable.hpp"
#include "orvexfl/events/FailureFold.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {
class Area;
}  // namespace mining::world

namespace orvexfl {
class ContainerSprite;
}  // namespace orvexfl

namespace mining::structure {

class Structure : public orvex::pack::Boundable, public IPowered {
 public:
  RT_CLASS(Structure)
  Structure() = default;
  // Stores the definition and position; `construct` does the rest.
  Structure(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Structure(rt::EmptyTag) {}
  // The second phase: the inventory (when the definition keeps one) and
  // everything derived from the definition (`_updateInfo`).
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // ---- fields, in declaration order ----
  rt::Ref<StructureInfo> info;
  int32_t xPos = 0;
  int32_t yPos = 0;
  // The looping positional sound playing for it, or null.
  rt::Dynamic sound;
  // Its own inventory; null unless the definition keeps one.
  rt::Ref<item::Inventory> inventory;
  // The custom name, or null; `set_name` dispatches "update_name" on a change.
  rt::String name;
  // The parsed "onTick" script, or null.
  rt::Ref<ember::Expr> onTick;
  // Lights without "ifAnim"; those with it; those with linkAnim="true".
  rt::Ref<rt::Array<rt::Ref<world::Light>>> lights;
  rt::Ref<rt::Array<rt::Ref<world::Light>>> check_lights;
  rt::Ref<rt::Array<rt::Ref<world::Light>>> link_lights;
  // The parsed "generatePower" expression, or null.
  rt::Ref<ember::Expr> generatePower;
  // powered="true": it needs power to work.
  bool usePower = false;
  // Present while `canConnectPower()` holds.
  rt::Ref<PowerHandler> powerHandler;
  // The area whose structure index must follow its bounds while it is not in `area`.
  rt::WeakRef<rt::Object> __reshapeArea;
  // "toHarvest": the NPC that has claimed it for harvesting, or null. The
  // NPC is held weakly (a farm never keeps a departed NPC alive; its claim
  // then reads null); any other value a script sets is kept as it is.
  rt::WeakRef<rt::Object> toHarvestBy;
  rt::Dynamic toHarvestValue;
  // The area it is in (held weakly: the area holds its structures).
  rt::WeakRef<rt::Object> area;
  // What it is linked to for power; null while it takes no power.
  rt::Ref<rt::DynArray> connected;
  // The key tooltip on screen, its control and its message.
  rt::Ref<rt::Object> tooltip;
  rt::String tooltip_key;
  rt::Dynamic tooltip_msg;
  // Base name of its animation ids; null: the definition's day or night base.
  rt::String animation;
  // Exit tiles of a room as column, row pairs, or null.
  rt::Ref<rt::Array<int32_t>> exits;
  rt::Ref<platform::display::DisplayObject> renderer;
  // Named overlays (name -> sprite), or null.
  rt::Ref<rt::DynStringMap> tileMap;
  // The variables its scripts see, made on first use.
  rt::Ref<rt::DynStringMap> vars;
  // An animation held back until it is powered, and its completion.
  rt::String powerAnim;
  rt::Ref<rt::Function> powerAnimComplete;
  // tile_x, tile_y: read-only properties (get_tile_x, get_tile_y).
  // Its id in the pool; -1 while it has none.
  int32_t __id = -1;
  rt::Ref<platform::display::DisplayObject> __backRenderer;

  // ---- virtual operations, in slot order ----
  virtual bool canConnectPower();
  virtual void addedToArea(const rt::Ref<rt::Object>& area, bool built);
  virtual void removedFromArea(const rt::Ref<rt::Object>& area);
  virtual void onOver(const rt::Ref<rt::Object>& player);
  virtual void onOut(const rt::Ref<rt::Object>& player);
  bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr) override;
  virtual void _onOperate(const rt::Ref<rt::Object>& player);
  virtual rt::Ref<rt::Object> makeWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& player);
  virtual void onOperate(const rt::Ref<rt::Object>& player);
  virtual bool consumePlayerMove(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy, double delta);
  virtual bool moveRemotePlayer(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy);
  // The message its tooltip shows for the player (an observable text), or null.
  virtual rt::Dynamic getTooltip(const rt::Ref<rt::Object>& player);
  virtual rt::String getIdle();
  virtual rt::Ref<platform::display::DisplayObject> createRenderer();
  virtual rt::Ref<platform::display::DisplayObject> getRenderer();
  // The shared scratch rectangle (see getBounds).
  virtual rt::Ref<platform::geom::Rectangle> getInnerBounds(bool full = false);
  virtual rt::Ref<platform::geom::Rectangle> getHitBounds(bool applyHitbox = false);
  virtual void upgradeFrom(const rt::Ref<Structure>& old);
  virtual bool sendToBack();
  virtual bool canAddItem(const rt::Ref<item::ItemInfo>& item);
  virtual void doAddItem(const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value = 0,
                         const rt::String& name = rt::String());
  // The inventory items go to and come from (an inventory value), or null.
  virtual rt::Dynamic accessInventory();
  virtual bool hasInventory();
  virtual bool canReadInventory(int32_t version);
  virtual void write(const rt::Ref<rt::io::Output>& out);
  virtual void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic());
  virtual void onDismantle(const rt::Ref<rt::Object>& player);
  virtual void _removeBy(const rt::Ref<rt::Object>& player);
  virtual void onLoad(const rt::Ref<rt::io::Input>& in, int32_t version);
  virtual void loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars);

  // ---- Boundable (the area's structure index) ----
  // getInnerBounds(true), in the shared scratch rectangle.
  rt::Ref<platform::geom::Rectangle> getBounds() override;
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;

  // ---- base ----
  void _updateInfo();
  // Switches to another definition in place (nothing for null or the same one).
  void setInfo(const rt::Ref<StructureInfo>& info);
  void set_name(const rt::String& value);
  rt::String get_name() const { return name; }
  // Asks its area to remove it on behalf of the player.
  void removeStructure(const rt::Ref<rt::Object>& player);
  // Run by the area when a player removes it, before removedFromArea
  // (virtual after the slot-ordered operations, for the area's stand-ins).
  virtual void removeBy(const rt::Ref<rt::Object>& player);
  rt::Ref<rt::Object> getArea() const { return area.lock(); }
  // IPowered: the area it stands in.
  rt::Ref<rt::Object> getPowerArea() override { return area.lock(); }
  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  rt::Dynamic get_toHarvest() const;
  void set_toHarvest(const rt::Dynamic& value);
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }
  rt::Ref<rt::Object> get___reshapeArea() const { return __reshapeArea.lock(); }
  void set___reshapeArea(const rt::Ref<rt::Object>& a) { __reshapeArea = a; }
  // includeName="true": the record carries the custom name.
  bool hasName();

  // ---- ids ----
  void __assignId();
  void __loadId(int32_t id);
  void __recycleId();
  static rt::Ref<Structure> getById(int32_t id, const rt::Ref<Structure>& fallback = nullptr);
  static void resetIds();
  // Whether a powered thing (an IPowered: structure or power plant) is in
  // an area; false for anything else.
  static bool exists(const rt::Dynamic& powered);

  // ---- script events, ticks, idle ----
  void runEvent(const rt::String& name, const rt::Ref<rt::Object>& player = nullptr,
                const rt::Ref<rt::Function>& onComplete = nullptr, const rt::Ref<rt::Object>& area = nullptr,
                const rt::String& key = rt::String(), const rt::Dynamic& value = rt::Dynamic());
  // The variables bound to the player (the local one when null), made on
  // first use with what was put off for them (see VarsStep).
  rt::Ref<rt::DynStringMap> getVars(const rt::Ref<rt::Object>& player);
  // `vars` as scripts read the property: made first when it was put off.
  rt::Ref<rt::DynStringMap> get_vars();
  void set_vars(const rt::Ref<rt::DynStringMap>& value);
  void __traverse(rt::Tracer& t) override;
  bool __holdsRefs() const override;
  void __clearRefs() override;
  // Runs the "onTick" script (host only). A failure is written once, naming
  // the definition and the id; its repeats are counted while it stays in
  // its area, and the count is written when it leaves (or its definition
  // changes).
  void tickHandler(const rt::Ref<rt::Event>& event);
  // Writes the count of the tick failures folded so far (its area stops
  // ticking: it is stopped or dropped, with the structure still in it).
  void flushTickFailures() { tickFailures_.flush(); }
  bool isIdle();
  void checkIdle(const rt::Ref<rt::Object>& sprite);

  // ---- tooltip and title ----
  bool useSelect(const rt::Ref<rt::Object>& player);
  void _showTooltip(const rt::String& key, const rt::Dynamic& message);
  void _hideTooltip();
  // Virtual (after the slot-ordered operations) for the same stand-ins.
  virtual void updateTooltip(const rt::Ref<rt::Object>& player);
  rt::Ref<rt::Object> getTitle(const rt::Ref<rt::Object>& player);

  // ---- inventory and deliveries ----
  void addItem(const rt::Ref<rt::Object>& npc, const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value = 0,
               const rt::String& name = rt::String());
  static void npcAddNotification(const rt::String& storehouse, const rt::Ref<rt::Object>& npc,
                                 const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value,
                                 const rt::String& name);

  // ---- record ----
  static void save(const rt::Ref<Structure>& s, const rt::Ref<rt::io::Output>& out);
  static void writeNull(const rt::Ref<rt::io::Output>& out);
  static bool load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& onLoaded);
  // The largest payload a record can carry.
  static constexpr int32_t MAX_PAYLOAD = 0xFFFF;

  // ---- footprint ----
  int32_t get_tile_x() const;
  int32_t get_tile_y() const;
  double getCenterX() const;
  double getCenterY() const;
  double getInnerCenterX();
  int32_t getTileWidth() const;
  rt::Ref<rt::Object> getObjectInBounds(const rt::String& id);
  bool canEnterTile(int32_t tx, int32_t ty);
  bool isBack();
  rt::Ref<platform::display::DisplayObject> getTileById(const rt::String& id);
  void addBefore(const rt::Ref<platform::display::DisplayObject>& child, const rt::String& id);
  void addAll(const rt::Ref<rt::Object>& source, const rt::Ref<item::Inventory>& inventory);
  void clearInvisibleBlocks();
  static void add_top(const rt::Ref<rt::Object>& area, const rt::Ref<platform::display::DisplayObject>& child,
                      bool atBack);
  static void remove_top(const rt::Ref<platform::display::DisplayObject>& child);
  static void nothing() {}
  // The game's window layer (the running application's container), or null without one.
  static rt::Ref<orvexfl::ContainerSprite> windowLayer();
  // Shows an operate window: through makeWindow (which adds the remove button), then on sub-layer 2 of the
  // window layer. Gives what makeWindow made.
  rt::Ref<rt::Object> showWindow(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& player);

  // ---- power links and exits ----
  // isPowered (above): powered when its "generatePower" expression gives the
  // boolean true, when its area's definition says "powered", or, for a
  // structure that uses power, when something it is linked to (directly or
  // through a chain of links) is; each thing is asked once per test, so
  // cycles of links end. A test started without a list walks with one of its
  // own. A failing "generatePower" is written as a script error and makes no
  // power; in play one that runs out of its budget is reported and, stopped
  // a few times in a row, switched off (ember::PlayBudget), making none.
  // Links are one-way and kept only while it uses power: never itself, each
  // once, in the order linked, and only what carries power (an IPowered:
  // a structure or a power plant); anything else is refused with a warning.
  void addConnection(const rt::Dynamic& powered);
  void removeConnection(const rt::Dynamic& powered);
  // Drops the links to things no longer in an area.
  void filterConnected();
  // Whether its own "generatePower" expression gives the boolean true.
  bool generatesPower();
  // Exit tiles of a room (nothing for other definitions), each pair once.
  void addExit(int32_t x, int32_t y);
  bool hasExit(int32_t column, int32_t row) const;

  // ---- entering and operating ----
  // onEnter shows the key tooltip when it has a message for the player and
  // runs "enter"; onExit fades the tooltip and runs "exit"; onOver and onOut
  // (above) play the "opening" and "closing" animations when defined and run
  // "over" and "out". prepareOperate goes on only when it has a message for
  // the player: the "operate" event, then onOperate.
  // Virtual after the slot-ordered operations above, so that the player
  // code's tests can watch them.
  virtual void onEnter(const rt::Ref<rt::Object>& player);
  virtual void onExit(const rt::Ref<rt::Object>& player);
  virtual void prepareOperate(const rt::Ref<rt::Object>& player);
  // False for one drawn with the "hidden" animation, and for a "spirit" one
  // while the local player does not see hidden things.
  bool canSelect();
  // False only for one that uses power and is not powered.
  bool canFunction();

  // ---- renderer (structure/Render.cpp) ----
  // The sprite as it stands, possibly null; never makes one.
  rt::Ref<platform::display::DisplayObject> getSprite() const { return renderer; }
  // The sprite a definition element asks for ("renderer", "fps", "rotate",
  // "alpha"), not placed and without overlays. `owner` is the structure or
  // null; `align` shifts every animation layer by that share of the tile.
  static rt::Ref<platform::display::DisplayObject> makeRenderer(
      const rt::Ref<rt::Object>& owner, const rt::Ref<orvexfl::IXml>& element, const rt::Dynamic& tile,
      const rt::String& animation, double fps, bool loop, const rt::Ref<rt::DynStringMap>& vars,
      const rt::Ref<rt::Function>& onComplete, double alignX = 0, double alignY = 0);
  // The sprite's unmirrored left and top in area pixels.
  int32_t getRendererX() const;
  int32_t getRendererY() const;
  // Places the sprite again (position, mirroring, wrap-around); nothing
  // while there is none.
  void updateRendererPos();
  // The looping-area wrap-around of the sprite and of the overlays outside it.
  void updateRendererLoop();
  // Makes a new sprite; one on display is replaced at its place in its parent.
  void updateRenderer();

  // ---- animation, overlays and sound (structure/Animation.cpp) ----
  // The full animation name of a state.
  rt::String getAnim(const rt::String& state, const rt::String& fallback = rt::String("idle"));
  // Plays the state once, then calls onComplete with the sprite (without a
  // callback the last frame stays).
  void playAnimation(const rt::String& state, const rt::Ref<rt::Function>& onComplete = nullptr);
  // Plays the state in a loop; "idle" returns to the idle cycle.
  void loopAnimation(const rt::String& state);
  // With a callback a play-once that calls it without arguments, else a loop.
  void runAnimation(const rt::String& state, const rt::Ref<rt::Function>& onComplete = nullptr);
  // A play that waits for power when the structure needs it.
  void _playAnimation(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::String& full,
                      const rt::Ref<rt::Function>& onComplete);
  void doPlay(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::String& full,
              const rt::Ref<rt::Function>& onComplete);
  // The end of one turn of a powered loop.
  void loopPlay(const rt::String& full, const rt::Ref<platform::display::DisplayObject>& sprite);
  // One turn of the idle animation, with checkIdle at its end.
  void playIdle(const rt::Ref<platform::display::DisplayObject>& sprite);
  // "opening" once, then "closing" (characters walking through).
  void openClose();
  // After every change of animation: power and conditional lights, linked
  // light sprites, then "animationUpdated" with the animation name.
  void animationUpdated(const rt::Ref<platform::display::DisplayObject>& sprite);
  // The definition's overlays into the sprite, kept by name in tileMap.
  void addOverlay(const rt::Ref<platform::display::DisplayObject>& sprite, bool keep = true);
  // The "tile" children of an element as overlays of a sprite; answers the
  // map of named overlays (made when one is kept).
  static rt::Ref<rt::DynStringMap> _addOverlay(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::Object>& owner,
                                               const rt::Ref<rt::Object>& area, rt::Ref<rt::DynStringMap> map,
                                               const rt::Ref<platform::display::DisplayObject>& sprite,
                                               bool keep = true, rt::Ref<rt::DynStringMap> vars = nullptr);
  // The "alpha" rule again on the existing sprite.
  void updateAlpha();
  static void _updateAlpha(const rt::Ref<rt::Object>& owner, const rt::Ref<platform::display::DisplayObject>& sprite,
                           const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars);
  // A positional sound at the footprint's centre: the looping one kept in
  // `sound` (one at a time), or a play-once nobody stops.
  void playSFX(const rt::String& name, bool loops = true);
  void playOnce(const rt::String& name, bool removeWithSprite = true);
  void stopSFX();
  static const rt::Atom ANIMATION_UPDATED;

  // The definition's attribute, or null.
  rt::String attr(const char* name) const;
  // The definition id, or null.
  rt::String infoId() const { return info ? info->id : rt::String(); }
  // How the definition's script `element` is named when its budget runs out
  // in play ("mod Forge, data/mods/forge/, structure 'kiln' > multiplier").
  rt::String scriptPlace(const char* element) const;

  // ---- statics ----
  static const rt::Atom UPDATE_NAME;
  static const rt::Atom SEND_TO_BACK;
  static const rt::Atom NOTIFY_NPC;
  static rt::Ref<rt::DynArray> powerList;
  static int32_t __current_id;
  static rt::Ref<rt::IntMap<rt::Dynamic>> __structures;
  static rt::Ref<rt::EventDispatcher> __structure_ids;
  // While a test has set it, the movement and operating hooks ("onOver",
  // "onOut", "onEnter", "onExit", "updateTooltip", "prepareOperate") push
  // their name, the structure and the player here when they are called.
  static rt::Ref<rt::DynArray> __calls;

 protected:
  void record(const char* hook, const rt::Ref<rt::Object>& player);

 private:
  // The "tick" listener as registered on the area (a weak self binding).
  rt::Ref<rt::Function> tickListener_;
  // The failures of the tick script while it stands in an area.
  orvexfl::events::FailureFold tickFailures_;
  // Where a tick script failure happened, for its trace line.
  rt::String tickSource() const;
  // The tick script's place, by mod, folder and definition (shared by the
  // structures of one definition: they run one script).
  rt::String tickPlace() const;
  void attachPower(const rt::Ref<rt::Object>& area);
  void detachPower();

  // What would only have filled `vars` while no script has seen the map:
  // the binding to a player as the sprite is made, an event the definition
  // lacks (its area and key). A load makes and shows thousands of
  // structures whose definitions read no variables; their steps wait here,
  // in order, and are replayed when the map is first asked for, so it holds
  // what it would have held. Kept only while `vars` is null, a few at most.
  struct VarsStep {
    // A binding.
    explicit VarsStep(rt::Ref<rt::Object> who) : player(std::move(who)) {}
    // An event's.
    VarsStep(rt::Ref<rt::Object> who, rt::Ref<rt::Object> in, rt::String name, rt::Dynamic set)
        : player(std::move(who)), event(true), area(std::move(in)), key(std::move(name)), value(std::move(set)) {}
    rt::Ref<rt::Object> player;
    bool event = false;  // the area and the key follow
    rt::Ref<rt::Object> area;
    rt::String key;
    rt::Dynamic value;
  };
  std::vector<VarsStep> varsSteps_;
  // Keeps the step for later; false when it must be done now.
  bool putOffVars(VarsStep step);
  // The map made now, the steps put off replayed into it.
  void makePutOffVars();
  // One binding to the player, the map made when there is none.
  rt::Ref<rt::DynStringMap> bindVars(const rt::Ref<rt::Object>& player);
};

}  // namespace mining::structure
