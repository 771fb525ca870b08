#pragma once
// The row factory of lists of held items: one full-width row per item-value
// holder (a station slot, an inventory entry, an equipment slot) showing the
// held item's icon (at half size: a row is lower than an icon) and fitted
// name, or the "none" text centred across the row when nothing is held,
// optionally under a small caption.
//
// Rows forward their click, hover and enabled test to the renderer's
// handler with the row's holder; the renderer is read at use time, so a new
// handler takes over every row. A row of a holder that dispatches "updated"
// (a station Slot) redraws on it while the row is on stage; any other holder
// is drawn once.
//
// Sizes: getWidth() is the width given; getHeight() is 15 with a caption,
// else one default-font line (rounded). update() does nothing: rows refresh
// themselves.
//
// The handler is held weakly (the window that owns the rows keeps it); a row
// whose handler is gone ignores clicks and draws at half opacity.

#include "controls/ListItemRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ItemValueRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ItemValueRenderer)

  ItemValueRenderer(const rt::Ref<rt::Object>& handler, const rt::Ref<orvex::common::mutables::Mutable>& label,
                    double width);
  ItemValueRenderer() = default;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  double width = 0;
  // The caption over the row's content, or null for none.
  rt::Ref<orvex::common::mutables::Mutable> label;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  // Height of a row with a caption; the content then sits CAPTION_OFFSET lower.
  static constexpr double CAPTION_HEIGHT = 15;
  static constexpr double CAPTION_OFFSET = 5;

  // The item an item-value holder holds (getItem(player), by name for a
  // script holder), or null; a null holder holds nothing.
  static rt::Ref<rt::Object> heldOf(const rt::Dynamic& holder, const rt::Dynamic& player);
  // Adds (or, with `on` false, removes) `listener` for the "updated" event of
  // the holder `item`, when it dispatches events; the row buttons follow
  // their slot this way.
  static void followUpdated(const rt::Dynamic& item, const rt::Ref<rt::Function>& listener, bool on);
  // The alpha of a row button's text: full while `handler` takes `item`,
  // half without a handler or while it refuses the item.
  static double enabledAlpha(const rt::Ref<rt::Object>& handler, const rt::Dynamic& item);

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
