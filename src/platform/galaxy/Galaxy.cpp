/*
 * Forwards the service calls to one Backend, looked up anew on each call, so setBackend takes
 * effect from the next call on. Role references belong to the backend that gave them; fetch them
 * again after a swap.
 */
#include "platform/galaxy/Galaxy.hpp"

#include <utility>

#include "platform/galaxy/UnavailableBackend.hpp"

namespace platform::galaxy {

namespace {

// The static is built on first use, so installing a backend also works while other files' globals
// are being initialised.
std::shared_ptr<Backend>& installed() {
  static std::shared_ptr<Backend> backend;
  return backend;
}

Backend& defaultBackend() {
  static UnavailableBackend backend;
  return backend;
}

}  // namespace

void Galaxy::setBackend(std::shared_ptr<Backend> backend) { installed() = std::move(backend); }

Backend& Galaxy::backend() {
  auto& b = installed();
  return b ? *b : defaultBackend();
}

void Galaxy::init(const InitOptions& options) { backend().init(options); }
std::optional<Error> Galaxy::getError() { return backend().getError(); }
IListenerRegistrar& Galaxy::listenerRegistrar() { return backend().listenerRegistrar(); }
IUser& Galaxy::user() { return backend().user(); }
IStats& Galaxy::stats() { return backend().stats(); }
IFriends& Galaxy::friends() { return backend().friends(); }
IMatchmaking& Galaxy::matchmaking() { return backend().matchmaking(); }
IUtils& Galaxy::utils() { return backend().utils(); }
INetworking& Galaxy::networking() { return backend().networking(); }
void Galaxy::processData() { backend().processData(); }
void Galaxy::shutdown() { backend().shutdown(); }

}  // namespace platform::galaxy
