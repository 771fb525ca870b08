#pragma once
// One transformation the game offers: requirements to meet (items to pay and
// other conditions) and what it yields, a created item entry (definition,
// count, value, custom name) or a number of fuel units. Recipes are read from
// "recipe" elements and kept in a static registry, by id and in one offer
// order; stations list them by id or by type, save records and network
// events name them by id.
//
// Registration also generates the uncraft recipe ("!!uncraft_" + id) of a
// recipe that builds an object whose definition names an "item". Fuel
// recipes ("fuel_" + item id) and repair recipes ("repair_...") are made on
// demand by `createFuel` and `createRepair` and never registered.
//
// The display side (`InfoItem`): the name (the title, the fuel form, or the
// created item's name), the icon (the icon tag lifted to a 10-pixel
// baseline, else the created entry's icon), no element, and the created
// item's information lines followed by the description.
//
// Bad data is reported and loading goes on: a created item, object or
// object's item that is not registered is reported by its registry and the
// recipe then creates nothing, builds nothing or gets no uncraft recipe; an
// availability script that fails is logged ("Script Error: ") and counts as
// unavailable. A created entry keeps its id, count, value and custom name
// while its item is missing, so `fixCreates` resolves an item that a later
// data load registers; wherever a created entry is used, one without an
// item counts as creating nothing.

#include <cstdint>

#include "mining/item/InfoItem.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

namespace _Recipe {
class RecipeTypeIterator;
class ItemRequirements;
}  // namespace _Recipe

class Recipe : public rt::Object, public InfoItem {
 public:
  RT_CLASS(Recipe)

  // A blank record (the fuel, repair and uncraft factories fill it).
  Recipe() = default;
  // A blank record under an id.
  explicit Recipe(rt::String id) : id(std::move(id)) {}
  // Reads one "recipe" element (or a view layered over its base).
  explicit Recipe(const rt::Ref<orvexfl::IXml>& xml);

  // ==== fields ====
  rt::String id;
  // What the recipe yields; null for fuel recipes and when "creates" names
  // no registered item at construction. Its `item` is null while the item
  // it names is missing after a reload (see `createdId`).
  rt::Ref<ItemValueCt> creates;
  // The fuel units the recipe yields; 0 for ordinary recipes, -1 / 1 for
  // repair recipes of equipped / carried items.
  int32_t fuel = 0;
  rt::String achievement;
  // The types (groups) stations list the recipe under; never null.
  rt::Ref<rt::Array<rt::String>> types = rt::make<rt::Array<rt::String>>();
  // Availability scripts parallel to `types` (null entries and a shorter
  // array where a type has none); null when no type has one.
  rt::Ref<rt::Array<rt::String>> available;
  // The requirements in document order; never null. (`requires` by name.)
  rt::Ref<rt::Array<rt::Ref<npc::Requirement>>> requires_ = rt::make<rt::Array<rt::Ref<npc::Requirement>>>();
  rt::String title;
  rt::String description;
  rt::String icon;
  // The definition element, kept for later reads by name and as the base of
  // a definition that extends this one.
  rt::Ref<orvexfl::IXml> xml;
  // The world-object definition the recipe builds, or null.
  rt::Ref<world::ObjectInfo> object;
  // The id of the created item as the definition named it, kept so that
  // `fixCreates` can resolve it again; null when the recipe creates nothing.
  rt::String createdId;
  // ==== end fields ====

  // ==== statics ====
  // id -> recipe; null until the first registration and after a reset.
  static rt::Ref<rt::StringMap<rt::Ref<Recipe>>> recipes;
  // The offer order; made and cleared together with `recipes`.
  static rt::Ref<rt::Array<rt::Ref<Recipe>>> recipe_order;
  // While the recipe details show a recipe: the text reference naming the
  // fuel of fuel recipes; null otherwise.
  static rt::String fuelName;
  // ==== end statics ====

