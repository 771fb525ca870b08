/*
 * Carries an attack from the choice of item to the hit. doAttack picks the item that is really
 * used and hands it to _useEquipment, which comes back to swing for a melee attack. swing starts
 * the tool animation and schedules _checkSwing, which tests for hits through checkSwing and
 * schedules itself again while the definition lists further hits. doAttack also records the repeat
 * value and slot that endAttackRepeat later cleans up after. The end callbacks return the sprite
 * to idle.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/playerrenderer/Internal.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

#include <cmath>
#include <type_traits>

namespace mining::renderer {

using namespace playerrenderer_detail;

namespace {

bool isClass(const rt::Ref<rt::Object>& o, const char* name) {
  const rt::ClassInfo* c = rt::ClassInfo::byName(name);
  return c && c->isInstance(o.get());
}

}  // namespace

// The underwater and repeat attributes are read from the item that getUseItem returns, not from
// the weapon passed in. True means that _useEquipment accepted the attack.
bool PlayerRenderer::doAttack(const rt::Ref<item::Item>& weapon, bool underwater, bool repeated) {
  static const rt::String UNDERWATER("underwater"), REPEAT("repeat"), SLOT("slot"), WARNING("warning"),
      NO_USE("no_use_underwater");
  rt::Ref<Player> p = player.lock();
  if (!p || !weapon) return false;
  rt::Ref<item::Item> use = p->getUseItem(weapon, true);
  if (!use || !use->info) return false;
  const rt::Ref<orvexfl::IXml>& xml = use->info->xml;
  if (underwater && !attrTrue(xml, UNDERWATER)) {
    p->showWarning(rt::Dynamic(orvex::common::Lang::getText(WARNING, NO_USE)));
    return false;
  }
  if (xml && xml->exists(REPEAT)) {
    attackRepeat = attrFloat(xml, REPEAT);
    // The slot comes from the weapon, because endAttackRepeat uses it to look the item up again in
    // the equipment.
    attackRepeatSlot = weapon->info && weapon->info->xml ? weapon->info->xml->get(SLOT) : rt::String();
  } else {
    attackRepeat = 0;
  }
  return _useEquipment(use, weapon, nullptr, repeated);
}

void PlayerRenderer::swing(const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& useDef,
                           const rt::Ref<item::Item>& weapon, const rt::Ref<item::Equipment>& weaponDef) {
  static const rt::String DELAY("delay"), LOOP("loop"), WEAPON("weapon"), HIT("hit");
  const rt::Ref<orvexfl::IXml> xml = useDef ? useDef->xml : nullptr;
  // Without a delay attribute the first hit test comes after a delay of 2. An explicit delay of 0
  // or less gives a swing with no hit test, since the lerp below is then skipped.
  const int32_t delay = xml && xml->exists(DELAY) ? attrInt(xml, DELAY) : 2;
  const rt::String loop = xml ? xml->get(LOOP) : rt::String();
  useTool(weaponDef, nullptr, weapon ? weapon->name : nullptr, WEAPON);
  next_loop = loop;
  onComplete = nullptr;
  equipComplete = rt::self(this, &PlayerRenderer::endMeleeAttack);
  if (delay > 0) {
    // One iterator serves the whole chain of tests, and _checkSwing takes the next element from it
    // after testing. With hit delays 4 and 3, tests come at the swing's own delay, then 4 later,
    // then 3 after that.
    const rt::Dynamic hits = xml ? xml->elementsNamed(HIT) : rt::Dynamic();
    rt::WeakRef<PlayerRenderer> self(this);
    lerp(rt::make<lerps::AlphaKeyframe>(1), scaledFrames(delay, spriteFps()),
         rt::nativeFunction([self, use, useDef, hits](rt::Args) {
           if (rt::Ref<PlayerRenderer> r = self.lock()) r->_checkSwing(use, useDef, hits);
           return rt::Dynamic();
         }));
  }
}

void PlayerRenderer::_checkSwing(const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& useDef,
                                 const rt::Dynamic& hits) {
  static const rt::String DELAY("delay");
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  const double fps = spriteFps();
  checkSwing(p, rt::Dynamic(p), use, useDef, fps);
  if (hits.isNull() || !Iteration::hasNext(hits)) return;
  const rt::Dynamic hit = Iteration::next(hits);
  rt::String text;
  if (rt::Ref<rt::Xml> x = hit.as<rt::Xml>()) {
    text = x->get(DELAY);
  } else if (rt::Ref<orvexfl::IXml> ix = hit.as<orvexfl::IXml>()) {
    text = ix->get(DELAY);
  }
  // A missing or unreadable delay counts as 0, which ends the chain before the use cost is
  // charged.
  const int32_t delay = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  // Each further hit test pays the item's use cost again.
  if (delay <= 0 || !p->useEquipment(use, nullptr, nullptr) || !p->getArea()) return;
  rt::WeakRef<PlayerRenderer> self(this);
  lerp(rt::make<lerps::AlphaKeyframe>(1), scaledFrames(delay, fps),
       rt::nativeFunction([self, use, useDef, hits](rt::Args) {
         if (rt::Ref<PlayerRenderer> r = self.lock()) r->_checkSwing(use, useDef, hits);
         return rt::Dynamic();
       }));
}

void PlayerRenderer::checkSwing(const rt::Ref<rt::Object>& source, const rt::Dynamic& holder,
                                const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& def, double fps) {
  ActionKey raised;
  __checkSwing(source, holder, use, def, fps);
}

void PlayerRenderer::__checkSwing(const rt::Ref<rt::Object>& source, const rt::Dynamic& holder,
                                  const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& def, double fps) {
  static const rt::String MELEE_RANGE("melee_range"), EXPAND_TOP("expandTop"), EXPAND_BOTTOM("expandBottom"),
      BUILD("build"), ATTACK("attack"), CUT("cut"), SPIRIT("spirit"), ON_HIT("onHit"), TYPE("type"),
      ENEMY("enemy"), TREE("tree"), TILE("tile"), ANIMATION("animation"), COMMON("common"), MISS("miss");
  rt::Ref<world::BaseObject> src = rt::as<world::BaseObject>(source);
  if (!src || !def) return;
  rt::Ref<lerps::LerpSpriteBase> r = src->renderer;
  rt::Ref<world::Area> area = src->getArea();
  if (!r || !area || !area->objects) return;
  // With an upright sprite, _move sets a positive scale for a step to the left, so dir is 1 facing
  // left and -1 facing right.
  const int32_t dir = signOf(r->get_scaleX());
  const rt::Ref<orvexfl::IXml>& xml = def->xml;

  // A copy, because the box is stretched and shifted below and the rectangle from getBounds must
  // keep its values.
  platform::geom::Rectangle b;
  if (rt::Ref<platform::geom::Rectangle> bounds = src->getBounds()) {
    b.x = bounds->x;
    b.y = bounds->y;
    b.width = bounds->width;
    b.height = bounds->height;
  }
  // melee_range is in tiles of 16 pixels and grows the box towards the facing side only: facing
  // left, the left edge has to move back as well.
  if (xml && xml->exists(MELEE_RANGE)) {
    const double range = 16 * attrFloat(xml, MELEE_RANGE);
    if (dir < 0) {
      b.width += range;
    } else {
      b.x -= range;
      b.width += range;
    }
  }
  if (xml && xml->exists(EXPAND_TOP)) {
    const double up = 16 * attrFloat(xml, EXPAND_TOP);
    b.y -= up;
    b.height += up;
  }
  if (xml && xml->exists(EXPAND_BOTTOM)) b.height += 16 * attrFloat(xml, EXPAND_BOTTOM);
  b.width -= 8;
  // Puts the box in front of the body. Bounds 16 wide at x 100 without a range have width 8 by
  // now; facing left gives x 92, so 92 to 100, and facing right gives x 116, so 116 to 124. Both
  // touch the body's edge without covering it.
  b.x -= 16 * dir * 0.75 - 4;

  const int32_t build = attrInt(xml, BUILD);
  const rt::String customName = use ? use->getNameStr() : rt::String();
  const rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(customName);
  const int32_t attack = def->attack + attrInt(mod, ATTACK);
  const int32_t cut = def->cut + attrInt(mod, CUT);
  const int32_t spirit = def->spirit + attrInt(mod, SPIRIT);
  rt::Ref<world::Element> element = use && use->info ? use->info->_getElement(customName) : nullptr;

  int32_t flags = 0;
  std::vector<rt::Ref<world::Object>> hit;
  std::vector<rt::Ref<world::Object>> built;
  // The filter collects and returns false for every candidate. Damage and healing wait until the
  // query is over, so this method doesn't change objects while they are being searched.
  area->objects->getObjects(
      b,
      [&](const rt::Ref<orvex::pack::Boundable>& candidate, const rt::Ref<platform::geom::Rectangle>& pass) {
        rt::Ref<world::Object> o = rt::as<world::Object>(candidate);
        if (!o || o.get() == source.get()) return false;
        rt::Ref<platform::geom::Rectangle> box = o->getHitbox(true);
        if (!box || !box->intersects(pass ? *pass : b)) return false;
        if (o->attackPower(rt::Dynamic(attack), rt::Dynamic(cut), rt::Dynamic(spirit), rt::Dynamic(element),
                           rt::Dynamic(true)) > 0) {
          // Value 1 records an enemy and value 2 anything else that was hit, so the tree type of
          // onHit below matches every hit that isn't an enemy.
          flags |= isClass(o, "com.tamsinvoll.mining.enemy.Enemy") ? 1 : 2;
          hit.push_back(o);
        }
        if (build > 0 && o->health > 0 && dynamic_cast<world::BlueprintObject*>(o.get()))
          built.push_back(o);
        return false;
      },
      nullptr, 0.5);

  if (hit.empty() && built.empty()) {
    if (rt::Ref<world::Object> so = rt::as<world::Object>(source))
      so->showPopup(true, orvex::common::Lang::getText(COMMON, MISS), 0, -16);
    return;
  }
  static const rt::Atom GET_OWNER("getOwner");
  // A player or vehicle holder answers directly; `checkSwing` is open to
  // scripts, so a holder of another kind is a script's and answers by name.
  const rt::Ref<world::vehicle::Vehicle> vehicleHolder = holder.as<world::vehicle::Vehicle>();
  const rt::Dynamic owner = holder.as<Player>() ? rt::Dynamic(holder.as<Player>()->getOwner())
                            : vehicleHolder     ? rt::Dynamic(vehicleHolder->getOwner())
                            : holder.isNull()   ? rt::Dynamic()
                                                : rt::ByName::callScript(holder, GET_OWNER);
  rt::Ref<world::Object> attacker = rt::as<world::Object>(source);
  for (const auto& o : hit) Player::attackObject(attacker, owner.as<Player>(), use, o);
  for (const auto& o : built) o->heal(build);
  // Counted once per test that found something, however many objects were in the box.
  Player::_increaseValue(holder, use, 1);

  if (!xml) return;
  eachElement(xml->elementsNamed(ON_HIT), [&](const auto& e) {
    auto get = [&](const rt::String& n) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, rt::Xml>) {
        return e.get(n);
      } else {
        return e->get(n);
      }
    };
    const rt::String type = get(TYPE);
    if (!type.isNull()) {
      // An onHit element without a type plays after any hit, even one that only built. With a type
      // its flag must be set, so a swing that struck an enemy and something else plays both kinds.
      if (!((type == ENEMY && (flags & 1)) || (type == TREE && (flags & 2)))) return;
    }
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(get(TILE));
    auto anim = rt::make<tiles::render::PlayAnimation>(
        tile, get(ANIMATION), fps, false, tiles::render::PlayAnimation::removeOnCompleteFunction(), -0.5, -0.5);
    r->addChild(anim);
  });
}

// Gives up when attack_ct has moved on or the action animation has been left since ct was taken,
// so a delayed event can't fire for an older attack.
void PlayerRenderer::runDoAttack(const rt::Ref<item::Equipment>& def, int32_t ct) {
  static const rt::String DO_ATTACK("doAttack");
  if (!def || !canFire(ct)) return;
  rt::Ref<Player> p = player.lock();
  ActionKey raised;
  Main::runEvent(DO_ATTACK, p, def->xml, rt::Dynamic(def), nullptr, nullptr, nullptr);
}

void PlayerRenderer::endMeleeAttack(bool) {
  static const rt::String IDLE("idle");
  endToolAction();
  setAnimation(IDLE);
}

// Same steps as endMeleeAttack, but it must stay a separate function: useOffhand tells a melee
// swing from other attacks by comparing the callbacks.
void PlayerRenderer::endRangedAttack(bool) {
  static const rt::String IDLE("idle");
  endToolAction();
  setAnimation(IDLE);
}

// Drops the projectile state of the item in the repeat slot, on the definition that supplied the
// shots and on the item's own, so none of it carries over. attackRepeat is cleared even when the
// player is gone.
void PlayerRenderer::endAttackRepeat() {
  rt::Ref<Player> p = player.lock();
  if (p && p->equipment && !attackRepeatSlot.isNull()) {
    if (rt::Ref<item::Item> it = p->equipment->getItemUsed(attackRepeatSlot); it && it->info) {
      if (rt::Ref<item::ItemInfo> src = projectileSourceOf(it, rt::as<item::Equipment>(it->info)))
        src->projectiles = rt::Dynamic();
      it->info->projectiles = rt::Dynamic();
    }
  }
  attackRepeat = 0;
  if (p) {
    if (rt::Ref<platform::geom::Rectangle> bounds = p->getBounds()) {
      // Centres the sprite on the bounds: x 160 and a width of 16 give 168. The drawing offset
      // _offsetY comes on top.
      set_x(bounds->x + bounds->width * 0.5);
      set_y(bounds->y + bounds->height * 0.5 + p->_offsetY);
    }
  }
}

}  // namespace mining::renderer
