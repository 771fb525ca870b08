#pragma once
// A function value whose captures are traced references: a window, timer or
// sprite that holds it and an object it captured that holds the window form a
// cycle the collector sees (a native closure's captures are invisible to it).
// `body` gets the captures and the call's arguments.
//
//   auto done = rt::make<rt::CapturedFunction>({rt::Dynamic(handler), rt::Dynamic(el)},
//       [](const rt::DynArray& c, rt::Args) { ...; return rt::Dynamic(); });
//
// Once the collector has cleared it (it was part of a dead cycle) a call
// throws a null reference, or returns null when made with `quietWhenCleared`
// (completions that may still be reached from a frame step).

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace rt {

class CapturedFunction final : public Function {
 public:
  using Body = std::function<Dynamic(const DynArray& captured, Args args)>;
  CapturedFunction(std::initializer_list<Dynamic> captured, Body body, bool quietWhenCleared = false)
      : captured_(make<DynArray>(std::vector<Dynamic>(captured))),
        body_(std::move(body)),
        quietWhenCleared_(quietWhenCleared) {}

  Dynamic call(Args args) override {
    Ref<DynArray> held = captured_;  // the body may drop the last reference to it
    if (!held) {
      if (quietWhenCleared_) return Dynamic();
      throwNullReference();
    }
    return body_(*held, args);
  }

  void __traverse(Tracer& t) override {
    Function::__traverse(t);
    t.visit(captured_);
  }
  void __clearRefs() override {
    Function::__clearRefs();
    Ref<DynArray> gone = std::exchange(captured_, nullptr);
  }
  bool __holdsRefs() const override { return static_cast<bool>(captured_); }

 private:
  Ref<DynArray> captured_;
  Body body_;
  bool quietWhenCleared_ = false;
};

}  // namespace rt
