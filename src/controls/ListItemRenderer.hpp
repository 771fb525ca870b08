#pragma once
// The maker of list rows: it knows how wide one column of a list is and how
// high the row for a data value must be, and makes the display item for a
// data value at a position in the list's coordinate space.
//
// An interface next to rt::Object (class record
// "com.tamsinvoll.controls.ListItemRenderer"). Lists hold renderers as
// rt::Ref<rt::Object>; the static helpers call a C++ renderer directly and
// any other object (a script record) through its operations by name.
//
// create(data, x, y): the item, or null to leave the cell empty.
// update(item, data): refreshes an item that create made.
// getWidth(): the column pitch. getHeight(data): the row height the data
// needs; with null, the height of an ordinary row.
// createHidden(data, x, y): as create, for a cell that starts outside the
// list's viewport; a renderer may answer an item whose content waits for
// DeferredItem::reveal (the default is create).

#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace controls {

class ListItemRenderer {
 public:
  virtual ~ListItemRenderer() = default;

  virtual rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) = 0;
  virtual void update(const rt::Ref<platform::display::DisplayObject>& item, const rt::Dynamic& data) = 0;
  virtual double getWidth() = 0;
  virtual double getHeight(const rt::Dynamic& data) = 0;
  virtual rt::Ref<platform::display::DisplayObject> createHidden(const rt::Dynamic& data, double x, double y) {
    return create(data, x, y);
  }

  // The C++ renderer behind `r`, or null.
  static ListItemRenderer* of(const rt::Ref<rt::Object>& r);
  // The operations on any renderer object; a null `r` throws "Null Object Reference".
  static rt::Ref<platform::display::DisplayObject> createOf(const rt::Ref<rt::Object>& r, const rt::Dynamic& data,
                                                           double x, double y);
  static void updateOf(const rt::Ref<rt::Object>& r, const rt::Ref<platform::display::DisplayObject>& item,
                       const rt::Dynamic& data);
  static double widthOf(const rt::Ref<rt::Object>& r);
  static double heightOf(const rt::Ref<rt::Object>& r, const rt::Dynamic& data);

  // Names this interface on a C++ renderer's class record and binds its
  // four operations there. Call it after the renderer's own fields, so that
  // they stay ahead of the operations in the record.
  template <class T>
  static void reflectOn(rt::ClassBuilder<T>& b) {
    b.implements(__staticClass())
        .method("create", &T::create)
        .method("update", &T::update)
        .method("getWidth", &T::getWidth)
        .method("getHeight", &T::getHeight);
  }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ListItemRenderer>& b);
};

}  // namespace controls
