#pragma once
// What can carry power: every structure and the placed power plants. A
// structure that uses power keeps the things it is linked to in its
// `connected` list and asks them through this interface whether they are
// powered; a linked thing that no longer stands in an area (`getPowerArea`
// null) has left the world and is dropped from the list.
//
// Implementers name this class record in `.implements(...)`, so that
// `Std.is` answers for it, and bind the operations (`bindOperations`):
// scripts reach them as "isPowered" and "getArea".

#include "runtime/Array.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::structure {

class IPowered {
 public:
  virtual ~IPowered() = default;

  // Whether it is powered now. `visited` holds what the running power test
  // has asked already (the test appends to it as it goes); null starts a
  // test of its own.
  virtual bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr) = 0;
  // The area it stands in, or null once it has left the world.
  virtual rt::Ref<rt::Object> getPowerArea() = 0;

  // The interface of a value, or null when it is no object or has none.
  static IPowered* of(const rt::Dynamic& value) {
    return rt::CastCache::cast<IPowered>(value.object());
  }
  // Whether the value is something powered that still stands in an area.
  static bool exists(const rt::Dynamic& value) {
    IPowered* p = of(value);
    return p && p->getPowerArea();
  }

  // Binds the interface's operations on the table of an implementing class.
  template <class T>
  static void bindOperations(rt::ClassBuilder<T>& b) {
    b.method("isPowered", &T::isPowered, rt::opt(rt::Dynamic())).method("getArea", &T::getPowerArea);
  }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IPowered>& b);
};

}  // namespace mining::structure
