/*
 * Builds the player's HUD on top of the general GUI and can pass its buttons on to the HUD that
 * follows. _init adds the parts that the player definition's "gui" elements allow, creating those
 * it does not have yet. When `keeping` is set, destroy moves hotkey and equipment buttons into one
 * store shared by all instances, and the next HUD for the same definition rebinds them instead of
 * making new ones. Hotkey slots holding a vehicle ability are drawn and triggered through that
 * ability, the others through the base class.
 */
#include "mining/ui/PlayerGUI.hpp"

#include <string>
#include <typeinfo>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/EquipmentButton.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/IconButton.hpp"
#include "mining/ui/Projectiles.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using platform::display::DisplayObject;

bool PlayerGUI::keeping = false;

namespace {

// The buttons of the HUD a load took down, for the next HUD of a player of
// the same definition.
struct KeptParts {
  // The key of the store, compared by identity: a second definition with equal contents does not
  // match.
  rt::Ref<rt::Object> info;
  // An entry is null where no button was kept or where it has been taken already.
  rt::Ref<Hotkey> hotkeys[GUI::HOTKEYS];
  rt::Ref<rt::Array<rt::Ref<EquipmentButton>>> equipb;
};

KeptParts& kept() {
  static KeptParts parts;
  return parts;
}

// Requires a non-null definition, so an emptied store, whose info is null, matches nobody.
bool keptFor(const rt::Ref<rt::Object>& who) {
  rt::Ref<Player> p = rt::as<Player>(who);
  return p && p->info && kept().info.get() == p->info.get();
}

}  // namespace

PlayerGUI::PlayerGUI(const rt::Ref<rt::Object>& p) : GUI(p) {}

void PlayerGUI::destroy() {
  GUI::destroy();
  if (keeping) keepParts();
}

void PlayerGUI::keepParts() {
  rt::Ref<Player> p = rt::as<Player>(player.lock());
  rt::Ref<Main> m = Main::current();
  // The game's own player (an area switch) keeps its HUD whole.
  if (!p || !p->info || !m || m->player.get() == p.get()) return;
  // Comes before dropKept: a second destroy of the same HUD would otherwise wipe the parts the
  // first one stored.
  if (hotkey->length() == 0 && !equipb) return;  // taken down before: nothing left to hand over
  dropKept();
  KeptParts& k = kept();
  k.info = p->info;
  for (int32_t i = 0; i < HOTKEYS && i < hotkey->length(); ++i) {
    rt::Ref<Hotkey> h = rt::as<Hotkey>(hotkey->get(i));
    if (!h) continue;
    // Only a plain hotkey button: a kind made over it holds more than a rebind resets.
    const Hotkey& button = *h;
    if (typeid(button) == typeid(Hotkey)) k.hotkeys[i] = h;
  }
  // A fresh list makes this HUD let go of buttons that the next one will rebind, and lets the
  // emptiness test above recognise a repeated call.
  hotkey = rt::make<DisplayList>();
  k.equipb = equipb;
  equipb = nullptr;
}

void PlayerGUI::dropKept() {
  KeptParts& k = kept();
  k.info = nullptr;
  for (rt::Ref<Hotkey>& h : k.hotkeys) h = nullptr;
  k.equipb = nullptr;
}

// Hands over the whole equipment row or nothing; null tells _init to build a new one. The row fits
// only if the slot ids agree in number and order, so a kept weapon, shield row is refused for
// shield, weapon. All buttons are checked before the first is rebound, which leaves a refused row
// unchanged in the store.
rt::Ref<rt::Array<rt::Ref<EquipmentButton>>> PlayerGUI::takeKeptEquipment() {
  rt::Ref<rt::Object> who = player.lock();
  KeptParts& k = kept();
  if (!k.equipb || !keptFor(who)) return nullptr;
  rt::Ref<Player> p = rt::as<Player>(who);
  rt::Ref<rt::Array<rt::String>> slots = p->equipment ? p->equipment->slot_ids : nullptr;
  const int32_t n = slots ? slots->length() : 0;
  if (k.equipb->length() != n) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<EquipmentButton> b = k.equipb->get(i);
    if (!b || b->slot != slots->get(i) || !b->rebindable()) return nullptr;
  }
  rt::Ref<rt::Array<rt::Ref<EquipmentButton>>> taken = k.equipb;
  k.equipb = nullptr;
  for (int32_t i = 0; i < n; ++i) taken->get(i)->rebind(who);
  __reused += n;
  return taken;
}