  // ==== registry ====
  // Registers a constructed recipe: "Overwrite Recipe: " + id when the id is
  // taken (the earlier one leaves the offer order, and so does its generated
  // uncraft recipe); first="true" puts it at the front of the order; a
  // recipe that builds an object with an "item" gets its uncraft recipe.
  static void addRecipe(const rt::Ref<Recipe>& recipe);
  // A new recipe of the element, registered (no "extends" layering).
  static rt::Ref<Recipe> loadRecipe(const rt::Ref<orvexfl::IXml>& xml);
  // Empties the registry (both statics null).
  static void reset();
  // Resolves every created entry's item again through the item registry
  // (after each data load): an item registered since is found, one no
  // longer registered is reported ("No Item found: ") and leaves the entry
  // without an item.
  static void fixCreates();
  // Settles the item requirements that a data load read before their items
  // were registered (after each data load, before anything is offered): an
  // item registered since counts, one still missing is logged
  // ("No item: ") and its requirement leaves the recipe.
  static void settleRequirements();

  // The recipe of that id; a non-empty id that is not registered logs
  // "No Recipe found: " + id and raises the missing-data flag.
  static rt::Ref<Recipe> get(const rt::String& id);
  // The same lookup without a report.
  static rt::Ref<Recipe> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  // An iterator (hasNext/next) over the offer order; empty before any
  // registration.
  static rt::Ref<rt::Object> getAll();
  // The recipes of one type in offer order whose type script (if any) gives
  // true with `vars`; without `includeObjects` recipes that build objects
  // are skipped. Null for a null type or an empty registry.
  static rt::Ref<_Recipe::RecipeTypeIterator> getByType(const rt::String& type,
                                                        const rt::Ref<rt::DynStringMap>& vars = nullptr,
                                                        bool includeObjects = true);
  // Whether the requirement is an item requirement (a filter).
  static bool isItem(const rt::Ref<npc::Requirement>& requirement);
  // The custom item name an element gives: the "name" attribute (evaluated
  // as a text with `vars`: a text result replaces it, a null result gives no
  // name for a "this." name, anything else gives "&" + the name as written),
  // then each "parameter" child's "value" (evaluated with `vars`, kept as
  // written when that gives no text) set into it under the child's "id".
  // Without variables the attribute is taken as written.
  static rt::String getNameFromXML(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars);
  static rt::String nameFromElement(const rt::Xml& element, const rt::Ref<rt::DynStringMap>& vars);
  // An availability script run with `vars`: true only for a result that is
  // exactly true; a failure is logged ("Script Error: " + the error, a line
  // break and the escaped script) and gives false.
  static bool evalAvailable(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars);
  // Runs a script from data with `vars` and gives its value; a failure is
  // logged as evalAvailable logs it and gives null. A run that exhausts an
  // enclosing script's budget is passed on, ending that script too.
  static rt::Dynamic runScript(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars);
  // ==== end registry ====

  // ==== factories ====
  // Burns one unit of the item for `fuel` units: id "fuel_" + item id.
  static rt::Ref<Recipe> createFuel(const rt::Ref<ItemInfo>& item, int32_t fuel);
  // Repairs the item (value, custom name) for the materials its definition
  // names: the first "repair" child's requirements, else one unit of the
  // item the "repair" attribute names. `fuel` is -1 for an equipped item,
  // 1 otherwise.
  static rt::Ref<Recipe> createRepair(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name,
                                      bool equipped);
  // ==== end factories ====

  // ==== requirements and availability ====
  bool hasType(const rt::String& type);
  // The recipe-wide "available" script of the element; true without one.
  bool isAvailable(const rt::Ref<rt::DynStringMap>& vars);
  void gainAchievement();
  // An iterator over `requires`.
  rt::Ref<rt::Object> getRequirements();
  int32_t numRequirements();
  // Appends the requirements read from the child elements of `xml`.
  void loadRequirements();
  rt::Ref<npc::Requirement> getRequirementById(const rt::String& id);
  // The item definition of the first requirement when that is an item one.
  rt::Ref<ItemInfo> getFirstRequirement();
  // The registered items of the item requirements, with their counts.
  rt::Ref<_Recipe::ItemRequirements> getItemRequirements();
  // ==== end requirements and availability ====

  // ==== display ====
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;
  // ==== end display ====

 private:
  void readCreates(const rt::Ref<orvexfl::IXml>& x);
  void readTypes(const rt::Ref<orvexfl::IXml>& x);
  void readObject(const rt::Ref<orvexfl::IXml>& x);
  static void addUncraft(const rt::Ref<Recipe>& recipe);
};

}  // namespace mining::item

#include "mining/item/RecipeItemRequirements.hpp"
#include "mining/item/RecipeRecipeTypeIterator.hpp"
