#pragma once
// The device row of the controls screen: the "device" label over the name
// of the page's device ("keyboard" or "controller" of the "options"
// section). Built at double size (92 x 32) and scaled by 0.5 with halved hit
// bounds, so it fills a 46 x 16 cell. While on the stage it follows the
// screen's "key_changed": an event for no action (a page switch or a reset)
// shows the name of the screen's device again.

#include "mining/ui/KeyEvent.hpp"
#include "mining/ui/StringButton.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {
class Controls;
}

namespace mining::ui::_ControlRenderer {

class DeviceButton : public StringButton {
 public:
  RT_CLASS(DeviceButton)

  DeviceButton(const rt::Ref<Controls>& controls, double x, double y);
  explicit DeviceButton(rt::EmptyTag) : StringButton(rt::EmptyTag{}) {}

  rt::Ref<orvexfl::TextSprite> text;

  rt::Ref<Controls> get_controls() const;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void keyChanged(const rt::Ref<KeyEvent>& e);

 private:
  rt::WeakRef<Controls> controls_;
  rt::Subscription changed_;
};

}  // namespace mining::ui::_ControlRenderer
