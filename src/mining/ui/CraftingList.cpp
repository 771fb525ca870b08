/*
 * Fills a scroll list with recipes and with extra rows described in XML. addItems puts the XML
 * rows first, by way of addAdditional, and then the recipes that pass brokenReason, the duplicate
 * check and the filter. setItems empties the list, lets a callback fill it again and restores the
 * scroll position as far as the new length allows. update redraws the rows by their kind; it runs
 * from init, on the inventory's item-added event and when an XML row reports completion.
 */
#include "mining/ui/CraftingList.hpp"

#include <algorithm>
#include <cmath>

#include "controls/CompoundClickableColumns.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/XmlButton.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

const rt::String kIf("if");

// Arrays are walked through their iterator; iterators as they are.
rt::Dynamic iteratorOf(const rt::Dynamic& v) {
  if (dynamic_cast<rt::ArrayBase*>(v.object())) return rt::Reflect::iterator(v);
  return v;
}

// Null, the number 1 and strings all count as false here; a condition or filter has to return a
// real true.
bool isTrue(const rt::Dynamic& v) { return v.isBool() && v.rawBool(); }

}  // namespace

int32_t CraftingList::visibleRows(double rowHeight) {
  // Written as a negation so that NaN is caught along with 0 and negative heights.
  if (!(rowHeight > 0)) return 1;
  // As many rows as come nearest to 100 pixels, at least one: height 16 gives 6.25 and so 6, 40
  // gives 2.5 and so 3, 300 gives 0 and so 1.
  return std::max(1, static_cast<int32_t>(std::floor(100.0 / rowHeight + 0.5)));
}

void CraftingList::construct(const rt::Ref<rt::Object>& window, const rt::Ref<item::BaseInventory>& inv,
                             const rt::Dynamic& container, const rt::String& fuelName, const rt::String& none) {
  auto r = rt::make<RecipeRenderer>(window, inv, fuelName, none);
  controls::ScrollList::construct(container, r, visibleRows(r->getHeight(rt::Dynamic())), 1);
  inventory = inv;
}

rt::Ref<RecipeRenderer> CraftingList::recipeRenderer() const { return rt::as<RecipeRenderer>(renderer); }

// Returns an empty string for a usable recipe, otherwise the first reason found. The null test has
// to lead, as the later ones read the recipe.
rt::String CraftingList::brokenReason(const rt::Ref<item::Recipe>& recipe) {
  if (!recipe) return rt::String("not a recipe");
  if (recipe->id.isNull() || recipe->id.length() == 0) return rt::String("it has no id");
  if (!recipe->requires_) return rt::String("it has no requirement list");
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items())
    if (!r) return rt::String("an empty requirement");
  // A missing item matters only when the recipe names one and has no `object` to make instead.
  if (!recipe->createdId.isNull() && (!recipe->creates || !recipe->creates->item) && !recipe->object)
    return rt::String("it creates a missing item: ") + recipe->createdId;
  return rt::String("");
}

