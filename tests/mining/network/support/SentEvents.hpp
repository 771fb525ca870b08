#pragma once
// A session's send operation for watcher tests: nothing leaves while the
// event being handled blocks sends (the session's gate); anything else is
// serialised at once against the session's user list, as a session does,
// and kept with its code and channel.

#include <algorithm>
#include <string>
#include <vector>

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "runtime/Function.hpp"

namespace nettest {

class SentEvents {
 public:
  explicit SentEvents(mining::network::event::Users list) : list_(std::move(list)) {}

  struct Sent {
    rt::Ref<mining::network::event::NetworkEvent> event;
    int32_t code;
    int32_t channel;
    Bytes body;
  };

  rt::Ref<rt::Function> send() {
    return rt::nativeFunction([this](rt::Args a) {
      auto e = a[0].as<mining::network::event::NetworkEvent>();
      if (!e || mining::network::event::NetworkEvent::sendsBlocked()) return rt::Dynamic();
      sent.push_back({e, e->getCode(), e->getChannel(rt::String(), list_), serialise ? bodyOf(e, list_) : Bytes()});
      return rt::Dynamic();
    });
  }

  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const Sent& s : sent) out.push_back(s.code);
    return out;
  }
  template <class E>
  rt::Ref<E> last() const {
    return sent.empty() ? nullptr : rt::as<E>(sent.back().event);
  }
  void clear() { sent.clear(); }

  // The short class names of what was sent, followed by the names a watcher
  // noted in `unsent` (events whose classes are not in the program), sorted:
  // the same whichever of the two an event took.
  std::vector<std::string> outs(const rt::Ref<rt::Array<rt::String>>& unsent) const {
    std::vector<std::string> out;
    for (const Sent& s : sent) {
      std::string n = s.event->__class()->name().std();
      out.push_back(n.substr(n.rfind('.') + 1));
    }
    if (unsent)
      for (const rt::String& u : unsent->items()) out.push_back(u.std());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<Sent> sent;
  // Whether each event is written at once (a test may turn it off for
  // events whose bodies it does not look at).
  bool serialise = true;

 private:
  mining::network::event::Users list_;
};

}  // namespace nettest