// Parts are shown unless an element hides them. Within one element the part's own attribute
// outranks hideAll: with hideAll "true" and clock "true" the clock stays and unnamed parts go.
// That "true" covers its own element only, so a later element with hideAll and no clock attribute
// still hides the clock.
bool PlayerGUI::includeIn(const rt::Ref<orvexfl::IXml>& typeXml, const rt::String& name) {
  if (!typeXml) return true;
  rt::Dynamic it = typeXml->elementsNamed(rt::String("gui"));
  while (Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> e = Iteration::next(it).cast<rt::Xml>();
    if (!e) continue;
    const rt::String v = e->get(name);
    if (v == rt::String("false")) return false;
    if (v == rt::String("true")) continue;
    if (e->get(rt::String("hideAll")) == rt::String("true")) return false;
  }
  return true;
}

// Without a player or a definition the xml is null and the part is included.
bool PlayerGUI::include(const rt::String& name) {
  rt::Ref<Player> p = rt::as<Player>(player.lock());
  return includeIn(p && p->info ? p->info->xml : nullptr, name);
}

void PlayerGUI::_init(const rt::Ref<tiles::Tile>&) {
  __reused = 0;
  // Done once per HUD, so a repeated _init does not refill hotkeys that the player has emptied
  // since.
  if (!filled_) {
    filled_ = true;
    fillEmptyHotkeys();
  }
  GUI::_init(nullptr);
  rt::Ref<rt::Object> who = player.lock();
  const rt::Ref<rt::Object> box = container();

  if (includeBars()) {
    // Like the parts below, made only when absent; a repeated _init adds the same object again.
    if (!bars) bars = rt::make<StatusBars>(rt::as<Player>(who), box);
    bars->set_alpha(0.8);
    addDisplay(bars, 2);
    if (Main::TOUCHSCREEN) rotateBars(bars);
  }
  if (includeProjectiles()) {
    if (!projectiles) projectiles = rt::make<Projectiles>(who, 3, rt::String("weapon"));
    addDisplay(projectiles, 2);
    if (!projectiles_offhand) {
      projectiles_offhand = rt::make<Projectiles>(who, 4, rt::String("shield"));
      projectiles_offhand->link(projectiles);
    }
    addDisplay(projectiles_offhand, 2);
  }
  if (includeEquipB()) {
    if (!equipb) equipb = takeKeptEquipment();
    if (!equipb) {
      equipb = rt::make<rt::Array<rt::Ref<EquipmentButton>>>();
      rt::Ref<Player> p = rt::as<Player>(who);
      rt::Ref<rt::Array<rt::String>> slots = p && p->equipment ? p->equipment->slot_ids : nullptr;
      for (int32_t i = 0; slots && i < slots->length(); ++i) {
        const rt::String id = slots->get(i);
        // Only weapon and shield get an action key; other slots keep a null one. The number passed
        // along is the slot's index plus 1, so the first button gets 1.
        rt::String key;
        if (id == rt::String("weapon")) key = rt::String("attack");
        else if (id == rt::String("shield")) key = rt::String("defend");
        equipb->push(rt::make<EquipmentButton>(who, id, key, i + 1, nullptr));
      }
    }
    for (int32_t i = 0; i < equipb->length(); ++i)
      if (rt::Ref<EquipmentButton> b = equipb->get(i)) addDisplay(b, 2);
  }
  if (clock && include(rt::String("clock"))) _addDisplay(rt::as<DisplayObject>(clock), 2);
}

void PlayerGUI::setClock(const rt::Ref<rt::Object>& display) {
  if (rt::Ref<DisplayObject> c = rt::as<DisplayObject>(clock))
    if (rt::Ref<platform::display::DisplayObjectContainer> parent = c->get_parent()) {
      // The old clock leaves the `elements` list as well as its parent, so no stale entry stays
      // behind.
      const int32_t at = elements->indexOf(c);
      if (at >= 0) elements->splice(at, 1);
      parent->removeChild(c);
    }
  clock = nullptr;
  if (rt::Ref<DisplayObject> d = rt::as<DisplayObject>(display))
    clock = addDisplay(d, 2, true);
  else
    clock = display;  // a clock that draws nothing is only kept
}

