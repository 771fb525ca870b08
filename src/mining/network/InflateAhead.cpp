/*
 * Decides on the network thread whether a received body is inflated there, then hands the message
 * on or queues it. take and pump both end in send, which calls prepare and charges the inflated
 * size to a shared counter; Release takes the charge off again. The table of caps is shared by all
 * peers, written through note and read through capOf. The queue and its byte count have no lock,
 * so take and pump of one object must run on the same thread.
 */
#include "mining/network/InflateAhead.hpp"

#include <algorithm>
#include <exception>

#include "mining/network/EventAuthority.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/io/Zlib.hpp"

namespace mining::network {

// Starts at zero, so no code inflates ahead until note has stored a cap for it.
std::array<std::atomic<size_t>, 256> InflateAhead::caps_{};

namespace {

// Gives a peer's budget back when the last copy of its message is gone.
struct Release {
  // Shared ownership, so a message that outlives its InflateAhead still has a counter to subtract
  // from.
  std::shared_ptr<std::atomic<size_t>> counter;
  size_t bytes;
  ~Release() { counter->fetch_sub(bytes); }
};

}  // namespace

void InflateAhead::publish() {
  for (int32_t code = 0; code < 256; ++code) {
    size_t cap = 0;
    bool deflated = false;
    // A code without an event, or whose class makes no empty one, is noted with cap 0, which
    // clears a cap left from an earlier table.
    if (rt::Ref<rt::ClassValue> cls = Server::events && Server::events->exists(code) ? Server::events->get(code) : nullptr)
      if (cls->info() && cls->info()->canCreateEmpty())
        if (rt::Ref<event::NetworkEvent> e = rt::as<event::NetworkEvent>(cls->info()->createEmpty())) {
          deflated = e->compress();
          cap = std::min(e->maxInflated(), Server::kMaxInflated);
        }
    note(code, deflated, cap);
  }
}

void InflateAhead::note(int32_t code, bool deflated, size_t cap) {
  if (code < 0 || code > 255) return;
  // Bodies that fit in kMaxBody are stored as 0 and left to the main thread. Relaxed order is
  // enough because no other data is published through an entry.
  caps_[static_cast<size_t>(code)].store(deflated && cap > event::NetworkEvent::kMaxBody ? cap : 0,
                                         std::memory_order_relaxed);
}

size_t InflateAhead::capOf(int32_t code) {
  return code < 0 || code > 255 ? 0 : caps_[static_cast<size_t>(code)].load(std::memory_order_relaxed);
}

bool InflateAhead::hostOnly(int32_t code) {
  const EventAuthority::Row* row = EventAuthority::of(code);
  return row && row->kind == EventAuthority::Kind::HostOnly;
}

size_t InflateAhead::capOf(int32_t code, bool fromJoinedGame) {
  const size_t cap = capOf(code);
  return fromJoinedGame ? std::min(cap, kJoinedGameCap) : cap;
}

InflateAhead::Message InflateAhead::prepare(std::vector<uint8_t> bytes, int32_t channel, bool fromJoinedGame) {
  Message m;
  // The low byte of a sequenced channel is the code: channel 0x105 gives 5. An empty stream
  // message gives -1, for which capOf answers 0.
  const int32_t code = channel >= 0 ? (channel & 0xFF) : bytes.empty() ? -1 : bytes[0];
  const size_t offset = channel >= 0 ? 0 : 1;
  if (fromJoinedGame && hostOnly(code)) {
    // Neither inflated nor kept: the main thread refuses it by its code.
    m.hostOnly = true;
    bytes.resize(std::min(bytes.size(), offset));
    bytes.shrink_to_fit();
    m.bytes = std::move(bytes);
    m.channel = channel;
    return m;
  }
  const size_t cap = capOf(code, fromJoinedGame);
  if (cap > 0 && bytes.size() >= offset) {
    m.cap = cap;
    try {
      m.body = rt::io::Zlib::inflate(bytes.data() + offset, bytes.size() - offset, rt::io::Zlib::Format::Zlib, cap);
    } catch (const std::exception& e) {
      // The message still goes on, with its received bytes and the reason, so a corrupt body
      // throws nothing out of the network thread here.
      m.error = e.what();
    } catch (...) {
      m.error = "Corrupt deflated body";
    }
  }
  m.bytes = std::move(bytes);
  m.channel = channel;
  return m;
}

void InflateAhead::send(std::vector<uint8_t> bytes, int32_t channel, const Post& post) {
  Message m = prepare(std::move(bytes), channel, fromJoinedGame_);
  const size_t held = m.body ? m.body->size() : 0;
  if (held > 0) {
    // Charged before post, so the main thread cannot subtract first and wrap the unsigned counter.
    inFlight_->fetch_add(held);
    m.release = std::shared_ptr<Release>(new Release{inFlight_, held});
  }
  post(std::move(m));
}

bool InflateAhead::take(std::vector<uint8_t> bytes, int32_t channel, const Post& post) {
  // A host-only code waits without its body.
  const size_t offset = channel >= 0 ? 0 : 1;
  if (fromJoinedGame_ && bytes.size() > offset && hostOnly(channel >= 0 ? (channel & 0xFF) : bytes[0])) {
    bytes.resize(offset);
    bytes.shrink_to_fit();
  }
  // Nothing may overtake a message already waiting, however small it is. The budget is compared
  // before the body's size is known, so one body can carry the counter past it.
  if (pending_.empty() && inFlight_->load() < kBudget) {
    send(std::move(bytes), channel, post);
    return true;
  }
  if (pendingBytes_ + bytes.size() > kMaxWaiting) return false;
  pendingBytes_ += bytes.size();
  pending_.emplace_back(std::move(bytes), channel);
  return true;
}

void InflateAhead::pump(const Post& post) {
  while (!pending_.empty() && inFlight_->load() < kBudget) {
    // Moved into locals first, because pop_front destroys the slot while the size is still needed
    // for the byte count.
    auto [bytes, channel] = std::move(pending_.front());
    pending_.pop_front();
    pendingBytes_ -= bytes.size();
    send(std::move(bytes), channel, post);
  }
}

}  // namespace mining::network
