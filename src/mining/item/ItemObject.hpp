#pragma once
// A world object placed from an item: traps, fuelables, smelters, power
// plants, signs. Besides telling such objects apart, it offers the extra
// button that windows of placed things and structures end with.
//
// Interim: a plain world object of its definition; the kinds come with the
// placeable objects. `collectWindow` adds no button yet (the windows it serves
// are still stand-ins): it resolves the label and, while a test has set
// `collected`, records {window, width, height, action, label} there, so that
// the test can press the button by calling `action`.

#include "mining/world/Object.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

class ItemObject : public world::Object {
 public:
  RT_CLASS(ItemObject)
  // An object of definition `info` at (x, y) pixels.
  ItemObject(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit ItemObject(rt::EmptyTag) : world::Object(rt::EmptyTag{}) {}

  // Adds to `window` (whose drawable is width x height) a button after its
  // content that runs `action` when pressed, labelled `label` (an observable
  // text; null: the "actions" text "collect"); answers the window.
  static rt::Ref<rt::Object> collectWindow(const rt::Ref<rt::Object>& window, double width, double height,
                                           const rt::Ref<rt::Function>& action,
                                           const rt::Ref<rt::Object>& label = nullptr);

  // {window, width, height, action, label} of every `collectWindow` while not null.
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> collected;
};

}  // namespace mining::item
