/*
 * Registers the slider look's class record, binding no members to it.
 */
#include "controls/SliderUI.hpp"

RT_REGISTER(controls::SliderUI, "com.tamsinvoll.controls.SliderUI", rt::Object)
void controls::SliderUI::__reflect(rt::ClassBuilder<SliderUI>&) {}
