/*
 * Runs a placed trap from its first check for an enemy to its removal, and saves and loads it in
 * between. `addedToArea` and enemy contact lead to `activate`, which picks the empty, capture or
 * damage outcome, announces it as an event and then runs the matching outcome method. Those
 * methods set `sprung` and start an animation whose completion callback drives the next step,
 * ending in `remove` unless the trap keeps a catch or loot. `held`, `enemy` and `sprung` together
 * are the state that operating, tooltips, records and drawing go by.
 */
#include "mining/world/TrapObject.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/Session.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

namespace {

using orvexfl::transition::ActionKeyScope;

// A callback (arguments ignored) that runs `m` on the trap while it lives.
rt::Ref<rt::Function> later(TrapObject* t, void (TrapObject::*m)()) {
  // The callback holds the trap weakly, so an animation or timer that outlives the trap neither
  // keeps it alive nor runs on it; it then does nothing.
  rt::WeakRef<TrapObject> weak{rt::Ref<TrapObject>(t)};
  return rt::nativeFunction([weak, m](rt::Args) {
    if (rt::Ref<TrapObject> self = weak.lock()) ((*self).*m)();
    return rt::Dynamic();
  });
}

rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::current();
  return app ? rt::as<Player>(app->player) : nullptr;
}

// An attribute parsed as an integer; 0 when absent or no number.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  // A missing element, a missing attribute and text that is no number all give 0, so callers can
  // subtract the results without checks.
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

bool attrTrue(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml && xml->get(rt::String(name)).view() == "true";
}

}  // namespace

void TrapObject::construct(const rt::Ref<ObjectInfo>& i, double px, double py) {
  ItemObject::construct(i, px, py);
  held = nullptr;
  sprung = false;
  trapping = 0;
}

// ==== definition ====

double TrapObject::getCapture() {
  // Without a definition this gives 0, which selects the damage branch in `activate`; `getDamage`
  // then gives 0 too, and the trap does nothing.
  rt::Ref<ItemObjectInfo> d = getInfo();
  return d ? d->capture : 0;
}

int32_t TrapObject::getDamage() {
  rt::Ref<ItemObjectInfo> d = getInfo();
  return d ? d->damage : 0;
}

rt::Ref<item::ItemInfo> TrapObject::getItemType() { return itemInfo(); }

rt::Ref<Element> TrapObject::getElement() {
  rt::Ref<item::ItemInfo> type = getItemType();
  if (!type || !type->xml) return nullptr;
  static const rt::String name("element");
  if (!type->xml->exists(name)) return nullptr;
  return Element::get(type->xml->get(name));
}

// ==== overrides ====

void TrapObject::addedToArea() {
  ItemObject::addedToArea();
  // The search for an enemy is deferred rather than run inside the add. The trap may have left its
  // area by the time it runs, which is why `onSpawn` checks the area again.
  rt::make<orvexfl::InvokeLater>(later(this, &TrapObject::onSpawn), 0);
}

void TrapObject::removedFromArea(const rt::Ref<rt::Object>& a) {
  ItemObject::removedFromArea(a);
  // The area comes from the argument, as the trap itself has already been through the base class's
  // removal here.
  rt::Ref<Area> area = rt::as<Area>(a);
  // Only the game that sprang the trap lets the enemy out: a game that merely
  // shows the catch keeps the sprite of an escape until the broken trap goes.
  if (enemy && enemy->owner && area && area->isActivePlayer()) {
    // The scope marks the escape as a local action while the enemy is created and added, and ends
    // with this block.
    ActionKeyScope scope(true);
    spawnEnemy(area);
  }
}

bool TrapObject::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }

int32_t TrapObject::getLayer() { return ObjectLayer::TRAP_LAYER; }

rt::Dynamic TrapObject::getAction(const rt::Ref<rt::Object>&) {
  if (!isVisible()) return rt::Dynamic();
  // A held item wins over the placed one, and a sprung trap holding nothing has no name to show,
  // so no tooltip.
  rt::Ref<item::ItemInfo> shown = held ? held->item : sprung ? nullptr : getItemType();
  if (!shown) return rt::Dynamic();
  static const rt::String section("object.tooltip"), key("collect");
  return rt::Dynamic(itemText(orvex::common::Lang::getText(section, key), shown));
}

