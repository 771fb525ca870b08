/*
 * Defines the static storage shared by world objects and binds the class to the runtime's
 * reflection, so that callers can reach fields and methods by name. The statics outlive single
 * objects: the id pool, its counter and its announcer work as one unit, while the blockers, the
 * rectangle and the point are reused between calls to avoid fresh allocations. Because these are
 * shared, a result left in one of them lasts until the next call that uses the same holder. The
 * bindings follow the concern sections of the class, and a new member that needs access by name
 * goes into its own section.
 */
#include "mining/world/Object.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

// The class-wide state of world objects: the number pool and its announcer,
// the shared blockers and the scratch rectangle and point.
rt::Ref<rt::IntMap<rt::Ref<Object>>> Object::__objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
// Ids start at 0, since -1 marks an object without one. An id that is to travel must stay within 0
// to 16777214: `writeId` keeps the low 24 bits, so -1 becomes 0xFFFFFF (16777215), which `readId`
// takes as none. Restarting the counter goes together with emptying `__objects`; restarting it
// alone would hand out numbers that are still registered to living objects.
int32_t Object::__current_id = 0;
// One dispatcher serves the whole pool, so a listener added here hears about ids of objects that
// did not exist when it subscribed. It is built during static initialisation, after `__objects`
// above. The order between source files is not fixed by the language, so static initialisers
// elsewhere must not count on either being ready.
rt::Ref<rt::EventDispatcher> Object::__object_ids = rt::make<rt::EventDispatcher>(nullptr);
// Starts null, so it must be filled before it is read. The holder belongs to the class and not to
// the searching object: after a search by one object, a search by another can overwrite the result
// the first caller still holds. Copy what is needed out of it before searching again.
rt::Ref<Blocker> Object::blocker_obj;
// Kept apart from `blocker_obj` so that the nearest object and the nearest structure can be held
// side by side and compared. With a single holder the second search would overwrite the first
// result.
rt::Ref<Blocker> Object::blocker_struc;
// Made up front, unlike the blockers and `point`, so users can write into it without creating it
// first. Several methods write here, which matters for callbacks: `_checkTile` passes the cell to
// its collector in this rectangle, and a collector that calls `getHitbox` or `getXDistance`
// replaces those bounds while it is still using them. Take the numbers out first, or clone the
// rectangle when it has to be kept.
rt::Ref<platform::geom::Rectangle> Object::rectangle = rt::make<platform::geom::Rectangle>();
// Left null at start, so code that reads it directly, by name through reflection included, has to
// allow for null. `getPos` works through it, so coordinates found here may stem from a call on a
// different object.
rt::Ref<platform::geom::Point> Object::point;

