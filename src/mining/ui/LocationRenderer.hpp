#pragma once
// The row renderer of the portal window's destinations: each row is a
// LocationButton 140 wide and one line of the default font high, reporting
// to `handler` (the window, held weakly).

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class LocationRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(LocationRenderer)

  static constexpr double WIDTH = 140;

  explicit LocationRenderer(const rt::Ref<rt::Object>& handler);
  explicit LocationRenderer(rt::EmptyTag) {}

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
