#pragma once
// A connected game controller, as SDL's controller mappings present it.
//
// `id` names the pad while it stays connected: the lowest number not used by
// another connected pad (the first pad is 0). The pad sends GamepadEvents on
// itself: "gamepadButtonDown" / "gamepadButtonUp" (`button`),
// "gamepadAxisMove" (`axis`, `value`; sent only when the value changes) and,
// last, "gamepadDisconnect". The shared `announcer()` sends
// "gamepadConnect" and "gamepadDisconnect" for every pad (`id` set; the pad
// is `byId(id)`, which for a disconnect is already gone). Numbering of
// buttons and axes: input::KeyCodes.
//
// Pads already connected when the application opens are announced as it
// opens; whoever starts listening later walks `devices()` first.
//
// The window layer creates and retires pads (__connect, __disconnect) and
// reports their input (__button, __axis); tests do the same. Main thread only.

#include <cstdint>
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/String.hpp"

namespace platform::app {

class Gamepad : public rt::EventDispatcher {
 public:
  RT_CLASS(Gamepad)

  static constexpr int32_t kButtons = 21;
  static constexpr int32_t kAxes = 6;

  Gamepad(int32_t id, rt::String name, rt::String guid);
  explicit Gamepad(rt::EmptyTag) {}

  int32_t get_id() const { return id_; }
  rt::String get_name() const { return name_; }
  rt::String get_guid() const { return guid_; }
  bool get_connected() const { return connected_; }
  bool isButtonDown(int32_t button) const;
  double getAxis(int32_t axis) const;

  // The connected pads in connection order (a new array).
  static rt::Ref<rt::Array<rt::Ref<Gamepad>>> devices();
  static rt::Ref<Gamepad> byId(int32_t id);
  static rt::Ref<rt::EventDispatcher> announcer();

  // --- window layer ---------------------------------------------------------
  // A new connected pad, announced with "gamepadConnect".
  static rt::Ref<Gamepad> __connect(const rt::String& name, const rt::String& guid);
  // Leaves the device list, then "gamepadDisconnect" on the pad and on the announcer.
  void __disconnect();
  static void __disconnectAll();
  // Unknown buttons and axes (out of range) are ignored.
  void __button(int32_t button, bool down);
  void __axis(int32_t axis, double value);

 private:
  int32_t id_ = -1;
  rt::String name_;
  rt::String guid_;
  bool connected_ = false;
  std::vector<bool> buttons_ = std::vector<bool>(kButtons, false);
  std::vector<double> axes_ = std::vector<double>(kAxes, 0.0);
};

}  // namespace platform::app
