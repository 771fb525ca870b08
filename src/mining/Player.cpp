/*
 * Sets the starting values of the player's static options and describes the class to the runtime,
 * so that its members can be reached by name. The describing function hands the builder a string,
 * a pointer to the member and, for arguments that may be left out, their defaults; it runs no game
 * logic itself. The strings are what callers by name depend on, so renaming a C++ member is
 * harmless to them only while its string stays. Instance members need a player, while the static
 * ones work on state or arguments alone.
 */
#include "mining/Player.hpp"

#include "mining/PlayerFishingSpot.hpp"
#include "mining/PlayerWaterExit.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining {

// The player-wide option flags and the two shared marker objects.
bool Player::AUTO_HEAL = true;
// The options are statics, so one value holds for all player objects at once and is not part of
// any single player's fields.
bool Player::AUTO_STAMINA = true;
bool Player::MOVE_ALL = false;
bool Player::WARN_TOSS = true;
bool Player::ITEM_DISCOVER = true;
bool Player::BLUEPRINT_PLACE = true;
bool Player::TALK_QUEST = true;
// An integer among flags, so it can hold more than on and off. It starts at 0, the same number
// that isAutoCollect receives when it is called by name without its last argument.
int32_t Player::AUTO_COLLECT = 0;
bool Player::HOTKEY_SWITCH = true;
bool Player::STOREHOUSE_PRIORITY = false;
bool Player::PVP = false;
// Both markers are held as plain rt::Object, so code that needs the concrete type has to cast.
// They are made during static initialization, in the order written here; a static initializer in
// another source file must not count on them being set yet.
rt::Ref<rt::Object> Player::FISHING_SPOT = rt::make<_Player::FishingSpot>();
rt::Ref<rt::Object> Player::WATER_EXIT = rt::make<_Player::WaterExit>();

