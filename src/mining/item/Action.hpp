#pragma once
// One action an item offers: its id, the key of the name shown in choice
// lists (the id when none is given) and its element (null for an action
// without one), with the static operations the action branches share.
//
// One header, one source per concern: `ActionDefinition.cpp` (the record,
// "enabled", names, labels, groups, projectiles, extra items, sounds),
// `ActionPlacement.cpp` (flags, area checks, object queries, warnings),
// `ActionPlace.cpp` (placing objects and traps), `ActionFill.cpp` (filling
// holes), `ActionTransform.cpp` (transforming items), `ActionDispatch.cpp`
// (the dispatcher over the action ids and what is used up),
// `ActionUse.cpp` (the scripted use, eating, feeding, modifiers, equipping),
// `ActionRails.cpp` (laying and collecting rails), `ActionWeapons.cpp`
// (firing ammunition, choosing a weapon's ammunition), `ActionWindows.cpp`
// (the crafting, repair, rename and item-box windows) and `Action.cpp` (the
// binding table and the interim structure placement).
//
// Interim: "build", and "place" for an item that is a block (its "tile",
// else its id, names a registered tile), put the block on the free cell
// ahead (`Use::placeAhead`); the branches of building structures,
// upgrading, dismantling and planting are not built yet and report the item
// as not used up.

#include <cstdint>
#include <functional>

#include "orvex/pack/Boundable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class Area;
}
namespace mining::world {
class ObjectInfo;
}
namespace mining::structure {
class StructureInfo;
}
namespace lerps {
class LerpSpriteBase;
}
namespace orvexfl::ui {
class Popup;
}

namespace mining::item {

class Use;
class ItemInfo;
class Item;
class ItemObjectInfo;
class ItemValueCt;

class Action : public rt::Object {
 public:
  RT_CLASS(Action)

  Action(rt::String id, rt::String name, rt::Ref<orvexfl::IXml> xml);
  explicit Action(rt::EmptyTag) {}

  rt::String id;
  rt::String name;
  rt::Ref<orvexfl::IXml> xml;

  // An action of an element: "id", "name" (null: the id) and the element.
  static rt::Ref<Action> fromXML(const rt::Ref<orvexfl::IXml>& xml);

  // The display name: the name as a text reference when it resolves, else
  // the text of the name in section "actions".
  rt::Ref<rt::Object> getName();
  // The element's "description" reference when it resolves, else the
  // "item.descriptions" text of the id when there is one, else null.
  rt::Ref<rt::Object> getDescription();

  // __conditionMet(xml, vars).
  bool conditionMet(const rt::Ref<rt::DynStringMap>& vars);
  // True without an element or without "enabled"; otherwise "enabled" run
  // as a script over `vars`, offered only when it gives the Bool true. A
  // script that fails to parse or throws counts as false, silently. The
  // element is asked by name ("exists", "get"): any object with those does.
  static bool __conditionMet(const rt::Dynamic& xml, const rt::Ref<rt::DynStringMap>& vars);

  // ---- items ----
  // Whether the definition's id, else its "group", equals `name`; a null
  // name or definition matches nothing.
  static bool isGroup(const rt::String& name, const rt::Ref<ItemInfo>& info);
  // Whether the projectile definition is what the weapon's "with" names (by
  // id, else by group); false without "with".
  static bool isProjectile(const rt::Ref<ItemInfo>& projectile, const rt::Ref<ItemInfo>& weapon);
  // The item to use for a group: the worn weapon, the worn shield, else one
  // item of the first matching inventory stack; null when none matches.
  static rt::Ref<Item> getItemGroup(const rt::Ref<mining::Player>& player, const rt::String& group);
  // Gives `count` of `item` with the found-item popup, shown one tile lower
  // (the popup and its slide target).
  static void getExtra(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t count);
  // The rich-text label of an item: dark red, its icon tag and display name.
  static rt::String itemLabel(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name);
  // The display name of an item definition ("name" as a reference, else the
  // "item.names" text of "name" or the id), wrapped with the custom name.
  static rt::Ref<rt::Object> itemName(const rt::Ref<ItemInfo>& item, const rt::String& name);
  // The sound of an action event: an element other than the item's own
  // definition answers its "sfx"; otherwise the sound lookup of the event.
  static rt::String resolve(const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml, const rt::String& name);
  // After a placement: the player's position-dependent state is refreshed
  // and the window (when it has a parent) comes to the top of its parent.
  static void updatePlayer(const rt::Ref<mining::Player>& player, const rt::Dynamic& window);

