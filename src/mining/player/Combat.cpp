/*
 * Resolves what a player's tools, weapons, armour and shield do. Mining hands out the loot and
 * then charges storage, stamina and wear. An attack runs from the weapon's script through power,
 * critical roll and damage to knockback, effects and experience, asking the target for its power
 * and defence through the same virtual methods that the player answers here when it is the one
 * attacked. Item modifiers, found by an item's custom name, add to its base values throughout. The
 * PVP switch decides whether players can hurt each other, and sums are kept in 64 bits until they
 * are clamped.
 */
#include "mining/Player.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Tree.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace mining {

using player_detail::clampInt;

namespace {

// Edge of a tile in pixels, used to turn cell numbers into positions.
constexpr int32_t kTile = 16;

// An integer attribute of an XML view: 0 when absent or no number.
int32_t combatInt(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  // An absent attribute and one that is no number both give 0, so a modifier without the attribute
  // adds nothing. A null view is accepted too, which spares callers a test when an item has no
  // modifier.
  if (!xml || !xml->exists(rt::String(name))) return 0;
  std::optional<int64_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? clampInt(*v) : 0;
}

// Only the exact text "true" counts; "1" or "True" does not.
bool combatTrue(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml && xml->get(rt::String(name)) == rt::String("true");
}

bool combatHas(const rt::Ref<orvexfl::IXml>& xml, const char* name) { return xml && xml->exists(rt::String(name)); }

// Whether the view has at least one child element called `name`.
bool hasChild(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return false;
  return Iteration::hasNext(xml->elementsNamed(rt::String(name)));
}

// The sign of a sprite's horizontal scale (+1, -1 or 0); +1 without a sprite.
int32_t spriteDirection(const rt::Ref<world::Object>& o) {
  // A scale of exactly 0 gives 0, and a knockback multiplied by it then pushes nowhere.
  if (!o || !o->renderer) return 1;
  const double sx = o->renderer->get_scaleX();
  return sx > 0 ? 1 : (sx < 0 ? -1 : 0);
}

// Script variables for a run by `player`: the player's own variables bound
// through the game's event commands, or "player" alone while they do not
// bind them.
rt::Ref<rt::DynStringMap> playerVariables(const rt::Ref<Player>& player) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  npc::NPCEventHandler::setPlayerVariables(vars, player);
  return vars;
}

// The element of an item from its modifier parameters (null without one).
rt::Ref<world::Element> itemElement(const rt::Ref<item::Item>& it) {
  return it && it->info ? it->info->_getElement(it->getCustomName()) : nullptr;
}

}  // namespace

// ---- mining a tile and pumping ----
bool Player::canMineTile(const rt::Ref<item::Equipment>& tool, const rt::Dynamic&, int32_t, int32_t, int32_t) {
  // Bare hands may mine without any storage. A tool whose type is not in the player's storage
  // counts as having 0: a cost of 0 still passes, while a cost of 5 with 3 in store shows the
  // warning and refuses.
  if (!tool) return true;
  int32_t have = 0;
  if (!tool->storageType.isNull() && storage && storage->exists(tool->storageType))
    have = getStorage(tool->storageType)->cached_value;
  if (have < tool->storageCost) {
    showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), tool->storageType)));
    return false;
  }
  return true;
}