// The runtime name is a string of its own, independent of the C++ namespace. Moving or renaming
// the C++ class leaves lookups by name working as long as this string is kept.
RT_REGISTER(Player, "com.tamsinvoll.mining.Player", world::TooltipObject)
void Player::__reflect(rt::ClassBuilder<Player>& b) {
  // ==== reflect core ====
  // The fields, in declaration order.
  b.field("areas", &Player::areas);
  b.field("location", &Player::location);
  // Unlike the plain fields around it, vehicle comes with a setter, so an assignment by name runs
  // set_vehicle instead of just storing the reference. The null in the getter's place leaves
  // reading to the field itself.
  b.property("vehicle", &Player::vehicle, nullptr, &Player::set_vehicle);
  b.field("prevLocation", &Player::prevLocation);
  b.field("prevX", &Player::prevX);
  b.field("prevY", &Player::prevY);
  b.field("familiar", &Player::familiar);
  b.field("slideX", &Player::slideX);
  b.field("slideY", &Player::slideY);
  // Leading underscores belong to the registered name and must be kept. Several pairs differ by
  // nothing else, such as flight and _flight, so tidying the strings would make two members claim
  // the same name.
  b.field("_offsetY", &Player::_offsetY);
  b.field("entry", &Player::entry);
  b.field("__flags", &Player::__flags);
  b.field("__x", &Player::__x);
  b.field("__y", &Player::__y);
  // The familiar has its own flags, x and y beside the player's three above, so code that handles
  // one trio does not touch the other.
  b.field("__familiar_flags", &Player::__familiar_flags);
  b.field("__familiar_x", &Player::__familiar_x);
  b.field("__familiar_y", &Player::__familiar_y);
  // The field is registered by its address in the object, so a write to stamina by name changes
  // the number directly and does not pass through setStamina. The same holds for oxygen and
  // setOxygen, and for showHair and its accessor.
  b.field("stamina", &Player::stamina);
  b.field("stats", &Player::stats);
  b.field("capacity", &Player::capacity);
  b.field("eq_oxygen", &Player::eq_oxygen);
  b.field("experience", &Player::experience);
  b.field("skills", &Player::skills);
  b.field("oxygen", &Player::oxygen);
  b.field("inventory", &Player::inventory);
  b.field("equipment", &Player::equipment);
  b.field("shield", &Player::shield);
  b.field("stickyItems", &Player::stickyItems);
  b.field("storehouseInventory", &Player::storehouseInventory);
  b.field("storage", &Player::storage);
  b.field("flight", &Player::flight);
  b.field("identify", &Player::identify);
  b.field("vanity", &Player::vanity);
  b.field("hidden", &Player::hidden);
  b.field("viewHidden", &Player::viewHidden);
  b.field("viewHiddenEq", &Player::viewHiddenEq);
  b.field("seen_items", &Player::seen_items);
  b.field("max_depth", &Player::max_depth);
  b.field("colors", &Player::colors);
  b.field("offsets", &Player::offsets);
  b.field("showHair", &Player::showHair);
  b.field("difficulty", &Player::difficulty);
  b.field("state", &Player::state);
  b.field("locateNPC", &Player::locateNPC);
  b.field("__ban_data", &Player::__ban_data);
  b.field("currencyIcon", &Player::currencyIcon);
  b.field("currencyValue", &Player::currencyValue);
  b.field("modal", &Player::modal);
  b.field("__adjust_max", &Player::__adjust_max);
  b.field("firingQuestComplete", &Player::firingQuestComplete);
  // A different member from flight above: reading one by name says nothing about the other.
  b.field("_flight", &Player::_flight);
  b.field("_pump", &Player::_pump);
  b.field("staminaWarning", &Player::staminaWarning);
  b.field("oxygenWarning", &Player::oxygenWarning);
  b.field("currentStorehouse", &Player::currentStorehouse);
  b.field("gui", &Player::gui);
  b.field("hotkeys", &Player::hotkeys);
  b.field("abilities", &Player::abilities);
  b.field("warning", &Player::warning);
  b.field("structure", &Player::structure);
  b.field("object", &Player::object);
  b.field("overObjects", &Player::overObjects);
  b.field("overStructure", &Player::overStructure);
  b.field("mutex", &Player::mutex);
  // This is a field, while the similar _addMultipleItems registered with the items is a method.
  // The underscore is all that tells their names apart.
  b.field("addMultipleItems", &Player::addMultipleItems);
  b.field("paused", &Player::paused);
  b.field("channel", &Player::channel);
  b.field("__location_id", &Player::__location_id);
  // rt::opt gives the value for a trailing argument that a caller by name leaves out. C++ default
  // arguments are not part of a function pointer's type, so they cannot be picked up from the
  // declaration and have to be repeated here. When a default changes in the header, change it here
  // too, or calls by name and calls from C++ will behave differently. The empty Dynamic stands for
  // no value given.
  b.method("doTeleport", &Player::doTeleport, rt::opt(rt::Dynamic()));
  b.method("checkConnections", &Player::checkConnections);
  b.method("canJump", &Player::canJump);
  b.method("getFlight", &Player::getFlight);
  b.method("getJumpCost", &Player::getJumpCost);
  b.method("onJump", &Player::onJump);
  b.method("init", &Player::init);
  b.method("getInventory", &Player::getInventory);
  b.method("getEquipment", &Player::getEquipment);
  b.method("getOwner", &Player::getOwner);
  b.method("getXml", &Player::getXml);
  b.method("getInfo", &Player::getInfo);
  b.method("getUsername", &Player::getUsername);
  b.method("getCarryWeight", &Player::getCarryWeight);
  b.method("showWarning", &Player::showWarning);
  b.method("onOverlap", &Player::onOverlap);
  b.method("update_weight", &Player::update_weight, rt::opt(rt::Dynamic()));
  // The same function that serves as setter of the vehicle property, so an assignment by name and
  // a call by name end in the same code.
  b.method("set_vehicle", &Player::set_vehicle);
  b.method("__updatePos", &Player::__updatePos);
  b.method("item_added", &Player::item_added);
  b.method("changeEquipment", &Player::changeEquipment, rt::opt(rt::Dynamic()));
  b.method("changeEqState", &Player::changeEqState, rt::opt(rt::Dynamic()));
  b.method("change_equipment_vanity", &Player::change_equipment_vanity, rt::opt(rt::Dynamic()));
  b.method("currentInventory", &Player::currentInventory);
  b.method("getPickaxe", &Player::getPickaxe);
  b.method("getShowHair", &Player::getShowHair, rt::opt(false));
  // A call by name without this argument runs as updateColors(true), whereas getShowHair above
  // falls back to false. The defaults follow each method and not a common rule, so look them up
  // before leaving an argument out.
  b.method("updateColors", &Player::updateColors, rt::opt(true));
  b.method("updateLight", &Player::updateLight, rt::opt(rt::Dynamic()));
  b.method("getEntry", &Player::getEntry);
  b.method("currentArea", &Player::currentArea);
  b.method("getLayer", &Player::getLayer);
  b.method("isPlayer", &Player::isPlayer, rt::opt(false));
  // Static methods are registered without a receiver: a caller by name passes just the arguments
  // and needs no player object.
  b.staticMethod("parseShowHair", &Player::parseShowHair);
  b.staticMethod("filterLum", &Player::filterLum);
  // The address of the static is registered, so a write by name changes the very variable the C++
  // code reads. It also goes around setters such as setMoveAll and setWarnToss, which are
  // registered separately with the storage methods.
  b.staticField("AUTO_HEAL", &Player::AUTO_HEAL);
  b.staticField("AUTO_STAMINA", &Player::AUTO_STAMINA);
  b.staticField("MOVE_ALL", &Player::MOVE_ALL);
  b.staticField("WARN_TOSS", &Player::WARN_TOSS);
  b.staticField("ITEM_DISCOVER", &Player::ITEM_DISCOVER);
  b.staticField("BLUEPRINT_PLACE", &Player::BLUEPRINT_PLACE);
  b.staticField("TALK_QUEST", &Player::TALK_QUEST);
  b.staticField("AUTO_COLLECT", &Player::AUTO_COLLECT);
  b.staticField("HOTKEY_SWITCH", &Player::HOTKEY_SWITCH);
  b.staticField("STOREHOUSE_PRIORITY", &Player::STOREHOUSE_PRIORITY);
  b.staticField("PVP", &Player::PVP);
  // The name leads to the static itself and not to a new marker, so a value fetched by name and
  // one fetched in C++ are the same object and compare equal by identity.
  b.staticField("FISHING_SPOT", &Player::FISHING_SPOT);
  b.staticField("WATER_EXIT", &Player::WATER_EXIT);
  // ==== end reflect core ====
  // ==== reflect appearance ====
  b.staticMethod("getDefaults", &Player::getDefaults);
  // ==== end reflect appearance ====
  // ==== reflect names ====
  // Creation by name: (state, player type, x, y); refused without a type.
  b.ctorRaw(&Player::createByName);
  // ==== end reflect names ====
  // ==== reflect vitals ====
  b.method("getMaxHealth", &Player::getMaxHealth);
  b.method("addHealth", &Player::addHealth);
  // The defaults belong to the last two parameters, in order. A caller that gives the first of
  // them leaves just the empty Dynamic to be filled in; the last cannot be given while skipping
  // the one before it.
  b.method("setHealth", &Player::setHealth, rt::opt(true), rt::opt(rt::Dynamic()));
  b.method("updateMaxHealth", &Player::updateMaxHealth);
  b.method("getStamina", &Player::getStamina);
  b.method("getMaxStamina", &Player::getMaxStamina);
  b.method("getStaminaPercent", &Player::getStaminaPercent);
  b.method("addStamina", &Player::addStamina);
  b.method("loseStamina", &Player::loseStamina);
  b.method("setStamina", &Player::setStamina);
  // The default is written 1.0 to make it a double. A plain 1, as eat uses, would be an int and so
  // a default of another type.
  b.method("restoreStamina", &Player::restoreStamina, rt::opt(1.0));
  b.method("updateMaxStamina", &Player::updateMaxStamina);
  b.method("getOxygen", &Player::getOxygen);
  b.method("getMaxOxygen", &Player::getMaxOxygen);
  b.method("getOxygenPercent", &Player::getOxygenPercent);
  b.method("addOxygen", &Player::addOxygen);
  b.method("loseOxygen", &Player::loseOxygen);
  b.method("setOxygen", &Player::setOxygen);
  // No default is registered here, in contrast to restoreStamina, so a caller by name has to pass
  // whatever arguments the method takes.
  b.method("restoreOxygen", &Player::restoreOxygen);
  b.method("updateMaxOxygen", &Player::updateMaxOxygen);
  b.method("getPower", &Player::getPower);
  b.method("getMaxPower", &Player::getMaxPower);
  b.method("getPowerPercent", &Player::getPowerPercent);
  b.method("losePower", &Player::losePower);
  b.method("restorePower", &Player::restorePower, rt::opt(true));
  b.method("restorePowerFrom", &Player::restorePowerFrom);
  // ==== end reflect vitals ====
  // ==== reflect damage ====
  b.method("loseHealth", &Player::loseHealth, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<world::Element>()),
           rt::opt(0.0), rt::opt(true));
  // ==== end reflect damage ====
  // ==== reflect eating ====
  b.method("eat", &Player::eat, rt::opt(1));
  // eat falls back to 1 for its last argument, but __eat has no default. Switching a caller from
  // one name to the other therefore means writing that argument out.
  b.method("__eat", &Player::__eat);
  b.method("getMaxEat", &Player::getMaxEat);
  b.method("onEat", &Player::onEat);
  b.method("healthRestoringItem", &Player::healthRestoringItem);
  b.method("staminaRestoringItem", &Player::staminaRestoringItem);
  b.method("oxygenRestoringItem", &Player::oxygenRestoringItem);
  b.method("healPriority", &Player::healPriority);
  b.method("autoHeal", &Player::autoHeal);
  b.method("autoStamina", &Player::autoStamina);
  b.method("autoOxygen", &Player::autoOxygen);
  b.method("fullRestore", &Player::fullRestore);
  // ==== end reflect eating ====
  // ==== reflect tick ====
  b.method("handleSecond", &Player::handleSecond);
  // The static form works from its arguments alone, while increaseValue is called on a player.
  // Both are reachable, and the underscore decides which one a name selects.
  b.staticMethod("_increaseValue", &Player::_increaseValue);
  b.method("increaseValue", &Player::increaseValue);
  // ==== end reflect tick ====
  // ==== reflect progression ====
  b.method("levelFromExperience", &Player::levelFromExperience);
  // Static, so the experience for a level can be asked without a player at hand;
  // levelFromExperience and getLevel need one.
  b.staticMethod("experienceToNextLevel", &Player::experienceToNextLevel);
  b.method("getLevel", &Player::getLevel);
  b.method("getExpPercent", &Player::getExpPercent);
  b.method("addExp", &Player::addExp);
  b.method("addAttackExp", &Player::addAttackExp);
  b.method("levelUp", &Player::levelUp);
  b.method("onLevelUp", &Player::onLevelUp);
  b.method("getPointsForLevel", &Player::getPointsForLevel);
  b.method("getMaxSkillPoints", &Player::getMaxSkillPoints);
  b.method("getUsedSkillPoints", &Player::getUsedSkillPoints);
  b.method("adjustSkills", &Player::adjustSkills);
  b.method("setAbility", &Player::setAbility);
  b.method("removeAbility", &Player::removeAbility);
  b.method("getAbility", &Player::getAbility);
  b.method("applyMod", &Player::applyMod, rt::opt(1));
  b.method("getDifficulty", &Player::getDifficulty);
  b.method("setDifficulty", &Player::setDifficulty);
  // ==== end reflect progression ====
  // ==== reflect storage ====
  b.method("getStorage", &Player::getStorage);
  b.method("hasStorage", &Player::hasStorage);
  b.method("getStorageValue", &Player::getStorageValue);
  b.method("addStorage", &Player::addStorage);
  b.method("loseStorage", &Player::loseStorage);
  b.method("getCoins", &Player::getCoins);
  b.method("getMaxCoins", &Player::getMaxCoins);
  b.method("addCoins", &Player::addCoins);
  b.method("showCoins", &Player::showCoins);
  b.method("addQuest", &Player::addQuest);
  b.method("removeQuest", &Player::removeQuest);
  b.method("removeQuestsByGiver", &Player::removeQuestsByGiver);
  // With the optional arguments left out, the call runs with true, an empty Dynamic and 0 in the
  // last three places. To pass a number other than 0, the caller must also write the two before
  // it.
  b.method("completeQuest", &Player::completeQuest, rt::opt(true), rt::opt(rt::Dynamic()), rt::opt(0));
  b.method("canCompleteQuest", &Player::canCompleteQuest, rt::opt(rt::Dynamic()));
  b.method("questRequirementsMet", &Player::questRequirementsMet, rt::opt(rt::Dynamic()));
  b.method("hasQuest", &Player::hasQuest);
  b.method("questComplete", &Player::questComplete);
  b.method("getQuests", &Player::getQuests);
  b.method("getCompleteQuests", &Player::getCompleteQuests);
  b.method("getQuestCount", &Player::getQuestCount);
  b.method("checkQuestComplete", &Player::checkQuestComplete, rt::opt(rt::Dynamic()));
  b.method("getFlag", &Player::getFlag);
  b.method("setFlag", &Player::setFlag);
  b.method("getVar", &Player::getVar);
  b.method("setVar", &Player::setVar);
  b.method("addVar", &Player::addVar);
  b.method("hasVar", &Player::hasVar);
  // The Tmp methods repeat the get, set, add and has set of the Var methods under their own names.
  // A caller has to stay within one family, since the name alone decides which is used.
  b.method("getTmpVar", &Player::getTmpVar);
  b.method("setTmpVar", &Player::setTmpVar);
  b.method("addTmpVar", &Player::addTmpVar);
  b.method("hasTmpVar", &Player::hasTmpVar);
  b.method("getString", &Player::getString);
  b.method("setString", &Player::setString);
  b.method("hasString", &Player::hasString);
  b.method("getContact", &Player::getContact);
  b.method("hasContact", &Player::hasContact);
  b.method("setContact", &Player::setContact, rt::opt(false));
  b.method("removeContact", &Player::removeContact);
  b.method("getDigCount", &Player::getDigCount);
  b.method("setDigCount", &Player::setDigCount);
  b.method("addDigCount", &Player::addDigCount);
  b.method("getKillCount", &Player::getKillCount);
  b.method("setKillCount", &Player::setKillCount);
  b.method("addKillCount", &Player::addKillCount);
  // These setters are static like the options they are named after, so they receive no player and
  // cannot tell one player from another.
  b.staticMethod("setAutoCollect", &Player::setAutoCollect);
  b.staticMethod("setBlueprintPlace", &Player::setBlueprintPlace);
  b.staticMethod("setHotkeySwitch", &Player::setHotkeySwitch);
  b.staticMethod("setItemDiscover", &Player::setItemDiscover);
  b.staticMethod("setMoveAll", &Player::setMoveAll);
  b.staticMethod("setStorehousePriority", &Player::setStorehousePriority);
  b.staticMethod("setTalkQuest", &Player::setTalkQuest);
  b.staticMethod("setWarnToss", &Player::setWarnToss);
  b.staticMethod("isAutoCollect", &Player::isAutoCollect, rt::opt(0));
  // ==== end reflect storage ====
  // ==== reflect death ====
  b.method("onDeath", &Player::onDeath);
  b.method("_onDeath", &Player::_onDeath);
  b.method("gameOver", &Player::gameOver);
  b.method("onRespawn", &Player::onRespawn);
  // ==== end reflect death ====
  // ==== reflect record ====
  b.method("write", &Player::write);
  // The cast names one exact signature, which is needed where a name is overloaded, because its
  // bare address would be ambiguous. Just this form answers to "read" by name. Its default covers
  // the bool, so read(input, 3) runs as read(input, 3, false). If the signature changes, the cast
  // must change with it or the line no longer compiles.
  b.method("read", static_cast<void (Player::*)(const rt::Ref<rt::io::Input>&, int32_t, bool)>(&Player::read),
           rt::opt(false));
  b.method("load", &Player::load);
  b.method("writePosition", &Player::writePosition);
  // The colour pair is static, so colours can be written and read without a player object, unlike
  // write and read above.
  b.staticMethod("writeColors", &Player::writeColors);
  b.staticMethod("readColors", &Player::readColors);
  // ==== end reflect record ====
  // ==== reflect rules ====
  b.staticMethod("_getTileBlockId", &Player::_getTileBlockId)
      .method("getTileBlockId", &Player::getTileBlockId)
      .method("getTileBlock", &Player::getTileBlock)
      .method("canEnterTile", &Player::canEnterTile)
      .method("_canEnterTile", &Player::_canEnterTile)
      .method("enterTileWalk", &Player::enterTileWalk)
      .method("canStandOn", &Player::canStandOn)
      .method("canGoUnderwater", &Player::canGoUnderwater)
      .staticMethod("_getCrushDepth", &Player::_getCrushDepth)
      .method("_getTileX", &Player::_getTileX)
      .method("_getTileY", &Player::_getTileY)
      .method("_getWidth", &Player::_getWidth)
      .method("_getFacing", &Player::_getFacing)
      .method("getTileCenX", &Player::getTileCenX)
      .method("getTileCenY", &Player::getTileCenY)
      .method("canMove", &Player::canMove)
      .method("canFall", &Player::canFall)
      .method("canJumpIntoWater", &Player::canJumpIntoWater)
      .method("getSpeed", &Player::getSpeed)
      .method("getStepCost", &Player::getStepCost)
      .method("updateFlight", &Player::updateFlight)
      .method("isFlying", &Player::isFlying, rt::opt(rt::Dynamic()))
      .method("showFlightWarning", &Player::showFlightWarning)
      .method("flightWarningText", &Player::flightWarningText)
      .method("hasFlightEquip", &Player::hasFlightEquip)
      .method("canFly", &Player::canFly, rt::opt(rt::Dynamic()))
      .staticMethod("isEquip", &Player::isEquip)
      .method("isUnderwater", &Player::isUnderwater)
      .staticMethod("checkUnderwater", &Player::checkUnderwater);
  // ==== end reflect rules ====
  // ==== reflect position ====
  b.method("changePosition", &Player::changePosition)
      .method("onPositionChanged", &Player::onPositionChanged)
      .method("overlapChanged", &Player::overlapChanged)
      .method("moveRenderer", &Player::moveRenderer, rt::opt(false))
      .method("cameraCentered", &Player::cameraCentered)
      .method("addedToArea", &Player::addedToArea)
      .method("removedFromArea", &Player::removedFromArea)
      .method("__getFacing", &Player::__getFacing)
      .method("__setFacing", &Player::__setFacing, rt::opt(false))
      .method("teleport", &Player::teleport, rt::opt(rt::Dynamic()), rt::opt(false))
      .method("teleportTo", &Player::teleportTo)
      .method("returnTeleport", &Player::returnTeleport)
      .method("getCurrentArea", &Player::getCurrentArea)
      .method("getDefaultArea", &Player::getDefaultArea)
      .method("inTempArea", &Player::inTempArea)
      .method("inDungeon", &Player::inDungeon)
      .method("enterStructure", &Player::enterStructure)
      .method("getCurrentStructure", &Player::getCurrentStructure, rt::opt(false))
      .method("willConsumePlayerMove", &Player::willConsumePlayerMove)
      .method("inAreaBoundsDismount", &Player::inAreaBoundsDismount)
      .method("ftlAnim", &Player::ftlAnim)
      .method("ftlAnimEnd", &Player::ftlAnimEnd)
      .method("doMoveFade", &Player::doMoveFade)
      .method("doMove", &Player::doMove);
  // ==== end reflect position ====
  // ==== reflect surroundings ====
  b.method("getActionObject", &Player::getActionObject, rt::opt(true));
  b.method("updateStorehouse", &Player::updateStorehouse, rt::opt(rt::Dynamic()));
  b.method("onSelect", &Player::onSelect);
  b.method("hasVanity", &Player::hasVanity);
  b.method("onCancel", &Player::onCancel);
  // Registered next to objectOverlapCheck as a method of its own; calling either by name goes
  // straight to that function.
  b.method("_objectOverlapCheck", &Player::_objectOverlapCheck);
  b.method("objectOverlapCheck", &Player::objectOverlapCheck);
  b.method("clearOverlap", &Player::clearOverlap);
  b.method("hasPriority", &Player::hasPriority);
  b.method("checkAreaForNPC", &Player::checkAreaForNPC);
  b.method("getNPC", &Player::getNPC);
  // The default is a null reference typed as rt::Function and not an empty Dynamic, so it already
  // has the type of a function argument. A caller that has no function to pass leaves it out, here
  // and in getAllObjects.
  b.method("checkAreaForObjects", &Player::checkAreaForObjects, rt::opt(rt::Ref<rt::Function>()));
  b.method("getAllObjects", &Player::getAllObjects, rt::opt(rt::Ref<rt::Function>()));
  b.method("createRenderer", &Player::createRenderer);
  b.method("makeTile", &Player::makeTile);
  b.method("createSimpleSprite", &Player::createSimpleSprite);
  b.method("getAnim", &Player::getAnim);
  b.method("getBeardTile", &Player::getBeardTile);
  b.method("getBeardAnim", &Player::getBeardAnim);
  b.method("getArmColor", &Player::getArmColor);
  b.method("showArms", &Player::showArms);
  b.method("updateSprite", &Player::updateSprite);
  b.method("updateHidden", &Player::updateHidden);
  b.method("isVisible", &Player::isVisible);
  b.method("isBack", &Player::isBack);
  b.method("getIconFrame", &Player::getIconFrame);
  b.method("getVCenterX", &Player::getVCenterX);
  b.method("getVCenterY", &Player::getVCenterY);
  b.method("getVTileX", &Player::getVTileX);
  b.method("getVTileY", &Player::getVTileY);
  b.method("getLightRange", &Player::getLightRange);
  b.method("getModLight", &Player::getModLight);
  b.method("playSFX", &Player::playSFX);
  b.method("stopSFX", &Player::stopSFX, rt::opt(rt::Dynamic()));
  b.method("beginSpeak", &Player::beginSpeak);
  b.method("endSpeak", &Player::endSpeak);
  b.method("playAnimation", &Player::playAnimation, rt::opt(false));
  b.method("playAnimVehicle", &Player::playAnimVehicle);
  b.method("updateMusic", &Player::updateMusic);
  b.method("getGUI", &Player::getGUI);
  b.method("refreshGUI", &Player::refreshGUI);
  b.method("destroyGUI", &Player::destroyGUI);
  // Left-out arguments become 1, a default-constructed string and true. A caller that wants false
  // at the end has to supply the count and the string as well, because arguments are matched by
  // position.
  b.method("itemPopup", &Player::itemPopup, rt::opt(1), rt::opt(rt::String()), rt::opt(true));
  b.method("multiItemPopup", &Player::multiItemPopup, rt::opt(true));
  b.method("showOptions", &Player::showOptions);
  // ==== end reflect surroundings ====
  // ==== reflect items ====
  b.method("getWatchInventory", &Player::getWatchInventory);
  // Not the same entry as currentInventory, registered further up without the "get". The same goes
  // for currentArea and getCurrentArea, so a name must be copied exactly.
  b.method("getCurrentInventory", &Player::getCurrentInventory);
  b.method("getInv", &Player::getInv, rt::opt(false));
  b.method("addItem", &Player::addItem, rt::opt(1));
  // Five trailing arguments have defaults: 1, 0, a default-constructed string, true and false. To
  // turn the last one on, a caller by name passes all five, for example 1, 0, the string, true,
  // true. Inserting a parameter in the middle shifts every later default, so this list has to keep
  // the order of the declaration.
  b.method("addItems", &Player::addItems, rt::opt(1), rt::opt(0), rt::opt(rt::String()), rt::opt(true), rt::opt(false));
  b.method("addMultiItems", &Player::addMultiItems, rt::opt(true));
  b.method("addLoot", &Player::addLoot);
  b.method("_addMultipleItems", &Player::_addMultipleItems);
  b.method("getItemCount", &Player::getItemCount);
  b.method("getItemCountIncEquipment", &Player::getItemCountIncEquipment);
  b.method("getItemCountStorehouse", &Player::getItemCountStorehouse);
  b.method("hasItem", &Player::hasItem);
  b.method("hasItemStorehouse", &Player::hasItemStorehouse);
  b.method("hasItemType", &Player::hasItemType);
  b.method("setItemCount", &Player::setItemCount);
  b.method("drop", &Player::drop);
  b.method("includeCost", &Player::includeCost);
  b.method("getSalePercent", &Player::getSalePercent);
  b.method("checkSeenItem", &Player::checkSeenItem);
  b.method("hasSeenItem", &Player::hasSeenItem);
  b.method("setSeenItem", &Player::setSeenItem);
  b.method("isItemSticky", &Player::isItemSticky);
  b.method("setItemSticky", &Player::setItemSticky);
  b.method("getWeight", &Player::getWeight);
  b.method("getOverweight", &Player::getOverweight, rt::opt(0));
  b.method("weightCheck", &Player::weightCheck, rt::opt(0));
  // A separate method from update_weight above, which takes an optional last argument while this
  // one has no default. Both spellings are in use as names, so neither can be changed to match the
  // other.
  b.method("updateWeight", &Player::updateWeight);
  b.method("itemToHotkey", &Player::itemToHotkey);
  b.method("hotkeyToItem", &Player::hotkeyToItem);
  b.method("setHotkey", &Player::setHotkey);
  // The underscored form is callable by name in its own right, so a caller that uses it does not
  // enter through setHotkey.
  b.method("_setHotkey", &Player::_setHotkey);
  b.method("getHotkey", &Player::getHotkey);
  b.method("useHotkey", &Player::useHotkey);
  b.method("getReplacedSlots", &Player::getReplacedSlots);
  b.method("selectItem", &Player::selectItem);
  // ==== end reflect items ====
  // ==== reflect equip ====
  b.method("getMine", &Player::getMine);
  b.method("getBreakPower", &Player::getBreakPower, rt::opt(false));
  b.method("getMeleeWeapon", &Player::getMeleeWeapon);
  // Static among methods that need a player: whatever it works on has to come in through its
  // arguments.
  b.staticMethod("getSortAttackPower", &Player::getSortAttackPower);
  b.method("getFishingRod", &Player::getFishingRod);
  b.method("getUseItem", &Player::getUseItem, rt::opt(false));
  b.method("change_vanity", &Player::change_vanity, rt::opt(rt::Dynamic()));
  b.method("equipItem", &Player::equipItem, rt::opt(true));
  b.method("isEquipped", &Player::isEquipped);
  b.method("noEquip", &Player::noEquip);
  b.method("_getEquipment", &Player::_getEquipment);
  b.staticMethod("asEquipment", &Player::asEquipment);
  b.method("canUseEquipment", &Player::canUseEquipment, rt::opt(true));
  // Both defaults are null references, but of different types: ItemInfo first, then Item. Their
  // order must follow the parameters, since the two types are not interchangeable.
  b.method("useEquipment", &Player::useEquipment, rt::opt(rt::Ref<item::ItemInfo>()),
           rt::opt(rt::Ref<item::Item>()));
  // The cast selects the form that takes an int and a string. As the function is static, its type
  // is an ordinary function pointer without Player::, unlike the cast used for read.
  b.staticMethod("applyEfficiency", static_cast<int32_t (*)(int32_t, const rt::String&)>(&Player::applyEfficiency));
  // ==== end reflect equip ====
  // ==== reflect combat ====
  b.method("canMineTile", &Player::canMineTile)
      .method("mineTile", &Player::mineTile)
      .method("canPump", &Player::canPump)
      .method("doPump", &Player::doPump)
      .staticMethod("attackObject", &Player::attackObject)
      .method("useWeapon", &Player::useWeapon, rt::opt(rt::Ref<item::ItemInfo>()))
      .method("miss", &Player::miss)
      .staticMethod("rollCritical", &Player::rollCritical)
      .method("attackPower", &Player::attackPower)
      .method("canAttack", &Player::canAttack)
      .method("canHit", &Player::canHit)
      .method("canDodge", &Player::canDodge)
      .method("getEvasion", &Player::getEvasion)
      .method("getDefense", &Player::getDefense)
      .method("getDefenseElement", &Player::getDefenseElement)
      .method("modifyAttack", &Player::modifyAttack)
      .method("knockback", &Player::knockback, rt::opt(false))
      .method("projectileCanHurt", &Player::projectileCanHurt)
      .method("projectileKillCollect", &Player::projectileKillCollect)
      .method("handleHit", &Player::handleHit);
  // ==== end reflect combat ====
  // ==== reflect actions ====
  b.method("isPerson", &Player::isPerson);
  // Registered beside isPerson so that the opposite test has a name of its own and can be looked
  // up directly, without the caller having to negate a result.
  b.method("notPerson", &Player::notPerson);
  b.method("inRange", &Player::inRange);
  b.method("getAction", &Player::getAction);
  b.method("onOperate", &Player::onOperate);
  b.method("checkObject", &Player::checkObject);
  b.method("canSummonFamiliar", &Player::canSummonFamiliar);
  // canSummonFamiliar is a separate entry. Looking up this name runs summonFamiliar directly, and
  // the registration adds no check of its own before it.
  b.method("summonFamiliar", &Player::summonFamiliar);
  // ==== end reflect actions ====
}

}  // namespace mining
