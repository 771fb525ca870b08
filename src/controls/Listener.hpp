#pragma once
// The owner of a selection grid (ClickableHandler), as the grid sees it.
//
// An interface, implemented next to a display-object base (windows, screen
// sprites); class record "com.tamsinvoll.controls.Listener". Operations, in
// this order:
//   onEmptySelect()  "select" with nothing selected, or a pointer press on
//                    no control
//   onCancel()       the "cancel" action
//   canSelect(c)     whether the owner accepts an activation of `c` now
//                    (null: an empty selection)

#include "runtime/ClassBuilder.hpp"

namespace controls {

class Listener {
 public:
  virtual ~Listener() = default;

  virtual void onEmptySelect() = 0;
  virtual void onCancel() = 0;
  virtual bool canSelect(const rt::Ref<rt::Object>& clickable) = 0;

  // The C++ listener behind `o`, or null.
  static Listener* of(const rt::Ref<rt::Object>& o);
  // The operations on any owner object (by name when it is not a C++ one).
  static void emptySelectOf(const rt::Ref<rt::Object>& o);
  static void cancelOf(const rt::Ref<rt::Object>& o);
  static bool canSelectOf(const rt::Ref<rt::Object>& o, const rt::Ref<rt::Object>& clickable);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Listener>& b);
};

}  // namespace controls
