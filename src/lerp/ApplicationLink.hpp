#pragma once
// How the keyframe sprites and the transitions reach the running application
// (`orvexfl.Application.instance`, in the game an AdvApp): its pause test
// `__isPaused()`, its `getTransitionLayer()`, its layered `container` and its
// logical size `_width` x `_height`. An AdvApp is called directly; any other
// object standing in for the application (tools and tests set `__instance`)
// is asked by name, and an application without `__isPaused` is never paused.
// Without an application isPaused() is false, containerObject() null, and the
// other operations fail with "Null Object Reference".
//
// Main thread only.

#include <cstdint>

#include "orvexfl/Container.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"

namespace lerps {

class ApplicationLink {
 public:
  // Used in place of Application.instance while set.
  static rt::Ref<rt::Object> __instance;

  // The running application, or null.
  static rt::Ref<rt::Object> instance();
  static bool isPaused();
  static int32_t transitionLayer();
  // The application's `container` object, null when there is no application.
  static rt::Ref<rt::Object> containerObject();
  // The same as a Container (`holder` keeps it alive); throws "Null Object
  // Reference" without one, "Invalid Cast" when it is not a Container.
  static orvexfl::Container* container(rt::Ref<rt::Object>& holder);
  static int32_t width();
  static int32_t height();

  // Class record (statics by name; tests reset `__instance` through it).
  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ApplicationLink>& b);

 private:
  static rt::Ref<rt::Object> required();
};

}  // namespace lerps
