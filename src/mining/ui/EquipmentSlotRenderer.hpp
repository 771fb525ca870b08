#pragma once
// The row factory of equipment slot lists. Each datum is a slot id; the row
// (_EquipmentSlotRenderer.ListButton) shows the slot's caption and what the
// slot holds and keeps itself up to date from the slot's observable cells.
//
// Normal rows are 80 wide (caption above the item with its name, or the
// empty text); compact rows are one tile wide (the item's icon, or a dimmed
// "-"). Every row is 15 high. A null none text stands for "none" of section
// "common". The handler (an ItemHandler: the window or handler that owns the
// list) is held weakly, as are the rows' links to it.

#include "controls/ListItemRenderer.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class EquipmentSlotRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(EquipmentSlotRenderer)

  EquipmentSlotRenderer(const rt::Ref<rt::Object>& handler, const rt::Ref<item::EquipmentSlots>& equipment,
                        const rt::Ref<orvex::common::mutables::Mutable>& none = nullptr, bool compact = false);
  EquipmentSlotRenderer() = default;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Ref<item::EquipmentSlots> equipment;
  rt::Ref<orvex::common::mutables::Mutable> none;
  bool compact = false;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& slot, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& slot) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& slot) override;

  static constexpr double WIDTH = 80;
  // The caption's line (5) and the item's icon under it (a tile): at 15 the
  // icon reached 6 pixels into the next row.
  static constexpr double HEIGHT = 21;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
