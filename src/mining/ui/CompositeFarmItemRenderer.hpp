#pragma once
// The row factory of the farm window's product list: one row per
// CompositeFarmItem (a group of growing products that yield one item), and
// a harvest-all row for null. Every row is 90 by 16 pixels, whatever the
// item; rows follow their group themselves, so `update` does nothing. The
// handler (the farm window, an ItemHandler) is held weakly, as are the rows'
// links to it: the window owns its list and its rows.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class CompositeFarmItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(CompositeFarmItemRenderer)

  explicit CompositeFarmItemRenderer(const rt::Ref<rt::Object>& handler);
  CompositeFarmItemRenderer() = default;

  static constexpr double WIDTH = 90;
  // A tile high: a product's icon fills the row (13 let it reach 3 pixels
  // into the next row, over that row's progress bar).
  static constexpr double HEIGHT = 16;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
