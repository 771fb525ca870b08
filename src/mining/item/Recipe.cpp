/*
 * Builds recipes from definition elements, registers them by id and in one offer order, and
 * answers lookups about them. Construction reads an element in a fixed order, then `addRecipe`
 * stores the result in the static map `recipes` and the array `recipe_order`, adding a generated
 * counterpart when the recipe builds an object that has an item. The two statics have to change
 * together, since lookups by id read the map while listings walk the array. After a data load,
 * `fixCreates` and `settleRequirements` revisit the registered recipes to resolve items that were
 * not known when they were read. Script text from the data runs through `runScript`, which turns
 * most failures into a logged message and a null value.
 */
#include "mining/item/Recipe.hpp"

#include <utility>

#include "mining/Iteration.hpp"
#include "mining/Registry.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

namespace {

// Several of these names serve two roles: "type" and "available" are read on the recipe element
// and on its children, and "item" is both an attribute of an object definition and the type of an
// item requirement.
const rt::String kId("id"), kCreates("creates"), kCount("count"), kValue("value"), kType("type"),
    kAvailable("available"), kTitle("title"), kIcon("icon"), kFuel("fuel"), kAchievement("achievement"),
    kObject("object"), kDescription("description"), kFirst("first"), kItem("item"), kDurability("durability"),
    kName("name"), kParameter("parameter"), kTrue("true");
const char* const kUncraft = "!!uncraft_";

// A lenient integer attribute: its leading integer, 0 without one.
int32_t intAttr(const rt::String& text) { return orvexfl::XmlAttr::parseInt(text); }

// The created entry's value: the item's own "durability" minus the "value"
// attribute, 0 without that attribute.
int32_t createdValue(const rt::Ref<orvexfl::IXml>& x, const rt::Ref<ItemInfo>& item) {
  // Generated uncraft recipes have no element, so a null `x` is a normal case here and gives 0.
  if (!x || !x->exists(kValue)) return 0;
  const rt::String d = item && item->xml ? item->xml->get(kDurability) : rt::String();
  // With durability 100 and value="30" the entry gets 70. An item without a "durability", or no
  // item at all, counts as 0, so value="30" then gives -30.
  return (d.isNull() ? 0 : intAttr(d)) - intAttr(x->get(kValue));
}

// Takes a recipe out of the offer order by identity, not by id, and leaves the map alone; callers
// deal with the map entry themselves.
void removeFromOrder(const rt::Ref<Recipe>& old) {
  if (!Recipe::recipe_order || !old) return;
  auto& items = Recipe::recipe_order->items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == old.get()) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      // The erase shifts the later elements, so the loop must not go on with its index; one
      // removal is enough because registration puts a recipe into the order once.
      return;
    }
}

}  // namespace

rt::Ref<rt::StringMap<rt::Ref<Recipe>>> Recipe::recipes;
rt::Ref<rt::Array<rt::Ref<Recipe>>> Recipe::recipe_order;
rt::String Recipe::fuelName;

// ---- construction ------------------------------------------------------------------------------

Recipe::Recipe(const rt::Ref<orvexfl::IXml>& x) {
  if (!x) rt::throwNullReference();
  // The order of the steps matters: title and icon are read before `readObject`, which fills them
  // only when they are null, and `xml` is set before `loadRequirements`, which reads the member
  // and not the parameter.
  id = x->get(kId);
  readCreates(x);
  readTypes(x);
  xml = x;
  title = x->get(kTitle);
  icon = x->get(kIcon);
  // A "fuel" attribute overrides "creates": the entry built above is dropped together with its id,
  // so a recipe read from an element yields either fuel or an item, not both.
  if (x->exists(kFuel)) {
    fuel = intAttr(x->get(kFuel));
    creates = nullptr;
    createdId = rt::String();
  }
  achievement = x->get(kAchievement);
  readObject(x);
  loadRequirements();
  description = x->get(kDescription);
}

