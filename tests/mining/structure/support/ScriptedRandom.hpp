#pragma once
// A scripted uniform source for the code that draws random numbers through
// a replaceable function (markets, loot): it answers the given numbers in
// order, then 0, and counts the draws.

#include <cstddef>
#include <deque>
#include <initializer_list>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace structuretest {

class ScriptedRandom {
 public:
  void queue(std::initializer_list<double> values) { values_.insert(values_.end(), values); }
  // The function to install; it must not outlive this object.
  rt::Ref<rt::Function> function() {
    return rt::fn([this]() {
      ++draws;
      if (values_.empty()) return 0.0;
      const double v = values_.front();
      values_.pop_front();
      return v;
    });
  }
  size_t draws = 0;

 private:
  std::deque<double> values_;
};

}  // namespace structuretest