// Loot is handed out before the tool is looked at, so mining without a tool still yields it but
// costs nothing and gives no experience.
void Player::mineTile(const rt::Ref<item::Item>& tool, const rt::Dynamic&, int32_t tx, int32_t ty,
                      const rt::Ref<item::ItemCt>& loot, int32_t cost) {
  if (loot) {
    rt::Ref<world::Area> a = getArea();
    if (a && a->renderer) {
      // The loot starts at the cell's left edge and half its height: cell (3, 2) gives pixel (48,
      // 40).
      renderer::CollectLoot::collect(rt::Dynamic(rt::make<orvex::common::SingleIterator>(rt::Dynamic(loot))),
                                     a->renderer, static_cast<double>(tx) * kTile, (ty + 0.5) * kTile);
    } else {
      // Without an area renderer there is nothing to show the collecting in, so the items go
      // straight to the player.
      addItems(loot->item, loot->count);
    }
  }
  // The cost counts from 0, so n is at least 1 for a cost of 0 or more. A cost of 2 gives n = 3:
  // three points of experience, three units of wear, and 6 from storage for a storageCost of 2,
  // wear and storage before efficiency.
  const int32_t n = clampInt(static_cast<int64_t>(cost) + 1);
  if (!tool || !tool->info) return;
  // The modifier's efficiency divides each cost on its own (experience stays).
  const rt::String mod = tool->getCustomName();
  _increaseValue(rt::Dynamic(rt::Ref<Player>(this)), tool, applyEfficiency(n, mod));
  if (rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(tool->info); eq && eq->storageCost > 0) {
    const int32_t c = applyEfficiency(clampInt(static_cast<int64_t>(eq->storageCost) * n), mod);
    if (!eq->storageType.isNull() && storage && storage->exists(eq->storageType))
      getStorage(eq->storageType)->loseValue(c);
  }
  // Stamina grows with n unless the tool says scaleCost="false", in which case the tool's plain
  // stamina is charged once per tile. Efficiency is applied after the scaling and the clamp.
  int64_t s = tool->info->getStamina(rt::Ref<Player>(this));
  rt::Ref<orvexfl::IXml> xml = tool->info->xml;
  if (!(xml && xml->get(rt::String("scaleCost")) == rt::String("false"))) s *= n;
  loseStamina(applyEfficiency(clampInt(s), mod));
  addExp(n);
}

bool Player::canPump() {
  if (!_pump || !_pump->pump) return false;
  return _pump->pump->canRun(rt::Ref<Player>(this), _pump->xml ? _pump->xml->get(rt::String("slot")) : rt::String());
}

// Runs the pump without asking canPump, so the caller has to ask first. Returns the slot passed to
// the pump, or a null string when there is no pump to run.
rt::String Player::doPump() {
  if (!_pump || !_pump->pump) return rt::String();
  const rt::String slot = _pump->xml ? _pump->xml->get(rt::String("slot")) : rt::String();
  _pump->pump->run(rt::Ref<Player>(this), slot);
  return slot;
}

// ---- attacks ----
double (*Player::criticalRoll)() = nullptr;

// When criticalRoll is set it replaces the random number, which makes the outcome of attacks
// predictable.
double Player::rollCritical() { return criticalRoll ? criticalRoll() : rt::Math::random(); }

// The roll r is critical when it exceeds 0.9 to the power (c + 4) / 5. With c = 0 that is about
// 0.92, so roughly 8 percent of rolls in [0, 1); c = 1 gives 10 percent and c = 6 gives 19.
bool Player::isCriticalRoll(double r, int32_t critical) {
  // A negative stat would push the exponent up to infinity (c = -4) or below
  // zero, making every hit, or none, critical: it counts as 0.
  const double c = std::max(0, critical);
  return std::pow(r, 5.0 / (c + 4.0)) > 0.9;
}