void Recipe::readCreates(const rt::Ref<orvexfl::IXml>& x) {
  const rt::String made = x->get(kCreates);
  if (made.isNull() || made.empty()) return;
  // A created item that is not registered yet keeps its entry (count, value
  // and name) without an item, so that a later data load can resolve it.
  // Without an item registry nothing is looked up (and nothing reported).
  rt::Ref<ItemInfo> found = ItemInfo::items ? ItemInfo::get(made) : nullptr;
  createdId = made;
  // A missing "count" means 1, but one that is present without a leading integer gives 0.
  const int32_t count = x->exists(kCount) ? intAttr(x->get(kCount)) : 1;
  // The name is read without variables, so it is stored as written and any expression in it stays
  // unevaluated. The value stays 0 while the item is missing; `fixCreates` works it out once the
  // item is found.
  creates = rt::make<ItemValueCt>(found, count, found ? createdValue(x, found) : 0, getNameFromXML(x, nullptr), true);
}

// Collects types from the "type" attribute first and then from the "type" children, keeping each
// script in `available` at the same index as its type.
void Recipe::readTypes(const rt::Ref<orvexfl::IXml>& x) {
  types = rt::make<rt::Array<rt::String>>();
  if (x->exists(kType)) {
    types->push(x->get(kType));
    if (x->exists(kAvailable)) {
      available = rt::make<rt::Array<rt::String>>();
      available->push(x->get(kAvailable));
    }
  }
  rt::Dynamic it = x->elementPathsNamed(kType);
  while (Iteration::hasNext(it)) {
    auto child = Iteration::next(it).as<orvexfl::IXml>();
    if (!child) continue;
    if (child->exists(kAvailable)) {
      // The array is created only at the first script, then padded with nulls up to the index the
      // new type is about to get. With two types read without scripts and a third with one,
      // `available` becomes null, null, script. This has to run before the type itself is pushed,
      // or the script would land one place too late.
      if (!available) available = rt::make<rt::Array<rt::String>>();
      while (available->size() < types->size()) available->push(rt::String());
      available->push(child->get(kAvailable));
    }
    types->push(child->get(kId));
  }
}

void Recipe::readObject(const rt::Ref<orvexfl::IXml>& x) {
  object = world::ObjectInfo::get(x->get(kObject));
  if (!object) return;
  // The icon is filled before the title is tested, because a recipe with its own title returns on
  // the next line and would otherwise miss the object's icon.
  if (icon.isNull()) icon = object->getDisplayTile();
  if (!title.isNull()) return;
  // The fallback goes from the object's "title" attribute to its display id; when both are null
  // the recipe keeps a null title.
  rt::String t = object->xml ? object->xml->get(kTitle) : rt::String();
  if (t.isNull()) t = object->getDisplayId();
  if (t.isNull()) return;
  // A title taken from the object may be an expression; one that fails or
  // gives no text is kept as written.
  title = npc::NPCEventHandler::evalString(t, npc::NPCEventHandler::createVariables());
}

// Nothing is cleared first, so a second call on the same recipe adds its requirements again. A
// recipe without an element, such as an uncraft recipe, is left as it is.
void Recipe::loadRequirements() {
  if (!xml) return;
  rt::Dynamic it = xml->elements();
  while (Iteration::hasNext(it)) {
    auto child = Iteration::next(it).as<orvexfl::IXml>();
    if (!child) continue;
    const rt::String kind = child->nodeName();
    // These children are not requirements: `readTypes` reads the "type" ones and `getNameFromXML`
    // the "parameter" ones.
    if (kind == kType || kind == kParameter) continue;
    if (rt::Ref<npc::Requirement> r = npc::Requirement::fromDefinition(child)) requires_->push(r);
  }
}

// ---- registry ----------------------------------------------------------------------------------

