/*
 * Registers the class with DisplayObject as its base and exposes its two members to reflection as
 * plain fields.
 */
#include "platform/display/InteractiveObject.hpp"

RT_REGISTER(platform::display::InteractiveObject, "platform.display.InteractiveObject",
            platform::display::DisplayObject)
void platform::display::InteractiveObject::__reflect(rt::ClassBuilder<InteractiveObject>& b) {
  b.ctor<>().field("mouseEnabled", &InteractiveObject::mouseEnabled).field("focusRect", &InteractiveObject::focusRect);
}
