/*
 * Lets the player pick a recipe in a crafting window, pays its ingredients and passes the recipe
 * to a callback. A pick enters at onSelect, which asks isEnabled, sorts out the row without a
 * recipe and checks with maxCraft that one craft can be paid. Then _doCraft takes the ingredients,
 * and only a successful payment leads on to the achievement, the callback, the closing and the
 * experience, in that order.
 */
#include "mining/ui/RecipeList.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<RecipeList>>> RecipeList::built;

RecipeList::RecipeList() = default;
RecipeList::RecipeList(rt::EmptyTag) : RecipeList() {}
RecipeList::~RecipeList() = default;

void RecipeList::construct(const rt::Dynamic& recipes, const rt::Ref<rt::Function>& callback,
                           const rt::Dynamic& titleText, const rt::Ref<item::BaseInventory>& inv,
                           const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& who,
                           const rt::String& none, const rt::Ref<rt::Function>& filter,
                           const rt::Ref<rt::Function>& condition) {
  // Set ahead of the base construct, so that whatever runs inside it already finds the player.
  player = rt::Dynamic(who);
  // Looking the purse up makes (and announces) it when the player has none.
  bool showCoins = false;
  // Coins show only for a real Player whose purse has a cached_max_value above 0: 0 keeps them
  // hidden, 1 is enough.
  if (auto p = rt::as<mining::Player>(who))
    if (rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"))) showCoins = coins->cached_max_value > 0;
  CraftingWindow::construct(false, recipes, titleText, inv, container, showCoins, rt::Dynamic(), rt::Dynamic(),
                            nullptr, nullptr, rt::String(), 0.2, 0.5, none, filter);
  onCraftFunc = callback;
  enabled = condition;
  if (built) built->push(rt::Ref<RecipeList>(this));
}

bool RecipeList::isEnabled(const rt::Dynamic& recipe) {
  // The "none" row is always a choice: the condition speaks of recipes.
  if (!enabled || recipe.isNull()) return true;
  // Only a Bool that is true enables the row; a null or a number such as 1 counts as disabled.
  const rt::Dynamic v = rt::callFunction(rt::Dynamic(enabled), {recipe});
  return v.isBool() && v.rawBool();
}

void RecipeList::onSelect(const rt::Dynamic& value) {
  // The callback or close may drop the last outside reference to this window, so a local one keeps
  // it alive until the method returns.
  rt::Ref<RecipeList> keep(this);
  if (!isEnabled(value)) {
    close();
    return;
  }
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  // The cast also gives null for a value of another type, which is then treated like the "none"
  // row.
  if (!recipe) {
    if (onCraftFunc) rt::callFunction(rt::Dynamic(onCraftFunc), {rt::Dynamic()});
    close();
    return;
  }
  rt::Ref<item::BaseInventory> inv = list ? list->inventory : inventory.as<item::BaseInventory>();
  rt::Ref<mining::Main> app = mining::Main::running();
  // Without an inventory n is 0, which ends in the refusal below. Above 0 its size does not
  // matter: 7 possible crafts still pay for one.
  const int32_t n = inv ? inv->maxCraft(app ? rt::Ref<rt::Object>(app->player) : nullptr, recipe) : 0;
  if (n <= 0) {
    showRefusal();
    return;
  }
  _doCraft(recipe, 1);
}

void RecipeList::_doCraft(const rt::Ref<item::Recipe>& recipe, int32_t count) {
  if (count < 1 || !recipe) return;
  rt::Ref<RecipeList> keep(this);
  rt::Ref<item::BaseInventory> inv = list ? list->inventory : inventory.as<item::BaseInventory>();
  // A false here stops everything that follows, so a direct call of _doCraft cannot hand back an
  // unpaid recipe.
  if (!inv || !inv->useIngredients(recipe, 1)) return;
  recipe->gainAchievement();
  // Runs before close, so the callback still finds the window open.
  if (onCraftFunc) rt::callFunction(rt::Dynamic(onCraftFunc), {rt::Dynamic(recipe)});
  close();
  rt::Ref<mining::Main> app = mining::Main::running();
  // The experience goes to the running game's player, not to the `player` given to construct.
  if (auto p = app ? rt::as<mining::Player>(app->player) : nullptr) p->addExp(2);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RecipeList, "com.tamsinvoll.mining.ui.RecipeList", mining::ui::CraftingWindow)
void mining::ui::RecipeList::__reflect(rt::ClassBuilder<RecipeList>& b) {
  using T = RecipeList;
  b.construct<rt::Dynamic, rt::Ref<rt::Function>, rt::Dynamic, rt::Ref<item::BaseInventory>, rt::Ref<rt::Object>,
              rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>, rt::Ref<rt::Function>>(
       rt::opt(rt::String()), rt::opt(rt::Ref<rt::Function>()), rt::opt(rt::Ref<rt::Function>()))
      .field("onCraftFunc", &T::onCraftFunc)
      .field("enabled", &T::enabled)
      .method("isEnabled", &T::isEnabled)
      .method("onSelect", &T::onSelect)
      .method("_doCraft", &T::_doCraft)
      .staticField("built", &T::built);
}
