#pragma once
// The cells of the controls screen, 46 x 16 each: a pair item (section,
// text key) gives a text button reporting the key followed by ".action"
// ("reset.action", "ok.action", "cancel.action"); "device" gives the device
// row (_ControlRenderer::DeviceButton); any other string a binding row for
// that action (_ControlRenderer::KeyButton); null an empty cell. Buttons
// report to `handler`, the screen, which the renderer and the rows reach
// weakly (the screen owns them).

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ControlRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(ControlRenderer)

  static constexpr double WIDTH = 46;
  static constexpr double HEIGHT = 16;

  explicit ControlRenderer(const rt::Ref<rt::Object>& handler);

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& cell, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