// The attacker is the object that strikes and may differ from the player who gets the experience.
// Returns false when the script cancels or the item is no weapon; true means the hit was carried
// out, even if it did no damage.
bool Player::attackObject(const rt::Ref<world::Object>& attacker, const rt::Ref<Player>& player,
                          const rt::Ref<item::Item>& it, const rt::Ref<world::Object>& target) {
  if (!player || !it || !it->info || !target) return false;
  rt::Ref<orvexfl::IXml> xml = it->info->xml;
  // 1. The weapon's script may cancel the hit.
  if (player->isPlayer(true) && hasChild(xml, "onAttack")) {
    rt::Ref<rt::DynStringMap> vars = playerVariables(player);
    vars->set(rt::String("object"), rt::Dynamic(target));
    // The flag is shared with the cancel function so that it stays valid for as long as a script
    // holds that function. It is read as soon as runEvent returns, so a later cancel no longer
    // stops this hit.
    auto cancelled = std::make_shared<bool>(false);
    rt::Ref<rt::Function> cancel = rt::fn([cancelled]() { *cancelled = true; });
    it->info->runEvent(rt::String("onAttack"), player, rt::Dynamic(), nullptr, vars, cancel);
    if (*cancelled) return false;
  }
  // 2. Stats count only when the player swings itself.
  const bool ownStats = attacker.get() == static_cast<world::Object*>(player.get());
  auto stat = [&](const char* name) { return ownStats ? player->statOrZero(rt::String(name)) : 0; };
  // 3. A blow in the back (both facing the same way) starts critical.
  bool critical = target->renderer && attacker && attacker->renderer &&
                  target->renderer->get_scaleX() == attacker->renderer->get_scaleX();
  // 4.-6. The damage kinds and the element.
  rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(it->info);
  // The weapon's own XML must name a damage kind; a modifier alone does not make an item a weapon.
  // The script above has already run by then.
  if (!eq || !(combatHas(xml, "attack") || combatHas(xml, "cut") || combatHas(xml, "spirit"))) return false;
  rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(it->getCustomName());
  const int32_t attack = clampInt(static_cast<int64_t>(eq->attack) + combatInt(mod, "attack"));
  const int32_t cut = clampInt(static_cast<int64_t>(eq->cut) + combatInt(mod, "cut"));
  const int32_t spirit = clampInt(static_cast<int64_t>(eq->spirit) + combatInt(mod, "spirit"));
  rt::Ref<world::Element> element = itemElement(it);
  const rt::Dynamic el(element);
  const rt::Dynamic yes(true);
  // 7.-8. The power against this target, with the matching stat.
  int64_t power = target->attackPower(rt::Dynamic(attack), rt::Dynamic(cut), rt::Dynamic(spirit), el, yes);
  // Probes the target with one damage kind at a time to find the stat that helps. Attack has
  // precedence, then cut, then spirit, and only the first that gets through adds its stat. A
  // target that yields 0 for attack alone and 6 for cut alone gets the cut stat added to the
  // combined power.
  if (target->attackPower(rt::Dynamic(attack), rt::Dynamic(0), rt::Dynamic(0), el, yes) < 1) {
    if (target->attackPower(rt::Dynamic(0), rt::Dynamic(cut), rt::Dynamic(0), el, yes) >= 1) {
      power += stat("cut");
    } else if (target->attackPower(rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(spirit), el, yes) >= 1) {
      power += stat("spirit");
    }
  } else {
    power += stat("attack");
    // Only a blow whose attack kind gets through is rolled for. A failed roll leaves a critical
    // from behind as it is.
    if (isCriticalRoll(rollCritical(), stat("critical"))) critical = true;
  }
  // 9. Targets that take no critical hits; weapons that always hit critically.
  if (!target->canCritical()) critical = false;
  // Comes after the canCritical test on purpose of order: a weapon marked critical="true" stays
  // critical even against a target that takes no critical hits.
  if (combatTrue(xml, "critical")) critical = true;
  // 10.-12. The hit.
  rt::Ref<enemy::Enemy> foe = rt::as<enemy::Enemy>(target);
  // Read before the damage is dealt and used for the experience below; targets that are not
  // enemies count as 0.
  const int32_t minDefense = foe ? foe->getMinDefense() : 0;
  const int32_t flags = (critical ? world::Object::CRITICAL : 0) | (combatTrue(xml, "noKill") ? world::Object::NO_KILL : 0) |
                        (combatTrue(xml, "ignoreDefense") ? world::Object::IGNORE_ARMOR : 0);
  // The blow comes from the swinger's facing; a swinger without a sprite has
  // none to read and hits in direction +1, as its knockback pushes.
  const double direction = attacker && attacker->renderer ? attacker->renderer->get_scaleX() : 1;
  const int32_t damage =
      target->loseHealth(clampInt(power), flags, rt::Dynamic(player), element, direction);
  // 13. Knockback away from the attacker.
  if (combatHas(xml, "knockback")) {
    const int64_t k = combatInt(xml, "knockback");
    // Applies even when the blow did no damage. A knockback of 8 gives -8 for a swinger with
    // positive scale and 8 for a mirrored one.
    target->knockback(clampInt(-k * spriteDirection(attacker)));
  }
  // 14. What a landed blow brings.
  if (damage >= 1) {
    if (combatHas(xml, "hpSteal"))
      player->onStealHealth(damage, world::Object::parseStealHealth(xml->get(rt::String("hpSteal"))));
    target->hitEffect(world::ObjectInfo::getHitEffectI(rt::Dynamic(player), element, rt::Dynamic(xml)), rt::Dynamic(),
                      rt::Dynamic());
    // The name is built from the target's kind, its defence element if it has one, and its id: an
    // enemy "slime" with element "fire" gives "hit_enemy_fire_slime".
    rt::String name = rt::String(rt::as<world::Tree>(target) ? "hit_tree_" : "hit_enemy_");
    if (rt::Ref<world::Element> def = target->getDefenseElement()) name = name + def->id + rt::String("_");
    if (target->info) name = name + target->info->id;
    rt::Dynamic soundDef = target->info && target->info->xml ? rt::Dynamic(target->info->xml)
                                                             : rt::Dynamic(rt::make<rt::Anon>());
    const rt::String sound = orvexfl::adv::sound::Sound::resolveExtend(soundDef, name);
    // Only the player's own swing is heard and announced. The event carries the resolved sound, so
    // listeners need not work it out again.
    if (ownStats && !sound.isNull() && !orvexfl::adv::sound::Sound::getFile(sound).isNull()) {
      orvexfl::adv::sound::Sound::play(sound);
      player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(PLAY_SOUND, rt::Dynamic(sound)));
    }
  }
  // 15. Experience for the blow.
  int64_t xp = (static_cast<int64_t>(minDefense) + 1) * damage;
  // A minimum defence of 4 and 10 damage give 50 experience. Zero damage gives none, while a
  // negative product still counts as 1.
  if (xp < 0) xp = 1;
  if (xp > 0) player->addExp(clampInt(xp));
  return true;
}

