#pragma once
// Receives the events of the rows of a list; each operation takes the data
// item of one row. Row buttons call onSelect(item) when clicked, onHover(item)
// when they become the selection and isEnabled(item) to choose their look
// (full opacity when enabled, half when not).
//
// An interface ("com.tamsinvoll.controls.ItemHandler"), implemented next to
// an rt::Object base, usually by the window that lists the items; the static
// helpers reach other objects by name.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class ItemHandler {
 public:
  virtual ~ItemHandler() = default;

  virtual void onSelect(const rt::Dynamic& item) = 0;
  virtual void onHover(const rt::Dynamic& item) = 0;
  virtual bool isEnabled(const rt::Dynamic& item) = 0;

  static ItemHandler* of(const rt::Ref<rt::Object>& o);
  static void selectOf(const rt::Ref<rt::Object>& o, const rt::Dynamic& item);
  static void hoverOf(const rt::Ref<rt::Object>& o, const rt::Dynamic& item);
  static bool isEnabledOf(const rt::Ref<rt::Object>& o, const rt::Dynamic& item);
  // What a row button that reaches its handler weakly does when clicked or
  // hovered: the row's item selected, or hovered (none when the pointer
  // left); nothing once the handler is gone.
  static void selectWeakly(const rt::WeakRef<rt::Object>& handler, const rt::Dynamic& item);
  static void hoverWeakly(const rt::WeakRef<rt::Object>& handler, bool over, const rt::Dynamic& item);
  // A handler that passes each event on to `target`, reached weakly: rows
  // hold it so that they (children of the window listing them) do not keep
  // their window alive. Once the target is gone, events are dropped and rows
  // are not enabled.
  static rt::Ref<rt::Object> weakly(const rt::WeakRef<rt::Object>& target);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ItemHandler>& b);
};

}  // namespace controls
