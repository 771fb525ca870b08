#pragma once
// One repair row: the repair item's icon, the "repair" action name and, at
// the right, the health one unit restores. Its content is at full opacity
// while the object is damaged and the inventory holds a unit, else at half;
// it stays clickable either way.
//
// A click with no unit held plays "warning" and shows the red
// "ingredients" popup; on a whole object it does nothing; otherwise Shift
// repairs with one unit at once, and without Shift a count prompt asks how
// many (at most the units held and the units the missing health can use,
// starting at the count that does not overshoot). `doRepair(n)` pays only
// when n >= 1 units are still held when it runs: it plays the object's
// "repair_sfx" (else "workshop") at the object, takes the n units and adds
// n x amount health (the object caps it), then refreshes the row and the
// details pane.
//
// `recipe` (one unit of the item for the amount) is what the details pane
// shows of the row, against the renderer's inventory.

#include "controls/Button.hpp"
#include "mining/item/Iconable.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/RepairRenderer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui::_RepairRenderer {

class ListButton : public controls::Button, public item::Iconable {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<item::ItemCt>& item, const rt::Ref<RepairRenderer>& renderer, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  rt::Ref<item::ItemCt> item;
  rt::Ref<RepairRenderer> renderer;
  rt::Ref<platform::display::Sprite> text;
  rt::Ref<item::Recipe> recipe;

  void onHover(bool over) override;
  bool onClick() override;

  void doRepair(int32_t count);
  void showInfo();
  void updateEnabled();

  rt::Dynamic createIcon() override;
  rt::Dynamic getName() override;
  rt::Dynamic getElement() override;

  // The default font's line height, rounded (0 without a font).
  static double getHeight();

 private:
  // Units of the repair item the renderer's inventory holds.
  int32_t held() const;
};

}  // namespace mining::ui::_RepairRenderer
