#pragma once
// Something that carries its own air: the player and submarines. An
// interface beside the object base; implementers name its class record in
// `.implements(...)` so that `Std.is` answers for it.

#include "runtime/ClassBuilder.hpp"

namespace mining::world {

class IOxygen {
 public:
  virtual ~IOxygen() = default;

  virtual double getOxygen() = 0;
  virtual double getMaxOxygen() = 0;
  // getOxygen over getMaxOxygen, 0 to 1.
  virtual double getOxygenPercent() = 0;
  virtual void setOxygen(double value) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IOxygen>& b);
};

}  // namespace mining::world
