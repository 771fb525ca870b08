/*
 * Builds events by class name and passes each one to the send function, or records its name when
 * none could be built.
 */
#include "mining/network/watchplayer/Named.hpp"

#include "mining/network/UnbuiltEvent.hpp"

#include <string>

namespace mining::network::watchplayer {

rt::Ref<event::NetworkEvent> namedEvent(std::string_view name, std::initializer_list<rt::Dynamic> args) {
  // A view need not end in a null character, so a string is made for `c_str()`.
  return UnbuiltEvent::build(std::string(name).c_str(), args);
}

void sendOrNote(const rt::Ref<rt::Function>& send, const rt::Ref<event::NetworkEvent>& e, std::string_view name,
                const rt::Ref<rt::Array<rt::String>>& unsent) {
  if (!e) {
    if (unsent) unsent->push(rt::String(std::string(name)));
    return;
  }
  if (send) (*send)(rt::Dynamic(e));
}

}  // namespace mining::network::watchplayer
