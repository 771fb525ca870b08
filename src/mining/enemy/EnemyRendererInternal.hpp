#pragma once
// What the enemy sprite's sources share: a completion whose captures (the
// sprite, the target, a callback) are traced references, so a sprite that
// holds its own completion forms a cycle the collector sees.

#include <functional>
#include <initializer_list>
#include <utility>

#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace mining::enemy::_EnemyRenderer {

class Captured final : public rt::Function {
 public:
  using Body = std::function<rt::Dynamic(const rt::DynArray& captured, rt::Args args)>;
  Captured(std::initializer_list<rt::Dynamic> captured, Body body)
      : captured_(rt::make<rt::DynArray>(std::vector<rt::Dynamic>(captured))), body_(std::move(body)) {}

  rt::Dynamic call(rt::Args args) override {
    rt::Ref<rt::DynArray> held = captured_;  // the body may drop the last reference to it
    if (!held) return rt::Dynamic();
    return body_(*held, args);
  }
  void __traverse(rt::Tracer& t) override {
    rt::Function::__traverse(t);
    t.visit(captured_);
  }
  void __clearRefs() override {
    rt::Function::__clearRefs();
    rt::Ref<rt::DynArray> gone = std::exchange(captured_, nullptr);
  }
  bool __holdsRefs() const override { return static_cast<bool>(captured_); }

 private:
  rt::Ref<rt::DynArray> captured_;
  Body body_;
};

inline rt::Ref<rt::Function> captured(std::initializer_list<rt::Dynamic> values, Captured::Body body) {
  return rt::make<Captured>(values, std::move(body));
}

}  // namespace mining::enemy::_EnemyRenderer
