/*
 * Passes each dialog request to the one installed backend and answers a null string when there is
 * none; openFile and saveFile differ only in the request's save flag.
 */
#include "platform/FileDialogs.hpp"

#include <utility>

namespace platform {

namespace {

// Returned by reference so that setBackend can replace the pointer in place. As a function-local
// static it is built on first use, whatever the order in which other statics start.
std::shared_ptr<FileDialogs::Backend>& current() {
  static std::shared_ptr<FileDialogs::Backend> backend;
  return backend;
}

}  // namespace

rt::String FileDialogs::show(const Request& request) {
  // Held for the call: a backend replaced while its dialog is open stays alive until it returns.
  std::shared_ptr<Backend> backend = current();
  return backend ? backend->show(request) : rt::String();
}

rt::String FileDialogs::openFile(const rt::String& title, const rt::String& message, const rt::String& defaultName,
                                 const Filter& filter) {
  return show(Request{false, title, message, defaultName, filter});
}

rt::String FileDialogs::saveFile(const rt::String& title, const rt::String& message, const rt::String& defaultName,
                                 const Filter& filter) {
  return show(Request{true, title, message, defaultName, filter});
}

std::shared_ptr<FileDialogs::Backend> FileDialogs::setBackend(std::shared_ptr<Backend> backend) {
  // The old pointer is moved out before the new one goes in, so the caller receives ownership of
  // the previous backend and can reinstall it later.
  std::shared_ptr<Backend> before = std::move(current());
  current() = std::move(backend);
  return before;
}

bool FileDialogs::available() { return current() != nullptr; }

}  // namespace platform
