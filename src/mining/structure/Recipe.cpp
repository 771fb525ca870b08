/*
 * Builds recipes from definition elements, keeps them by id in a static map, and works out the
 * custom item name an element gives. addRecipe constructs a recipe and passes it to add, and get
 * looks it up again, both through the Registry helpers. createRepair builds a recipe for one item
 * and leaves it out of the map. The map starts out null, and reset makes it null again.
 */
#include "mining/structure/Recipe.hpp"

#include "mining/Iteration.hpp"
#include "mining/Registry.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/Reflect.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Requirement.hpp"
#include "orvexfl/achievement/Achievements.hpp"

#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<Recipe>>> Recipe::recipes;

Recipe::Recipe(const rt::Ref<rt::Xml>& xml) : xml(xml) {
  if (!xml) return;
  id = xml->get("id");
  const rt::String kinds = xml->get("types");
  // Without the attribute, types stays the empty array from its initializer, not null.
  if (kinds.isNull()) return;
  const std::string text = kinds.std();
  size_t from = 0;
  // The bound includes size() because a trailing comma puts from exactly there, where substr still
  // gives an empty part. "a,,b" yields "a" and "b", since empty parts are skipped; spaces are
  // kept, so "a, b" yields "a" and " b".
  while (from <= text.size()) {
    const size_t comma = text.find(',', from);
    const std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (!part.empty()) types->push(rt::String(part));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

// An element arrives either as a path view around an Xml or as the Xml itself, and both end in
// nameFromElement. Anything else, null included, gives a null name.
rt::String Recipe::getNameFromXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) {
  if (auto view = rt::as<orvexfl::XmlPath>(element); view && view->xml) return nameFromElement(*view->xml, vars);
  if (auto raw = rt::as<rt::Xml>(rt::Ref<rt::Object>(element))) return nameFromElement(*raw, vars);
  return rt::String();
}

rt::String Recipe::nameFromElement(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kName("name"), kValue("value"), kId("id");
  rt::String name = x.get(kName);
  if (vars && !name.isNull()) {
    // A null result names nothing only for a "this." name; any other result
    // that is no text keeps the name as written, marked as typed ("&").
    const bool ofThis = name.view().substr(0, 5) == "this.";
    name = npc::NPCEventHandler::evalString(name, vars, rt::String("&"), ofThis);
  }
  // Parameters are applied in document order, each to the name the previous one left. One without
  // a "value" is skipped and leaves the name unchanged.
  for (const pugi::xml_node& child : x.node().children("parameter")) {
    const rt::Ref<rt::Xml> p = x.wrap(child);
    rt::String value = p->get(kValue);
    if (value.isNull()) continue;
    // Unlike the name, a value is evaluated without the "&" marker.
    if (vars) value = npc::NPCEventHandler::evalString(value, vars);
    name = item::ItemInfo::setParameter(name, p->get(kId), value);
  }
  return name;
}

rt::Ref<Recipe> Recipe::get(const rt::String& id) {
  return Registry::find(recipes, id, "No Recipe found: ");
}

void Recipe::add(const rt::Ref<Recipe>& recipe) {
  Registry::store(recipes, recipe->id, recipe, "Overwrite Recipe: ");
}

rt::Ref<Recipe> Recipe::addRecipe(const rt::Ref<rt::Xml>& xml) {
  auto r = rt::make<Recipe>(xml);
  add(r);
  return r;
}

// Drops only the map's references; a recipe still held elsewhere lives on.
void Recipe::reset() { recipes = nullptr; }

rt::Ref<Recipe> Recipe::createRepair(const rt::Ref<rt::Object>& item, int32_t value, const rt::String& name,
                                     bool flag) {
  // The repaired item's definition; any other object gives no id and no
  // repair elements.
  const rt::Ref<item::ItemInfo> def = rt::as<item::ItemInfo>(item);
  const rt::String itemId = def ? def->id : rt::String();
  // A null id counts as empty, so an object that is no item definition gives the plain id
  // "repair_".
  auto r = rt::make<Recipe>(rt::String("repair_") + (itemId.isNull() ? rt::String("") : itemId));
  r->repairItem = item;
  r->repairValue = value;
  r->repairName = name;
  r->repairFlag = flag;
  // Made before the early return, so a repair recipe has a list even when its item has no element.
  // Recipes built by the constructors alone leave it null.
  r->requirements = rt::make<rt::Array<rt::Ref<orvexfl::IXml>>>();
  rt::Ref<orvexfl::IXml> xml = def ? def->xml : nullptr;
  if (!xml) return r;
  rt::Dynamic it = xml->elementPathsNamed(rt::String("repair"));
  while (Iteration::hasNext(it))
    r->requirements->push(Iteration::next(it).as<orvexfl::IXml>());
  return r;
}

rt::Ref<rt::Array<rt::String>> Recipe::achievementsGranted;

void Recipe::gainAchievement() {
  if (achievement.isNull() || achievement.empty()) return;
  // The grant is recorded only when a list has been set, as it starts out null. Recording does not
  // depend on an Achievements instance being present.
  if (achievementsGranted) achievementsGranted->push(achievement);
  if (orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(achievement);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Recipe, "com.tamsinvoll.mining.structure.Recipe", rt::Object)
void mining::structure::Recipe::__reflect(rt::ClassBuilder<Recipe>& b) {
  // The member behind "requires" ends in an underscore because the plain word is a keyword from
  // C++20 on; the registered name keeps the plain form.
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &Recipe::id)
      .field("xml", &Recipe::xml)
      .field("types", &Recipe::types)
      .staticMethod("getNameFromXML", &Recipe::getNameFromXML)
      .staticField("recipes", &Recipe::recipes)
      .staticMethod("get", &Recipe::get)
      .staticMethod("addRecipe", &Recipe::addRecipe)
      .field("repairItem", &Recipe::repairItem)
      .field("repairValue", &Recipe::repairValue)
      .field("repairName", &Recipe::repairName)
      .field("repairFlag", &Recipe::repairFlag)
      .field("requirements", &Recipe::requirements)
      .staticMethod("reset", &Recipe::reset)
      .staticMethod("createRepair", &Recipe::createRepair)
      .field("requires", &Recipe::requires_)
      .field("creates", &Recipe::creates)
      .field("achievement", &Recipe::achievement)
      .method("gainAchievement", &Recipe::gainAchievement)
      .staticField("achievementsGranted", &Recipe::achievementsGranted);
}
