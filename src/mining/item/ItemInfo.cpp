/*
 * Publishes the item definition class to the runtime's reflection, tying C++ members to the string
 * names by which they can be looked up; no item logic runs here. One builder is passed through the
 * whole function and collects the XML constructor, the implemented ItemType interface, then
 * fields, methods and statics, in groups that follow the sections of the class declaration. The
 * strings are separate from the C++ identifiers, so renaming a member in C++ leaves its published
 * name as it was until the string is changed too. Some members, such as add, readActions,
 * actionAt, colorOf and modifiersView, are not listed and stay reachable from C++ only.
 */
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemType.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Use.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"

// The quoted class name is independent of the C++ namespace, and rt::Object is named as the base.
// The first run of instance fields keeps the declaration's order, which is the script-visible one,
// so a new field belongs at the same place in both. The rt::opt values stand for trailing
// parameters by position: addLine takes ten, and its four values false, true, 0 and 1.0 are plus,
// colon, colour and scale. A default changed in the declaration must be changed here as well.
// Overloading a listed method can make its address ambiguous. innerAddInfo is virtual, so calling
// through its member pointer still reaches an override.
RT_REGISTER(mining::item::ItemInfo, "com.tamsinvoll.mining.item.ItemInfo", rt::Object)
void mining::item::ItemInfo::__reflect(rt::ClassBuilder<ItemInfo>& b) {
  // ==== reflect definition ====
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .implements(ItemType::__staticClass())
      .field("id", &ItemInfo::id)
      .field("type", &ItemInfo::type)
      .field("cost", &ItemInfo::cost)
      .field("weight", &ItemInfo::weight)
      .field("actions", &ItemInfo::actions)
      .field("animation", &ItemInfo::animation)
      .field("xml", &ItemInfo::xml)
      .field("health", &ItemInfo::health)
      .field("stamina", &ItemInfo::stamina)
      .field("oxygen", &ItemInfo::oxygen)
      .field("storage", &ItemInfo::storage)
      .field("health_p", &ItemInfo::health_p)
      .field("stamina_p", &ItemInfo::stamina_p)
      .field("oxygen_p", &ItemInfo::oxygen_p)
      .field("storage_p", &ItemInfo::storage_p)
      .field("identify", &ItemInfo::identify)
      .field("color", &ItemInfo::color)
      .field("colorScale", &ItemInfo::colorScale)
      .field("light", &ItemInfo::light)
      .field("equipCost", &ItemInfo::equipCost)
      .field("slots", &ItemInfo::slots)
      .method("get_attr", &ItemInfo::get_attr)
      .method("asItem", &ItemInfo::asItem)
      .staticField("items", &ItemInfo::items)
      .staticField("aliases", &ItemInfo::aliases)
      .staticMethod("create", &ItemInfo::create)
      .staticMethod("get", &ItemInfo::get)
      .staticMethod("_get", &ItemInfo::_get)
      .staticMethod("exists", &ItemInfo::exists)
      .staticMethod("getAlias", &ItemInfo::getAlias)
      .staticMethod("getAll", &ItemInfo::getAll)
      .staticMethod("loadItem", &ItemInfo::loadItem)
      .staticMethod("reset", &ItemInfo::reset)
      .staticMethod("lessThan", &ItemInfo::lessThan)
      .staticMethod("isPowered", &ItemInfo::isPowered)
      .staticMethod("_createIcon", &ItemInfo::_createIcon);
  // ==== end reflect definition ====
  // ==== reflect parameters ====
  b.staticMethod("getParameter", &ItemInfo::getParameter)
      .staticMethod("getParameterMap", &ItemInfo::getParameterMap)
      .staticMethod("setParameter", &ItemInfo::setParameter)
      .staticMethod("sortParameters", &ItemInfo::sortParameters)
      .staticMethod("writeParameterMap", &ItemInfo::writeParameterMap)
      .method("getValue", &ItemInfo::getValue)
      .method("_getValue", &ItemInfo::_getValue);
  // ==== end reflect parameters ====
  // ==== reflect icons ====
  b.method("createIcon", &ItemInfo::createIcon)
      .method("getIcon", &ItemInfo::getIcon)
      .method("makeIcon", &ItemInfo::makeIcon)
      .method("getAnim", &ItemInfo::getAnim)
      .method("getAnimation", &ItemInfo::getAnimation)
      .method("getEquipAnim", &ItemInfo::getEquipAnim)
      .method("getFPS", &ItemInfo::getFPS)
      .method("tint", &ItemInfo::tint)
      .method("tintProjectile", &ItemInfo::tintProjectile);
  // ==== end reflect icons ====
  // ==== reflect modifiers ====
  b.staticMethod("getMod", &ItemInfo::getMod)
      .staticMethod("getModItem", &ItemInfo::getModItem)
      .staticMethod("hasModifiers", &ItemInfo::hasModifiers)
      .method("canModify", &ItemInfo::canModify)
      .method("getProjectile", &ItemInfo::getProjectile)
      .method("resetProjectile", &ItemInfo::resetProjectile)
      .method("getLight", &ItemInfo::getLight)
      .field("cachedLights", &ItemInfo::cachedLights)
      .field("projectiles", &ItemInfo::projectiles);
  // ==== end reflect modifiers ====
  // ==== reflect durability ====
  b.method("getDurability", &ItemInfo::getDurability)
      .method("getBroken", &ItemInfo::getBroken)
      .method("repair", &ItemInfo::repair)
      .method("canRepair", &ItemInfo::canRepair)
      .method("getRepair", &ItemInfo::getRepair)
      .method("hasDecay", &ItemInfo::hasDecay)
      .method("getStorage", &ItemInfo::getStorage);
  // ==== end reflect durability ====
  // ==== reflect actions ====
  b.method("getAction", &ItemInfo::getAction)
      .method("getActionIndex", &ItemInfo::getActionIndex)
      .method("getActionXml", &ItemInfo::getActionXml)
      .method("hasActionId", &ItemInfo::hasActionId)
      .method("actionAvailable", &ItemInfo::actionAvailable)
      .method("getFirstAction", &ItemInfo::getFirstAction, rt::opt(true))
      .method("hasAction", &ItemInfo::hasAction)
      .method("getActionChoices", &ItemInfo::getActionChoices, rt::opt(true), rt::opt(false))
      .method("canUse", &ItemInfo::canUse)
      .method("canStore", &ItemInfo::canStore)
      .method("showCount", &ItemInfo::showCount)
      .method("syncPlayers", &ItemInfo::syncPlayers)
      .method("runEvent", &ItemInfo::runEvent)
      .method("getNotification", &ItemInfo::getNotification, rt::opt(true))
      .method("showNotification", &ItemInfo::showNotification)
      .method("getPlace", &ItemInfo::getPlace)
      .method("getTile", &ItemInfo::getTile)
      .method("getFamiliar", &ItemInfo::getFamiliar)
      .method("getHealth", &ItemInfo::getHealth)
      .method("getOxygen", &ItemInfo::getOxygen)
      .method("getStamina", &ItemInfo::getStamina)
      .staticMethod("getBlueprintForStructure", &ItemInfo::getBlueprintForStructure);
  // ==== end reflect actions ====
  // ==== reflect info ====
  b.method("getName", &ItemInfo::getName)
      .method("hasDescription", &ItemInfo::hasDescription)
      .method("getDescription", &ItemInfo::getDescription)
      .method("getDisplay", &ItemInfo::getDisplay, rt::opt(rt::Dynamic()), rt::opt(true), rt::opt(rt::Dynamic()))
      .method("getDurabilityName", &ItemInfo::getDurabilityName)
      .method("getElement", &ItemInfo::getElement)
      .method("_getElement", &ItemInfo::_getElement)
      .method("getInfo", &ItemInfo::getInfo)
      .method("addInfo", &ItemInfo::addInfo)
      .method("_addInfo", &ItemInfo::_addInfo, rt::opt(false))
      .method("addTitleInfo", &ItemInfo::addTitleInfo)
      .method("addCost", &ItemInfo::addCost)
      .staticMethod("addCoins", &ItemInfo::addCoins)
      .staticMethod("halfScale", &ItemInfo::halfScale)
      .staticMethod("_addLine", &ItemInfo::_addLine, rt::opt(true), rt::opt(0), rt::opt(1.0))
      .staticMethod("addLine", &ItemInfo::addLine, rt::opt(false), rt::opt(true), rt::opt(0), rt::opt(1.0))
      .staticMethod("addFormattedText", &ItemInfo::addFormattedText, rt::opt(1.0), rt::opt(0))
      .staticMethod("twoDigits", &ItemInfo::twoDigits, rt::opt(false))
      .staticMethod("lineHeight", &ItemInfo::lineHeight);
  // ==== end reflect info ====
  // ==== reflect effect-texts ====
  b.staticMethod("addModifierInfo", &ItemInfo::addModifierInfo).method("addHitEffects", &ItemInfo::addHitEffects);
  // ==== end reflect effect-texts ====
  // ==== reflect info-lines ====
  b.method("innerAddInfo", &ItemInfo::innerAddInfo, rt::opt(false), rt::opt(rt::Dynamic()))
      .staticMethod("addMod", &ItemInfo::addMod);
  // ==== end reflect info-lines ====
}
