/*
 * Adds the game's own actions to the key bindings of the base controller, for keyboard and mouse
 * and for gamepad. The default methods fill a settings record and bind without asking whether a
 * key is taken. The fix and validate methods work on records that already exist and bind only to
 * keys that are free. Each override calls its base version first, so the game's bindings come on
 * top of the base ones.
 */
#include "mining/MyController.hpp"

#include <string>
#include <utility>
#include <vector>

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
// An axis gives two separate keys, one for each direction, chosen by the flag.
rt::Ref<AbstractKey> axis(int32_t a, bool positive) { return rt::make<orvexfl::bindings::AxisKey>(a, positive); }

void bind(const Settings& s, const rt::Ref<AbstractKey>& key, const char* action) {
  controls::Controller::bind(s, key, rt::String(action));
}

// The key map runs from key to action, so this is the reverse lookup: is there a key for the
// action?
bool actionBound(const Settings& s, const char* action) {
  return !s->key_map->getKey(rt::Dynamic(rt::String(action))).isNull();
}

// Callers pass a key object made on the spot, so this relies on the map matching keys by what they
// stand for and not by identity.
bool keyFree(const Settings& s, const rt::Ref<AbstractKey>& key) { return s->key_map->get(rt::Dynamic(key)).isNull(); }

// The repairs of old records give an action a key only while that key is
// free: a key the player gave to another action stays with it.
void bindIfFree(const Settings& s, const rt::Ref<AbstractKey>& key, const rt::String& action) {
  // An action that already has a key is left alone, even if the key offered here is free.
  if (!s->key_map->getKey(rt::Dynamic(action)).isNull()) return;
  if (keyFree(s, key)) controls::Controller::bind(s, key, action);
}

void bindIfFree(const Settings& s, const rt::Ref<AbstractKey>& key, const char* action) {
  bindIfFree(s, key, rt::String(action));
}

// Works for single digits only, as the code is counted up from '0': 1 gives the key '1' and the
// action "hotkey1".
void bindDigits(const Settings& s, int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i)
    bind(s, keyboard('0' + i), ("hotkey" + std::to_string(i)).c_str());
}

// Each axis covers two hotkeys, negative direction first: axis 3 gives 5 and 6, axis 2 gives 7 and
// 8. validateControls repeats this layout for old records, so the two must be changed together.
void bindRightStick(const Settings& s) {
  bind(s, axis(3, false), "hotkey5");
  bind(s, axis(3, true), "hotkey6");
  bind(s, axis(2, false), "hotkey7");
  bind(s, axis(2, true), "hotkey8");
}

}  // namespace

// These names are handed to the base class at construction; an action added to the game that
// belongs among them has to be listed here.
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
  // The quest key follows the layout: 'A' on AZERTY, 'Q' otherwise.
  bind(s, keyboard(layout == LAYOUT_AZERTY ? 'A' : 'Q'), "quest");
  bind(s, mouse(0), "attack");
  bind(s, mouse(2), "defend");
  // The alternative keys have action names of their own, so "attack" and "attack_alt" can be bound
  // and looked up independently.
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
  // Axes 4 and 5 are bound in the positive direction only, one hotkey each, unlike the two stick
  // axes.
  bind(s, axis(4, true), "hotkey3");
  bind(s, axis(5, true), "hotkey4");
  bindRightStick(s);
}

// Only the key is tested here, not whether the action already has one: a taken 'C' or space stays
// with its action.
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

// Brings an older record up to date for one device, where 0 is the keyboard and anything else a
// gamepad. The missing actions serve as signs of the record's age, and the steps run in order, so
// a key given out by an earlier step is no longer free for a later one.
void MyController::validateControls(int32_t device, const Settings& s) {
  Controller::validateControls(device, s);
  const bool pad = device != 0;
  if (!pad && !actionBound(s, "chat")) bindIfFree(s, keyboard(KEY_TAB), "chat");
  if (!actionBound(s, "walk")) bindIfFree(s, pad ? button(PAD_LEFT) : keyboard(KEY_SHIFT), "walk");
  if (!actionBound(s, "equipment")) {
    // A record from before the equipment action: every action still without
    // a key gets its default, where that key is free.
    auto defaults = rt::make<ControlSettings>();
    // The defaults are built in a separate record by the same methods that fill a new one, so a
    // binding added there reaches old records through this repair as well.
    if (pad)
      defaultGamepad(defaults);
    else
      defaultKeyboard(defaults);
    // The pairs are copied out first, so the bindings are made after the walk over the default map
    // has ended.
    std::vector<std::pair<rt::Dynamic, rt::Dynamic>> entries;
    defaults->key_map->forEach([&](const rt::Dynamic& k, const rt::Dynamic& v) { entries.emplace_back(k, v); });
    for (const auto& [k, v] : entries) {
      const rt::String action = v.toStringOrNull();
      if (!action.isNull() && s->key_map->getKey(v).isNull()) bindIfFree(s, k.as<AbstractKey>(), action);
    }
  }
  // hotkey5 stands for the whole group of four. If it is missing all four are tried, each on its
  // own: with '6' given to another action, hotkey6 stays without a key while 5, 7 and 8 can still
  // get theirs.
  if (!actionBound(s, "hotkey5")) {
    if (pad) {
      bindIfFree(s, axis(3, false), "hotkey5");
      bindIfFree(s, axis(3, true), "hotkey6");
      bindIfFree(s, axis(2, false), "hotkey7");
      bindIfFree(s, axis(2, true), "hotkey8");
    } else {
      for (int32_t i = 5; i <= 8; ++i) bindIfFree(s, keyboard('0' + i), rt::String("hotkey" + std::to_string(i)));
    }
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
