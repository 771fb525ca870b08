/*
 * Registers the interface's class record, which reflects no fields or methods.
 */
#include "controls/ControlListener.hpp"

RT_REGISTER(controls::ControlListener, "com.tamsinvoll.controls.ControlListener", rt::Object)
void controls::ControlListener::__reflect(rt::ClassBuilder<ControlListener>&) {}
