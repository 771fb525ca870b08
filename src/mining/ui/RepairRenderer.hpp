#pragma once
// The row factory of repair items: each row (a _RepairRenderer.ListButton)
// stands for one repair item and the health one unit of it restores
// (an ItemCt whose count is that amount). Clicking a row spends units of
// the item from `inventory` and mends `object` by that much per unit.
//
// The renderer holds the details pane and the mended object weakly (the
// window that lists the rows owns both) and the inventory strongly.
// Rows are 80 wide and one default-font line high (rounded); `update` on a
// repair row refreshes its dimmed state, other rows are left alone.

#include "controls/ListItemRenderer.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/Object.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class RepairRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(RepairRenderer)

  RepairRenderer(const rt::Ref<details::RecipeDetails>& details, const rt::Ref<world::Object>& object,
                 const rt::Ref<item::BaseInventory>& inventory);
  RepairRenderer() = default;

  static constexpr double WIDTH = 80;

  rt::Ref<details::RecipeDetails> get_details() const { return details_.lock(); }
  void set_details(const rt::Ref<details::RecipeDetails>& d) { details_ = d; }
  rt::Ref<world::Object> get_object() const { return object_.lock(); }
  void set_object(const rt::Ref<world::Object>& o) { object_ = o; }
  rt::Ref<item::BaseInventory> inventory;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<details::RecipeDetails> details_;
  rt::WeakRef<world::Object> object_;
};

}  // namespace mining::ui
