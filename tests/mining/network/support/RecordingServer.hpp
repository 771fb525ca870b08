#pragma once
// A host session that keeps every event its forwards post (`forwarded`, with
// the user each travelled on behalf of in `excluded`), for tests that check
// what the host sends without a network thread.

#include "mining/network/Server.hpp"

namespace nettest {

inline rt::Ref<mining::network::Server> recordingServer() {
  auto s = rt::make<mining::network::Server>();
  s->forwarded = rt::make<rt::DynArray>();
  s->excluded = rt::make<rt::DynArray>();
  return s;
}

}  // namespace nettest
