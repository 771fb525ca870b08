/*
 * Starts the player's item uses and builds the shots they fire. _useEquipment has the player pay
 * for the use, then takes one of four ways: a scripted attack, a projectile, fishing or a melee
 * swing. Each sets equipComplete, the callback that ends the action and also marks the player as
 * busy for useEquipment and useOffhand. attack_ct ties delayed shots to the attack that began
 * them, through canFire. When an action is over, fireEquipComplete runs a clearing put off in
 * nextLoop, and clearEquipment decides what the hand shows.
 */
#include "mining/renderer/PlayerRenderer.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/renderer/playerrenderer/Internal.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Reflect.hpp"

#include <cmath>

namespace mining::renderer {

using namespace playerrenderer_detail;

// Finds the definition whose projectile element is fired. A parameter in the item's name goes
// first, then the definition's projectile attribute, then the definition's own projectile element.
// Null means the item doesn't shoot, and _useEquipment goes on to fishing or a swing.
rt::Ref<item::ItemInfo> PlayerRenderer::projectileSourceOf(const rt::Ref<item::Item>& use,
                                                           const rt::Ref<item::Equipment>& useDef) {
  static const rt::String P("p"), PROJECTILE("projectile");
  rt::Ref<item::ItemInfo> chosen;
  const rt::String p = use ? item::ItemInfo::getParameter(use->getNameStr(), P) : rt::String();
  // An unknown id in the name is passed over, so the attribute below still gets its turn.
  if (!p.isNull() && !p.empty() && item::ItemInfo::exists(p)) {
    chosen = item::ItemInfo::get(p);
  } else if (useDef && useDef->xml) {
    const rt::String id = useDef->xml->get(PROJECTILE);
    if (!id.isNull() && !id.empty()) chosen = item::ItemInfo::get(id);
  }
  if (chosen && chosen->xml && !firstNamed(chosen->xml, PROJECTILE).isNull()) return chosen;
  if (useDef && useDef->xml && !firstNamed(useDef->xml, PROJECTILE).isNull()) return useDef;
  return nullptr;
}

void PlayerRenderer::hideWornLayers(const rt::Ref<item::ItemInfo>& info) {
  rt::Ref<Player> p = player.lock();
  if (!p || !info || !info->slots || !sprite) return;
  for (int32_t i = 0, n = info->slots->length(); i < n; ++i) {
    const rt::String slot = info->slots->get(i);
    // A slot with a vanity item keeps its layer visible.
    if (p->vanity && p->vanity->getItemUsed(slot)) continue;
    if (auto layer = itemLayer(slot)) layer->set_alpha(0);
  }
}

void PlayerRenderer::useEquipment(const rt::Ref<item::Item>& item, const rt::Ref<item::ItemInfo>& projectile) {
  rt::Ref<Player> p = player.lock();
  // Any running action or a raised shield blocks a new use. doAttack goes straight to
  // _useEquipment, so these tests don't apply there.
  if (!p || tracks || onComplete || equipComplete || attacking) return;
  if (p->shield && !p->shield->get().isNull()) return;
  _useEquipment(p->getUseItem(item, true), item, projectile);
}

// use is what is paid for and supplies the effect, while item is what the hand shows. True means
// that the use was accepted and an action has begun.
bool PlayerRenderer::_useEquipment(const rt::Ref<item::Item>& use, const rt::Ref<item::Item>& item,
                                   const rt::Ref<item::ItemInfo>& projectile, bool repeated) {
  static const rt::String DO_ATTACK("doAttack"), FISHING("fishing"), ALWAYS_FIRE("alwaysFire"), LOOP("loop"),
      DELAY("delay"), WEAPON("weapon");
  rt::Ref<Player> p = player.lock();
  if (!use || !p) return false;
  rt::Ref<item::Equipment> weaponDef = item ? rt::as<item::Equipment>(item->info) : nullptr;
  rt::Ref<item::Equipment> useDef = rt::as<item::Equipment>(use->info);
  // Paying comes before anything visible, so a refused use leaves the animation and the callbacks
  // alone.
  if (!p->useEquipment(use, projectile, item)) return false;
  rt::Ref<world::Area> area = p->getArea();
  if (!area) return false;
  if (p->hidden) p->hidden->set(rt::Dynamic());

  rt::Ref<item::ItemInfo> source = projectile ? projectile : projectileSourceOf(use, useDef);
  // Falls back to the plain item definition, so an item that isn't equipment can still have a
  // doAttack element or a fishing attribute.
  const rt::Ref<orvexfl::IXml> xml = useDef ? useDef->xml : (use->info ? use->info->xml : nullptr);
  const rt::Ref<item::ItemMutable> itemName = item ? item->name : nullptr;
  const double fps = spriteFps();

  // The order of the branches matters: an item with both a doAttack element and a projectile runs
  // the script and fires nothing from here.
  if (xml && !firstNamed(xml, DO_ATTACK).isNull()) {
    useTool(weaponDef, nullptr, itemName, WEAPON);
    next_loop = xml->get(LOOP);
    onComplete = nullptr;
    equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
    Player::_increaseValue(rt::Dynamic(p), use, 1);
    const int32_t d = attrInt(xml, DELAY);
    // The count is copied now. If attack_ct has moved on when the delay is over, runDoAttack drops
    // the event.
    const int32_t ct = attack_ct;
    if (d > 0) {
      rt::WeakRef<PlayerRenderer> self(this);
      lerp(rt::make<lerps::AlphaKeyframe>(1.0), scaledFrames(d, fps), rt::nativeFunction([self, useDef, ct](rt::Args) {
             if (rt::Ref<PlayerRenderer> r = self.lock()) r->runDoAttack(useDef, ct);
             return rt::Dynamic();
           }));
    } else {
      runDoAttack(useDef, ct);
    }
  } else if (source) {
    rt::Ref<rt::Function> fire;
    // With alwaysFire the callback says yes even after the attack has been broken off. Otherwise
    // it answers for the attack counted now, and says no once the renderer is gone.
    if (attrTrue(xml, ALWAYS_FIRE)) {
      fire = rt::self(this, &PlayerRenderer::alwaysFire);
    } else {
      rt::WeakRef<PlayerRenderer> self(this);
      const int32_t ct = attack_ct;
      fire = rt::nativeFunction([self, ct](rt::Args) {
        rt::Ref<PlayerRenderer> r = self.lock();
        return rt::Dynamic(r && r->canFire(ct));
      });
    }
    rt::Ref<world::Projectile> shot =
        fireProjectile(p, area, source, use, rt::Ref<rt::Object>(this), fps / 60.0, rt::Dynamic(fire));
    // A repeated shot leaves the tool and its loop running instead of starting them over.
    if (!repeated) {
      useTool(weaponDef, shot, itemName, WEAPON);
      next_loop = xml ? xml->get(LOOP) : rt::String();
    }
    onComplete = nullptr;
    equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
    Player::_increaseValue(rt::Dynamic(p), use, 1);
  } else if (xml && xml->exists(FISHING)) {
    if (!repeated) {
      useTool(weaponDef, nullptr, itemName, WEAPON);
      next_loop = xml->get(LOOP);
    }
    onComplete = nullptr;
    // The cell one tile ahead: from tile 10, a positive scale, facing left, gives 9 and a negative
    // one gives 11.
    const int32_t x =
        static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5)) - signOf(get_scaleX());
    const int32_t y = static_cast<int32_t>(std::floor(p->yTile / 16.0 + 0.5));
    const int32_t k = area->isFishable(x, y);
    auto game = rt::make<effects::Fishing>(use, rt::Ref<PlayerRendererBase>(this), area, k == 1);
    // The fishing game supplies the completion callback, so this action doesn't end through
    // endRangedAttack.
    equipComplete = game->starter(k);
    Player::_increaseValue(rt::Dynamic(p), use, 1);
  } else {
    swing(use, useDef, item, weaponDef);
  }
  if (weaponDef) hideWornLayers(weaponDef);
  return true;
}