// The swing itself belongs to the sprite; with a renderer of another type nothing happens.
void Player::useWeapon(const rt::Ref<item::Item>& it, const rt::Ref<item::ItemInfo>& projectile) {
  if (!renderer || !it || !isPlayer(true)) return;
  if (rt::Ref<renderer::PlayerRenderer> control = rt::as<renderer::PlayerRenderer>(renderer))
    control->useEquipment(it, projectile);
}

void Player::miss() {
  showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("miss")), 0, -kTile);
}

// ---- defence ----
int32_t Player::attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                            const rt::Dynamic& fromPlayer) {
  // Against a player only the attack value counts; cut, spirit and element are ignored. With PVP
  // off a player's probe yields 0, so attackObject adds no stat and Player's damageable test
  // treats other players as not attackable.
  if (!PVP && fromPlayer.toBool()) return 0;
  return attack.toInt();
}

bool Player::canAttack() { return !(paused && paused->get().toBool()); }

// More than 15 move_frames on the sprite counts as a dodge; exactly 15 is still hit. Players for
// whom isPlayer(true) is false are not tested here.
bool Player::canHit() {
  if (!isPlayer(true)) return true;
  rt::Ref<renderer::PlayerRenderer> control = rt::as<renderer::PlayerRenderer>(renderer);
  if (control && control->move_frames > 15) {
    showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("dodged")));
    return false;
  }
  return true;
}

bool Player::canDodge() { return true; }

rt::Dynamic Player::getEvasion() { return rt::Dynamic(statOrZero(rt::String("evasion"))); }