  // Every use run while not null (tests set it).
  static rt::Ref<rt::Array<rt::Ref<Use>>> uses;
  // Runs a prepared use (recorded in `uses`) through `use` below.
  static bool use(const rt::Ref<Use>& use);
  // Uses the item with this action: the branch of the action's id runs
  // (`_use`); when it reports the item used up, one item goes, by the value
  // and custom name it has now (a branch may have worn or renamed it):
  // through its holder when there is one, else from the inventory holding
  // it (the player's own first, then the inventory for item operations).
  bool use(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
           const rt::String& name, const rt::Dynamic& window, const rt::Dynamic& itemvalue,
           bool incStorehouse = false);
  // The branch of the action's id; true when one item is used up. Ids
  // outside the table do nothing.
  static bool _use(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                   const rt::String& name, const rt::Ref<Action>& action, const rt::Dynamic& window,
                   const rt::Dynamic& itemvalue, bool incStorehouse = false);

  // ---- placement services ----
  // Placement flag bits.
  static constexpr int32_t UNDERGROUND = 1;
  static constexpr int32_t ON_WATER = 2;
  static constexpr int32_t UNDERWATER = 4;
  static constexpr int32_t ON_GRASS = 8;
  static constexpr int32_t ON_AIR = 16;
  static constexpr int32_t UNDERWATER_ONLY = 32;
  static constexpr int32_t ALLOW_INTERIOR = 64;
  // The placement flags of an element: 1 underground="true", 2
  // onWater="true", 4 underwater="true", 8 onGrass (with `grassDefault` on
  // unless "false", else only "true"), 16 on_air="true", 32
  // underwater="only", 64 allowInterior="true". A null element gives the
  // defaults.
  static int32_t parseFlags(const rt::Ref<orvexfl::IXml>& xml, bool grassDefault);

  using ObjectVisit = std::function<bool(const rt::Ref<orvex::pack::Boundable>&)>;
  using TileVisit = std::function<bool(int32_t, int32_t)>;
  // The object query of the area's object layer over `rect` (the tile
  // visitor, when given, first sees every cell); in an orbit (definition
  // element "orbit") also over the paired station area (id + ".station",
  // or the id without it), when the player's registry holds it, with a copy
  // of the rectangle. A visitor answering true ends that pass.
  static void getObjectsOrbit(const rt::Ref<world::Area>& area, const platform::geom::Rectangle& rect,
                              const ObjectVisit& onObject, const TileVisit& onTile = nullptr, double overlap = 0);
  // By name: (area, rect, onObject, onTile, overlap), the visitors function values.
  static void _getObjectsOrbitDyn(const rt::Ref<world::Area>& area, const rt::Ref<platform::geom::Rectangle>& rect,
                                  const rt::Dynamic& onObject, const rt::Dynamic& onTile, double overlap);