void Recipe::addRecipe(const rt::Ref<Recipe>& recipe) {
  if (!recipe) rt::throwNullReference();
  if (!recipes) {
    recipes = rt::make<rt::StringMap<rt::Ref<Recipe>>>();
    recipe_order = rt::make<rt::Array<rt::Ref<Recipe>>>();
  }
  // Covers a state in which the map exists but the order does not, so the pushes below have an
  // array to go to.
  if (!recipe_order) recipe_order = rt::make<rt::Array<rt::Ref<Recipe>>>();
  // The earlier recipe has to be looked up before the store below, which puts the new one under
  // the same id. Without its removal the order would list both.
  if (rt::Ref<Recipe> old = _get(recipe->id)) {
    removeFromOrder(old);
    // The replaced definition's uncraft recipe goes with it: the new one
    // makes its own when it builds an object.
    if (!recipe->id.isNull())
      if (rt::Ref<Recipe> uncraft = _get(rt::String(kUncraft) + recipe->id)) {
        // The uncraft recipe leaves both the order and the map. If only the order were cleaned, a
        // new definition that builds no object would leave the old uncraft recipe reachable by id.
        removeFromOrder(uncraft);
        recipes->remove(uncraft->id);
      }
  }
  Registry::store(recipes, recipe->id, recipe, "Overwrite Recipe: ");
  if (recipe->xml && recipe->xml->get(kFirst) == kTrue)
    recipe_order->insert(0, recipe);
  else
    recipe_order->push(recipe);
  // Comes last, so the uncraft recipe goes to the end of the order even when its recipe was put at
  // the front.
  if (recipe->object) addUncraft(recipe);
}

// Expects `recipe->object` to be set, as `addRecipe` checks. An object whose item cannot be found
// gets no uncraft recipe.
void Recipe::addUncraft(const rt::Ref<Recipe>& recipe) {
  const rt::Ref<orvexfl::IXml> def = recipe->object->xml;
  rt::Ref<ItemInfo> item = ItemInfo::get(def ? def->get(kItem) : rt::String());
  if (!item) return;
  auto uncraft = rt::make<Recipe>();
  // A recipe "table" gives "!!uncraft_table"; a null id is written out as "null" so that the key
  // is still a text.
  uncraft->id = rt::String(kUncraft) + (recipe->id.isNull() ? rt::String("null") : recipe->id);
  uncraft->creates = rt::make<ItemValueCt>(item, 1, 0, rt::String(), true);
  uncraft->createdId = item->id;
  // Only item requirements are carried over, and the records are shared, not copied: a change to
  // one shows in both recipes. Types stay empty and `xml` null, so `hasType` is false for this
  // recipe and `isAvailable` true.
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items())
    if (isItem(r)) uncraft->requires_->push(r);
  recipes->set(uncraft->id, uncraft);
  recipe_order->push(uncraft);
  Registry::changed();
}

rt::Ref<Recipe> Recipe::loadRecipe(const rt::Ref<orvexfl::IXml>& x) {
  auto r = rt::make<Recipe>(x);
  addRecipe(r);
  return r;
}

void Recipe::reset() {
  Registry::reset(recipes);
  recipe_order = nullptr;
}

void Recipe::fixCreates() {
  if (!recipes) return;
  for (const rt::Ref<Recipe>& recipe : recipes->values()) {
    if (!recipe || !recipe->creates) continue;
    ItemValueCt& made = *recipe->creates;
    // The id comes from the item currently held, if there is one, and else from `createdId`, which
    // is what lets an entry recover after its item was missing.
    const rt::String itemId = made.item ? made.item->id : recipe->createdId;
    if (itemId.isNull() || itemId.empty()) continue;
    // Has to be noted before the item is replaced on the next line. An entry that already had an
    // item keeps its value, and only one going from missing to found has it computed again.
    const bool wasMissing = !made.item;
    made.item = ItemInfo::get(itemId);
    // An item found only now takes the value its definition gives.
    if (wasMissing && made.item) made.value = createdValue(recipe->xml, made.item);
  }
  Registry::changed();
}

void Recipe::settleRequirements() {
  if (!recipe_order) return;
  // The offer order holds every registered recipe, uncraft recipes among
  // them (they share the item records of their recipe).
  int32_t dropped = 0;
  for (const rt::Ref<Recipe>& recipe : recipe_order->items())
    if (recipe) dropped += npc::Requirement::settleAll(recipe->requires_);
  if (dropped > 0) Registry::changed();
}

rt::Ref<Recipe> Recipe::get(const rt::String& id) {
  // A null or empty id means that no recipe was asked for, so it gives null without a report.
  if (id.isNull() || id.empty()) return nullptr;
  rt::Ref<Recipe> found = _get(id);
  if (!found) {
    RT_TRACE(rt::Dynamic(rt::String("No Recipe found: ") + id));
    ItemInfo::raiseMissing();
  }
  return found;
}

rt::Ref<Recipe> Recipe::_get(const rt::String& id) { return Registry::find(recipes, id, nullptr); }