// Sums the defence of the worn pieces and, when wear is set, uses them up by one step each. An
// attack without an element ignores their element defence.
int32_t Player::getDefense(const rt::Ref<world::Element>& element, bool, bool, bool wear) {
  // Depth of the vehicle ridden, else of the player, at its centre cell.
  bool underwater = false;
  world::BaseObject* who = vehicle ? static_cast<world::BaseObject*>(vehicle.get()) : this;
  // Half a cell is added before rounding down, which picks the cell under the centre: xPos 23
  // falls in cell 1 and xPos 24 in cell 2.
  if (rt::Ref<world::Area> a = who->getArea())
    underwater = a->isWater(static_cast<int32_t>(std::floor(who->xPos / 16.0 + 0.5)),
                            static_cast<int32_t>(std::floor(who->yTile / 16.0 + 0.5)));
  int64_t total = 0;
  if (!equipment || !equipment->slot_ids) return 0;
  const rt::Ref<Player> self(this);
  for (int32_t i = 0; i < equipment->slot_ids->length(); ++i) {
    const rt::String slot = equipment->slot_ids->get(i);
    // The shield adds nothing to this sum; what it does on a block is in handleHit.
    if (slot == rt::String("shield")) continue;
    rt::Ref<item::Item> piece = equipment->getItem(slot);
    if (!piece || !piece->info) continue;
    if (!checkUnderwater(piece->info, underwater)) continue;
    rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(piece->info);
    if (!eq) continue;
    rt::Ref<orvexfl::IXml> xml = eq->xml;
    const bool hide = combatTrue(xml, "hide");
    // A used-up piece protects no more: with durability 100 it counts at value 99 and drops out at
    // 100. An unused piece (value 0) and one marked "hide" skip this test.
    if (piece->value != 0 && !hide && combatInt(xml, "durability") <= piece->value) continue;
    rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(piece->getCustomName());
    const int64_t def = static_cast<int64_t>(eq->defense) + combatInt(mod, "defense");
    const int64_t eDef = element ? static_cast<int64_t>(eq->elementDefense) + combatInt(mod, "elementDefense") : 0;
    // A piece whose modifier cancels its defence is left out rather than subtracted: 3 with a
    // modifier of -5 neither lowers the total nor wears the piece.
    if (def + eDef <= 0) continue;
    total += def + eDef;
    // Wear depends on the base defence, so a piece that protects only through its modifier or
    // element is not worn down here.
    if (wear && eq->defense > 0 && !hide && !(xml && xml->get(rt::String("durabilityBlock")) == rt::String("false")))
      equipment->increaseValue(rt::Dynamic(self), slot, 1);
  }
  // The stat strengthens armour but does not replace it: pieces worth 7 and a stat of 2 give 9,
  // while no effective pieces give 0 whatever the stat.
  if (total >= 1) total += statOrZero(rt::String("defense"));
  return clampInt(total);
}

// The first piece found decides, armour before head. If that piece has no element the result is
// null, and neither the head piece nor the definition is asked.
rt::Ref<world::Element> Player::getDefenseElement() {
  if (equipment) {
    for (const char* slot : {"armor", "head"}) {
      if (rt::Ref<item::Item> piece = equipment->getItem(rt::String(slot))) return itemElement(piece);
    }
  }
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  const rt::String id = xml ? xml->get(rt::String("element")) : rt::String();
  if (id.isNull() || id.view().empty()) return nullptr;
  return world::Element::get(id);
}

int32_t Player::modifyAttack(int32_t power, const rt::Dynamic&) {
  const double v = difficulty ? DifficultyMode::modify(power, difficulty->damageA, difficulty->damageB) : power;
  // Raises the result to at least 1 and rounds halves up, so 2.5 becomes 3 and a power of 0
  // becomes 1.
  const double r = std::floor(std::max(v, 1.0) + 0.5);
  // Converting a double beyond the int32_t range is undefined, hence the cap before the cast.
  return r >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(r);
}

void Player::knockback(int32_t amount, bool) {
  if (!isPlayer(true)) return;
  rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer);
  if (sprite) {
    // A stun_resist of 2 gives a full count of 60. While the count is between 0 and full, further
    // pushes are ignored; a count still equal to full lets another push through, so blows landing
    // before it changes add up.
    const double full = 10.0 * statOrZero(rt::String("stun_resist")) + 40.0;
    if (sprite->stunCt > 0 && sprite->stunCt != full) return;
    sprite->stunCt = full;
  }
  world::TooltipObject::knockback(amount, true);
  // Moves the camera along with the pushed sprite, but only if that sprite is still the player's
  // renderer after the push.
  rt::Ref<renderer::AreaRenderer> camera = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
  if (sprite && renderer.get() == sprite.get() && getArea() && camera)
    camera->centerOn(sprite->get_x(), sprite->get_y(), cameraCentered(), true);
}