void CraftingList::addItems(const rt::Dynamic& recipes, const rt::Ref<details::RecipeDetails>& details,
                            const rt::Dynamic& additional, const rt::Ref<rt::Object>& owner,
                            const rt::Ref<rt::Function>& filter) {
  rt::Ref<CraftingList> self(this);
  // One scroll bar update for the whole list, not one a row.
  BulkAdd bulk(*this);
  if (!additional.isNull()) {
    rt::Ref<RecipeRenderer> r = recipeRenderer();
    additionalRenderer = addAdditional(self, details, r ? r->getWidth() : RecipeRenderer::DEFAULT_WIDTH, additional,
                                       owner, rt::self(this, &CraftingList::onXmlComplete), nullptr);
  }
  // Lives for one call, so a recipe repeated in a later call is listed again.
  rt::StringMap<bool> shown;
  const rt::Dynamic it = iteratorOf(recipes);
  while (Iteration::hasNext(it)) {
    const rt::Dynamic v = Iteration::next(it);
    rt::Ref<item::Recipe> recipe = v.as<item::Recipe>();
    const rt::String why = brokenReason(recipe);
    if (why.length() > 0) {
      RT_TRACE(rt::Dynamic(rt::String("Recipe ") + (recipe ? recipe->id : rt::String(v.toString())) +
                           rt::String(" left out of the list: ") + why));
      continue;
    }
    if (shown.exists(recipe->id)) continue;
    if (filter && !isTrue(rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(recipe)}))) continue;
    // Marked after the filter, so a rejected recipe does not block a later one with the same id.
    shown.set(recipe->id, true);
    // `types` gathers the category indexes of the listed products and is created with the first
    // recipe that has one. An item takes precedence over `object`, which counts as a vehicle.
    if (recipe->creates && recipe->creates->item) {
      rt::Ref<item::ItemCategory> type = recipe->creates->item->type;
      if (!types) types = rt::make<rt::IntMap<bool>>();
      if (type) types->set(type->index, true);
    } else if (recipe->object) {
      if (!types) types = rt::make<rt::IntMap<bool>>();
      if (item::ItemCategory::VEHICLE) types->set(item::ItemCategory::VEHICLE->index, true);
    }
    addMixedItem(rt::Dynamic(recipe), renderer, 1);
  }
}

rt::Ref<platform::display::DisplayObject> CraftingList::addMixedItem(const rt::Dynamic& data,
                                                                    const rt::Ref<rt::Object>& r, int32_t count) {
  // The record of rows with their renderers is kept only if `items` has been supplied.
  if (items) items->push(rt::make<orvex::common::Pair>(data, rt::Dynamic(r)));
  return controls::ScrollList::addMixedItem(data, r, count);
}

void CraftingList::setItems(const rt::Ref<rt::Function>& adder, const rt::Ref<controls::ClickableHandler>& handler) {
  rt::Ref<platform::geom::Point> centre = preSwitch(handler);
  double scroll = scrollPosition();
  list->clear();
  if (adder) rt::callFunction(rt::Dynamic(adder), {rt::Dynamic(rt::Ref<CraftingList>(this))});
  // The largest scroll comes from the new height: curHeight 180, rowHeight 20 and viewport 100 cap
  // an old 140 at 100. A short list gives a negative cap, such as 40 + 20 - 100 = -40, which the
  // next line lifts to 0, so the order matters.
  scroll = std::min(scroll, list->curHeight + list->rowHeight - viewportHeight);
  scroll = std::max(scroll, 0.0);
  // An unchanged position needs no scrolling, but the bar still has to learn the new length and
  // the new rows need their visibility.
  if (scrollPosition() == std::floor(scroll + 0.5)) {
    if (scrollbar) scrollbar->update();
    for (int32_t r = 0, n = list->rows->length(); r <= n; ++r) updateRowVisible(r);
  } else {
    updateScroll(scroll, true);
    for (int32_t r = 0, n = list->rows->length(); r <= n; ++r) updateRowVisible(r);
  }
  if (centre && handler)
    handler->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, centre->x, centre->y, 0));
}

void CraftingList::update(const rt::Ref<rt::Event>&) {
  if (!list) return;
  auto* recipes = dynamic_cast<RecipeRenderer*>(renderer.get());
  const int32_t n = list->get_numChildren();
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<platform::display::DisplayObject> row = list->getChildAt(i);
    // Both kinds of row share one list, and each must go to the renderer that belongs to it.
    if (dynamic_cast<XmlButton*>(row.get())) {
      if (additionalRenderer) additionalRenderer->update(row, rt::Dynamic());
    } else if (recipes) {
      recipes->update(row, rt::Dynamic());
    } else if (renderer) {
      controls::ListItemRenderer::updateOf(renderer, row, rt::Dynamic());
    }
  }
}

void CraftingList::onXmlComplete() { update(nullptr); }

void CraftingList::init(const rt::Ref<rt::Event>& event) {
  controls::ScrollList::init(event);
  itemAdded_ = rt::Subscription(inventory, item::ItemEvent::ITEM_ADDED, rt::self(this, &CraftingList::update));
  // Catches up with items added while the list was off the stage and not subscribed.
  update(nullptr);
}

