/*
 * Draws a recipe's price, header and requirement lines, or a plain item, in the details pane.
 * setRecipe sets the shared Recipe::fuelName, then hands setInfo the callback made by showCost,
 * which leads to the virtual _showCost; setItem takes the same route to itemAdditional. Each
 * drawing step takes a y and returns the y below what it drew, so the steps can be chained.
 */
#include "mining/ui/details/RecipeDetails.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemType.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::details {

namespace {

using Container = platform::display::DisplayObjectContainer;

// Sets Recipe.fuelName for the lifetime of the guard and puts the previous
// value back on every way out (a drawing that throws included).
class FuelNameScope {
 public:
  // The old name is saved in the initializer list, before the body overwrites it. Nested guards
  // therefore unwind in reverse order, each to the name it found.
  explicit FuelNameScope(const rt::String& name) : previous_(item::Recipe::fuelName) { item::Recipe::fuelName = name; }
  ~FuelNameScope() { item::Recipe::fuelName = previous_; }
  // A copied guard would put the old name back a second time, possibly over a newer one.
  FuelNameScope(const FuelNameScope&) = delete;
  FuelNameScope& operator=(const FuelNameScope&) = delete;

 private:
  rt::String previous_;
};

// Alignment 0 is used for names at the left, 1 for the centred header and 2 for counts at the
// right edge of the width.
rt::Ref<orvexfl::TextSprite> addText(const rt::Ref<Container>& sprite, const rt::Ref<orvex::common::mutables::Mutable>& t,
                                     double width, int32_t align, int32_t colour, double x, double y) {
  auto s = rt::make<orvexfl::TextSprite>(t, rt::make<orvex::text::CharacterPlacer>(width, align), colour, 1, nullptr);
  s->set_x(x);
  s->set_y(y);
  sprite->addChild(s);
  return s;
}

rt::Ref<orvex::common::mutables::Mutable> staticText(const rt::String& s) {
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(s));
}

}  // namespace

RecipeDetails::RecipeDetails(bool includeCost, const rt::Ref<orvex::common::mutables::Mutable>& divider)
    : Details(WIDTH), includeCost(includeCost), divider(divider) {
  // The parameter hides the member of the same name, so this-> is needed to test and fill the
  // field.
  if (!this->divider) this->divider = orvex::common::Lang::getText("common", "requires");
}

void RecipeDetails::setRecipe(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory,
                              const rt::String& fuelName) {
  // The guard must be a named local: it lives until setInfo has returned, while an unnamed
  // temporary would restore the name before anything is drawn. Without a fuelName argument the
  // name is null during the drawing.
  FuelNameScope scope(fuelName);
  // Always redrawn: the held counts change while the same recipe is shown.
  // No recipe hides the pane, whatever it showed before (an item, too).
  if (recipe) info = rt::Dynamic();
  setInfo(rt::Dynamic(recipe), recipe ? showCost(recipe, inventory) : nullptr);
}

// The callback holds recipe and inventory strongly but the pane weakly, so storing it in the pane
// makes no ownership cycle. Once the pane is gone it draws nothing and returns y unchanged.
rt::Ref<rt::Function> RecipeDetails::showCost(const rt::Ref<item::Recipe>& recipe,
                                              const rt::Ref<item::BaseInventory>& inventory) {
  rt::WeakRef<RecipeDetails> pane(this);
  return rt::fn([pane, recipe, inventory](rt::Ref<Container> sprite, double width, double x, double y) -> double {
    rt::Ref<RecipeDetails> self = pane.lock();
    return self ? self->_showCost(recipe, inventory, sprite, width, x, y) : y;
  });
}

// Placed at 0 and not at the caller's x, so the text is centred over the whole width.
double RecipeDetails::addDivider(const rt::Ref<Container>& sprite, double width, double y) {
  addText(sprite, divider, width, 1, 0x000099, 0, y);
  return y + RecipeRenderer::lineHeight();
}

