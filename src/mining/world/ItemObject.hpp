#pragma once
// A world object standing for an inventory item put down in an area: a plain
// placed item, and the base of signs, fuel burners, smelters, power plants,
// traps, storehouses and minecarts. It shows the item's tile or icon, may
// carry a light, may block movers, offers a "collect" action and turns back
// into items when collected. Its definition is always an `ItemObjectInfo`
// (the item it stands for, the tile, animation, layer, blocking flag, light).
//
// Construction is two-phase (`rt::create<T>(info, x, y)`): `construct` asks
// the virtual `getLight` for the light, which kinds replace. Kinds give a
// default constructor and a `construct` of their own that calls this one
// first; the reflected constructor is `b.construct<Ref<ObjectInfo>, double,
// double>()`. Health starts at 0: collecting yields max(1, health) items, so
// kinds that keep a count keep it in `health` (at most `getMaxHealth`, 99).
//
// Position: (`xPos`, `yTile`) is the top-left corner of the object's 16 x 16
// cell; the light stands at its centre (+8, +8). The saved record is the
// plain object record (u16 health); kinds that keep more append to it.
//
// Shared with the kinds and with structures' and scripts' windows:
// `makeLerpSprite`, `makeAnimSprite`, `getTile`, `makeLight`, `isVisible`,
// `doCollect`, the message box (`showMessage`, `hideMessage`) and the statics
// `collectWindow` and `itemText`.

#include <cstdint>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/item/ItemIconUpdater.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/TooltipObject.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::item {
class ItemInfo;
class Item;
}  // namespace mining::item

namespace mining::world {

class ItemObjectInfo;

class ItemObject : public TooltipObject {
 public:
  RT_CLASS(ItemObject)

  // For `rt::create` and kinds: nothing set until `construct`.
  ItemObject() = default;
  // Direct construction with this class's own light choice.
  ItemObject(const rt::Ref<ObjectInfo>& info, double x, double y);
  explicit ItemObject(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  // The definition and position, health 0, then the light `getLight` names.
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

  // The light made from the definition's light, or null. Owned: it enters and
  // leaves areas with the object and follows it.
  rt::Ref<Light> light;
  // The message box `showMessage` put up, or null.
  rt::Ref<orvexfl::ui::Tooltip> messageTooltip;
  // The updater of the item icon in the sprite, when the sprite shows one.
  rt::Ref<item::_Item::IconUpdater> iconUpdater;

  // ---- replaced operations of the object classes ----
  // A keyframe sprite holding the tile's icon or animation (tinted by the
  // definition's colour), or the item's icon when no tile is registered.
  // A reload of the shown area hands the sprites of its item objects on: while
  // `keeping` is set, `keepSprite` takes this object's sprite off the display
  // into a pool when it is exactly as built (apart from place and tint), and
  // `createRenderer` gives a new object of the same look a pooled one, bound
  // to its item, before building one. `dropKept` lets the rest go.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  static bool keeping;
  void keepSprite();
  static void dropKept();
  // Mines the front tile of the cell under the object, then takes the light in.
  void addedToArea() override;
  // Takes the light out of that area (when it is there) and hides the key hint.
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // Moves the light along (also while no renderer is shown).
  void onPositionChanged() override;
  // Stands the renderer on the cell (a taller tile rises above it); moves the light.
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;
  // The item's action is "craft" or "repair".
  bool isBack() override;
  // 99.
  int32_t getMaxHealth() override;
  // The definition blocks, and the mover is given and neither spirit="true"
  // nor passFence="true".
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
  bool canFlip() override;
  bool canCritical() override;
  // The definition's layer.
  int32_t getLayer() override;
  // The item's "tooltip" text (else, or when it names no text,
  // "object.tooltip"/"collect") with "{item}" bound to the item's name; null
  // while the object is not visible.
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  // The item's "over" / "out" event, then the base hook.
  void onOver(const rt::Ref<rt::Object>& player) override;
  void onOut(const rt::Ref<rt::Object>& player) override;
  // The item's "operate" event, then `doOperate` as its completion.
  void onOperate(const rt::Ref<rt::Object>& player) override;
  // The base icon at (0, 0.5), its y on the object's base row (+16 - 10).
  rt::Ref<platform::display::DisplayObject> createIcon(double anchorX = 0.5, double anchorY = 0.5) override;
  // The item's weight, rounded down.
  rt::Dynamic getWeight() override;

  // ---- introduced ----
  // The light definition the object carries: the definition's `light` here.
  virtual rt::Ref<LightInfo> getLight(const rt::Ref<ObjectInfo>& info);
  // What operating does once the "operate" event allows it: collects the
  // object, or opens the crafting / repair window of a "craft" / "repair" item
  // with a collect button.
  virtual void doOperate(const rt::Ref<rt::Object>& player);

  // The definition, typed (null for a definition of another kind).
  rt::Ref<ItemObjectInfo> getInfo();
  // The tile showing the object: the definition's tile, the item's "t"
  // parameter, the modifier's "icon", the item's "icon" (a `tiles::Tile`),
  // else one shared `tiles::EmptyTile`. Never null.
  rt::Ref<rt::Object> getTile();
  // A hub-stepped keyframe sprite (a spirit one for renderer="spirit").
  rt::Ref<lerps::LerpSpriteBase> makeLerpSprite();
  // A looping tile-animation player of `getTile` showing the modifier's or the
  // item's animation ("single" when it names none registered), centred.
  rt::Ref<tiles::render::PlayAnimation> makeAnimSprite();
  // A light of that definition at the cell's centre, in no area.
  rt::Ref<Light> makeLight(const rt::Ref<LightInfo>& info);
  // A renderer="spirit" object is visible only without a local player or
  // while the local player sees hidden things; others always.
  bool isVisible();
  // Gives the object back to the player as max(1, health) items (the "item"
  // sound only with `sound`) and destroys it; nothing when in no area.
  void doCollect(const rt::Ref<rt::Object>& player, bool sound = true);
  // Shows the text (backslash-n: a line break) in a message box that fades
  // in; null or empty text changes nothing.
  void showMessage(const rt::String& text);
  // Fades the message box out; forgets it at once.
  void hideMessage();

  // The item definition the object stands for, or null.
  rt::Ref<item::ItemInfo> itemInfo();
  // The item the object stands for, or null.
  rt::Ref<item::Item> item();

  // ---- statics ----
  // Adds to `window` a collect button (label null: "actions"/"collect") at
  // (x - 60, y + 2), below its other children and reachable in its selection
  // grid; pressing it makes `onCollect` run first when the window closes (the
  // window's own close handler after it), then closes the window. Answers the
  // window. While a test has set `collected`, each call is recorded there as
  // {window, width: x, height: y, action: onCollect, label, button}.
  static rt::Ref<rt::Object> collectWindow(const rt::Ref<rt::Object>& window, double x, double y,
                                           const rt::Ref<rt::Function>& onCollect,
                                           const rt::Ref<rt::Object>& label = nullptr);
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> collected;
  // The one empty tile `getTile` falls back to, made on first use.
  static rt::Ref<rt::Object> emptyTile;
  // The one scroll-bar look whose width the repair window's collect button
  // keeps clear of, made on first use.
  static rt::Ref<rt::Object> scrollUI;
  // An observable text of `text` with "{item}" bound to the item's name.
  static rt::Ref<orvex::common::mutables::Mutable> itemText(const rt::Ref<orvex::common::mutables::Mutable>& text,
                                                             const rt::Ref<item::ItemInfo>& item);
};

}  // namespace mining::world