// Returns true only for a started attack. Raising a shield returns false although it took effect,
// so false doesn't mean that nothing happened.
bool PlayerRenderer::useOffhand(const rt::Ref<item::Item>& item, bool underwater) {
  static const rt::String USE("use"), ATTACK("attack"), BLOCK("block"), UNDERWATER("underwater"),
      WARNING("warning"), NO_USE("no_use_underwater");
  rt::Ref<Player> p = player.lock();
  if (!p || !item || !item->info) return false;
  const rt::Ref<orvexfl::IXml>& xml = item->info->xml;
  const rt::String kind = xml ? xml->get(USE) : rt::String();
  if (kind == ATTACK) {
    if (attacking || equipComplete) return false;
    // Makes pending shots of earlier attacks fail canFire. The count goes up even if doAttack then
    // refuses.
    ++attack_ct;
    if (!doAttack(item, underwater)) return false;
    // The frame loop tells a melee swing by its completion callback; an
    // off-hand attack must not count as one.
    if (equipComplete && equipComplete->equals(*rt::self(this, &PlayerRenderer::endMeleeAttack)))
      equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
    return true;
  }
  if (kind == BLOCK) {
    if (underwater && !attrTrue(xml, UNDERWATER)) {
      p->showWarning(rt::Dynamic(orvex::common::Lang::getText(WARNING, NO_USE)));
      return false;
    }
    if (p->shield) p->shield->set(rt::Dynamic(item));
    if (rt::Ref<rt::Function> done = equipComplete) {
      // Emptied before the call, so the callback can set a new equipComplete without losing it,
      // and the old one can't run twice.
      equipComplete = nullptr;
      done->call(rt::Args({rt::Dynamic(false)}));
    }
    return false;
  }
  return false;
}

