#pragma once
// The listener face of the frame hub (OrvexFL): one operation, called once
// per frame that the world is not paused, with the frame's delta in time
// units (1.0 is one frame of a nominal 50 per second) already multiplied by
// the hub's time scale.
//
// An interface, not an object: a class implements it next to its Object base
// (`class Area : public rt::Object, public orvexfl::EnterFrameHandler`) and
// also reflects `enter_frame` itself. The interface's class record
// ("com.tamsinvoll.orvexfl.EnterFrameHandler") is what such classes name in
// `.implements(...)` so that `Std.is` answers for it.

#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class EnterFrameHandler {
 public:
  virtual ~EnterFrameHandler() = default;

  virtual void enter_frame(double delta) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<EnterFrameHandler>& b);
};

}  // namespace orvexfl
