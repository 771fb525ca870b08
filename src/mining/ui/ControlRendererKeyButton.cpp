#include "mining/ui/ControlRendererKeyButton.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/ui/Controls.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::ui::_ControlRenderer {

namespace {

constexpr double FULL_WIDTH = 92;
constexpr double FULL_HEIGHT = 32;
// The action's name ends where the key cap begins (60 = 76 - 16).
constexpr double LABEL_WIDTH = 60;
// The key cap's centre: its 32-pixel cap ends at the row's right edge (at
// 78 it stood 2 pixels past the 92-pixel row and over the name's end).
constexpr double KEY_X = 76;
constexpr double KEY_Y = 16;

}  // namespace

KeyButton::KeyButton(const rt::Ref<Controls>& controls, const rt::String& action, double x, double y)
    : StringButton(controls::ItemHandler::weakly(rt::WeakRef<rt::Object>(rt::Ref<rt::Object>(controls))),
                   orvex::common::Lang::getText(rt::String("controls"), action), action, x, y, FULL_WIDTH, FULL_HEIGHT,
                   2, LABEL_WIDTH),
      controls_(controls) {
  // Drawn once from the working copy: the row itself follows the screen.
  auto working = controls && controls->controls ? controls->controls
                                                : rt::make<orvexfl::bindings::ControlSettings>();
  key = rt::make<controls::KeyRenderer>(action, KEY_X, KEY_Y, working);
  last = controls ? controls->keyOf(action) : nullptr;
  addChild(key);
  set_scaleX(0.5);
  set_scaleY(0.5);
  if (_bounds) {
    _bounds->width *= 0.5;
    _bounds->height *= 0.5;
  }
}

rt::Ref<Controls> KeyButton::get_controls() const { return controls_.lock(); }

void KeyButton::init(const rt::Ref<rt::Event>& event) {
  StringButton::init(event);
  changed_ = rt::Subscription(controls_.lock(), KeyEvent::KEY_CHANGED, rt::self(this, &KeyButton::keyChanged));
}

void KeyButton::destroy(const rt::Ref<rt::Event>& event) {
  StringButton::destroy(event);
  changed_.clear();
}

void KeyButton::show(const rt::Ref<orvexfl::bindings::AbstractKey>& k) {
  if (key) key->drawKey(k);
}

void KeyButton::keyChanged(const rt::Ref<KeyEvent>& e) {
  rt::Ref<Controls> screen = controls_.lock();
  if (!e || !screen || !key) return;
  if (!e->key.isNull() && e->key == str) {
    last = e->value;
    if (last) {
      show(last);
      key->set_visible(true);
    } else if (screen->capturing == str) {
      key->set_visible(false);
    } else {
      // A capture of an action without a key ended without one: the row
      // shows "none" again rather than staying blank.
      show(nullptr);
      key->set_visible(true);
    }
    return;
  }
  rt::Ref<orvexfl::bindings::AbstractKey> now = screen->keyOf(str);
  if (now.get() == last.get()) return;
  last = now;
  show(now);
}

}  // namespace mining::ui::_ControlRenderer

RT_REGISTER(mining::ui::_ControlRenderer::KeyButton, "com.tamsinvoll.mining.ui._ControlRenderer.KeyButton",
            mining::ui::StringButton)
void mining::ui::_ControlRenderer::KeyButton::__reflect(rt::ClassBuilder<KeyButton>& b) {
  using K = KeyButton;
  b.ctor<rt::Ref<mining::ui::Controls>, rt::String, double, double>()
      .field("key", &K::key)
      .field("last", &K::last)
      .property("controls", &K::get_controls, nullptr)
      .method("init", &K::init)
      .method("destroy", &K::destroy)
      .method("keyChanged", &K::keyChanged);
}
