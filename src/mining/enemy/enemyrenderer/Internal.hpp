#pragma once
// What the enemy sprite's sources share: completions whose captures (the
// target, a callback) are traced references, so a sprite that holds its own
// completion forms a cycle the collector sees. Completions handed to code
// that may keep them in untraced closures (a move's end, an attack's hit)
// hold the sprite weakly instead (`capturedWeak`): once the sprite is gone
// they do nothing.

#include <functional>
#include <initializer_list>
#include <utility>

#include "runtime/CapturedFunction.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::enemy::_EnemyRenderer {

using Captured = rt::CapturedFunction;

inline rt::Ref<rt::Function> captured(std::initializer_list<rt::Dynamic> values, Captured::Body body) {
  return rt::make<Captured>(values, std::move(body), true);
}

// A completion of the sprite `self`, held weakly; body gets the live sprite.
template <class S>
rt::Ref<rt::Function> capturedWeak(S* self, std::initializer_list<rt::Dynamic> values,
                                   std::function<rt::Dynamic(S& self, const rt::DynArray& captured, rt::Args args)> body) {
  rt::WeakRef<S> weak(self);
  return captured(values, [weak, body = std::move(body)](const rt::DynArray& c, rt::Args args) {
    rt::Ref<S> s = weak.lock();
    return s ? body(*s, c, args) : rt::Dynamic();
  });
}

}  // namespace mining::enemy::_EnemyRenderer
