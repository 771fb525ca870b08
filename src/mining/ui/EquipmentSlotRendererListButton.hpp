#pragma once
// One row of an equipment slot list (see EquipmentSlotRenderer). While on
// stage it follows the slot's item cell and its "used" cell (a slot that
// borrows another slot's item), and the shown item's name text; each redraw
// drops the old name listener first, and leaving the stage drops them all.
//
// Drawing: the slot's own item at full opacity while the handler answers
// isEnabled (else half); a borrowed item at half; an empty normal row draws
// its none text centred, or, with the default none text, the slot
// definition's "noneItem" picture or its "none" text; an empty compact row
// draws a dimmed "-". A slot id the slots do not know stays blank.
//
// Clicking reports onSelect(slot id) to the handler; hovering onHover(slot
// id), leaving the row onHover(null).

#include "controls/Button.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {
class EquipmentSlotRenderer;
}

namespace mining::ui::_EquipmentSlotRenderer {

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<EquipmentSlotRenderer>& renderer, const rt::Ref<item::EquipmentSlots>& equipment,
             const rt::Ref<orvex::common::mutables::Mutable>& none, const rt::String& slot, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  rt::Ref<orvex::common::mutables::Mutable> last;
  rt::Ref<orvex::common::mutables::Mutable> none;
  rt::String item;
  rt::Ref<item::EquipmentSlots> equipment;
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Ref<platform::display::Sprite> info;
  bool compact = false;

  void init(const rt::Ref<rt::Event>& e);
  void destroy(const rt::Ref<rt::Event>& e);
  void onHover(bool over) override;
  bool onClick() override;
  void updateSlot(const rt::Ref<rt::Event>& e);

 private:
  void dropLast();
  void drawEmpty();

  rt::WeakRef<rt::Object> handler_;
  rt::Subscription slotSub_, usedSub_, lastSub_;
};

}  // namespace mining::ui::_EquipmentSlotRenderer