// The strings in the bindings are the names callers use; renaming a C++ member leaves them valid,
// while changing a string breaks lookups by the old name. Default arguments are not part of a
// member pointer's type, so `rt::opt` repeats those of the header, and both must change together.
// `loseHealth` called by name with just an amount of 5 thus gets flags 0, no attacker, no element,
// direction 0.0 and sound on. Pointers to virtual methods still dispatch to a kind's override.
// `health` has no field entry; access by name goes through `getHealth`, `setHealth` and
// `addHealth`.
RT_REGISTER(Object, "com.tamsinvoll.mining.world.Object", BaseObject)
void Object::__reflect(rt::ClassBuilder<Object>& b) {
  // ==== reflect object ====
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>(rt::opt(rt::Ref<ObjectInfo>()), rt::opt(0), rt::opt(0))
      .field("info", &Object::info)
      .field("movement", &Object::movement)
      .field("__owner", &Object::__owner)
      .field("offsetX", &Object::offsetX)
      .field("offsetY", &Object::offsetY)
      .field("parent", &Object::parent)
      .field("hitFx", &Object::hitFx)
      .field("__id", &Object::__id)
      .field("__last_projectile", &Object::__last_projectile)
      .field("__last_projectile_id", &Object::__last_projectile_id)
      .field("__last_projectile_time", &Object::__last_projectile_time)
      .method("addedToArea", &Object::addedToArea)
      .method("changePosition", &Object::changePosition)
      .method("updateTint", &Object::updateTint)
      .method("getLoot", &Object::getLoot, rt::opt(false))
      .method("projectileKillCollect", &Object::projectileKillCollect)
      .method("isBack", &Object::isBack)
      .method("hasPriority", &Object::hasPriority, rt::opt(false))
      .method("getWatchInventory", &Object::getWatchInventory)
      .method("canFlip", &Object::canFlip)
      .method("getLayer", &Object::getLayer)
      .method("getAction", &Object::getAction)
      .method("onOver", &Object::onOver)
      .method("overlapSecond", &Object::overlapSecond)
      .method("onOut", &Object::onOut)
      .method("onEnter", &Object::onEnter)
      .method("onExit", &Object::onExit)
      .method("onOperate", &Object::onOperate)
      .method("onPlayerMove", &Object::onPlayerMove)
      .method("moveRemotePlayer", &Object::moveRemotePlayer)
      .method("getWeight", &Object::getWeight)
      .method("resetShape", &Object::resetShape)
      .method("__assignId", &Object::__assignId)
      .method("__recycleId", &Object::__recycleId)
      .method("consumePlayerMove", &Object::consumePlayerMove)
      .method("getId", &Object::getId)
      .method("getBase", &Object::getBase)
      .method("__loadId", &Object::__loadId)
      .method("getSprite", &Object::getSprite)
      .staticField("__objects", &Object::__objects)
      .staticField("__current_id", &Object::__current_id)
      .staticField("__object_ids", &Object::__object_ids)
      .staticMethod("getById", &Object::getById, rt::opt(rt::Ref<Object>()))
      .staticMethod("resetIds", &Object::resetIds)
      .staticField("blocker_obj", &Object::blocker_obj)
      .staticField("blocker_struc", &Object::blocker_struc)
      .staticField("rectangle", &Object::rectangle)
      .staticField("point", &Object::point)
      .staticMethod("returnFalse", &Object::returnFalse);
  // ==== end reflect object ====
  // ==== reflect record ====
  b.staticMethod("save", &Object::save, rt::opt(false))
      .staticMethod("load", &Object::load)
      .staticMethod("writeNull", &Object::writeNull)
      .method("write", &Object::write)
      .method("read", &Object::read)
      .method("writePosition", &Object::writePosition)
      .method("writeId", &Object::writeId)
      .method("readId", &Object::readId);
  // ==== end reflect record ====
  // ==== reflect queries ====
  b.staticMethod("_getClosest", &Object::_getClosest, rt::opt(1.0), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
                 rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(0.5))
      .method("getClosest", &Object::getClosest, rt::opt(1), rt::opt(true), rt::opt(rt::Dynamic()), rt::opt(0))
      .method("getClosestStructure", &Object::getClosestStructure, rt::opt(rt::Dynamic()), rt::opt(0))
      .method("findClosestObject", &Object::findClosestObject)
      .method("findClosestStructure", &Object::findClosestStructure)
      .method("distanceToObject", &Object::distanceToObject)
      .method("distanceToStructure", &Object::distanceToStructure)
      .method("getXDistance", &Object::getXDistance, rt::opt(1))
      .staticMethod("fixOldX", &Object::fixOldX);
  // ==== end reflect queries ====
  // ==== reflect health ====
  b.staticField("CRITICAL", &Object::CRITICAL)
      .staticField("IGNORE_ARMOR", &Object::IGNORE_ARMOR)
      .staticField("HIDE_ATTACKER", &Object::HIDE_ATTACKER)
      .staticField("NO_KILL", &Object::NO_KILL)
      .staticField("FLAG_16", &Object::FLAG_16)
      .method("canDodge", &Object::canDodge)
      .method("getMaxHealth", &Object::getMaxHealth)
      .method("onDeath", &Object::onDeath)
      .method("defeatedBy", &Object::defeatedBy)
      .method("addHealth", &Object::addHealth)
      .method("setHealth", &Object::setHealth, rt::opt(true), rt::opt(rt::Dynamic()))
      .method("getDefaultBlood", &Object::getDefaultBlood)
      .method("getEvasion", &Object::getEvasion)
      .method("canHit", &Object::canHit)
      .method("autoHeal", &Object::autoHeal)
      .method("getDefense", &Object::getDefense)
      .method("onBlocked", &Object::onBlocked, rt::opt(true))
      .method("getDefenseElement", &Object::getDefenseElement)
      .method("modifyAttack", &Object::modifyAttack)
      .method("loseHealth", &Object::loseHealth, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<Element>()),
              rt::opt(0.0), rt::opt(true))
      .method("knockback", &Object::knockback, rt::opt(false))
      .method("canCritical", &Object::canCritical)
      .method("attackPower", &Object::attackPower)
      .method("canAttack", &Object::canAttack)
      .method("projectileCanHurt", &Object::projectileCanHurt)
      .method("getHealth", &Object::getHealth)
      .method("getHealthPercent", &Object::getHealthPercent)
      .method("heal", &Object::heal)
      .method("restoreHealth", &Object::restoreHealth, rt::opt(1.0))
      .method("damage", &Object::damage, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<Element>()),
              rt::opt(0.0), rt::opt(true))
      .method("damageNotification", &Object::damageNotification, rt::opt(0))
      .method("numberNotification", &Object::numberNotification)
      .method("showElementPopup", &Object::showElementPopup)
      .method("stealHealth", &Object::stealHealth)
      .method("onStealHealth", &Object::onStealHealth)
      .method("getBlood", &Object::getBlood)
      .method("isSpirit", &Object::isSpirit)
      .staticMethod("getDamage", &Object::getDamage)
      .staticMethod("isFlagCritical", &Object::isFlagCritical)
      .staticMethod("isFlagIgnoreArmor", &Object::isFlagIgnoreArmor)
      .staticMethod("isFlagHideAttacker", &Object::isFlagHideAttacker)
      .staticMethod("isFlagNoKill", &Object::isFlagNoKill)
      .staticMethod("parseStealHealth", &Object::parseStealHealth)
      .staticMethod("showDamageMessage", &Object::showDamageMessage, rt::opt(false));
  // ==== end reflect health ====
  // ==== reflect hit-effects ====
  b.method("hitEffect", &Object::hitEffect, rt::opt(false), rt::opt(false), rt::opt(1.0))
      .method("setEffectPos", &Object::setEffectPos)
      .method("endHitEffect", &Object::endHitEffect)
      .method("clearHitEffect", &Object::clearHitEffect);
  // ==== end reflect hit-effects ====
  // ==== reflect presentation ====
  b.method("getTileIcon", &Object::getTileIcon)
      .method("getIconFrame", &Object::getIconFrame)
      .method("createIcon", &Object::createIcon, rt::opt(0.5), rt::opt(0.5))
      .staticMethod("getFrame", &Object::getFrame, rt::opt(0.0))
      .method("moveToBack", &Object::moveToBack)
      .method("moveToFront", &Object::moveToFront)
      .method("setOffset", &Object::setOffset)
      .method("runAnimation", &Object::runAnimation, rt::opt(rt::Ref<rt::Function>()))
      .method("playAnimation", &Object::playAnimation)
      .method("setFrameSpeed", &Object::setFrameSpeed)
      .method("playSound", &Object::playSound, rt::opt(true), rt::opt(true))
      .staticMethod("playObject", &Object::playObject, rt::opt(true), rt::opt(true))
      .staticMethod("resolveObject", &Object::resolveObject)
      .method("getSoundScale", &Object::getSoundScale)
      .method("getPos", &Object::getPos)
      .method("showPopup", &Object::showPopup, rt::opt(0.0), rt::opt(0.0), rt::opt(false))
      .method("reshape", &Object::reshape);
  // ==== end reflect presentation ====
  // ==== reflect movement-rules ====
  b.method("intersects", &Object::intersects)
      .method("isBlocking", &Object::isBlocking)
      .method("canStandOn", &Object::canStandOn)
      .method("hasBackTile", &Object::hasBackTile)
      .method("canGoUnderwater", &Object::canGoUnderwater)
      .method("canEnterTile", &Object::canEnterTile)
      .method("canEnter", &Object::canEnter)
      .method("checkObject", &Object::checkObject)
      .method("_checkTile", &Object::_checkTile)
      .method("getHitbox", &Object::getHitbox, rt::opt(false))
      .method("checkTile", &Object::checkTile)
      .method("isGroundTile", &Object::isGroundTile)
      .method("isTileBlocking", &Object::isTileBlocking)
      .method("getBlocking", &Object::getBlocking, rt::opt(-1))
      .staticMethod("checkStructure", &Object::checkStructure);
  // ==== end reflect movement-rules ====
}

}  // namespace mining::world
