#pragma once
// The row maker of the contact list: one ContactButton per contact, 160
// pixels wide and one tile high, reporting to the renderer's handler. The
// handler (the list window, whose list holds this renderer) is kept weakly.

#include "controls/ListItemRenderer.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ContactRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ContactRenderer)

  static constexpr double WIDTH = 160;

  explicit ContactRenderer(const rt::Ref<rt::Object>& handler);
  explicit ContactRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& contact, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& contact) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& contact) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
