#pragma once
// The application is about to end ("exit", sent by platform::Application
// once its loop has stopped, before the local stores are flushed and the
// window closes). `exitCode` is the code the program will end with.

#include <cstdint>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::app {

class ExitEvent : public rt::Event {
 public:
  RT_CLASS(ExitEvent)

  static inline const rt::Atom EXIT{"exit"};

  explicit ExitEvent(rt::Atom type, int32_t exitCode = 0);
  explicit ExitEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t exitCode = 0;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::app