void CraftingList::destroy(const rt::Ref<rt::Event>& event) {
  controls::ScrollList::destroy(event);
  itemAdded_.clear();
}

rt::Ref<XmlItemRenderer> CraftingList::addAdditional(const rt::Ref<controls::ScrollList>& list,
                                                     const rt::Ref<details::RecipeDetails>& details, double width,
                                                     const rt::Dynamic& additional, const rt::Ref<rt::Object>& owner,
                                                     const rt::Ref<rt::Function>& onComplete,
                                                     const rt::Ref<rt::DynStringMap>& variables) {
  if (!list) return nullptr;
  rt::Ref<rt::DynStringMap> vars = variables;
  // The variables are built on first need and then shared by all conditions and the renderer; a
  // map passed in is used instead.
  auto getVars = [&vars]() {
    if (!vars) {
      vars = orvexfl::events::EventHandler::createVariables();
      rt::Ref<Main> game = Main::current();
      if (game && game->player) npc::NPCEventHandler::setPlayerVariables(vars, game->player);
    }
    return vars;
  };
  rt::Ref<XmlItemRenderer> made;
  const rt::Dynamic it = iteratorOf(additional);
  while (Iteration::hasNext(it)) {
    const rt::Dynamic element = Iteration::next(it);
    rt::Ref<orvexfl::IXml> xml = element.as<orvexfl::IXml>();
    if (!xml) continue;
    if (xml->exists(kIf)) {
      // A failing condition hides the row without a message.
      bool pass = false;
      // With a budget already running, a LimitExceeded belongs to the outer run and has to pass
      // through; otherwise it just hides the row, as other exceptions do.
      const bool nested = rt::RunBudget::current() != nullptr;
      try {
        pass = isTrue(orvexfl::events::EventHandler::_execute(xml->get(kIf), getVars()));
      } catch (const rt::LimitExceeded&) {
        if (nested) throw;
      } catch (...) {
      }
      if (!pass) continue;
    }
    // Made for the first row that passes, so null is returned when none does.
    if (!made) made = rt::make<XmlItemRenderer>(width, rt::Dynamic(owner), details, onComplete, getVars());
    list->addMixedItem(element, made, list->cols);
  }
  return made;
}

void CraftingList::_addItems(const rt::Dynamic& recipes, const rt::Ref<controls::ScrollList>& list) {
  if (!list) return;
  // Unlike addItems, this adds each entry without checks, filter or duplicate test.
  const rt::Dynamic it = iteratorOf(recipes);
  while (Iteration::hasNext(it)) list->addMixedItem(Iteration::next(it), list->renderer, 1);
}

rt::Ref<controls::ClickableColumns> CraftingList::windowColumns() {
  if (!list) return nullptr;
  // The two arrays run in parallel: one member, one split at 0.
  auto members = rt::make<rt::Array<rt::Ref<controls::ClickableColumns>>>();
  members->push(list->clickables);
  auto splits = rt::make<rt::Array<double>>();
  splits->push(0);
  return rt::make<controls::CompoundClickableColumns>(members, splits);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CraftingList, "com.tamsinvoll.mining.ui.CraftingList", controls::ScrollList)
void mining::ui::CraftingList::__reflect(rt::ClassBuilder<CraftingList>& b) {
  using C = CraftingList;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Dynamic, rt::String, rt::String>()
      .field("inventory", &C::inventory)
      .field("additionalRenderer", &C::additionalRenderer)
      .field("types", &C::types)
      .field("items", &C::items)
      .staticMethod("addAdditional", &C::addAdditional)
      .staticMethod("_addItems", &C::_addItems)
      .staticMethod("brokenReason", &C::brokenReason)
      .staticMethod("visibleRows", &C::visibleRows)
      .method("addItems", &C::addItems)
      .method("addMixedItem", &C::addMixedItem, rt::opt(1))
      .method("setItems", &C::setItems)
      .method("update", &C::update)
      .method("onXmlComplete", &C::onXmlComplete)
      .method("init", &C::init)
      .method("destroy", &C::destroy);
}
