/*
 * Turns a HUD touch into controller input, looking up the shared controller anew on each call so
 * that none is kept here.
 */
#include "mining/ui/ControllerAction.hpp"

#include "controls/Controller.hpp"

namespace mining::ui {

int32_t ControllerAction::codeOf(const rt::String& key) {
  if (key.isNull() || !controls::Controller::instance) return -1;
  const int32_t code = controls::Controller::instance->getKeyCode(key);
  // Code 36 is handed on as 37; -1 must not become 0.
  return code == -1 ? -1 : code + 1;
}

void ControllerAction::press(const rt::String& key, int32_t code) {
  if (controls::Controller::instance) controls::Controller::instance->press(key, code);
}

void ControllerAction::release(const rt::String& key, int32_t code) {
  if (controls::Controller::instance) controls::Controller::instance->release(key, code);
}

}  // namespace mining::ui
