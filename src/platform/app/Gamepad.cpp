/*
 * Keeps one process-wide list of connected pads and turns reported input into events. __connect
 * picks an id, lists the pad and announces it; __button and __axis store the new state before they
 * dispatch, so a listener that queries the pad reads the value just sent. __disconnect unlists the
 * pad before its two events. devices() and byId() read the same list, which has no lock.
 */
#include "platform/app/Gamepad.hpp"

#include <utility>

#include "platform/events/GamepadEvent.hpp"

namespace platform::app {

namespace {

using events::GamepadEvent;

// Connected pads and the shared announcer; kept for the whole run.
struct Pads {
  std::vector<rt::Ref<Gamepad>> connected;
  rt::Ref<rt::EventDispatcher> announcer = rt::make<rt::EventDispatcher>();
};
// Created on first use and never deleted, so the list and the announcer stay valid while static
// objects are destroyed at exit.
Pads& pads() {
  static auto* p = new Pads();
  return *p;
}

// Tries 0, 1, 2 and so on until no listed pad has the number: with pads 0 and 2 connected the
// answer is 1, with none it is 0.
int32_t lowestFreeId() {
  for (int32_t id = 0;; ++id) {
    bool used = false;
    for (const auto& p : pads().connected) used = used || p->get_id() == id;
    if (!used) return id;
  }
}

}  // namespace

Gamepad::Gamepad(int32_t id, rt::String name, rt::String guid)
    : id_(id), name_(std::move(name)), guid_(std::move(guid)) {}

bool Gamepad::isButtonDown(int32_t button) const {
  return button >= 0 && button < kButtons && buttons_[static_cast<size_t>(button)];
}

double Gamepad::getAxis(int32_t axis) const { return axis >= 0 && axis < kAxes ? axes_[static_cast<size_t>(axis)] : 0; }

rt::Ref<rt::Array<rt::Ref<Gamepad>>> Gamepad::devices() {
  return rt::make<rt::Array<rt::Ref<Gamepad>>>(pads().connected);
}

rt::Ref<Gamepad> Gamepad::byId(int32_t id) {
  for (const auto& p : pads().connected)
    if (p->id_ == id) return p;
  return nullptr;
}

rt::Ref<rt::EventDispatcher> Gamepad::announcer() { return pads().announcer; }

rt::Ref<Gamepad> Gamepad::__connect(const rt::String& name, const rt::String& guid) {
  auto pad = rt::make<Gamepad>(lowestFreeId(), name, guid);
  pad->connected_ = true;
  pads().connected.push_back(pad);
  dispatchGuarded(*pads().announcer, rt::make<GamepadEvent>(GamepadEvent::CONNECT, pad->id_));
  return pad;
}

void Gamepad::__disconnect() {
  if (!connected_) return;
  // The list may hold the last reference; without this one, the erase below could destroy the pad
  // before its events are sent.
  rt::Ref<Gamepad> self(this);
  // Cleared before dispatching, so a listener that calls __disconnect again returns at the check
  // above.
  connected_ = false;
  auto& c = pads().connected;
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].get() == this) {
      c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  dispatchGuarded(*this, rt::make<GamepadEvent>(GamepadEvent::DISCONNECT, id_));
  dispatchGuarded(*pads().announcer, rt::make<GamepadEvent>(GamepadEvent::DISCONNECT, id_));
}

void Gamepad::__disconnectAll() {
  // Walks a copy, since each __disconnect erases from the shared list and would invalidate the
  // iteration.
  std::vector<rt::Ref<Gamepad>> all = pads().connected;
  for (const auto& p : all) p->__disconnect();
}

void Gamepad::__button(int32_t button, bool down) {
  if (!connected_ || button < 0 || button >= kButtons) return;
  buttons_[static_cast<size_t>(button)] = down;
  rt::Atom type = down ? GamepadEvent::BUTTON_DOWN : GamepadEvent::BUTTON_UP;
  dispatchGuarded(*this, rt::make<GamepadEvent>(type, id_, button));
}

void Gamepad::__axis(int32_t axis, double value) {
  if (!connected_ || axis < 0 || axis >= kAxes) return;
  double& slot = axes_[static_cast<size_t>(axis)];
  // Slots start at 0, so a first report of 0 sends nothing.
  if (slot == value) return;
  slot = value;
  dispatchGuarded(*this, rt::make<GamepadEvent>(GamepadEvent::AXIS_MOVE, id_, -1, axis, value));
}

}  // namespace platform::app

RT_REGISTER(platform::app::Gamepad, "platform.app.Gamepad", rt::EventDispatcher)
void platform::app::Gamepad::__reflect(rt::ClassBuilder<Gamepad>& b) {
  using G = Gamepad;
  b.property("id", &G::get_id, nullptr)
      .property("name", &G::get_name, nullptr)
      .property("guid", &G::get_guid, nullptr)
      .property("connected", &G::get_connected, nullptr)
      .method("isButtonDown", &G::isButtonDown)
      .method("getAxis", &G::getAxis)
      .staticMethod("devices", &G::devices)
      .staticMethod("byId", &G::byId)
      .staticMethod("announcer", &G::announcer);
}
