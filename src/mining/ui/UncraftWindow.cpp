/*
 * Lists the items of an inventory that a recipe can make and takes chosen ones apart into their
 * ingredients. A map from item id to recipe is collected once at construction, and the list
 * filter, the selection check and the details pane all consult it. Selecting a row leads, directly
 * or through a count prompt, to doUncraft, which removes the units first. The ingredients are then
 * left to handleRecipe when there is one, and otherwise go back through giveBack.
 */
#include "mining/ui/UncraftWindow.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {

using RecipeMap = rt::StringMap<rt::Ref<item::Recipe>>;

// Count prompts go on the window layer, above the list.
constexpr int32_t kWindowLevel = 2;

// The closure holds the map rather than the window, because it is created as an argument for the
// base constructor, before the window's own members exist.
rt::Ref<rt::Function> filterOf(const rt::Ref<RecipeMap>& map) {
  return rt::nativeFunction([map](rt::Args a) {
    rt::Ref<item::ItemInfo> info = rt::arg(a, 0).as<item::ItemInfo>();
    return rt::Dynamic(info && map->exists(info->id));
  });
}

}  // namespace

// The first suitable recipe in recipe_order wins for an item. Only recipes that create exactly one
// unit qualify, since doUncraft applies the recipe once per unit taken: one that makes 4 would
// return its full ingredients for each of the 4.
rt::Ref<RecipeMap> UncraftWindow::collect(const rt::Ref<rt::Function>& filter) {
  auto map = rt::make<RecipeMap>();
  if (!item::Recipe::recipe_order) return map;
  for (const rt::Ref<item::Recipe>& r : item::Recipe::recipe_order->items()) {
    if (!r || !r->creates || !r->requires_ || r->requires_->length() == 0) continue;
    if (!r->creates->item) {
      RT_TRACE(rt::Dynamic(rt::String("Uncraft recipe without an item: ") + r->id));
      continue;
    }
    const rt::String id = r->creates->item->id;
    if (map->exists(id) || r->creates->count != 1) continue;
    // Asked last, so a recipe the filter turns down leaves its item id free for a later recipe.
    if (filter && !rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(r)}).toBool()) continue;
    map->set(id, r);
  }
  return map;
}

// Collecting happens in the delegating call because the base constructor already needs the filter
// built from the map, while the recipes member is set only after the base.
UncraftWindow::UncraftWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer,
                             const rt::Ref<item::BaseInventory>& inventory,
                             const rt::Ref<orvex::common::mutables::Mutable>& title,
                             const rt::Ref<rt::Function>& handleRecipe, const rt::Ref<rt::Function>& filter)
    : UncraftWindow(collect(filter), player, layer, inventory, title, handleRecipe) {}

UncraftWindow::UncraftWindow(const rt::Ref<RecipeMap>& map, const rt::Ref<Player>& player,
                             const rt::Ref<rt::Object>& layer, const rt::Ref<item::BaseInventory>& inventory,
                             const rt::Ref<orvex::common::mutables::Mutable>& title,
                             const rt::Ref<rt::Function>& handleRecipe)
    : TabbedItemList(player, layer, false, 0.2, 0.5, title, filterOf(map), inventory, false),
      recipes(map),
      handleRecipe(handleRecipe) {
  additional = rt::self(this, &UncraftWindow::showAdditional);
}

bool UncraftWindow::isRecipe(const rt::Ref<item::ItemInfo>& info) { return info && recipes->exists(info->id); }

bool UncraftWindow::includeCost() { return false; }

