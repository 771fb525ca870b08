#pragma once
// One row of the farm window's product list, 90 by 16 pixels.
//
// The harvest-all row (no group) shows only the centred "harvest_all" text
// and follows nothing. A product row shows, in its content sprite `text`,
// the item's icon and name from x 2 and the group's yield right-aligned to
// x 88 ("4", or "3-5" for a range), and below them, on the button itself so
// that it is never dimmed, a 2-pixel ripeness bar at y 11 that is hidden
// while the whole group is ripe. The content is at half opacity while
// nothing of the group is ripe.
//
// While on the stage the row follows its group: "update_crop" refreshes the
// yield text, "update_percent" the bar (set at once, without animation) and
// the opacity. Joining the stage drops the old registrations first, so a
// row added twice listens once; leaving it drops them all. Nothing is
// redrawn per frame.
//
// A tick of many slots makes a group announce once per product; inside a
// `Batch` (the farm window holds one around its own tick) a row only notes
// that it must redraw and redraws once when the outermost batch ends, so a
// tick costs one ripeness sum per row instead of one per product.
//
// Clicking reports onSelect(group or null) to the handler; hovering
// onHover(group), leaving the row onHover(null); the harvest-all row passes
// null either way.

#include "controls/Button.hpp"
#include "controls/ProgressBar.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_CompositeFarmItemRenderer {

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::CompositeFarmItem>& item, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::Ref<item::CompositeFarmItem> item;
  // The yield text (product rows only; empty until the row first joins the stage).
  rt::Ref<orvex::common::mutables::Mutable> count;
  // The list's handler, reached weakly (the row is inside the list's window).
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  // The ripeness bar (product rows only).
  rt::Ref<controls::ProgressBar> progress;
  rt::Ref<platform::display::Sprite> text;

  void onHover(bool over) override;
  bool onClick() override;
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // The yield text from the group's sums.
  void update(const rt::Ref<rt::Event>& event);
  // The bar and the opacity from the group's ripeness.
  void updatePercent(const rt::Ref<rt::Event>& event);

  // While one lives, ripeness redraws wait for its end (nested: the
  // outermost one redraws every waiting row once).
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

 private:
  rt::WeakRef<rt::Object> handler_;
  rt::Subscription percentSub_, cropSub_;
  bool waiting_ = false;
  void redrawPercent();
};

}  // namespace mining::ui::_CompositeFarmItemRenderer
