#pragma once
// The row factory of recipe lists (crafting windows, fuel lists, destination
// lists): one button per recipe showing the result's icon and name, the
// number made ("x3", only above 1) at the top right, and on a second line
// every ingredient's icon with the number needed, red while the local player
// holds too few of it in `inventory`.
//
// Row kinds, chosen by `create`:
// - null, or an item that is not a Recipe: the centred "none" row
//   (_RecipeRenderer.NullRecipe), one line, reading `none` as a text
//   reference, else "none" of section "common";
// - a recipe that creates nothing and yields fuel (`fuel` > 0): the
//   one-line fuel row (_RecipeRenderer.FuelButton), the first ingredient's
//   icon, "add_" + `fuelName` of section "common" and the fuel units;
// - any other recipe: RecipeButton, two lines when it has requirements,
//   one line without.
// `getHeight` answers the same height as the row `create` makes for the
// same item, so lists stack rows exactly.
//
// A row that cannot be chosen (the handler's isEnabled says no, or an
// ingredient is short) draws its content at half opacity; its background and
// hover look stay. `update` only recolours counts and resets that opacity:
// no sprite is rebuilt. Rows made by createHidden draw their content when
// the list first shows them.
//
// The handler (the owning window, an ItemHandler) is held weakly by the
// renderer and by every row; the local player is read from Main when needed.

#include <cstdint>

#include "controls/ListItemRenderer.hpp"
#include "mining/item/BaseInventory.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class RecipeRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(RecipeRenderer)

  static constexpr int32_t DEFAULT_WIDTH = 124;

  RecipeRenderer(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::String& fuelName, const rt::String& none, int32_t width = DEFAULT_WIDTH);
  explicit RecipeRenderer(rt::EmptyTag) {}

  int32_t width = DEFAULT_WIDTH;
  rt::Ref<item::BaseInventory> inventory;
  rt::String fuelName;
  rt::String none;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  // Refreshes a recipe row's counts and opacity; other rows are left alone.
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;
  // As create; an ordinary recipe's row leaves its content (icons, texts)
  // until it is revealed, so a long list only draws the rows it shows.
  rt::Ref<platform::display::DisplayObject> createHidden(const rt::Dynamic& item, double x, double y) override;

  // Two lines for a row with an ingredient line, one otherwise.
  static bool isTwoLines(const rt::Dynamic& item);
  // The default font's line height, rounded (0 while no font is set).
  static double lineHeight();
  // The top of a row's ingredient line: below the recipe's own icon
  // (a tile high), which a line height of the font alone would not clear.
  static double ingredientTop();
  // The height of a row with an ingredient line: the ingredient line
  // (one line high) under the recipe's icon and name.
  static double twoLineHeight();
  // An ingredient's icon is drawn at this scale, so that it fits its line
  // (a whole tile would reach into the next row).
  static constexpr double INGREDIENT_ICON_SCALE = 0.5;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
