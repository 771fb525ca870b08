/*
 * Registers the Key interface's class record without any reflected members.
 */
#include "controls/Key.hpp"

RT_REGISTER(controls::Key, "com.tamsinvoll.controls.Key", rt::Object)
void controls::Key::__reflect(rt::ClassBuilder<Key>&) {}
