#include "mining/network/watchplayer/Named.hpp"

#include <string>
#include <vector>

namespace mining::network::watchplayer {

rt::Ref<event::NetworkEvent> namedEvent(std::string_view name, std::initializer_list<rt::Dynamic> args) {
  std::string full = "com.tamsinvoll.mining.network.event.";
  full.append(name);
  const rt::ClassInfo* c = rt::ClassInfo::byName(std::string_view(full));
  if (!c || !event::NetworkEvent::__staticClass().isAssignableFrom(c) || !c->canCreate()) return nullptr;
  const std::vector<rt::Dynamic> list(args);
  return rt::as<event::NetworkEvent>(c->create(list));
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