  // The area an item is used in: the ridden vehicle's, else the player's.
  static rt::Ref<world::Area> playerArea(const rt::Ref<mining::Player>& player);
  // Whether the item may be used where the player is: refused while riding
  // ("no_use_vehicle") unless `inVehicle`, without an area ("no_use"), in
  // water at the player's own tile ("no_use_underwater") unless `underwater`.
  static bool accessArea(const rt::Ref<mining::Player>& player, bool underwater, bool inVehicle = false);
  // Whether the player's area definition allows placing (canPlace="false"
  // forbids it, with "no_place").
  static bool checkAreaPlace(const rt::Ref<mining::Player>& player);
  // Whether the structure could stand exactly at (x, y) (its xPos, yPos) in
  // the player's area, by the structure rule or, with `plant`, the planting
  // rule. Silent; false without an area renderer.
  static bool canPlaceStructure(const rt::Ref<mining::Player>& player,
                                const rt::Ref<structure::StructureInfo>& info, const rt::Ref<orvexfl::IXml>& xml,
                                int32_t x, int32_t y, bool show = true, bool plant = false);
  // Whether a placed item object stands in the tile.
  static bool hasObjectInTile(const rt::Ref<world::Area>& area, int32_t x, int32_t y);
  // Whether a live blueprint (layer 1, health at least 1) stands in the tile.
  static bool hasBlueprintInTile(const rt::Ref<world::Area>& area, int32_t x, int32_t y);

  // The warning popup of the local player's screen, with the warning sound;
  // a warning still shown drops the next, sound included. It stays one frame
  // per character of its text, at least 20. Every text asked for is kept in
  // `warnings` while a test has set it.
  static void showWarning(const rt::Dynamic& text);
  // A plain message popup: no sound, never dropped, never drops a warning.
  // Every popup made is kept in `messages` while a test has set it.
  static void showMessage(const rt::Dynamic& text);
  static rt::Ref<rt::DynArray> messages;
  // The warning shown now, or null.
  static rt::Ref<orvexfl::ui::Popup> warning;
  static rt::Ref<rt::DynArray> warnings;
  // The warning and a red flash of the structure's preview at (x, y) in the
  // player's area.
  static void showPlaceWarning(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& tile,
                               const rt::String& anim, int32_t x, int32_t y, const rt::Dynamic& text);
  // The preview animation of a structure definition: the animation its
  // "blueprint" attribute names, else "idle" (interim: powered previews
  // come with the structures).
  static rt::String getStructAnim(const rt::Ref<structure::StructureInfo>& info);
  // Keeps the sprite at alpha 0.5 for 30 frames, then `fade`.
  static void hold(const rt::Ref<lerps::LerpSpriteBase>& sprite);
  // Alpha to 0 over 10 frames, then the sprite leaves its parent.
  static void fade(const rt::Ref<lerps::LerpSpriteBase>& sprite);

  // Interim placement of a structure (or a crop placed as one) through the
  // blueprint cursor; `buildInfo` is what is placed (the structure's or the
  // crop's definition, or the item whose action builds it). The area
  // constraints first; then a `SimpleBuild` over the definition, whose
  // placing builds the structure at the accepted spot and calls
  // `onPlaced`(structure). When the placement cannot start (a constraint
  // fails, no definition, no area renderer to show the cursor in) it traces
  // why, and `onCancelled` (when not null) and then `onFinished` run at once.
  // Otherwise the cursor opens at the player's position; a cancel runs
  // `onCancelled`, and every end runs `onFinished`.
  // `frames` is the length of the camera pan to the cursor (0: none).
  // Answers the cursor, or null when it could not start.
  static rt::Ref<rt::Object> placeStructure(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& buildInfo,
                                            const rt::Ref<structure::StructureInfo>& structureInfo,
                                            const rt::Ref<orvexfl::IXml>& element,
                                            const rt::Ref<rt::DynStringMap>& vars,
                                            const rt::Ref<rt::Function>& onPlaced,
                                            const rt::Ref<rt::Function>& onCancelled,
                                            const rt::Ref<rt::Function>& onFinished, int32_t frames = 0);

