#pragma once
// A structure that can join a farm as an upgrade (planted crops and animal
// pens): asked by a farm that rebuilds its list, it attaches itself
// (`Farm::addUpgrade`) when it accepts that farm, and does nothing
// otherwise.

#include "runtime/ClassBuilder.hpp"

namespace mining::structure {

class Farm;

class IFarmUpgrade {
 public:
  virtual ~IFarmUpgrade() = default;

  virtual void addFarm(const rt::Ref<Farm>& farm) = 0;

  // The interface of an object, or null when it has none.
  static IFarmUpgrade* of(const rt::Object* o) { return dynamic_cast<IFarmUpgrade*>(const_cast<rt::Object*>(o)); }
  static IFarmUpgrade* of(const rt::Ref<rt::Object>& o) { return of(o.get()); }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IFarmUpgrade>& b);
};

}  // namespace mining::structure
