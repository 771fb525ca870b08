/*
 * Stores a counter from another game in the local state and assigns the channels such counters
 * travel on. The `owners_` map is shared with the kill counter's event, which calls
 * `counterChannel` with its own code.
 */
#include "mining/network/event/UpdateDigCount.hpp"

namespace mining::network::event {

std::unordered_map<int32_t, std::string> UpdateDigCount::owners_;

void UpdateDigCount::execute(IConnection*) {
  if (rt::Ref<State> state = localState()) state->setDigCount(id, value);
}

int32_t UpdateDigCount::getHash(const rt::String& key) {
  uint32_t sum = 0;
  for (unsigned char c : key.view()) sum += c;
  return static_cast<int32_t>(sum & 0xFF);
}

int32_t UpdateDigCount::counterChannel(int32_t code, const rt::String& key) {
  if (key.isNull()) return 0;
  // For key "ab" and code 32, the byte sum is 97 + 98 = 195, so the channel is 195 * 256 + 32 =
  // 49952.
  const int32_t channel = (getHash(key) << 8) | (code & 0xFF);
  // An existing entry is never replaced; `taken` is true only when this call claimed the channel.
  auto [owner, taken] = owners_.try_emplace(channel, key.std());
  return taken || owner->second == key.view() ? channel : 0;
}

void UpdateDigCount::resetChannels() { owners_.clear(); }

void UpdateDigCount::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeInt32(value); }

void UpdateDigCount::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readInt32(); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateDigCount, "com.tamsinvoll.mining.network.event.UpdateDigCount",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateDigCount::__reflect(rt::ClassBuilder<UpdateDigCount>& b) {
  using E = UpdateDigCount;
  b.ctor<>()
      .field("value", &E::value)
      .staticValue("CODE", E::CODE)
      .staticMethod("getHash", &E::getHash)
      .staticMethod("counterChannel", &E::counterChannel);
}
