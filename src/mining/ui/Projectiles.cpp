/*
 * Shows the ammunition fired by the item in one slot, with a count, and lets no two displays of a
 * chain show the same ammunition. Everything funnels into `change`: slot, name and inventory
 * events, and calls from the display before it. It resolves the projectile, claims it by storing
 * it in `projectile`, and passes the news down the chain through `updateHidden`. `hasItem` looks
 * the other way, towards earlier displays, so the earliest claim wins. `update` then fades the
 * display, and `handle_frame` blinks it between fades.
 */
#include "mining/ui/Projectiles.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Equippable.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

rt::Ref<item::ItemInfo> lookUp(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  return item::ItemInfo::get(id);  // an unknown id is logged
}

}  // namespace

// Starts invisible with alpha 0, so the first `update(true)` fades it in. With 16-pixel tiles x is
// 30 * index + 48: index 0 stands at 48, index 1 at 78.
Projectiles::Projectiles(const rt::Ref<rt::Object>& owner, int32_t index, const rt::String& slot)
    : object(owner), slot(slot) {
  value = rt::make<orvex::common::mutables::Mutable>();
  value->set(rt::Dynamic(rt::String("")));
  icon = rt::make<platform::display::Sprite>();
  addChild(icon);
  auto text = rt::make<orvexfl::TextSprite>(value, rt::make<orvex::text::CharacterPlacer>(10, 2), 0xFFFFFF, 1, nullptr);
  text->set_x(tiles::Tile::SIZE + 2);
  addChild(text);
  set_visible(false);
  set_alpha(0);
  set_x((tiles::Tile::SIZE + 14) * index + tiles::Tile::SIZE + 32);
  set_y(2);
}

rt::String Projectiles::valueText() const {
  rt::Dynamic v = value->get();
  return v.isNull() ? rt::String("") : v.toString();
}

// Inserts this display directly after `other`: linking C to A in the chain A, B gives A, C, B. A
// display that already has a neighbour on either side is left where it is.
void Projectiles::link(const rt::Ref<Projectiles>& other) {
  if (!other) return;
  if (next || prev.lock()) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: Projectiles already linked!")));
    return;
  }
  prev = other;
  // The old successor must be taken over before `other->next` is overwritten, since that strong
  // reference holds the rest of the chain.
  next = other->next;
  if (next) next->prev = rt::Ref<Projectiles>(this);
  other->next = rt::Ref<Projectiles>(this);
}

rt::Ref<item::ItemInfo> Projectiles::projectileOf(const rt::Ref<item::Item>& it) {
  if (!it || !it->info) return nullptr;
  // Item parameters stand before the first "&" of the custom name.
  const rt::String p = item::ItemInfo::getParameter(it->getCustomName(), rt::String("p"));
  // A "p" parameter decides alone: when it is empty or unknown, the definition's "projectile"
  // attribute is not tried.
  if (!p.isNull()) return lookUp(p);
  if (it->info->xml && it->info->xml->exists(rt::String("projectile")))
    return lookUp(it->info->xml->get(rt::String("projectile")));
  return nullptr;
}

void Projectiles::change(const rt::Ref<rt::Event>&) {
  rt::Ref<rt::Object> owner = object.lock();
  rt::Ref<item::Item> it = Equippable::equipped(Equippable::slotsOf(owner), slot);
  // The name belongs to the item that was in the slot before, so its subscription goes before the
  // new item's name is followed.
  if (_name) {
    name_.clear();
    _name = nullptr;
  }
  rt::Ref<item::ItemInfo> found = projectileOf(it);
  bool show = static_cast<bool>(found);
  if (!found) {
    // Giving up a claim may free the projectile for a later display, so the rest of the chain
    // looks again.
    if (projectile) {
      projectile = nullptr;
      if (next) next->updateHidden(nullptr);
    }
  } else {
    _name = it->name;
    if (_name) name_ = rt::Subscription(_name, rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                                        rt::self(this, &Projectiles::change));
    if (found.get() != projectile.get()) {
      projectile = found;
      icon->removeChildren();
      if (rt::Ref<platform::display::DisplayObject> shown = found->createIcon()) icon->addChild(shown);
      // An earlier display already shows this projectile. The claim is dropped, so `projectile` is
      // null while hidden and the next `change` runs this check again.
      if (rt::Ref<Projectiles> before = prev.lock(); before && before->hasItem(found)) {
        show = false;
        projectile = nullptr;
      }
      if (next) next->updateHidden(found);
    }
    // Only a display that holds its claim needs a count. A count of 0 starts the blink timer at
    // 30, and any other count stops it.
    if (projectile) {
      rt::Ref<item::BaseInventory> inv = Equippable::inventoryOf(owner);
      rt::Ref<item::ItemData> stack = inv ? inv->getItem(projectile) : nullptr;
      const int32_t count = stack ? stack->count : 0;
      value->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(count)));
      flashing = count == 0 ? 30 : 0;
    }
  }
  update(show);
}