namespace {

// Null means that slot i has no ability and counts as an ordinary hotkey. makeHotkey and useHotkey
// both ask here, so what a slot shows and what it triggers agree.
rt::Ref<world::vehicle::Ability> abilityAt(const rt::Ref<rt::Object>& who, int32_t i) {
  rt::Ref<Player> p = rt::as<Player>(who);
  if (!p || !p->abilities || !p->abilities->exists(i)) return nullptr;
  return p->abilities->get(i);
}

}  // namespace

// An ability comes first, then a kept button that can be rebound, then a new one from the base
// class. Slot 0 with an ability is bound to "hotkey1", as the action names count from 1.
rt::Ref<DisplayObject> PlayerGUI::makeHotkey(int32_t i) {
  rt::Ref<rt::Object> who = player.lock();
  if (rt::Ref<world::vehicle::Ability> a = abilityAt(who, i)) {
    auto b = rt::make<IconButton>(who, rt::String("hotkey" + std::to_string(i + 1)), a->icon, a->animation);
    // On the item hotkeys' grid, rows lifted as theirs are.
    b->set_x(Hotkey::slotX(i));
    b->set_y(Hotkey::slotY(i, b->get_y()));
    return b;
  }
  if (i >= 0 && i < HOTKEYS && keptFor(who))
    if (rt::Ref<Hotkey>& h = kept().hotkeys[i]; h && h->rebindable()) {
      // `h` refers to the store's own entry, so moving from it takes the button out and it cannot
      // be handed over twice.
      rt::Ref<Hotkey> taken = std::move(h);
      taken->rebind(who, hotkeyUse(i));
      ++__reused;
      return taken;
    }
  return GUI::makeHotkey(i);
}

void PlayerGUI::useHotkey(int32_t i) {
  rt::Ref<rt::Object> who = player.lock();
  if (rt::Ref<world::vehicle::Ability> a = abilityAt(who, i)) {
    a->run(who, nullptr, rt::Dynamic());
    return;
  }
  GUI::useHotkey(i);
}

// Gives a player with no hotkeys set a starting row from the inventory. One assigned hotkey is
// enough to leave the whole row alone.
void PlayerGUI::fillEmptyHotkeys() {
  rt::Ref<Player> p = rt::as<Player>(player.lock());
  if (!p || !p->inventory || !p->inventory->items) return;
  if (p->hotkeys)
    for (int32_t i = 0; i < p->hotkeys->length(); ++i)
      if (!p->hotkeys->get(i).isNull()) return;
  int32_t slot = 0;
  for (const rt::String& key : p->inventory->items->keys()) {
    if (slot >= HOTKEYS) break;
    rt::Ref<item::ItemData> stack = p->inventory->items->get(key);
    rt::Ref<item::ItemInfo> def = stack ? stack->item : nullptr;
    // Skipped stacks use up no slot: of three stacks whose second lacks action 0, the first and
    // third land on hotkeys 0 and 1.
    if (!def || !def->hasAction(p, 0)) continue;
    p->setHotkey(slot++, def->asItem(0, rt::String()));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlayerGUI, "com.tamsinvoll.mining.ui.PlayerGUI", mining::ui::GUI)
void mining::ui::PlayerGUI::__reflect(rt::ClassBuilder<PlayerGUI>& b) {
  using C = PlayerGUI;
  b.ctor<rt::Ref<rt::Object>>()
      .field("bars", &C::bars)
      .field("projectiles", &C::projectiles)
      .field("projectiles_offhand", &C::projectiles_offhand)
      .field("equipb", &C::equipb)
      .field("clock", &C::clock)
      .method("includeBars", &C::includeBars)
      .method("includeEquipB", &C::includeEquipB)
      .method("includeProjectiles", &C::includeProjectiles)
      .method("hasClock", &C::hasClock)
      .method("setClock", &C::setClock)
      .method("fillEmptyHotkeys", &C::fillEmptyHotkeys)
      .staticMethod("includeIn", &C::includeIn);
}
