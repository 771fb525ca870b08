/*
 * Turns list items into row sprites and answers how high each row is. The kind of row and its
 * height both rest on isFuelOnly and the same cast to Recipe, so a list can place rows by
 * getHeight before or after create makes them. The heights come from the current default font and
 * the tile size, through static methods that the rows' own code calls too.
 */
#include "mining/ui/RecipeRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "mining/item/Recipe.hpp"
#include "mining/ui/RecipeButton.hpp"
#include "mining/ui/RecipeRendererFuelButton.hpp"
#include "mining/ui/RecipeRendererNullRecipe.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

// A recipe that creates nothing but has a fuel of 0 is not a fuel row: it falls through to
// RecipeButton.
bool isFuelOnly(const rt::Ref<item::Recipe>& r) { return r && !r->creates && r->fuel > 0; }

}  // namespace

RecipeRenderer::RecipeRenderer(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inventory,
                               const rt::String& fuelName, const rt::String& none, int32_t width)
    : width(width), inventory(inventory), fuelName(fuelName), none(none), handler_(handler) {}

rt::Ref<platform::display::DisplayObject> RecipeRenderer::create(const rt::Dynamic& item, double x, double y) {
  // Null once the owning window is gone; the row is still built, but then has no handler to report
  // to.
  rt::Ref<rt::Object> h = handler_.lock();
  rt::Ref<item::Recipe> recipe = item.as<item::Recipe>();
  if (!recipe) return rt::create<_RecipeRenderer::NullRecipe>(h, inventory, width, x, y, none);
  if (isFuelOnly(recipe)) return rt::create<_RecipeRenderer::FuelButton>(h, inventory, recipe, fuelName, width, x, y);
  return rt::create<RecipeButton>(h, inventory, recipe, width, x, y);
}

rt::Ref<platform::display::DisplayObject> RecipeRenderer::createHidden(const rt::Dynamic& item, double x, double y) {
  rt::Ref<item::Recipe> recipe = item.as<item::Recipe>();
  // Rows without a recipe and fuel rows are drawn in full at once, even when they start out of
  // view.
  if (!recipe || isFuelOnly(recipe)) return create(item, x, y);
  auto row = rt::make<RecipeButton>();
  // Must be set between make and construct, because construct reads it once to decide whether to
  // draw. That is why rt::create, which does both steps in one, is not used here.
  row->deferContent = true;
  row->construct(handler_.lock(), inventory, recipe, width, x, y);
  return row;
}

void RecipeRenderer::update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic&) {
  // A row that is not a ListButton fails the cast and is skipped.
  if (auto* b = dynamic_cast<_RecipeRenderer::ListButton*>(row.get())) b->updateEnabled();
}

double RecipeRenderer::getWidth() { return width; }

bool RecipeRenderer::isTwoLines(const rt::Dynamic& item) {
  rt::Ref<item::Recipe> recipe = item.as<item::Recipe>();
  // The ingredient line exists exactly for the rows RecipeButton makes with
  // at least one requirement: not for the null row, not for fuel rows.
  return recipe && !isFuelOnly(recipe) && recipe->requires_ && recipe->requires_->length() > 0;
}

double RecipeRenderer::getHeight(const rt::Dynamic& item) { return isTwoLines(item) ? twoLineHeight() : lineHeight(); }

// With a tile of 32 and a line of 14, for example, this gives 32 and twoLineHeight gives 46; with
// a line of 40 they are 40 and 80.
double RecipeRenderer::ingredientTop() { return std::max(lineHeight(), static_cast<double>(tiles::Tile::SIZE)); }

double RecipeRenderer::twoLineHeight() { return ingredientTop() + lineHeight(); }

double RecipeRenderer::lineHeight() {
  rt::Ref<orvex::common::mutables::Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  // Rounds halves up: 13.4 becomes 13 and 13.5 becomes 14. The font is read on each call, so
  // setting another font changes later answers but not the height of rows already built.
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RecipeRenderer, "com.tamsinvoll.mining.ui.RecipeRenderer", rt::Object)
void mining::ui::RecipeRenderer::__reflect(rt::ClassBuilder<RecipeRenderer>& b) {
  using R = RecipeRenderer;
  // Only the width may be left out; the other four arguments have no default here.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::String, rt::String, int32_t>(
       rt::opt(static_cast<int32_t>(DEFAULT_WIDTH)))
      .implements(controls::ListItemRenderer::__staticClass())
      .field("width", &R::width)
      .field("inventory", &R::inventory)
      .field("fuelName", &R::fuelName)
      .field("none", &R::none)
      .property("handler", &R::get_handler, &R::set_handler)
      .staticMethod("isTwoLines", &R::isTwoLines)
      .staticMethod("lineHeight", &R::lineHeight)
      .method("create", &R::create)
      .method("update", &R::update)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight);
}
