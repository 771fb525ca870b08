#pragma once
// A recipe definition, named by its id in the static recipe registry.
//
// Interim: the id, the element and the registry, and repair recipes that
// keep the item, value, custom name and flag they were made for and the
// item's "repair" elements as their requirements; ingredients, stations and
// crafting come with the recipe layer.

#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/Requirement.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::structure {

class Recipe : public rt::Object {
 public:
  RT_CLASS(Recipe)

  Recipe() = default;
  explicit Recipe(const rt::Ref<rt::Xml>& xml);
  explicit Recipe(rt::String id) : id(std::move(id)) {}

  rt::String id;
  rt::Ref<rt::Xml> xml;
  // The kinds of the recipe: its element's "types" attribute split at
  // commas (empty without one).
  rt::Ref<rt::Array<rt::String>> types = rt::make<rt::Array<rt::String>>();

  // The custom item name an element gives: the "name" attribute evaluated
  // as a text (a plain text that is no script comes back behind "&"; a null
  // value of a "this." name gives no name), then each "parameter" child's
  // "value" (evaluated, kept as written when it is no text) set into it
  // under the child's "id". Null without either. Without variables the
  // attribute is taken as written.
  static rt::String getNameFromXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars);
  static rt::String nameFromElement(const rt::Xml& element, const rt::Ref<rt::DynStringMap>& vars);

  static rt::Ref<rt::StringMap<rt::Ref<Recipe>>> recipes;

  // Of a repair recipe: the item definition repaired, its value, custom
  // name and flag, and the requirements (the item's "repair" elements).
  rt::Ref<rt::Object> repairItem;
  int32_t repairValue = 0;
  rt::String repairName;
  bool repairFlag = false;
  rt::Ref<rt::Array<rt::Ref<orvexfl::IXml>>> requirements;

  // The repair recipe of an item definition (not registered): id "repair_"
  // + the item's id.
  static rt::Ref<Recipe> createRepair(const rt::Ref<rt::Object>& item, int32_t value, const rt::String& name,
                                      bool flag);

  // The recipe of that id; a non-empty id the registry lacks logs
  // "No Recipe found: " + id and gives null.
  static rt::Ref<Recipe> get(const rt::String& id);
  // Registers a recipe built from a definition element ("Overwrite Recipe: "
  // + id when the id is taken) and returns it.
  static rt::Ref<Recipe> addRecipe(const rt::Ref<rt::Xml>& xml);
  static void add(const rt::Ref<Recipe>& recipe);
  static void reset();

  // Crafting stand-in: what inventories need to check, consume and produce
  // a recipe, set by whoever builds it: the requirements in order, the
  // product (item, count, value, custom name) and the achievement it grants.
  rt::Ref<rt::Array<rt::Ref<npc::Requirement>>> requires_ = rt::make<rt::Array<rt::Ref<npc::Requirement>>>();
  rt::Ref<item::ItemValueCt> creates;
  rt::String achievement;
  // Grants `achievement` when the recipe names one; each grant is recorded
  // in `achievementsGranted`.
  void gainAchievement();
  static rt::Ref<rt::Array<rt::String>> achievementsGranted;
};

}  // namespace mining::structure
