#pragma once
// The HUD display of the projectile (ammunition) that the item in one
// equipment slot of its owner (player or vehicle) fires, with how many of it
// the owner carries; at x = (Tile.SIZE + 14) * index + Tile.SIZE + 32, y 2.
//
// The projectile is the item named by the "p" parameter of the slot item's
// custom name when it has one (an unknown id shows nothing), else by the
// definition's "projectile" attribute. The display fades in over 10 frames
// when the slot's item fires something and out over 10 frames when it stops;
// the count (short number format, right-aligned in 10 pixels at x 18) blinks
// between alpha 0.5 and 1 every 30 time units while it is 0.
//
// Displays of one HUD are chained: `link(other)` puts this one after other
// (`prev` weak, `next` strong). A later display hides while an earlier one
// shows the same projectile, and shows its own again when that changes.
// While on the stage it follows the slot's equipped cell, the slot item's
// name (a rename can change its "p" parameter) and the owner inventory's
// "item_added" for the projectile. The owner is held weakly.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {
class Item;
class ItemInfo;
}

namespace mining::ui {

class Projectiles : public lerps::LerpSprite {
 public:
  RT_CLASS(Projectiles)

  Projectiles(const rt::Ref<rt::Object>& owner, int32_t index, const rt::String& slot);

  rt::WeakRef<rt::Object> object;
  rt::Ref<rt::Object> getObject() const { return object.lock(); }
  rt::Ref<orvex::common::mutables::Mutable> value;
  rt::Ref<platform::display::Sprite> icon;
  rt::Ref<item::ItemInfo> projectile;
  rt::Ref<orvex::common::mutables::Mutable> _name;
  rt::String slot;
  rt::Ref<Projectiles> next;
  rt::WeakRef<Projectiles> prev;
  double flashing = 0;

  rt::Ref<Projectiles> getPrev() const { return prev.lock(); }
  // The count text now shown.
  rt::String valueText() const;

  void link(const rt::Ref<Projectiles>& other);
  void change(const rt::Ref<rt::Event>& e = nullptr);
  void item_added(const rt::Ref<rt::Event>& e);
  bool hasItem(const rt::Ref<item::ItemInfo>& info);
  void updateHidden(const rt::Ref<item::ItemInfo>& info);
  void update(bool show);
  void hide();
  void handle_frame(const rt::Ref<rt::Event>& event) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // The projectile the item fires, or null.
  static rt::Ref<item::ItemInfo> projectileOf(const rt::Ref<item::Item>& item);

 private:
  rt::Subscription slot_;
  rt::Subscription items_;
  rt::Subscription name_;
};

}  // namespace mining::ui
