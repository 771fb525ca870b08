#pragma once
// A watcher's send operation for tests that stands in for a session's: it
// drops what it is given while an executed event blocks sends (as the
// session's send does) and keeps every other event in `events`, oldest
// first. Not copyable: the function refers to this object.

#include <vector>

#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Function.hpp"

namespace nettest {

class RecordingSend {
 public:
  RecordingSend()
      : fn(rt::nativeFunction([this](rt::Args a) {
          if (!mining::network::event::NetworkEvent::sendsBlocked())
            events.push_back(a[0].as<mining::network::event::NetworkEvent>());
          return rt::Dynamic();
        })) {}
  RecordingSend(const RecordingSend&) = delete;
  RecordingSend& operator=(const RecordingSend&) = delete;

  // The events sent of class E, in order.
  template <class E>
  std::vector<rt::Ref<E>> of() const {
    std::vector<rt::Ref<E>> out;
    for (const auto& e : events)
      if (auto x = rt::as<E>(e)) out.push_back(x);
    return out;
  }

  std::vector<rt::Ref<mining::network::event::NetworkEvent>> events;
  rt::Ref<rt::Function> fn;
};

}  // namespace nettest
