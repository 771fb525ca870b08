#include "mining/MyController.hpp"

#include "orvex/common/HashMap.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"

namespace mining {

namespace {

using orvexfl::bindings::AbstractKey;
using orvexfl::bindings::ControlSettings;
using Settings = rt::Ref<ControlSettings>;

rt::Ref<AbstractKey> keyboard(int32_t code) { return rt::make<orvexfl::bindings::KeyboardKey>(code); }
rt::Ref<AbstractKey> mouse(int32_t button) { return rt::make<orvexfl::bindings::MouseKey>(button); }
rt::Ref<AbstractKey> button(int32_t code) { return rt::make<orvexfl::bindings::ControllerKey>(code); }
rt::Ref<AbstractKey> axis(int32_t a, bool positive) { return rt::make<orvexfl::bindings::AxisKey>(a, positive); }

void bind(const Settings& s, const rt::Ref<AbstractKey>& key, const char* action) {
  controls::Controller::bind(s, key, rt::String(action));
}

bool actionBound(const Settings& s, const char* action) {
  return !s->key_map->getKey(rt::Dynamic(rt::String(action))).isNull();
}

bool keyFree(const Settings& s, const rt::Ref<AbstractKey>& key) { return s->key_map->get(rt::Dynamic(key)).isNull(); }

void bindDigits(const Settings& s, int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i)
    bind(s, keyboard('0' + i), ("hotkey" + std::to_string(i)).c_str());
}

void bindRightStick(const Settings& s) {
  bind(s, axis(3, false), "hotkey5");
  bind(s, axis(3, true), "hotkey6");
  bind(s, axis(2, false), "hotkey7");
  bind(s, axis(2, true), "hotkey8");
}

}  // namespace

rt::Ref<rt::Array<rt::String>> MyController::holdActions() {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* a : {"up", "down", "left", "right", "select", "attack", "defend", "hotkey1", "hotkey2", "hotkey3",
                        "hotkey4", "hotkey5", "hotkey6", "hotkey7", "hotkey8", "chat"})
    list->push(rt::String(a));
  return list;
}

void MyController::construct(const rt::Ref<platform::SharedObject>& settings) {
  Controller::construct(settings, holdActions());
}

void MyController::defaultKeyboard(const Settings& s) {
  Controller::defaultKeyboard(s);
  bind(s, keyboard('V'), "inventory");
  bind(s, keyboard(layout == LAYOUT_AZERTY ? 'A' : 'Q'), "quest");
  bind(s, mouse(0), "attack");
  bind(s, mouse(2), "defend");
  bind(s, keyboard('C'), "attack_alt");
  bind(s, keyboard(KEY_SPACE), "defend_alt");
  bind(s, keyboard('E'), "equipment");
  bindDigits(s, 1, 8);
  bind(s, keyboard('M'), "mute");
  bind(s, keyboard(KEY_TAB), "chat");
  bind(s, keyboard(KEY_SHIFT), "walk");
}

void MyController::defaultGamepad(const Settings& s) {
  Controller::defaultGamepad(s);
  bind(s, button(PAD_X), "attack");
  bind(s, button(PAD_Y), "defend");
  bind(s, button(PAD_DOWN), "inventory");
  bind(s, button(PAD_UP), "quest");
  bind(s, button(PAD_RIGHT), "equipment");
  bind(s, button(PAD_LEFT), "walk");
  bind(s, button(PAD_LEFT_SHOULDER), "hotkey1");
  bind(s, button(PAD_RIGHT_SHOULDER), "hotkey2");
  bind(s, axis(4, true), "hotkey3");
  bind(s, axis(5, true), "hotkey4");
  bindRightStick(s);
}

void MyController::fixAltKeyboard(const Settings& s) {
  Controller::fixAltKeyboard(s);
  if (keyFree(s, keyboard('C'))) bind(s, keyboard('C'), "attack_alt");
  if (keyFree(s, keyboard(KEY_SPACE))) bind(s, keyboard(KEY_SPACE), "defend_alt");
}

void MyController::fixAltGamepad(const Settings& s) {
  Controller::fixAltGamepad(s);
  if (keyFree(s, button(PAD_START))) bind(s, button(PAD_START), "select_alt");
  if (keyFree(s, button(PAD_BACK))) bind(s, button(PAD_BACK), "cancel_alt");
}

void MyController::validateControls(int32_t device, const Settings& s) {
  Controller::validateControls(device, s);
  const bool pad = device != 0;
  if (!pad && !actionBound(s, "chat")) bind(s, keyboard(KEY_TAB), "chat");
  if (!actionBound(s, "walk")) bind(s, pad ? button(PAD_LEFT) : keyboard(KEY_SHIFT), "walk");
  if (!actionBound(s, "equipment")) {
    if (pad)
      defaultGamepad(s);
    else
      defaultKeyboard(s);
  }
  if (!actionBound(s, "hotkey5")) {
    if (pad)
      bindRightStick(s);
    else
      bindDigits(s, 5, 8);
  }
}

}  // namespace mining

RT_REGISTER(mining::MyController, "com.tamsinvoll.mining.MyController", controls::Controller)
void mining::MyController::__reflect(rt::ClassBuilder<MyController>& b) {
  using C = MyController;
  b.construct<rt::Ref<platform::SharedObject>>()
      .staticMethod("holdActions", &C::holdActions)
      .method("validateControls", &C::validateControls)
      .method("fixAltKeyboard", &C::fixAltKeyboard)
      .method("fixAltGamepad", &C::fixAltGamepad)
      .method("defaultKeyboard", &C::defaultKeyboard)
      .method("defaultGamepad", &C::defaultGamepad);
}
