/*
 * Plays out a capture roll as a sprite that walks to and fro inside a trap. The constructor starts
 * the first walk, and the completion of each walk calls next, which turns the sprite for another
 * walk or settles the catch. Settling works through the trap: it may receive an item to hold, or
 * its area may get the enemy back. write and read carry only what is needed to start the walks
 * over.
 */
#include "mining/world/CaptureEnemy.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/TrapObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

namespace {

using orvexfl::adv::sound::Sound;

const rt::String& walkKey() {
  static const rt::String k("walk");
  return k;
}

// The definition's "fps", else 15 frames per second.
double speedOf(const rt::Ref<enemy::EnemyInfo>& info) {
  static const rt::String fps("fps");
  if (info && info->xml && info->xml->exists(fps)) return rt::parseFloat(info->xml->get(fps).view());
  return 15;
}

// A named sound of the definition that is registered, or null.
rt::String definedSound(const rt::Ref<enemy::EnemyInfo>& info, const char* role) {
  // Null covers both a role that resolves to no name and a name without a registered file, so a
  // caller needs one test before it falls back to another role.
  if (!info || !info->xml) return rt::String();
  rt::String s = Sound::resolve(rt::as<Sound::RoleMap>(info->sounds), rt::Dynamic(info->xml), rt::String(role));
  if (s.isNull() || Sound::getFile(s).isNull()) return rt::String();
  return s;
}

}  // namespace

rt::Ref<TrapObject> CaptureEnemy::getTrap() const { return trap.lock(); }

// cur counts the walks after the first one, which starts here. A roll of 3 gives cur 2, so three
// walks; rolls of 6 and 7 both give cur 5, so six walks each, and the walking does not give the
// result away.
CaptureEnemy::CaptureEnemy(const rt::Ref<TrapObject>& t, const rt::Ref<enemy::EnemyInfo>& i, int32_t h, int32_t r)
    : info(i), health(h), rounds(std::clamp(r, 1, 7)), trap(t) {
  // A roll from a damaged record or event is kept within 1..7: past 7 it
  // would only lengthen the walks, below 1 it means an escape all the same.
  cur = rounds == 7 ? rounds - 2 : rounds - 1;
  rt::Ref<tiles::Tile> tile = info ? tiles::Tile::get(info->tile) : nullptr;
  set_y(10);
  // The sprite holds inner and inner holds this callback. A strong reference back to the sprite
  // would close a cycle and keep all three alive.
  rt::WeakRef<CaptureEnemy> weak{rt::Ref<CaptureEnemy>(this)};
  rt::Ref<rt::Function> onWalk = rt::nativeFunction([weak](rt::Args) {
    if (rt::Ref<CaptureEnemy> self = weak.lock()) self->next();
    return rt::Dynamic();
  });
  // An enemy whose tile is missing still walks its rounds (drawing nothing):
  // without a tile the player would never finish and the catch never end.
  rt::Ref<rt::Object> drawn = tile ? rt::Ref<rt::Object>(tile) : rt::Ref<rt::Object>(tiles::EmptyTile::get());
  inner = rt::make<tiles::render::PlayAnimation>(drawn,
                                                 info ? info->getAnim(walkKey()) : rt::String(), speedOf(info), false,
                                                 onWalk, -0.5, -1);
  if (info) info->tint(inner);
  addChild(inner);
  const int32_t max = info ? info->health : 0;
  // Only an enemy below full health gets a bar. The test for 0 comes first because max is the
  // divisor, and it also covers a null definition.
  if (max != 0 && static_cast<double>(health) / max < 1) {
    const int32_t width = tile ? tile->getWidth() : 0;
    bar = rt::make<controls::ProgressBar>(width, 2, 0x990000, static_cast<double>(health) / max, false);
    // Half the width, rounded to a whole pixel: a tile 16 wide puts the bar at -8, and one 15 wide
    // also at -8.
    bar->set_x(-std::floor(width * 0.5 + 0.5));
    bar->set_y(-3 - (tile ? tile->getHeight() : 0));
    addChild(bar);
  }
}