// Shows an item being used, with no payment, shot or hit test of its own.
void PlayerRenderer::useItem(const rt::Ref<item::ItemInfo>& info) {
  static const rt::String LOOP("loop");
  useTool(info, nullptr, nullptr, rt::String());
  hideWornLayers(info);
  next_loop = info && info->xml ? info->xml->get(LOOP) : rt::String();
  onComplete = nullptr;
  equipComplete = rt::self(this, &PlayerRenderer::endRangedAttack);
}

rt::Ref<world::Projectile> PlayerRenderer::fireProjectile(const rt::Ref<Player>& player,
                                                          const rt::Ref<world::Area>& area,
                                                          const rt::Ref<item::ItemInfo>& source,
                                                          const rt::Ref<item::Item>& item,
                                                          const rt::Ref<rt::Object>& renderer, double fpsScale,
                                                          const rt::Dynamic& fireCallback, const rt::Dynamic& offsetX,
                                                          const rt::Dynamic& offsetY, const rt::Dynamic& delay) {
  static const rt::String FIRE_ALL("fireAll"), ATTACK("attack"), CUT("cut"), SPIRIT("spirit"), SPEED("speed"),
      AIM_X("aimX"), AIM_Y("aimY"), RANGE("range"), TINT("tintProjectile"), UNDERWATER("underwater"),
      DELAY("delay"), OFFSET_X("offsetX"), OFFSET_Y("offsetY"), SPEED_MUL("speedMul"), LEFT_RIGHT("leftRight"),
      FIRE_SFX("fire_sfx"), TRUE_("true");
  if (!source || !item || !area) return nullptr;
  rt::Ref<rt::Xml> e = source->getProjectile();
  if (!e) return nullptr;
  const bool fireAll = attrTrue(source->xml, FIRE_ALL);
  rt::Ref<item::Equipment> itemDef = rt::as<item::Equipment>(item->info);
  const rt::Ref<orvexfl::IXml> itemXml = item->info ? item->info->xml : nullptr;
  const rt::String customName = item->getNameStr();
  const rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(customName);
  // A source that is the item's own definition is left out, or its values would count twice. A bow
  // of attack 3 with an arrow of 2 and a name mod of 1 gives 6; a thrown item of 3 that is its own
  // source gives 3.
  rt::Ref<item::Equipment> sourceDef =
      source.get() != item->info.get() ? rt::as<item::Equipment>(source) : nullptr;
  const int32_t attack = (itemDef ? itemDef->attack : 0) + attrInt(mod, ATTACK) + (sourceDef ? sourceDef->attack : 0);
  const int32_t cut = (itemDef ? itemDef->cut : 0) + attrInt(mod, CUT) + (sourceDef ? sourceDef->cut : 0);
  const int32_t spirit = (itemDef ? itemDef->spirit : 0) + attrInt(mod, SPIRIT) + (sourceDef ? sourceDef->spirit : 0);
  int32_t dir = 0;
  if (auto sprite = rt::as<platform::display::DisplayObject>(renderer)) dir = signOf(sprite->get_scaleX());
  const int32_t speed = attrInt(itemXml, SPEED);
  const rt::Ref<world::Element> element = source->_getElement(customName);
  const double range = ((itemDef ? itemDef->range : 0) + (player ? player->statOrZero(RANGE) : 0)) * 16.0;
  const bool tintFromSource = attrTrue(source->xml, TINT) && source.get() != item->info.get();
  const bool tintFromItem = attrTrue(itemXml, TINT);
  const double ownDelay = itemXml && itemXml->exists(DELAY) ? attrFloat(itemXml, DELAY) : 0;
  const bool hasOwnDelay = itemXml && itemXml->exists(DELAY);
  // Keeps the delay divisions below from using a scale of 0 or less.
  const double scale = fpsScale > 0 ? fpsScale : 1.0;
  const int32_t addX = offsetX.isNumber() ? offsetX.toInt() : 0;
  const int32_t addY = offsetY.isNumber() ? offsetY.toInt() : 0;
  // -1 stands for no argument. A given delay, even 0, wins over the item's own attribute.
  const double delayArg = delay.isNumber() ? delay.toFloat() : -1.0;
  const rt::Dynamic expCallback = player ? rt::Dynamic(rt::bind(player, &Player::addAttackExp)) : rt::Dynamic();

  rt::Ref<world::Projectile> first;
  // Marks where the round began: with fireAll the loop ends when getProjectile comes back to this
  // element.
  const rt::Ref<rt::Xml> start = e;
  while (true) {
    // An aim of length 0 (an "aimX" of 0 without "aimY") would give a NaN
    // velocity; it falls back to straight ahead.
    double ax = -dir;
    double ay = 0;
    if (e->exists(AIM_X)) {
      const double v = rt::parseFloat(e->get(AIM_X).view());
      // aimX is relative to the facing, aimY is not. Values 3 and 4 have length 5, so facing right
      // gives the direction (0.6, 0.8) and facing left gives (-0.6, 0.8).
      ax *= std::isnan(v) ? 0 : v;
    }
    if (e->exists(AIM_Y)) {
      const double v = rt::parseFloat(e->get(AIM_Y).view());
      ay = std::isnan(v) ? 0 : v;
    }
    const double length = std::sqrt(ax * ax + ay * ay);
    if (length > 0 && std::isfinite(length)) {
      ax /= length;
      ay /= length;
    } else {
      // dir is 0 when the renderer isn't a display object; the shot then goes towards negative x.
      ax = dir != 0 ? -dir : -1;
      ay = 0;
    }
    auto shot = rt::make<world::Projectile>(player, e, attack, cut, spirit, range, element, ax, ay, fpsScale,
                                            rt::as<platform::display::DisplayObject>(renderer), fireCallback,
                                            rt::Dynamic(), expCallback, nullptr, speed);
    if (tintFromSource) {
      shot->color = source->color;
      shot->colorScale = source->colorScale;
    }
    if (attrTrue(itemXml, UNDERWATER)) shot->flags |= 2;
    if (delayArg >= 0) {
      // A delay of 6 at a scale of 0.5 becomes 12, rounded to the nearest whole number.
      shot->delay += static_cast<int32_t>(std::floor(delayArg / scale + 0.5));
    } else if (hasOwnDelay) {
      shot->delay += static_cast<int32_t>(std::floor(ownDelay / scale + 0.5));
    }
    shot->xPos += addX;
    shot->yPos += addY;
    // The item's offsetX is mirrored with the facing, unlike the offsetX argument added above.
    if (itemXml && itemXml->exists(OFFSET_X)) shot->xPos += attrInt(itemXml, OFFSET_X) * dir;
    if (itemXml && itemXml->exists(OFFSET_Y)) shot->yPos += attrInt(itemXml, OFFSET_Y);
    if (itemXml && itemXml->exists(SPEED_MUL)) {
      const double m = attrFloat(itemXml, SPEED_MUL);
      shot->dx *= m;
      shot->dy *= m;
    }
    // Later shots are silenced, so a volley isn't heard once per shot.
    if (first) shot->fire_sfx = rt::String();
    if (tintFromItem && item->info) item->info->tintProjectile(shot, customName);
    area->addProjectile(shot);

    if (!first) {
      first = shot;
      // Fires the same element once more the other way. first is set by then, so the second pass
      // can't get here again.
      if (e->get(LEFT_RIGHT) == TRUE_) {
        dir = -dir;
        continue;
      }
    }
    if (!fireAll) break;
    e = source->getProjectile();
    if (!e || e.get() == start.get()) break;
  }
  // The item's sound is a fallback for a first shot that has none of its own.
  if (first && (first->fire_sfx.isNull() || first->fire_sfx.empty()) && itemXml)
    first->fire_sfx = itemXml->get(FIRE_SFX);
  return first;
}