void TrapObject::doOperate(const rt::Ref<rt::Object>& who) {
  rt::Ref<Area> a = getArea();
  if (!a) return;
  // With nothing held the trap itself is collected as an ordinary item object; the rest of the
  // method is only for taking out what it holds.
  if (!held) {
    doCollect(who);
    return;
  }
  // Only a player can take the catch; anything else leaves the trap as it is
  // rather than destroying what it holds.
  rt::Ref<Player> player = rt::as<Player>(who);
  if (!player) return;
  // Any capture strength other than 0, negative included, makes this a catch. Only then is there a
  // capture sprite to announce as removed.
  const bool caught = getCapture() != 0;
  if (caught) dispatchEvent(rt::make<rt::Event>(REMOVE_ENEMY));
  rt::Ref<item::ItemInfo> type = held->item;
  // A catch comes out worn down to its "captureDurability" (all of its
  // "durability" without one); a damage trap's loot is new, as the same loot
  // dropped into the world would be.
  const int32_t value =
      caught ? std::max(0, intAttr(type->xml, "durability") - intAttr(type->xml, "captureDurability")) : 0;
  player->addItems(type, held->count, value);
  a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(this), nullptr, nullptr);
  player->onPositionChanged();
  player->addExp(5);
}

// ==== record ====

void TrapObject::write(const rt::Ref<rt::io::Output>& out) {
  Object::write(out);
  if (held && held->item) {
    out->writeStr(held->item->id);
    // The count has 16 bits: 70000 is stored as 65535, and a negative count as 0.
    out->writeUInt16(std::clamp(held->count, 0, 0xFFFF));
  } else {
    // This is the length that marks a null string, so `readStr` gives null and no count follows.
    out->writeUInt16(0xFFFF);
  }
  out->writeByte(sprung ? 1 : 0);
  if (getCapture() != 0) CaptureEnemy::write(enemy, out);
  out->writeByte(std::clamp(trapping, 0, 0xFF));
}

void TrapObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  const rt::String id = in->readStr();
  held = nullptr;
  if (!id.isNull()) {
    rt::Ref<item::ItemInfo> type = item::ItemInfo::get(id);
    // The count is read before the type is checked, so an item id that is no longer known still
    // uses up its bytes and the rest of the record stays aligned. The trap then holds nothing.
    const int32_t count = version >= 27 ? in->readUInt16() : 1;
    if (type) held = rt::make<item::ItemCt>(type, count);
  }
  if (version >= 26) sprung = in->readByte() == 1;
  const double capture = getCapture();
  // A capture of -2 therefore has no record at version 60 but has one at version 74.
  if ((version >= 44 && capture > 0) || (version >= 74 && capture != 0)) {
    enemy = CaptureEnemy::read(in, rt::Ref<TrapObject>(this));
    // A joined game shows a catch it loads; the game that leads puts an
    // escaping enemy back.
    if (enemy) enemy->owner = !seam::Session::live().joined();
  }
  if (version >= 65) trapping = in->readByte();
}

// ==== what happens ====

void TrapObject::onSpawn() {
  rt::Ref<Area> a = getArea();
  if (!a || !a->objects) return;
  rt::Ref<enemy::Enemy> found;
  rt::Ref<TrapObject> self(this);
  // The callback only remembers the enemy and changes nothing, as it runs while the area's index
  // is being searched.
  a->objects->getObjects(
      *getBounds(),
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(b);
        if (!e || !e->canTouchTrap(self)) return false;
        found = e;
        return true;
      },
      nullptr, 0.5);
  // Activated after the search: a catch takes the enemy out of the index.
  if (found) activate(found);
}

