#pragma once
// A display object that can receive the mouse and the keyboard focus. The
// stage sends mouse events to the topmost interactive object under the
// pointer whose `mouseEnabled` is true, and keyboard and text events to the
// one that holds the stage's `focus`.

#include "platform/display/DisplayObject.hpp"
#include "runtime/Dynamic.hpp"

namespace platform::display {

class InteractiveObject : public DisplayObject {
 public:
  RT_CLASS(InteractiveObject)

  InteractiveObject() = default;

  // Receives mouse events itself (its children may still, see
  // DisplayObjectContainer::mouseChildren).
  bool mouseEnabled = true;
  // Whether the platform would draw a focus frame around the object: null
  // (the stage's choice), true or false. This platform never draws one; the
  // value is kept for the code that sets it.
  rt::Dynamic focusRect;
};

}  // namespace platform::display