  // ---- placing objects and traps ----
  // The "place" action: the object the item stands for (its name's
  // parameter "a" when registered, else its id) goes at the player's cell
  // when the cell has support, no "no_place" back tile and no blocking
  // flags ("no_place" otherwise). Traps answer whether they were placed;
  // other objects false (their placing takes the item).
  static bool doPlace(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                      const rt::String& name, const rt::Dynamic& window, const rt::Dynamic& itemvalue,
                      const rt::Ref<orvexfl::IXml>& xml);
  // Checks every cell of the object's footprint ("place_surface",
  // "place_overlap", "place_no_room"), asks the first non-empty "placeCost"
  // first, then places; the item is taken when the object is placed, before
  // it joins the area. Always false.
  static bool placeObject(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                          const rt::String& name, const rt::Dynamic& window, const rt::Ref<ItemObjectInfo>& info,
                          const rt::Dynamic& itemvalue, const rt::Ref<orvexfl::IXml>& xml);
  // A trap at the player's cell, as strong as the player's "trap" stat;
  // "place_overlap" on a cell holding one. True when placed.
  static bool placeTrap(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item,
                        const rt::Ref<ItemObjectInfo>& info, const rt::Ref<orvexfl::IXml>& xml);
  // A planted object at (x, y) (bushes centred and ungrown, layer 1 cleared
  // under it with `removeBushes`), faded in; then the element's children run
  // as an event script with "this" the item and "object" the object.
  static rt::Dynamic addObject(const rt::Ref<Item>& item, const rt::Ref<orvexfl::IXml>& xml, bool removeBushes,
                               const rt::Ref<world::ObjectInfo>& info, const rt::Ref<mining::Player>& player,
                               int32_t x, int32_t y);
  // The "placed" message and the "place" sound of a placed item.
  static void announcePlaced(const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml);
  // The requirements of an element's requirement children (null: none).
  static rt::Ref<rt::DynArray> requirementsOf(const rt::Ref<orvexfl::IXml>& element);

  // ---- filling holes ----
  // Fills the cell next to the player in `dir` ("down", "left", "right",
  // "up") with its back wall; "no_fill" when the cell has no back wall, a
  // material the shovel may not take, a front or ore tile, a material harder
  // than "maxFill" (default 99) or any object besides the player. The player
  // is put on the grid of the filled cell's axis.
  static void tryFill(const rt::Ref<mining::Player>& player, const rt::Ref<orvexfl::IXml>& xml,
                      const rt::String& dir);

  // ---- transforming ----
  // Asks how many of the item to turn into `into` (one through a holder, at
  // most the count held otherwise); takes nothing itself.
  static void transform(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                        const rt::String& name, const rt::Ref<ItemValueCt>& into, const rt::Dynamic& itemvalue,
                        const rt::Ref<rt::Function>& onDone);
  // Takes `count` of the source (one through the holder), gives `count` of
  // `into`, then onDone(count). Nothing below 1 or when the source is gone.
  static void onTransform(const rt::Ref<mining::Player>& player, const rt::Ref<ItemValueCt>& into,
                          const rt::Ref<Item>& source, const rt::Dynamic& itemvalue,
                          const rt::Ref<rt::Function>& onDone, int32_t count);
  // The new value of a worn item turned into another definition: the same
  // fraction of wear, floor(value * D(target) / D(source)); 0 when the
  // source has no durability.
  static int32_t carryWear(const rt::Ref<ItemInfo>& source, const rt::Ref<ItemInfo>& target, int32_t value);

  // ---- weapons and item windows ----
  // Stores the ammunition a weapon fires in its custom name's parameter
  // "p": the chosen definition's id, or no parameter for the weapon's
  // default ("projectile"). The weapon is the holder's item; `projectile`
  // an item, a counted stack or a definition; null changes nothing.
  static void setProjectile(const rt::Dynamic& itemvalue, const rt::Ref<mining::Player>& player,
                            const rt::Dynamic& projectile);
  // Renames one item: the old custom name's part up to and including its
  // first "&" (an "&" of its own when it has no name) stays, the typed text
  // follows without any "&" of its own. Through the holder when given, else
  // every such item of that value and name in the player's inventory. An
  // empty text (or one of "&" only) changes nothing.
  static void renameItem(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                         const rt::String& name, const rt::Dynamic& itemvalue, const rt::String& text);
};

}  // namespace mining::item