void PlayerRenderer::fireEquipComplete(double x, double y) {
  if (rt::Ref<rt::Function> deferred = nextLoop) {
    // Emptied before the call, because clearEquipment compares nextLoop with itself to see whether
    // a clearing is still to come.
    nextLoop = nullptr;
    deferred->call(rt::Args());
  }
  PlayerObjectRenderer::fireEquipComplete(x, y);
}

void PlayerRenderer::clearEquipment() {
  static const rt::String WEAPON("weapon"), PICKAXE("pickaxe");
  PlayerObjectRenderer::clearEquipment();
  clearNextLoop();
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // With no weapon, no pickaxe and no raised shield there is nothing to hold, so the active tool
  // is removed. If something is held, or a clearing is still pending, updateEquipment decides what
  // is shown.
  const bool emptyHand = (!p->equipment || (!p->equipment->getItemUsed(WEAPON) &&
                                            !p->equipment->getItemUsed(PICKAXE))) &&
                         (!p->shield || p->shield->get().isNull());
  const bool deferredClear = nextLoop && nextLoop->equals(*rt::self(this, &PlayerRenderer::clearEquipment));
  if (emptyHand && !deferredClear) {
    setActive(nullptr, nullptr, rt::String());
  } else {
    updateEquipment();
  }
}

void PlayerRenderer::change_equipment(const rt::Ref<rt::Event>& event) {
  PlayerObjectRenderer::change_equipment(event);
  setLoopSfx(rt::String());
}

// Both tests are needed: the count catches a newer attack, the animation catches one that was
// broken off without a successor.
bool PlayerRenderer::canFire(int32_t ct) {
  static const rt::String ACTION("action");
  return attack_ct == ct && anim_id == ACTION;
}

// Gives alwaysFire items a callback of the same form as the others, but one that ignores both the
// count and the animation.
bool PlayerRenderer::alwaysFire() { return true; }

}  // namespace mining::renderer
