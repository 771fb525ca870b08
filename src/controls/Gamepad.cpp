/*
 * Defines the shared dispatcher slot, which is null until assigned, and exposes it to reflection.
 */
#include "controls/Gamepad.hpp"

rt::Ref<controls::Gamepad> controls::Gamepad::instance;

RT_REGISTER(controls::Gamepad, "com.tamsinvoll.controls.Gamepad", rt::EventDispatcher)
void controls::Gamepad::__reflect(rt::ClassBuilder<Gamepad>& b) {
  b.ctor<>().staticField("instance", &Gamepad::instance);
}
