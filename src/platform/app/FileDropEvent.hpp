#pragma once
// A file dropped onto the window ("dropFile", sent by
// platform::Application): `path` is the dropped file's path as the system
// gave it (UTF-8). One event per file.

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::app {

class FileDropEvent : public rt::Event {
 public:
  RT_CLASS(FileDropEvent)

  static inline const rt::Atom DROP_FILE{"dropFile"};

  explicit FileDropEvent(rt::Atom type, rt::String path = rt::String());
  explicit FileDropEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::String path;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::app
