/*
 * Registers the scroll look interface for reflection without binding any members.
 */
#include "controls/scroll/ScrollUI.hpp"

RT_REGISTER(controls::scroll::ScrollUI, "com.tamsinvoll.controls.scroll.ScrollUI", rt::Object)
void controls::scroll::ScrollUI::__reflect(rt::ClassBuilder<ScrollUI>&) {}