// Asks this display and then each one before it. `change` starts at `prev`, because its own
// `projectile` is already set by then.
bool Projectiles::hasItem(const rt::Ref<item::ItemInfo>& info) {
  if (info.get() == projectile.get()) return true;
  rt::Ref<Projectiles> before = prev.lock();
  return before ? before->hasItem(info) : false;
}

// Called by the display before this one when its projectile changes. If both slots fire the same
// arrow, this one hides; once the earlier slot switches to a bolt, `change` finds the arrow
// unclaimed and shows it again.
void Projectiles::updateHidden(const rt::Ref<item::ItemInfo>& info) {
  if (info && info.get() == projectile.get()) {
    projectile = nullptr;
    update(false);
  } else {
    change();
  }
  if (next) next->updateHidden(info);
}

// A hidden display has a null `projectile` and ignores the event; its count is read anew when it
// claims one.
void Projectiles::item_added(const rt::Ref<rt::Event>& e) {
  auto ev = rt::as<item::ItemEvent>(e);
  if (ev && projectile && ev->item.get() == projectile.get()) change();
}

// `visible` stays true until a fade-out has ended. Showing again during that fade therefore takes
// the first branch, which drops the running fade and restores full alpha at once.
void Projectiles::update(bool show) {
  if (show == get_visible()) {
    tracks = nullptr;
    set_alpha(show ? 1 : 0);
    return;
  }
  if (show) {
    set_visible(true);
    // `handle_frame` can raise the alpha to 1 while the display is invisible, so the fade-in sets
    // its own start.
    set_alpha(0);
    lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
  } else {
    set_alpha(1);
    lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::self(this, &Projectiles::hide));
  }
}

void Projectiles::hide() { set_visible(false); }

void Projectiles::handle_frame(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::handle_frame(event);
  if (tracks) return;  // a fade is running
  // With a count of 0 and a frame time of 1, the alpha flips between 1 and 0.5 every 30 frames.
  // After a refill `flashing` is 0 and the other branch restores full alpha.
  if (flashing > 0) {
    flashing -= orvexfl::OrvexFL::frameTime;
    if (flashing <= 0) {
      flashing = 30;
      set_alpha(get_alpha() == 0.5 ? 1 : 0.5);
    }
  } else if (get_alpha() != 1) {
    set_alpha(1);
  }
}

// The slot cell is followed only if the owner's equipment knows the slot. The closing `change`
// reads the present state, which no event would report, and subscribes to the item's name.
void Projectiles::init(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::init(event);
  rt::Ref<rt::Object> owner = object.lock();
  rt::Ref<item::EquipmentSlots> slots = Equippable::slotsOf(owner);
  if (Equippable::knows(slots, slot))
    slot_ = rt::Subscription(slots->get(slot), rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                             rt::self(this, &Projectiles::change));
  items_ = rt::Subscription(Equippable::inventoryOf(owner), item::ItemEvent::ITEM_ADDED,
                            rt::self(this, &Projectiles::item_added));
  change();
}

// `projectile` is kept, so a display put back on the stage with the same item only refreshes its
// count.
void Projectiles::destroy(const rt::Ref<rt::Event>& event) {
  lerps::LerpSprite::destroy(event);
  slot_.clear();
  items_.clear();
  name_.clear();
  _name = nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Projectiles, "com.tamsinvoll.mining.ui.Projectiles", lerps::LerpSprite)
void mining::ui::Projectiles::__reflect(rt::ClassBuilder<Projectiles>& b) {
  using C = Projectiles;
  // `object` has no setter here and `prev` is reached through `getPrev`, which locks the weak
  // reference.
  b.ctor<rt::Ref<rt::Object>, int32_t, rt::String>()
      .property("object", &C::getObject, nullptr)
      .field("value", &C::value)
      .field("icon", &C::icon)
      .field("projectile", &C::projectile)
      .field("_name", &C::_name)
      .field("slot", &C::slot)
      .field("next", &C::next)
      .method("getPrev", &C::getPrev)
      .field("flashing", &C::flashing)
      .method("valueText", &C::valueText)
      .method("link", &C::link)
      .method("change", &C::change, rt::opt(rt::Ref<rt::Event>()))
      .method("item_added", &C::item_added)
      .method("hasItem", &C::hasItem)
      .method("updateHidden", &C::updateHidden)
      .method("update", &C::update)
      .method("hide", &C::hide)
      .method("handle_frame", &C::handle_frame)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .staticMethod("projectileOf", &C::projectileOf);
}
