/*
 * Carries packets from post to take through queues keyed by recipient and channel, with a second
 * copy of each in a log that reading leaves alone.
 */
#include "platform/galaxy/ScriptedService.hpp"

#include <algorithm>
#include <cstring>

namespace platform::galaxy {

void ScriptedService::post(GalaxyId from, GalaxyId to, std::span<const uint8_t> bytes, uint8_t channel,
                           bool reliable) {
  // The bytes are copied before the lock is taken, so the caller may reuse its buffer once post
  // returns.
  Packet p{from, to, channel, reliable, std::vector<uint8_t>(bytes.begin(), bytes.end())};
  std::lock_guard<std::mutex> lock(mutex_);
  // The log must get its copy first: the next line moves p away, bytes included.
  sent_.push_back(p);
  inbox_[{to, channel}].push_back(std::move(p));
}

bool ScriptedService::peek(GalaxyId to, uint8_t channel, uint32_t& size) {
  std::lock_guard<std::mutex> lock(mutex_);
  size = 0;
  auto it = inbox_.find({to, channel});
  // A drained queue stays in the map, so a missing key and an empty queue both mean that nothing
  // waits.
  if (it == inbox_.end() || it->second.empty()) return false;
  size = static_cast<uint32_t>(it->second.front().bytes.size());
  return true;
}

bool ScriptedService::take(GalaxyId to, uint8_t channel, std::span<uint8_t> dest, uint32_t& size,
                           GalaxyId& sender) {
  std::lock_guard<std::mutex> lock(mutex_);
  size = 0;
  sender = 0;
  auto it = inbox_.find({to, channel});
  if (it == inbox_.end() || it->second.empty()) return false;
  Packet p = std::move(it->second.front());
  it->second.pop_front();
  // A 10-byte packet read into 4 bytes gives size 4, and the other 6 went with the pop. A
  // zero-length packet returns true with size 0.
  const size_t n = std::min(dest.size(), p.bytes.size());
  if (n) std::memcpy(dest.data(), p.bytes.data(), n);
  size = static_cast<uint32_t>(n);
  sender = p.from;
  return true;
}

size_t ScriptedService::waiting(GalaxyId to, uint8_t channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = inbox_.find({to, channel});
  return it == inbox_.end() ? 0 : it->second.size();
}

std::vector<ScriptedService::Packet> ScriptedService::sent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

void ScriptedService::clearSent() {
  std::lock_guard<std::mutex> lock(mutex_);
  sent_.clear();
}

void ScriptedService::leave(ScriptedBackend* user) {
  users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
}

}  // namespace platform::galaxy
