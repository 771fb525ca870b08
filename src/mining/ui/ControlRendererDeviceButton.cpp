/*
 * Stacks the name of the current device under a fixed label and keeps that name current. The base
 * constructor makes the label, this constructor adds the name as a second line and shrinks the
 * whole, and init and destroy open and close the subscription through which keyChanged rewrites
 * the name. The screen is held weakly, so keyChanged locks it anew for each event.
 */
#include "mining/ui/ControlRendererDeviceButton.hpp"

#include "controls/ControlHandler.hpp"
#include "controls/ItemHandler.hpp"
#include "mining/ui/Controls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/FontManager.hpp"

namespace mining::ui::_ControlRenderer {

namespace {

// Tied to ControlRenderer's WIDTH and HEIGHT: the 0.5 scale below must bring 92 by 32 down to its
// 46 by 16 cell.
constexpr double FULL_WIDTH = 92;
constexpr double FULL_HEIGHT = 32;

rt::Ref<orvex::common::mutables::Mutable> deviceName(int32_t device) {
  auto names = controls::ControlHandler::getDeviceNames();
  // Anything but 1 selects the first name, so a device of 2 or -1 cannot index outside the two
  // entries used here.
  return names->get(device == 1 ? 1 : 0);
}

}  // namespace

DeviceButton::DeviceButton(const rt::Ref<Controls>& controls, double x, double y)
    : StringButton(controls::ItemHandler::weakly(rt::WeakRef<rt::Object>(rt::Ref<rt::Object>(controls))),
                   orvex::common::Lang::getText(rt::String("controls"), rt::String("device")), rt::String("device"), x,
                   y, FULL_WIDTH, FULL_HEIGHT),
      controls_(controls) {
  // Moves the topmost child left by the base constructor up to make room for the second line. This
  // has to come before addChild(text), or the name itself would be moved to y 4.
  if (const int32_t n = get_numChildren(); n > 0) getChildAt(n - 1)->set_y(4);
  // Without a screen the row shows the name of device 0.
  text = rt::make<orvexfl::TextSprite>(deviceName(controls ? controls->device : 0),
                                       rt::make<orvex::text::CharacterPlacer>(FULL_WIDTH, 1), 0x000000, 1,
                                       orvex::text::FontManager::defaultFont);
  text->set_y(18);
  addChild(text);
  set_scaleX(0.5);
  set_scaleY(0.5);
  // Only the size is halved, 92 by 32 becoming 46 by 16; the origin stays as the base set it.
  if (_bounds) {
    _bounds->width *= 0.5;
    _bounds->height *= 0.5;
  }
}

rt::Ref<Controls> DeviceButton::get_controls() const { return controls_.lock(); }

void DeviceButton::init(const rt::Ref<rt::Event>& event) {
  StringButton::init(event);
  changed_ = rt::Subscription(controls_.lock(), KeyEvent::KEY_CHANGED, rt::self(this, &DeviceButton::keyChanged));
}

void DeviceButton::destroy(const rt::Ref<rt::Event>& event) {
  StringButton::destroy(event);
  changed_.clear();
}

void DeviceButton::keyChanged(const rt::Ref<KeyEvent>& e) {
  // An event that carries a key concerns a single action's binding and cannot change the device,
  // so only events without one go on.
  if (!e || !e->key.isNull()) return;
  rt::Ref<Controls> screen = controls_.lock();
  if (screen && text) text->setText(deviceName(screen->device));
}

}  // namespace mining::ui::_ControlRenderer

RT_REGISTER(mining::ui::_ControlRenderer::DeviceButton, "com.tamsinvoll.mining.ui._ControlRenderer.DeviceButton",
            mining::ui::StringButton)
void mining::ui::_ControlRenderer::DeviceButton::__reflect(rt::ClassBuilder<DeviceButton>& b) {
  using D = DeviceButton;
  b.ctor<rt::Ref<mining::ui::Controls>, double, double>()
      .field("text", &D::text)
      .property("controls", &D::get_controls, nullptr)
      .method("init", &D::init)
      .method("destroy", &D::destroy)
      .method("keyChanged", &D::keyChanged);
}