bool Recipe::exists(const rt::String& id) { return recipes && !id.isNull() && recipes->exists(id); }

rt::Ref<rt::Object> Recipe::getAll() {
  // Before any registration a fresh empty array supplies the iterator, so callers can loop without
  // a null test.
  return (recipe_order ? recipe_order : rt::make<rt::Array<rt::Ref<Recipe>>>())->iterator();
}

rt::Ref<_Recipe::RecipeTypeIterator> Recipe::getByType(const rt::String& type, const rt::Ref<rt::DynStringMap>& vars,
                                                       bool includeObjects) {
  if (type.isNull() || !recipe_order) return nullptr;
  return rt::make<_Recipe::RecipeTypeIterator>(recipe_order->iterator(), type, vars, includeObjects);
}

bool Recipe::isItem(const rt::Ref<npc::Requirement>& requirement) {
  return requirement && requirement->type == kItem;
}

rt::String Recipe::getNameFromXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) {
  if (!element) return rt::String();
  // A path view with an element behind it is read directly by `nameFromElement`. The code below
  // performs the same steps through the interface, so a change to the naming rules has to be made
  // in both places.
  if (auto view = rt::as<orvexfl::XmlPath>(element); view && view->xml) return nameFromElement(*view->xml, vars);
  // Any other view: read by name through the view itself.
  rt::String name = element->get(kName);
  if (vars && !name.isNull()) {
    // Taking five characters is fine for a shorter name too, since `substr` stops at the end:
    // "this.title" sets the flag, "sword" does not.
    const bool ofThis = name.view().substr(0, 5) == "this.";
    name = npc::NPCEventHandler::evalString(name, vars, rt::String("&"), ofThis);
  }
  rt::Dynamic it = element->elementPathsNamed(kParameter);
  while (Iteration::hasNext(it)) {
    auto p = Iteration::next(it).as<orvexfl::IXml>();
    if (!p) continue;
    rt::String value = p->get(kValue);
    // A parameter without a "value" is skipped and leaves the name unchanged; the others are
    // applied one after another, each to the result of the one before.
    if (value.isNull()) continue;
    if (vars) value = npc::NPCEventHandler::evalString(value, vars);
    name = ItemInfo::setParameter(name, p->get(kId), value);
  }
  return name;
}

rt::String Recipe::nameFromElement(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  rt::String name = x.get(kName);
  if (vars && !name.isNull()) {
    // A null result names nothing only for a "this." name; any other result
    // that is no text keeps the name as written, marked as typed ("&").
    const bool ofThis = name.view().substr(0, 5) == "this.";
    name = npc::NPCEventHandler::evalString(name, vars, rt::String("&"), ofThis);
  }
  for (const pugi::xml_node& child : x.node().children("parameter")) {
    const rt::Ref<rt::Xml> p = x.wrap(child);
    rt::String value = p->get(kValue);
    if (value.isNull()) continue;
    if (vars) value = npc::NPCEventHandler::evalString(value, vars);
    name = ItemInfo::setParameter(name, p->get(kId), value);
  }
  return name;
}

bool Recipe::evalAvailable(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::Dynamic v = runScript(script, vars);
  // The result must be a real boolean: a script that gives 1 or the text "true" counts as
  // unavailable, and so does the null left by a failed run.
  return v.isBool() && v.rawBool();
}

rt::Dynamic Recipe::runScript(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  // Read before the script starts, so it tells whether this call was made from inside another
  // budgeted run.
  const bool nested = rt::RunBudget::current() != nullptr;
  try {
    return orvexfl::events::EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded& e) {
    // A run that exhausts an enclosing script's budget ends that script too.
    if (nested) throw;
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String(
        "Script Error: " + std::string(e.what()) + "\n" + orvex::common::Lang::escape(script).std())));
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                          rt::currentExceptionValue().toString() + rt::String("\n") +
                                                          orvex::common::Lang::escape(script)));
  }
  return rt::Dynamic();
}

// ---- requirements and availability ---------------------------------------------------------

bool Recipe::hasType(const rt::String& type) {
  if (type.isNull() || !types) return false;
  for (const rt::String& t : types->items())
    if (t == type) return true;
  return false;
}

