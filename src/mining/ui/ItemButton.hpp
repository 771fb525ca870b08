#pragma once
// A half-size HUD button (a PlayerButton at the bottom edge, scale 0.5)
// showing one item's icon and, when made with a count, how many of that item
// the player carries.
//
// Construction (player, action name or null, action or null, count = true,
// sfx = true). With an action name the button drives the action's second
// binding slot (the controller's code + 1, -1 staying -1) and shows its key;
// without an action callback its click releases that action (`doClick`) and,
// when the action has a key, touching it presses the action first, so the
// button works like the bound key. The icon holder sits at (16, 22). With a
// count there is a white count text at (34, 22) on a dark plate (black, alpha
// 0.7, 10 high, from x 32) behind it, and the button stays hidden until it is
// given an item; without a count it has neither. The plate is 15 wide, or as
// wide as the count needs to stand on it with as much room at its right as
// at its left (two digits and more). Where a subclass gives the plate a
// right edge (`countRight`, in the button's units) a count whose plate would
// pass it moves left with its plate, over the icon's corner, to end there.
//
// `setItem(item, force)` shows an item (a counted button hides without one);
// `setIcon(tile, anim)` shows a tile, or its looping animation, instead. The
// count is the short number format of the player's inventory count of the
// item's definition whose custom name matches the item's
// (`getItemNameCount`); it follows the inventory's "item_added" for that
// definition while the button is on the stage.
//
// A click (`action`) does nothing while the button is hidden; otherwise it
// plays the global button sound when `sfx` is set, then runs the action.
// Whenever a window opens ("add_window" on the window dispatcher) a button
// that presses a controller action releases it (`_release`), so no action
// stays held under a window; leaving the stage does the same.
//
// The button holds its player weakly: the player owns its HUD.

#include <cstdint>

#include "mining/ui/PlayerButton.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Item;
}

namespace mining::ui {

class ItemButton : public PlayerButton {
 public:
  RT_CLASS(ItemButton)

  ItemButton(const rt::Ref<rt::Object>& player, const rt::String& key, const rt::Ref<rt::Function>& onClick = nullptr,
             bool count = true, bool sfx = true);

  rt::WeakRef<Player> player;
  rt::Ref<Player> getPlayer() const;
  // Holder of the item or tile icon, at (16, 22).
  rt::Ref<platform::display::Sprite> icon;
  rt::Ref<item::Item> item;
  // The count text, or null for a button without a count.
  rt::Ref<orvex::common::mutables::Mutable> count;
  bool sfx = true;
  // The plate behind the count text, or null without a count.
  rt::Ref<platform::display::Sprite> darken;
  // The controller action, or null, and the code the button drives.
  rt::String actionKey;
  int32_t actionCode = -1;

  // The count text now shown ("" without a count).
  rt::String countText() const;

  void setItem(const rt::Ref<item::Item>& item, bool force = false);
  // Shows the tile named `tile` (as animation `anim` when given) instead of an item.
  void setIcon(const rt::String& tile, const rt::String& anim = rt::String());
  // "item_added": refreshes the count when the shown item's definition changed.
  void add_item(const rt::Ref<rt::Event>& e);
  // Releases the controller action.
  virtual void doClick(const rt::String& key, int32_t code);
  // "add_window": a button holding a controller action lets go of it.
  virtual void _release(const rt::Ref<rt::Event>& e);
  void action() override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // Whether the button can be handed to another player: off the stage (so
  // listening to nothing) and with no lerp under way.
  bool rebindable() const;

 protected:
  // Makes this button, off the stage, what a new one of its key and count
  // made for `player` with `onClick` is: that player's, no item, no icon, an
  // empty count with its plate, hidden when counted, at rest where
  // construction stands it, the key hint shown, the actions made again.
  // Nothing of the earlier player stays held.
  void rebind(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onClick);
  // Recomputes the count text of the shown item.
  void refreshCount();
  // Where the count's plate must end, in the button's units (0: anywhere).
  virtual double countRight() { return 0; }

 private:
  // Draws the plate under the count text now shown.
  void fitPlate();

  rt::Ref<orvexfl::TextSprite> countSprite_;
  rt::Subscription added_;
  rt::Subscription window_;
};

}  // namespace mining::ui