// With a line height of 10, no price line and two requirements, a start at y 40 puts the header at
// 40, the rows at 50 and 60, and returns 70.
double RecipeDetails::_showCost(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory,
                                const rt::Ref<Container>& sprite, double width, double x, double y) {
  if (!recipe || !sprite) return y;
  if (includeCost && recipe->creates && recipe->creates->item) y = recipe->creates->item->addCost(sprite, width, x, y);
  // Leaves before the header is drawn; SmeltRecipeDetails relies on this to add the header itself
  // just once.
  if (!recipe->requires_ || recipe->requires_->length() == 0) return y;
  y = addDivider(sprite, width, y);
  const double lh = RecipeRenderer::lineHeight();
  rt::Ref<Main> game = Main::current();
  rt::Ref<rt::Object> player = game ? game->player : nullptr;
  // Null without a game or when its player is no Player; hidden items then count as never seen.
  rt::Ref<Player> local = rt::as<Player>(player);
  for (const rt::Ref<npc::Requirement>& r : recipe->requires_->items()) {
    if (!r) continue;
    const int32_t have = r->getCount(player, inventory);
    const bool seenItem = r->type == "item" && local && local->hasSeenItem(r->id);
    // A hidden item with a count of 0 is still named once the player has seen it. Other hidden
    // types need a count other than 0.
    if (r->hidden && have == 0 && !seenItem) {
      addText(sprite, orvex::common::Lang::getText("quests", "unknown_reqs"), 0, 0, 0x000000, x, y);
    } else {
      // Children are appended, so the count before addItem is the index of the first child it
      // adds: with 4 present, the icon is child 4.
      const int32_t first = sprite->get_numChildren();
      ItemRenderer::addItem(sprite, rt::Dynamic(r), x, y);
      // An ingredient's line is one line high: its icon (the first thing
      // addItem adds) is shown at half size on it, clear of the next line.
      if (sprite->get_numChildren() > first && lh < tiles::Tile::SIZE)
        if (rt::Ref<platform::display::DisplayObject> icon = sprite->getChildAt(first);
            !rt::as<orvexfl::TextSprite>(icon)) {
          // halveIcon gets a y relative to the row, so the row's y is taken off and added back
          // afterwards. An icon at 43 in a row at 40 is passed in at 3.
          icon->set_y(icon->get_y() - y);
          ItemRenderer::halveIcon(*icon, lh);
          icon->set_y(icon->get_y() + y);
        }
    }
    if (r->count > 0) {
      // The colour compares the real numbers, not the shortened text: 3 of 5 gives a red "3/5", 5
      // of 5 a black "5/5".
      if (inventory)
        addText(sprite,
                staticText(orvex::common::Utils::largeNumberFormat(have) + rt::String("/") +
                           rt::String::fromInt(r->count)),
                width, 2, have < r->count ? 0xff0000 : 0x000000, x, y);
      else
        addText(sprite, staticText(rt::String::fromInt(r->count)), width, 2, 0x000000, x, y);
    }
    // A requirement with count 0 still takes a line; a null one was skipped above and leaves no
    // gap.
    y += lh;
  }
  return y;
}

// Clearing info first makes setInfo treat the item as new, even if it is already shown.
void RecipeDetails::setItem(const rt::Dynamic& item) {
  info = rt::Dynamic();
  rt::WeakRef<RecipeDetails> pane(this);
  setInfo(item, rt::fn([pane](rt::Ref<Container> sprite, double width, double x, double y) -> double {
            rt::Ref<RecipeDetails> self = pane.lock();
            return self ? self->itemAdditional(sprite, width, x, y) : y;
          }));
}

double RecipeDetails::itemAdditional(const rt::Ref<Container>& sprite, double width, double x, double y) {
  if (!includeCost) return y;
  rt::Ref<item::ItemInfo> def = getItemInfo();
  return def ? def->addCost(sprite, width, x, y) : y;
}

rt::Ref<item::ItemInfo> RecipeDetails::getItemInfo() { return item::ItemType::infoOf(info); }

}  // namespace mining::ui::details

RT_REGISTER(mining::ui::details::RecipeDetails, "com.tamsinvoll.mining.ui.details.RecipeDetails", mining::ui::Details)
void mining::ui::details::RecipeDetails::__reflect(rt::ClassBuilder<RecipeDetails>& b) {
  using D = RecipeDetails;
  // Member pointers carry no default arguments, so the optional values repeat those in the header;
  // change both together.
  b.ctor<bool, rt::Ref<orvex::common::mutables::Mutable>>(rt::opt(rt::Ref<orvex::common::mutables::Mutable>()))
      .field("includeCost", &D::includeCost)
      .field("divider", &D::divider)
      .method("setRecipe", &D::setRecipe, rt::opt(rt::String()))
      .method("showCost", &D::showCost)
      .method("_showCost", &D::_showCost)
      .method("setItem", &D::setItem)
      .method("itemAdditional", &D::itemAdditional)
      .method("getItemInfo", &D::getItemInfo)
      .method("addDivider", &D::addDivider);
}