bool Recipe::isAvailable(const rt::Ref<rt::DynStringMap>& vars) {
  // This reads the recipe element's own "available" attribute, which `readTypes` also stores as
  // the script of the "type" attribute. Scripts on "type" children are not considered here.
  if (!xml || !xml->exists(kAvailable)) return true;
  return evalAvailable(xml->get(kAvailable), vars);
}

void Recipe::gainAchievement() {
  if (achievement.isNull()) return;
  if (orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(achievement, true);
}

rt::Ref<rt::Object> Recipe::getRequirements() { return requires_->iterator(); }

int32_t Recipe::numRequirements() { return static_cast<int32_t>(requires_->size()); }

rt::Ref<npc::Requirement> Recipe::getRequirementById(const rt::String& id) {
  // The extra null comparison keeps a null id and an empty one apart, so a null id can match only
  // a requirement whose id is null too. With duplicates the first in order wins.
  for (const rt::Ref<npc::Requirement>& r : requires_->items())
    if (r && r->id == id && r->id.isNull() == id.isNull()) return r;
  return nullptr;
}

rt::Ref<ItemInfo> Recipe::getFirstRequirement() {
  // Taking the front of an empty array would be undefined, hence the size test.
  if (requires_->size() == 0) return nullptr;
  const rt::Ref<npc::Requirement>& first = requires_->items().front();
  // Only the first requirement counts: when it is of another type the result is null, even if an
  // item requirement follows.
  if (!isItem(first)) return nullptr;
  return ItemInfo::get(first->id);
}

rt::Ref<_Recipe::ItemRequirements> Recipe::getItemRequirements() {
  return rt::make<_Recipe::ItemRequirements>(requires_->iterator());
}

}  // namespace mining::item

RT_REGISTER(mining::item::Recipe, "com.tamsinvoll.mining.item.Recipe", rt::Object)
void mining::item::Recipe::__reflect(rt::ClassBuilder<Recipe>& b) {
  using R = Recipe;
  // The quoted names are the keys by which members are found at run time, so renaming a C++ member
  // must leave its text alone. `requires_` appears as "requires", which is a keyword in C++20, and
  // `getByType` repeats the header's default arguments here, so the two have to stay in step.
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .implements(InfoItem::__staticClass())
      .field("id", &R::id)
      .field("creates", &R::creates)
      .field("fuel", &R::fuel)
      .field("achievement", &R::achievement)
      .field("types", &R::types)
      .field("available", &R::available)
      .field("requires", &R::requires_)
      .field("title", &R::title)
      .field("description", &R::description)
      .field("icon", &R::icon)
      .field("xml", &R::xml)
      .field("object", &R::object)
      .field("createdId", &R::createdId)
      .staticField("recipes", &R::recipes)
      .staticField("recipe_order", &R::recipe_order)
      .staticField("fuelName", &R::fuelName)
      .staticMethod("addRecipe", &R::addRecipe)
      .staticMethod("loadRecipe", &R::loadRecipe)
      .staticMethod("reset", &R::reset)
      .staticMethod("fixCreates", &R::fixCreates)
      .staticMethod("settleRequirements", &R::settleRequirements)
      .staticMethod("get", &R::get)
      .staticMethod("_get", &R::_get)
      .staticMethod("exists", &R::exists)
      .staticMethod("getAll", &R::getAll)
      .staticMethod("getByType", &R::getByType, rt::opt(rt::Dynamic()), rt::opt(true))
      .staticMethod("isItem", &R::isItem)
      .staticMethod("getNameFromXML", &R::getNameFromXML)
      .staticMethod("createFuel", &R::createFuel)
      .staticMethod("createRepair", &R::createRepair)
      .method("hasType", &R::hasType)
      .method("isAvailable", &R::isAvailable)
      .method("gainAchievement", &R::gainAchievement)
      .method("getRequirements", &R::getRequirements)
      .method("numRequirements", &R::numRequirements)
      .method("loadRequirements", &R::loadRequirements)
      .method("getRequirementById", &R::getRequirementById)
      .method("getFirstRequirement", &R::getFirstRequirement)
      .method("getItemRequirements", &R::getItemRequirements)
      .method("getName", &R::getName)
      .method("createIcon", &R::createIcon)
      .method("getElement", &R::getElement)
      .method("addInfo", &R::addInfo);
}
