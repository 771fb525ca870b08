#pragma once
// One action an item offers: its id, the key of the name shown in choice
// lists (the id when none is given) and its element (null for an action
// without one), with the static operations the action branches share.
//
// One header, one source per concern: `action/Definition.cpp` (the record,
// "enabled", names, labels, groups, projectiles, extra items, sounds),
// `action/Placement.cpp` (flags, area checks, object queries, warnings),
// `action/Place.cpp` (placing objects and traps), `action/Fill.cpp` (filling
// holes), `action/Transform.cpp` (transforming items), `action/Dispatch.cpp`
// (the dispatcher over the action ids and what is used up),
// `action/Use.cpp` (the scripted use, eating, feeding, modifiers, equipping),
// `action/Rails.cpp` (laying and collecting rails), `action/Weapons.cpp`
// (firing ammunition, choosing a weapon's ammunition), `action/Windows.cpp`
// (the crafting, repair, rename and item-box windows), `action/Building.cpp`
// (building structures, the scripted placement), `action/Upgrade.cpp`
// (upgrading and dismantling), `action/Planting.cpp` (planting) and
// `Action.cpp` (the binding table).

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
class Structure;
class StructureInfo;
}
namespace lerps {
class LerpSpriteBase;
}
namespace orvexfl::ui {
class Popup;
}

namespace mining::world {
class ItemObjectInfo;
}  // namespace mining::world

namespace mining::item {

class Use;
class ItemInfo;
class Item;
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
  // Keeps the sprite at alpha 0.5 for 30 frames, then `fade`.
  static void hold(const rt::Ref<lerps::LerpSpriteBase>& sprite);
  // Alpha to 0 over 10 frames, then the sprite leaves its parent.
  static void fade(const rt::Ref<lerps::LerpSpriteBase>& sprite);

  // ---- building structures ----
  // The "build" action: refuses a storehouse in a vehicle's interior
  // ("no_place"), a second main storehouse and a second structure of a
  // unique="true" action in the area ("one_structure"); otherwise starts the
  // cursor next to the player through `tryBuild`. What the prompt takes is
  // given back when the cursor is cancelled.
  static rt::Dynamic doBuild(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                             const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml,
                             const rt::Dynamic& window);
  // With the option "blueprint_place" on, the build prompt over the action's
  // requirements (paid from the inventory for item operations) whose
  // acceptance takes them and runs `step`; what it takes is appended to
  // `taken` when given. Otherwise `step` at once. Answers what the step or
  // the showing of the prompt answers.
  static rt::Dynamic tryBuild(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                              const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Function>& step,
                              const rt::Ref<rt::DynArray>& taken = nullptr);
  // The placement cursor for event scripts: `thing` is what is placed (a
  // crop definition takes the planting rule, anything else the structure
  // rule), `info` the structure whose size and graphics the cursor shows.
  // The element's "x", "y", "rangeX" and "rangeY" are scripts run over
  // `vars` (a failing one counts 0 and is traced). Confirming makes the
  // thing (`_placeStructure`) and hands it to `onPlaced`; cancelling runs
  // `onCancelled`; the end of the cursor runs `onFinished`. A placement that
  // cannot start (a failed area check, no definition, no area on screen)
  // runs `onCancelled` (when given) and then `onFinished` at once.
  // `frames` is the cursor's start delay. Answers the cursor, or null.
  static rt::Ref<rt::Object> placeStructure(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& thing,
                                            const rt::Ref<structure::StructureInfo>& info,
                                            const rt::Ref<orvexfl::IXml>& element,
                                            const rt::Ref<rt::DynStringMap>& vars,
                                            const rt::Ref<rt::Function>& onPlaced,
                                            const rt::Ref<rt::Function>& onCancelled,
                                            const rt::Ref<rt::Function>& onFinished, int32_t frames = 0);
  // Makes the placed thing at (x, y) (`doPlant` without a plan) and hands
  // it to the callback.
  static void _placeStructure(const rt::Ref<rt::Object>& thing, const rt::Ref<rt::Function>& onPlaced,
                              const rt::Ref<mining::Player>& player, int32_t x, int32_t y);
  // How far a structure's graphics are drawn right of its footprint: its
  // offsetX, plus (with centerX not "false") half of what the footprint is
  // wider than the graphics.
  static double getStrucOffX(const rt::Ref<structure::StructureInfo>& info);
  // The preview animation: the definition's own ".blueprint" animation,
  // else "off" for what needs or makes power, else "idle".
  static rt::String getStructAnim(const rt::Ref<structure::StructureInfo>& info);
  // A cancelled build cursor gives back what its prompt took: `taken` (item
  // counts) when given; otherwise, with "blueprint_place" on, each "item"
  // requirement of the element that is consumed.
  static void cancelBuild(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                          const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynArray>& taken = nullptr);