void CaptureEnemy::next() {
  rt::Ref<TrapObject> t = getTrap();
  if (cur > 0) {
    --cur;
    set_scaleX(-get_scaleX());
    // The completion was cleared before this call; the next walk sets it again.
    rt::Ref<rt::Function> again = inner->onComplete;
    inner->setFrame(0);
    inner->setAnimation(info ? info->getAnim(walkKey()) : rt::String(), -0.5, -1);
    inner->loop = false;
    // Normally again is null here, so the callback is built anew. Without it the next walk would
    // end without calling next, and the catch would stop halfway.
    if (!again) {
      rt::WeakRef<CaptureEnemy> weak{rt::Ref<CaptureEnemy>(this)};
      again = rt::nativeFunction([weak](rt::Args) {
        if (rt::Ref<CaptureEnemy> self = weak.lock()) self->next();
        return rt::Dynamic();
      });
    }
    inner->onComplete = again;
    return;
  }
  if (rounds == 7) {
    // The trap may hold another sprite by now, so it is told to remove its enemy only while that
    // is this one.
    if (t && t->enemy.get() == this) t->removeEnemy(10);
    showPopup();
    if (!t) return;
    rt::String s = definedSound(info, "capture");
    if (s.isNull()) s = definedSound(info, "death");
    if (!s.isNull() && t->info) Sound::playLoc(s, t->renderer, nullptr, false, t->getSoundScale());
    rt::Ref<Element> element = t->getElement();
    rt::Ref<item::ItemInfo> caught = info ? info->onCapture(t->getCapture(), element) : nullptr;
    // setHeld decides the ending. The trap loops "caught" only if it took the item; otherwise it
    // breaks, although the roll was a catch.
    if (t->setHeld(caught ? rt::make<item::ItemCt>(caught, 1) : nullptr, 10))
      t->playAnim(rt::String("caught"), nullptr, true);
    else
      t->playBreak();
    return;
  }
  showPopup();
  // An "almost" (4 to 6) costs one health but never the last one: 8 becomes 7, while 1 stays 1.
  // This comes before the enemy is created below, which takes over the reduced value.
  if (rounds >= 4 && health > 1) --health;
  if (!t) return;
  rt::Ref<Area> a = t->getArea();
  // Only the game that sprang the trap puts the enemy back: every game shows
  // the escape, and a second copy of the enemy must not appear.
  if (owner && t->enemy.get() == this && a && a->isActivePlayer() && info) {
    {
      orvexfl::transition::ActionKeyScope scope(true);
      rt::Ref<world::Object> escaped = info->create(rt::Dynamic(t->xPos), rt::Dynamic(t->yTile));
      if (escaped) {
        escaped->health = health;
        a->addObject(escaped);
      }
      t->removeEnemy();
    }
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  t->playBreak();
}

// shownPopup is set only after every check has passed, so a call made while the player is
// elsewhere does not use up the one showing.
void CaptureEnemy::showPopup() {
  if (shownPopup) return;
  rt::Ref<TrapObject> t = getTrap();
  if (!t) return;
  rt::Ref<Area> a = t->getArea();
  if (!a) return;
  rt::Ref<Main> app = Main::current();
  rt::Ref<Player> me = app ? rt::as<Player>(app->player) : nullptr;
  if (!me) return;
  // For a player in a vehicle, the vehicle's area is the one that counts.
  rt::Ref<Area> mine = me->vehicle ? me->vehicle->getArea() : me->getArea();
  if (mine != a) return;
  shownPopup = true;
  const char* key = rounds == 7 ? "caught" : rounds >= 4 ? "almost" : "fail";
  t->showPopup(false, orvex::common::Lang::getText(rt::String("capture"), rt::String(key)));
}

// The bar is a child, so its own scale of -1 cancels the sprite's -1. Its x must change sides too:
// at v = -1 a bar at -8 moves to 8, which the mirrored sprite shows at -8 again. fabs drops the
// sign left by the previous turn.
double CaptureEnemy::set_scaleX(double v) {
  if (bar) {
    bar->set_scaleX(v);
    bar->set_x(-(std::fabs(bar->get_x()) * v));
  }
  return lerps::LerpSpriteFL::set_scaleX(v);
}

// The order id, health, rounds must match read. owner is not part of the record, so a sprite from
// read has it false until its loader sets it.
void CaptureEnemy::write(const rt::Ref<CaptureEnemy>& c, const rt::Ref<rt::io::Output>& out) {
  if (!c || !c->info) {
    out->writeUInt16(0xFFFF);
    return;
  }
  out->writeStr(c->info->id);
  // Clamped to the field's range so that a value outside it does not wrap: -5 is stored as 0.
  out->writeUInt16(std::clamp(c->health, 0, 0xFFFF));
  out->writeInt8(std::clamp(c->rounds, -128, 127));
}

rt::Ref<CaptureEnemy> CaptureEnemy::read(const rt::Ref<rt::io::Input>& in, const rt::Ref<TrapObject>& t) {
  const rt::String id = in->readStr();
  if (id.isNull()) return nullptr;
  // Both numbers are consumed before the definition is looked up. An early return on an unknown id
  // would leave them in the stream, and whatever follows would be read from the wrong place.
  const int32_t health = in->readUInt16();
  const int32_t rounds = in->readInt8();
  rt::Ref<enemy::EnemyInfo> def = rt::as<enemy::EnemyInfo>(ObjectInfo::get(id));
  if (!def) return nullptr;
  return rt::make<CaptureEnemy>(t, def, health, rounds);
}

}  // namespace mining::world

RT_REGISTER(mining::world::CaptureEnemy, "com.tamsinvoll.mining.world.CaptureEnemy", lerps::LerpSpriteFL)
void mining::world::CaptureEnemy::__reflect(rt::ClassBuilder<CaptureEnemy>& b) {
  using C = mining::world::CaptureEnemy;
  // trap is not registered as a field; reflected code reaches it through getTrap, which turns the
  // weak reference into a strong one or null.
  b.field("info", &C::info)
      .field("health", &C::health)
      .field("cur", &C::cur)
      .field("inner", &C::inner)
      .field("rounds", &C::rounds)
      .field("bar", &C::bar)
      .field("shownPopup", &C::shownPopup)
      .field("owner", &C::owner)
      .method("getTrap", &C::getTrap)
      .method("next", &C::next)
      .method("showPopup", &C::showPopup)
      .staticMethod("write", &C::write)
      .staticMethod("read", &C::read);
}
