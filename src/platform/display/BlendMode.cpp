/*
 * Registers the class with the runtime's reflection and publishes its integer constants under
 * their own names; a mode added to the header can be reached by name only after it gets a
 * staticValue entry here.
 */
#include "platform/display/BlendMode.hpp"

RT_REGISTER(platform::display::BlendMode, "platform.display.BlendMode", rt::Object)
void platform::display::BlendMode::__reflect(rt::ClassBuilder<BlendMode>& b) {
  b.staticValue("ADD", ADD)
      .staticValue("ALPHA", ALPHA)
      .staticValue("DARKEN", DARKEN)
      .staticValue("DIFFERENCE", DIFFERENCE)
      .staticValue("ERASE", ERASE)
      .staticValue("HARDLIGHT", HARDLIGHT)
      .staticValue("INVERT", INVERT)
      .staticValue("LAYER", LAYER)
      .staticValue("LIGHTEN", LIGHTEN)
      .staticValue("MULTIPLY", MULTIPLY)
      .staticValue("NORMAL", NORMAL)
      .staticValue("OVERLAY", OVERLAY)
      .staticValue("SCREEN", SCREEN)
      .staticValue("SUBTRACT", SUBTRACT);
}
