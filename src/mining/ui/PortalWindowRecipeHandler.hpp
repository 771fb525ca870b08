#pragma once
// The handler of the portal window's fuel recipe rows: hovering shows the
// recipe in the window's details pane; choosing a fuel recipe (one that
// creates nothing) asks for a count and feeds the window's fuel source, then
// refreshes the rows and redraws the pane with the new counts. A recipe that
// creates an item does nothing. The window is held weakly.

#include "controls/ItemHandler.hpp"
#include "mining/item/BaseInventory.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {
class Recipe;
}  // namespace mining::item

namespace mining::ui {
class PortalWindow;
}

namespace mining::ui::_PortalWindow {

class RecipeHandler : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(RecipeHandler)

  RecipeHandler(const rt::Ref<PortalWindow>& wnd, const rt::Ref<item::BaseInventory>& inv);
  explicit RecipeHandler(rt::EmptyTag) {}

  rt::Ref<item::BaseInventory> inv;
  rt::String fuelName;
  rt::Ref<PortalWindow> get_wnd() const;
  void set_wnd(const rt::Ref<PortalWindow>& w);

  void onSelect(const rt::Dynamic& recipe) override;
  void onHover(const rt::Dynamic& recipe) override;
  bool isEnabled(const rt::Dynamic& recipe) override;
  void fuelAdded(const rt::Ref<item::Recipe>& recipe, int32_t count);

 private:
  rt::WeakRef<rt::Object> wnd_;
};

}  // namespace mining::ui::_PortalWindow
