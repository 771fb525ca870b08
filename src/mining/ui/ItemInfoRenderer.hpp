#pragma once
// The row factory of lists of item definitions (ItemInfoList): one row per
// definition, or a "none" row for null, 84 pixels wide and one default-font
// line high. Rows are made afresh, never updated. The handler (the window
// listing the rows, an ItemHandler) is held weakly, as are the rows' links
// to it: the window owns its renderer and its rows.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ItemInfoRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ItemInfoRenderer)

  explicit ItemInfoRenderer(const rt::Ref<rt::Object>& handler);
  ItemInfoRenderer() = default;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  static constexpr double WIDTH = 84;
  // The default font's line height, rounded (0 while no font is set).
  static double lineHeight();

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