void TrapObject::activate(const rt::Ref<enemy::Enemy>& foe) {
  rt::Ref<Area> a = getArea();
  // This guard keeps a trap from going off twice. The replayed outcome methods don't pass through
  // it, so they work in games where the area is not active.
  if (!a || !a->isActivePlayer() || sprung || held) return;
  // No enemy means an empty spring: it is announced, played and followed by removal, whatever kind
  // of trap this is.
  if (!foe) {
    dispatchEvent(rt::make<rt::Event>(SPRING_TRAP));
    __springTrap();
    return;
  }
  rt::Ref<Element> element = getElement();
  const double capture = getCapture();
  if (capture != 0) {
    // The result counts rounds, and 0 means the catch failed at once. It is sent with the event so
    // that other games replay this result instead of trying for themselves.
    const int32_t rounds = foe->attemptCatch(capture, trapping, element);
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
        ATTEMPT_CATCH, rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(foe), rt::Dynamic(rounds)))));
    if (attemptResult(foe, rounds, true)) {
      ActionKeyScope scope(true);
      // The enemy leaves the area only after `attemptResult` has copied its info, health and
      // sprite position into the capture sprite. After a failed attempt it stays in the area.
      a->objects->destroyObject(foe, nullptr, nullptr);
    }
    return;
  }
  const int32_t damage = getDamage();
  if (damage < 1) return;
  rt::Dynamic loot;
  {
    ActionKeyScope scope(true);
    rt::Ref<ItemObjectInfo> d = getInfo();
    const rt::Ref<orvexfl::IXml> xml = d ? d->xml : nullptr;
    // Each attribute counts only when it is exactly "true"; the two flags are combined and handed
    // to `loseHealth`.
    const int32_t flags = (attrTrue(xml, "ignoreArmor") ? Object::IGNORE_ARMOR : 0) |
                          (attrTrue(xml, "critical") ? Object::CRITICAL : 0);
    const int32_t dealt = foe->loseHealth(damage, flags, rt::Dynamic(rt::Ref<rt::Object>(this)), element, 0);
    rt::Ref<Player> me = localPlayer();
    if (dealt > 0 && xml) {
      if (rt::Ref<HitEffect> fx = ObjectInfo::getHitEffectI(rt::Dynamic(me), element, rt::Dynamic(xml)))
        foe->hitEffect(fx, rt::Dynamic(), rt::Dynamic());
    }
    // An enemy without an area after the hit has been defeated by it. Its loot is drawn here,
    // before `defeatedBy` credits the local player, so the trap can keep the first item.
    if (!foe->getArea()) {
      loot = foe->getLoot(element, true);
      foe->defeatedBy(rt::Dynamic(me));
    }
  }
  rt::Ref<item::ItemCt> first;
  // Taking the first entry moves the iterator on, so the code below places only the rest: of three
  // stacks the trap keeps one and two drop into the world.
  if (!loot.isNull() && Iteration::hasNext(loot)) first = Iteration::next(loot).as<item::ItemCt>();
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(DAMAGE_TRAP, rt::Dynamic(first)));
  // Without loot or a renderer this can remove the trap at once. The loot below still lands, as
  // `a` was fetched at the start.
  __damageTrap(first);
  if (!loot.isNull() && Iteration::hasNext(loot)) {
    ActionKeyScope scope(true);
    rt::Ref<platform::geom::Rectangle> b = getBounds();
    // The loot is placed at the middle of the trap, rounded to a whole number: x 32 and width 16
    // give 40.
    Projectile::placeLoot(a, loot, static_cast<int32_t>(std::floor(b->x + b->width * 0.5 + 0.5)), yTile);
  }
}

void TrapObject::__springTrap() {
  sprung = true;
  playAnim(rt::String("spring"), later(this, &TrapObject::remove));
}

bool TrapObject::__attemptCatch(const rt::Ref<enemy::Enemy>& foe, int32_t rounds) {
  return attemptResult(foe, rounds, false);
}

// Shared by the game that activates the trap and by `__attemptCatch`. They differ only in `owner`,
// which later decides who puts an escaping enemy back into the area.
bool TrapObject::attemptResult(const rt::Ref<enemy::Enemy>& foe, int32_t rounds, bool owner) {
  sprung = true;
  if (rounds == 0 || !foe) {
    showPopup(false, orvex::common::Lang::getText(rt::String("capture"), rt::String("fail")));
    // A failed attempt plays "spring", then "break", and then removes the trap, each step started
    // by the end of the one before.
    playAnim(rt::String("spring"), later(this, &TrapObject::playBreak));
    playTrapSound();
    return false;
  }
  enemy = rt::make<CaptureEnemy>(rt::Ref<TrapObject>(this), foe->getEnemyInfo(), foe->health, rounds);
  enemy->owner = owner;
  if (foe->renderer && renderer) {
    // The sprite starts where the enemy stood, relative to the trap, and glides into it over 10
    // frames. An enemy drawn at x 100 over a trap at x 96 starts at 4.
    enemy->set_x(foe->renderer->get_x() - renderer->get_x());
    enemy->set_y(std::floor(foe->_height * 0.5 + (foe->renderer->get_y() - renderer->get_y()) + 0.5));
    enemy->set_scaleX(foe->renderer->get_scaleX());
    enemy->lerp(rt::make<lerps::PositionKeyframe>(0, 10), 10);
    orvexfl::OrvexFL::remove(foe->renderer);
  }
  // Index 0 keeps the animation player the last child, which is where `playAnim` looks for it.
  if (renderer) renderer->addChildAt(enemy, 0);
  playAnim(rt::String("spring"), later(this, &TrapObject::playCapture));
  playTrapSound();
  return true;
}

void TrapObject::__damageTrap(const rt::Ref<item::ItemCt>& loot) {
  sprung = true;
  // A trap that keeps loot gets no callback and stays until it is operated; otherwise it goes when
  // the spring ends.
  const bool keeps = loot && setHeld(loot, 10);
  playAnim(rt::String("spring"), keeps ? nullptr : later(this, &TrapObject::remove));
  playTrapSound();
}