void UncraftWindow::onSelect(const rt::Dynamic& row) {
  rt::Ref<item::ItemParent> entry = row.as<item::ItemParent>();
  if (!entry || !entry->item || !recipes->exists(entry->item->id)) return;
  rt::Ref<item::Recipe> recipe = recipes->get(entry->item->id);
  // Without a prompt exactly one unit is taken, whatever the row's count.
  if (Main::NO_COUNT || orvexfl::adv::AdvApp::shiftDown) {
    doUncraft(entry, recipe, 1);
    return;
  }
  // The row may be stale: offer no more than is held of that variant now.
  int32_t most = entry->count;
  if (entry->inventory)
    most = std::min(most, entry->inventory->getItemValueCount(entry->item, entry->value, entry->name));
  if (most <= 0) return;
  // The prompt's callback holds the window weakly, so an open prompt does not keep it alive; an
  // answer that comes after the window is gone does nothing.
  rt::WeakRef<UncraftWindow> self(rt::Ref<UncraftWindow>(this));
  auto chosen = rt::nativeFunction([self, entry, recipe](rt::Args a) {
    if (rt::Ref<UncraftWindow> w = self.lock()) w->doUncraft(entry, recipe, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  rt::Ref<orvexfl::ContainerSprite> top =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  auto prompt = rt::create<ItemCountPrompt>(rt::Ref<rt::Object>(top), rt::Dynamic(entry), most,
                                            orvex::common::Lang::getText(rt::String("common"), rt::String("uncraft")),
                                            1, chosen);
  if (top) top->addDisplay(prompt, kWindowLevel);
}

// The held amount is checked again here because a prompt's answer can come after the inventory has
// changed. Counts of zero or less must be stopped early: a negative one would make the removal
// below add items instead.
void UncraftWindow::doUncraft(const rt::Ref<item::ItemParent>& entry, const rt::Ref<item::Recipe>& recipe,
                              int32_t count) {
  if (!entry || !entry->item || !recipe || count <= 0) return;
  rt::Ref<item::BaseInventory> inv = entry->inventory ? entry->inventory : shownInventory();
  if (!inv) return;
  // Only that variant, and only when all of it is there.
  if (inv->getItemValueCount(entry->item, entry->value, entry->name) < count) return;
  if (!inv->addItems(entry->item, -count, entry->value, entry->name)) return;
  // The units are already gone when the handler runs, and its result is ignored, so giving
  // anything in return is entirely up to it.
  if (handleRecipe) {
    rt::callFunction(rt::Dynamic(handleRecipe), {rt::Dynamic(recipe), rt::Dynamic(count)});
    return;
  }
  giveBack(inv, entry, recipe, count);
}

// Relies on collect having kept only recipes with a requirement list, so requires_ is not checked
// again. Requirements of a type other than "item" are not returned.
void UncraftWindow::giveBack(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::ItemParent>& entry,
                             const rt::Ref<item::Recipe>& recipe, int32_t count) {
  // The item ingredients go into the same inventory. When it refuses one,
  // what it took so far comes back out and the taken items return: a refusal
  // changes nothing.
  std::vector<std::pair<rt::Ref<item::ItemInfo>, int32_t>> given;
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r || r->type != rt::String("item")) continue;
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(r->id);
    // Taking apart 3 units of a recipe that needs 2 gives 6. The product is formed in 64 bits,
    // since 100000 times 50000 would overflow 32 bits, and is then capped at INT32_MAX.
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(r->count) * count, INT32_MAX);
    // An id that yields no item is passed over and does not count as a refusal, so the other
    // ingredients are still given.
    if (!info || n <= 0) continue;
    if (inv->addItems(info, static_cast<int32_t>(n))) {
      // Recorded only after the inventory accepted it, so undoing does not take out the refused
      // ingredient.
      given.emplace_back(info, static_cast<int32_t>(n));
      continue;
    }
    RT_TRACE(rt::Dynamic(rt::String("Warning: the inventory refuses the ") + info->id + rt::String(" of ") +
                         recipe->id + rt::String("; nothing is taken apart")));
    for (const auto& [what, units] : given) inv->addItems(what, -units);
    // The original value and name go along, so the same variant returns and not a plain item.
    inv->addItems(entry->item, count, entry->value, entry->name);
    return;
  }
}

// Treats y as a cursor and returns the position below the last line drawn, or y unchanged when the
// item has no recipe. With y at 10, a line height of 12 and two requirements, the heading sits at
// 10, the rows at 22 and 34, and 46 is returned.
double UncraftWindow::showAdditional(const rt::Ref<item::ItemInfo>& info,
                                     const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width,
                                     double x, double y) {
  if (!info || !sprite || !recipes->exists(info->id)) return y;
  rt::Ref<item::Recipe> recipe = recipes->get(info->id);
  const double line = ItemRenderer::lineHeight();
  auto heading = rt::make<orvexfl::TextSprite>(
      orvex::common::Lang::getText(rt::String("common"), rt::String("requires")),
      rt::make<orvex::text::CharacterPlacer>(width, 1), 0x99, 1.0, nullptr);
  heading->set_y(y);
  sprite->addChild(heading);
  y += line;
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r) continue;
    ItemRenderer::addItem(sprite, rt::Dynamic(r), x, y);
    // A requirement without a positive count still takes up its line, only without a number.
    if (r->count > 0) {
      auto count = rt::make<orvexfl::TextSprite>(
          rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(std::to_string(r->count)))),
          rt::make<orvex::text::CharacterPlacer>(width, 2), 0, 1.0, nullptr);
      count->set_x(x);
      count->set_y(y);
      sprite->addChild(count);
    }
    y += line;
  }
  return y;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::UncraftWindow, "com.tamsinvoll.mining.ui.UncraftWindow", mining::ui::TabbedItemList)
void mining::ui::UncraftWindow::__reflect(rt::ClassBuilder<UncraftWindow>& b) {
  using C = UncraftWindow;
  // Only the constructor that takes a filter is registered; the one that takes a finished map is
  // reached through it.
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>,
         rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>, rt::Ref<rt::Function>>()
      .field("recipes", &C::recipes)
      .field("handleRecipe", &C::handleRecipe)
      .method("includeCost", &C::includeCost)
      .method("isRecipe", &C::isRecipe)
      .method("onSelect", &C::onSelect)
      .method("doUncraft", &C::doUncraft)
      .method("showAdditional", &C::showAdditional);
}
