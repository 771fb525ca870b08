#pragma once
// The row factory of the mod list: one ModButton per mod record, 140 wide
// and one default-font line high. Rows never change once made (the list is
// rebuilt after a mod is switched), so update does nothing.
//
// The handler (an ItemHandler, the window listing the rows) is held weakly
// and handed to the rows weakly: the window owns the renderer and the rows,
// so neither may keep it alive.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::mods {

class ModRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ModRenderer)

  static constexpr double WIDTH = 140;

  explicit ModRenderer(const rt::Ref<rt::Object>& handler);

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& mod, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& mod) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& mod) override;

  // The row height: the default font's line height, rounded half up.
  static double rowHeight();

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::mods