void Player::hitEffect(const rt::Ref<world::HitEffect>& effect, const rt::Dynamic& x, const rt::Dynamic& y,
                       bool runWhilePaused, bool flip, double scale) {
  if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer)) {
    // Effects that arrive during the cooldown are dropped, not queued. A player without such a
    // sprite has no limit.
    if (sprite->hitEffectCooldown > 0) return;
    sprite->hitEffectCooldown = HIT_EFFECT_COOLDOWN;
  }
  world::TooltipObject::hitEffect(effect, x, y, runWhilePaused, flip, scale);
}

// A shot from the vehicle being ridden spares its rider even with PVP on. Otherwise, with PVP off,
// only shots owned by a player are harmless; a shot whose owner is no world object can hurt.
bool Player::projectileCanHurt(const rt::Dynamic& owner) {
  rt::Object* o = owner.object();
  if (o && vehicle && o == static_cast<rt::Object*>(vehicle.get())) return false;
  if (PVP) return true;
  rt::Ref<world::Object> other = owner.as<world::Object>();
  return !(other && other->isPlayer(false));
}

bool Player::projectileKillCollect() { return true; }

void Player::handleHit(const rt::Ref<item::Item>& shield, const rt::Dynamic& attacker) {
  if (!shield || !shield->info) return;
  rt::Ref<world::Element> element = itemElement(shield);
  const rt::Ref<Player> self(this);
  // An enemy this player may not attack ends the block here, before the script, the reflected
  // damage and the effect.
  if (rt::Ref<enemy::Enemy> foe = attacker.as<enemy::Enemy>(); foe && !foe->canBeAttacked(rt::Dynamic(self), false))
    return;
  // Lives until the method returns, so it covers the onBlock script as well as the reflected
  // damage.
  orvexfl::transition::ActionKeyScope local(true);
  rt::Ref<orvexfl::IXml> xml = shield->info->xml;
  if (hasChild(xml, "onBlock")) {
    rt::Ref<rt::DynStringMap> vars = playerVariables(self);
    vars->set(rt::String("attacker"), attacker);
    shield->info->runEvent(rt::String("onBlock"), self, rt::Dynamic(), nullptr, vars, nullptr);
  }
  // Looked up after the script, so that the tests below use the area the player is in once it has
  // run.
  rt::Ref<world::Area> here = getArea();
  rt::Ref<world::HitEffect> effect =
      here ? world::ObjectInfo::getHitEffectI(rt::Dynamic(self), element, rt::Dynamic(xml)) : nullptr;
  const bool reflect = combatHas(xml, "reflect");
  rt::Ref<world::Object> foe = attacker.as<world::Object>();
  if (!foe || !(effect || reflect) || !here) return;
  // The attacker stands against the player: its bounds grown by 2 pixels meet
  // the player's (across the seam of a looping area too).
  static rt::Ref<platform::geom::Rectangle> scratch = rt::make<platform::geom::Rectangle>();
  static rt::Ref<platform::geom::Rectangle> mine = rt::make<platform::geom::Rectangle>();
  // Works on copies, because inflating and the loop-aware test change the rectangles they are
  // given. An attacker spanning x 100 to 116 is tested as 98 to 118.
  scratch->copyFrom(*foe->getBounds());
  scratch->inflate(2, 2);
  mine->copyFrom(*getBounds());
  if (!here->intersectsLoop(mine, scratch)) return;
  // The reflected amount bypasses armour and comes from the shield's "reflect" attribute alone,
  // without the player's stats or the shield's modifier.
  if (reflect && foe->getArea())
    foe->loseHealth(combatInt(xml, "reflect"), world::Object::IGNORE_ARMOR | world::Object::HIDE_ATTACKER,
                    rt::Dynamic(self), element, 0, false);
  if (effect) foe->hitEffect(effect, rt::Dynamic(), rt::Dynamic());
}

}  // namespace mining