  // ---- upgrading and dismantling ----
  // The structure the player (its vehicle when riding) stands at, or null.
  static rt::Ref<structure::Structure> structureAt(const rt::Ref<mining::Player>& player);
  // The "upgrade" action: the structure at the player, when its definition
  // is the action's "upgrade", is replaced by `info` centred on it through
  // the build rule and `tryBuild`; another or none: "no_upgrade" with the
  // red preview at the player. The window closes when nothing goes ahead.
  static rt::Dynamic upgrade(const rt::Ref<mining::Player>& player, const rt::Ref<structure::StructureInfo>& info,
                             const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml,
                             const rt::Dynamic& window);
  // The "dismantle" action: the first stack of the player's inventory whose
  // build (else upgrade) action makes the structure at the player (its
  // "structure", "alternate" and alternate children; not dismantle="false")
  // offers its requirements back in the dismantle prompt; crops and
  // structures with a remove button go without one; otherwise the
  // definition's "dismantleWarning", else "no_blueprint".
  static rt::Dynamic dismantle(const rt::Ref<mining::Player>& player, const rt::Dynamic& window);
  // Takes the structure down while it still stands in an area: the objects
  // over it go, its `onDismantle`, the "build" sound, its removal, the item's
  // "dismantle" event, the player's refresh, the window closes.
  static void _dismantle(const rt::Ref<mining::Player>& player, const rt::Dynamic& window,
                         const rt::Ref<structure::Structure>& structure, const rt::Ref<orvexfl::IXml>& itemXml);

  // ---- planting ----
  // The starter of planting an object definition (the preview is its tiles
  // and "idle" animation, else its icon): running it opens the planting
  // cursor, whose confirmation calls callback(info, player, x, y). Null
  // without a definition, an area or a preview.
  static rt::Ref<rt::Function> plantObject(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name,
                                           const rt::Ref<mining::Player>& player,
                                           const rt::Ref<world::ObjectInfo>& info, const rt::Ref<orvexfl::IXml>& xml,
                                           const rt::Ref<rt::Function>& callback, const rt::Dynamic& window,
                                           const rt::Ref<rt::DynArray>& reqs, bool removeBushes = true);
  // Opens the planting cursor centred on the player (its vehicle when
  // riding); confirming runs `onPlace`(player, x, y) through the planting
  // rule, cancelling `cancelPlant` with `reqs`. Without an area on screen
  // the planting is cancelled at once. Answers the cursor, or null.
  static rt::Ref<rt::Object> plant(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& tiles,
                                   const rt::String& anim, const rt::Ref<ItemInfo>& item, int32_t value,
                                   const rt::String& name, const rt::Ref<rt::Function>& onPlace,
                                   const rt::Ref<orvexfl::IXml>& xml, int32_t width, int32_t height,
                                   const rt::Dynamic& window, double offsetX, int32_t offsetY,
                                   const rt::Ref<rt::DynArray>& reqs, bool removeBushes = true);
  // Makes the planted thing at (x, y): with a plan, a blueprint of it that
  // the player starts building; without, what the definition builds (a
  // crop definition its crop structure), faded in.
  static rt::Dynamic doPlant(const rt::Ref<rt::Object>& info, const rt::Dynamic& plan,
                             const rt::Ref<mining::Player>& player, int32_t x, int32_t y);
  // A cancelled planting: the one planted item comes back into the
  // player's inventory, and what `reqs` lists was taken comes back too
  // (item counts as they are; "item" requirements by their count unless
  // consume="false").
  static void cancelPlant(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                          const rt::String& name, const rt::Ref<rt::DynArray>& reqs);
  // The requirements of the first child named `tag`, or null without one.
  static rt::Ref<rt::DynArray> getPlantCost(const rt::Ref<orvexfl::IXml>& xml,
                                            const rt::String& tag = rt::String("plantCost"));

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
                          const rt::String& name, const rt::Dynamic& window, const rt::Ref<world::ItemObjectInfo>& info,
                          const rt::Dynamic& itemvalue, const rt::Ref<orvexfl::IXml>& xml);
  // A trap at the player's cell, as strong as the player's "trap" stat;
  // "place_overlap" on a cell holding one. True when placed.
  static bool placeTrap(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item,
                        const rt::Ref<world::ItemObjectInfo>& info, const rt::Ref<orvexfl::IXml>& xml);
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
