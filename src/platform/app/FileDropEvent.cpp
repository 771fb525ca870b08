/*
 * Builds the event that carries a dropped file's path, lets clone() make a new event from the same
 * type and path, and registers the class for the runtime's reflection.
 */
#include "platform/app/FileDropEvent.hpp"

#include <utility>

namespace platform::app {

FileDropEvent::FileDropEvent(rt::Atom type, rt::String path)
    : rt::Event(type, false, false), path(std::move(path)) {}

rt::Ref<rt::Event> FileDropEvent::clone() { return rt::make<FileDropEvent>(type, path); }

}  // namespace platform::app

RT_REGISTER(platform::app::FileDropEvent, "platform.app.FileDropEvent", rt::Event)
void platform::app::FileDropEvent::__reflect(rt::ClassBuilder<FileDropEvent>& b) {
  b.ctor<rt::Atom, rt::String>().field("path", &FileDropEvent::path).staticValue("DROP_FILE", DROP_FILE);
}
