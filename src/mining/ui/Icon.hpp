#pragma once
// The cell factory of grids of held items: every cell is an 18 x 12 button
// showing only the held item's icon at half size, centred (empty when
// nothing is held), whatever the item. Cells forward click, hover and
// enabled test to the handler,
// follow the holder's "updated" while on stage like value rows do, and
// update() does nothing.
//
// The handler is held weakly; the window that owns the grid keeps it.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Icon : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(Icon)

  explicit Icon(const rt::Ref<rt::Object>& handler);
  Icon() = default;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  static constexpr double WIDTH = 18;
  static constexpr double HEIGHT = 12;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& cell, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
