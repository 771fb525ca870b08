#pragma once
// The HUD's currency counter: an icon and the amount beside it, top left.
// What it counts is the player's current currency (`Player.currencyIcon`,
// `Player.currencyValue`); the currency value is one of
//   "var:" + name   the state's script variable (0 unset), on "state_changed"
//   "tvar:" + name  the state's temporary variable, on "state_changed"
//   "item:" + id    the item's count in the counted inventory, on its
//                   "item_added": the ridden vehicle's full inventory while
//                   the player is mounted, else the player's own; a mount or
//                   dismount moves the subscription to the new inventory
//   anything else   the cached value of the player's storage pool of that
//                   name (made on first use), on its "updated"; the counter
//                   shows only while the pool's maximum is above 0.
// The counter holds listeners only while on the stage.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "mining/Player.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Coins : public lerps::LerpSprite {
 public:
  RT_CLASS(Coins)

  // The container (the application's) is not used by the counter.
  Coins(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& container = nullptr);
  explicit Coins(rt::EmptyTag) {}

  rt::Ref<platform::display::DisplayObject> icon;
  rt::String tile;
  rt::String storage;
  // The player shown (weak: the player owns its HUD).
  rt::WeakRef<mining::Player> player;
  rt::Ref<mining::Player> get_player() const { return player.lock(); }
  rt::Ref<orvex::common::mutables::Mutable> coins;
  // The amount text sprite.
  rt::Ref<platform::display::DisplayObject> text;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void addListeners();
  void removeListeners();
  // A null icon with an "item:" value takes the item's "icon" attribute.
  void changeCurrency(const rt::String& icon, const rt::String& value);
  void change_coins(const rt::Ref<rt::Event>& event = nullptr);
  void change_visible(const rt::Ref<rt::Event>& event = nullptr);

  // The amount the current currency value gives now.
  int32_t amount();
  // Whether the current currency value shows the counter.
  bool shouldShow();

 private:
  // The source `addListeners` subscribed to, so that `removeListeners`
  // unsubscribes from exactly it even when the counted inventory changed.
  rt::WeakRef<rt::EventDispatcher> source_;
  rt::Atom sourceEvent_;
  rt::WeakRef<rt::EventDispatcher> visibleSource_;
  bool mountListened_ = false;
  rt::Ref<rt::Function> coinsListener_;
  rt::Ref<rt::Function> visibleListener_;
  rt::Ref<rt::Function> mountListener_;
  void on_mount(const rt::Ref<rt::Event>& event);
  rt::Ref<rt::EventDispatcher> sourceFor(rt::Atom& event);
  void makeIcon();
};

}  // namespace mining::ui
