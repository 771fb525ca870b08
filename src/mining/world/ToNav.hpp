#pragma once
// The exit from an orbit up to the navigation of the solar system. One
// instance, made on first use, is shared by every orbit.

#include "mining/world/Connection.hpp"

namespace mining::world {

class ToNav : public Connection {
 public:
  RT_CLASS(ToNav)

  ToNav() : Connection(0, 0, rt::String(), false) {}
  explicit ToNav(rt::EmptyTag) : Connection(rt::EmptyTag{}) {}

  // The shared instance (made by `get`, dropped by `reset`).
  static rt::Ref<ToNav> instance;
  static rt::Ref<ToNav> get();
  static void reset() { instance = nullptr; }
};

}  // namespace mining::world
