/*
 * Runs the binding screen on a detached copy of one device's key map. The constructor picks the
 * page, fills the copy and then adds the cells; onSelect turns a chosen cell into a capture, a
 * page switch, a reset, an accept or a close. The page number and the copy are the state these
 * steps share, while the handler is looked up again at each use. Changes to the copy are followed
 * by changed(), which tells the rows to look again, and the live set is not replaced before
 * accept.
 */
#include "mining/ui/Controls.hpp"

#include <exception>

#include "controls/ControlListener.hpp"
#include "controls/Controller.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/ControlRenderer.hpp"
#include "mining/ui/ControlsSetKey.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/KeyEvent.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"

namespace mining::ui {

using orvexfl::bindings::AbstractKey;
using orvexfl::bindings::ControlSettings;

// Builds a new array at each call, so a change made to the shared `keys` cannot alter the
// defaults.
rt::Ref<rt::Array<rt::String>> Controls::defaultKeys() {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* a : {"left", "right", "up", "down", "select", "cancel", "attack", "defend", "inventory", "quest",
                        "equipment", "walk", "hotkey1", "hotkey2", "hotkey3", "hotkey4", "hotkey5", "hotkey6",
                        "hotkey7", "hotkey8", "chat", "mute"})
    list->push(rt::String(a));
  return list;
}

rt::Ref<rt::Array<rt::String>> Controls::keys = Controls::defaultKeys();

namespace {

rt::Dynamic pair(const char* section, const char* text) {
  return rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(rt::String(section)), rt::Dynamic(rt::String(text))));
}

}  // namespace

rt::Ref<controls::ControlHandler> Controls::handler() {
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  return c ? c->handler : nullptr;
}

Controls::Controls(const rt::Ref<rt::Object>& parent)
    : controls::ListWindow(parent, Choice::frameFactory(), rt::make<ControlRenderer>(nullptr), ROWS, COLUMNS, true,
                           true, false, 0.5, 0.8, 0) {
  // The base is built before `this` can be handed out, so the renderer starts with null and gets
  // its screen here.
  if (rt::Ref<ControlRenderer> r = sprite ? rt::as<ControlRenderer>(sprite->renderer) : nullptr)
    r->set_handler(rt::Ref<rt::Object>(this));
  rt::Ref<controls::ControlHandler> h = handler();
  // No handler, or a device other than 1 such as the marker -2, opens the keyboard page.
  device = h && h->device == 1 ? 1 : 0;
  copyLive();
  InventoryWindow::addLabel(rt::Ref<platform::display::DisplayObjectContainer>(this),
                            orvex::common::Lang::getText(rt::String("options"), rt::String("controls")),
                            COLUMNS * CELL_WIDTH + 8);
  rt::Ref<rt::Array<rt::String>> actions = keys ? keys : defaultKeys();
  for (int32_t i = 0; i < actions->length(); ++i) addItem(rt::Dynamic(actions->get(i)));
  addItem(pair("common", "reset"));
  addItem(rt::Dynamic(rt::String("device")));
  addItem(pair("common", "ok"));
  // With the 22 default actions, reset and device end row six (24 cells); ok, two nulls and cancel
  // fill row seven, 28 in all. onSelect ignores the nulls.
  addItem(rt::Dynamic());
  addItem(rt::Dynamic());
  addItem(pair("common", "cancel"));
}

void Controls::copyLive() {
  rt::Ref<controls::ControlHandler> h = handler();
  rt::Ref<ControlSettings> live;
  if (h && h->controls && device < h->controls->length()) live = h->controls->get(device);
  // Without a handler or a set for this page the copy is built from a null map.
  controls = rt::make<ControlSettings>(live ? live->key_map : nullptr);
  repair();
}

void Controls::repair() {
  rt::Ref<controls::ControlHandler> h = handler();
  rt::Ref<rt::Object> listener = h ? h->get_listener() : nullptr;
  if (auto* l = dynamic_cast<controls::ControlListener*>(listener.get())) l->validateControls(device, controls);
}

void Controls::changed(const rt::String& action, const rt::Ref<AbstractKey>& value) {
  dispatchEvent(rt::make<KeyEvent>(KeyEvent::KEY_CHANGED, action, value));
}

rt::Ref<AbstractKey> Controls::keyOf(const rt::String& action) const {
  if (!controls || !controls->key_map) return nullptr;
  return controls->key_map->getKey(rt::Dynamic(action)).as<AbstractKey>();
}

void Controls::onSelect(const rt::Dynamic& item) {
  const rt::String name = item.isNull() ? rt::String() : item.toString();
  if (name.isNull()) return;
  const std::string_view n = name.view();
  if (n == "cancel.action") {
    close();
  } else if (n == "device") {
    nextDevice();
  } else if (n == "ok.action") {
    accept();
    // When accept throws, this is not reached and the screen stays open.
    close();
  } else if (n == "reset.action") {
    reset();
  } else {
    rt::make<_Controls::SetKey>(rt::Ref<Controls>(this), name);
  }
}

void Controls::onHover(const rt::Dynamic&) {}

bool Controls::isEnabled(const rt::Dynamic&) { return true; }

void Controls::reset() {
  rt::Ref<controls::ControlHandler> h = handler();
  rt::Ref<rt::Object> listener = h ? h->get_listener() : nullptr;
  if (auto* l = dynamic_cast<controls::ControlListener*>(listener.get())) {
    if (device == 1)
      l->defaultGamepad(controls);
    else
      l->defaultKeyboard(controls);
  }
  repair();
  // A null action names no row, so each row compares its own key with the copy.
  changed(rt::String(), nullptr);
}

void Controls::nextDevice() {
  // 0 goes to 1 and 1 back to 0; edits not accepted on the page left behind are dropped by
  // copyLive.
  device = (device + 1) % 2;
  copyLive();
  changed(rt::String(), nullptr);
}

void Controls::accept() {
  rt::Ref<controls::ControlHandler> h = handler();
  if (!h || !h->controls) return;
  int32_t previous = h->device;
  // A handler already at -2 or another odd value gets the page's device, so it is not set back to
  // the marker.
  if (previous != 0 && previous != 1) previous = device;
  h->device = NO_DEVICE;
  h->controls->set(device, controls);
  std::exception_ptr failure;
  // A failed save is held back until the device is restored, then thrown on.
  try {
    h->save();
  } catch (...) {
    failure = std::current_exception();
  }
  // Scripts may have locked device changes; this is no change of the
  // player's device, only its return from the marker, so it always passes:
  // the handler is never left without a device.
  const bool could = h->canChangeDevice;
  h->canChangeDevice = true;
  try {
    h->setDevice(previous, false, h->controllerId);
  } catch (...) {
    h->canChangeDevice = could;
    throw;
  }
  // The lock is put back on both the normal and the throwing way out.
  h->canChangeDevice = could;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Controls, "com.tamsinvoll.mining.ui.Controls", controls::ListWindow)
void mining::ui::Controls::__reflect(rt::ClassBuilder<Controls>& b) {
  using C = Controls;
  b.ctor<rt::Ref<rt::Object>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("device", &C::device)
      .field("controls", &C::controls)
      .field("capturing", &C::capturing)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("accept", &C::accept)
      .method("nextDevice", &C::nextDevice)
      .method("reset", &C::reset)
      .staticField("keys", &C::keys);
}
