#pragma once
// Option rows whose value steps left and right: prevValue steps one down,
// nextValue one up; each answers whether the value changed (the list window
// plays its "move" sound then).
//
// An interface ("com.tamsinvoll.mining.ui.AdjustOption") next to an
// rt::Object base; `of` finds it on a C++ row, and prevOf / nextOf reach any
// other object by name.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::ui {

class AdjustOption {
 public:
  virtual ~AdjustOption() = default;
  virtual bool prevValue() = 0;
  virtual bool nextValue() = 0;

  // The interface on `o`, or null when `o` is null or does not offer it.
  static AdjustOption* of(const rt::Ref<rt::Object>& o);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<AdjustOption>& b);
};

}  // namespace mining::ui