void TrapObject::remove() {
  rt::Ref<Area> a = getArea();
  if (!a) return;
  dispatchEvent(rt::make<rt::Event>(STOP_WATCH));
  a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(this), nullptr, nullptr);
}

bool TrapObject::setHeld(const rt::Ref<item::ItemCt>& h, int32_t fade) {
  if (!h || !h->item) {
    held = nullptr;
    return false;
  }
  held = h;
  if (renderer) {
    rt::Ref<platform::display::DisplayObject> icon = getHeldIcon(h->item);
    if (fade < 0) {
      renderer->addChildAt(icon, 0);
    } else {
      auto holder = rt::make<lerps::LerpSpriteFL>();
      holder->addChild(icon);
      holder->set_alpha(0);
      // Both references are weak, so a trap or sprite that goes during the wait simply ends the
      // fade.
      rt::WeakRef<TrapObject> weak{rt::Ref<TrapObject>(this)};
      rt::WeakRef<lerps::LerpSpriteFL> sprite(holder);
      // Moving to alpha 0 from alpha 0 is only a wait. With a fade of 10 the item stays hidden for
      // 10 frames and is fully visible after 20.
      holder->lerp(rt::make<lerps::AlphaKeyframe>(0), fade, rt::nativeFunction([weak, sprite, fade](rt::Args) {
                     rt::Ref<TrapObject> self = weak.lock();
                     rt::Ref<lerps::LerpSpriteFL> s = sprite.lock();
                     if (self && s) self->fadeIn(s, fade);
                     return rt::Dynamic();
                   }));
      renderer->addChildAt(holder, 0);
    }
  }
  return true;
}

bool TrapObject::hasHeld() { return held != nullptr; }

void TrapObject::spawnEnemy(const rt::Ref<rt::Object>& area) {
  if (!enemy) return;
  rt::Ref<Area> a = rt::as<Area>(area);
  if (a && enemy->info) {
    if (rt::Ref<Object> escaped = enemy->info->create(rt::Dynamic(xPos), rt::Dynamic(yTile))) {
      // The health is set before the enemy joins the area, so it never appears there at the full
      // health of a new one.
      escaped->health = enemy->health;
      a->addObject(escaped);
    }
  }
  // The sprite goes even when no enemy could be created, so the trap isn't left with a stale
  // capture.
  removeEnemy();
}

void TrapObject::removeEnemy(int32_t fade) {
  if (!enemy) return;
  rt::Ref<CaptureEnemy> sprite = enemy;
  sprite->showPopup();
  if (fade >= 0) {
    rt::WeakRef<CaptureEnemy> weak(sprite);
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(0), fade, rt::nativeFunction([weak](rt::Args) {
                   if (rt::Ref<CaptureEnemy> s = weak.lock()) orvexfl::OrvexFL::remove(s);
                   return rt::Dynamic();
                 }));
  } else {
    orvexfl::OrvexFL::remove(sprite);
  }
  // The field is cleared before the event, so listeners find a trap without an enemy even while
  // the sprite, held by the local reference, is still fading.
  enemy = nullptr;
  dispatchEvent(rt::make<rt::Event>(REMOVE_ENEMY));
}

RT_REGISTER(mining::world::TrapObject, "com.tamsinvoll.mining.world.TrapObject", mining::world::ItemObject)
void TrapObject::__reflect(rt::ClassBuilder<TrapObject>& b) {
  using T = TrapObject;
  // The optional values below repeat the default arguments in the class declaration; change both
  // together.
  b.construct<rt::Ref<ObjectInfo>, double, double>()
      .field("held", &T::held)
      .field("sprung", &T::sprung)
      .field("enemy", &T::enemy)
      .field("trapping", &T::trapping)
      .method("getCapture", &T::getCapture)
      .method("getDamage", &T::getDamage)
      .method("getItemType", &T::getItemType)
      .method("getElement", &T::getElement)
      .method("onSpawn", &T::onSpawn)
      .method("activate", &T::activate)
      .method("__springTrap", &T::__springTrap)
      .method("__attemptCatch", &T::__attemptCatch)
      .method("__damageTrap", &T::__damageTrap)
      .method("remove", &T::remove)
      .method("setHeld", &T::setHeld, rt::opt(-1))
      .method("hasHeld", &T::hasHeld)
      .method("spawnEnemy", &T::spawnEnemy)
      .method("removeEnemy", &T::removeEnemy, rt::opt(-1))
      .method("getHeldIcon", &T::getHeldIcon)
      .method("fadeIn", &T::fadeIn)
      .method("playAnim", &T::playAnim, rt::opt(rt::Dynamic()), rt::opt(false))
      .method("playCapture", &T::playCapture)
      .method("playBreak", &T::playBreak)
      .method("playTrapSound", &T::playTrapSound);
}

}  // namespace mining::world
