#pragma once
// Small helpers of the widget tests: a trace function that drops every line
// (the plain looks report the sheets they miss) and a changeable text to
// label a widget with.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace widgettest {

inline void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

inline rt::Ref<orvex::common::mutables::Mutable> text(const char* s) {
  auto m = rt::make<orvex::common::mutables::Mutable>();
  m->set(rt::Dynamic(rt::String(s)));
  return m;
}

}  // namespace widgettest
