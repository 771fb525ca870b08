// Framing one event into one message, decoding a received one, and the
// host's sends.
#include <algorithm>
#include <string>

#include "mining/Main.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/NetTrace.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/event/IdRequest.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"
#include "runtime/LogText.hpp"

namespace mining::network {

namespace {

void messageError() {
  const rt::Dynamic e = rt::currentExceptionValue();
  orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Message Error: " + rt::LogText::escape(e.toString().view(), 1024))));
}

void sizeWarning(const event::NetworkEvent& e, size_t n) {
  RT_TRACE(rt::Dynamic(rt::String("Bad Event size (" + e.__class()->name().std() + "): " + std::to_string(n) +
                                  " bytes!")));
}

// The message of `e` for `channel`, with the size warnings; throws what
// writing throws.
std::vector<uint8_t> build(const event::NetworkEvent& cref, const rt::Ref<rt::Array<rt::String>>& users, int32_t channel) {
  auto& e = const_cast<event::NetworkEvent&>(cref);
  auto out = rt::make<rt::io::BytesOutput>();
  const bool compress = e.compress();
  const bool codeFirst = channel <= 0;
  if (!compress && codeFirst) out->writeByte(e.getCode());
  e.write(out, users);
  std::vector<uint8_t> bytes = out->data();
  if (compress) {
    const int32_t chain = bytes.size() <= Server::kSmallBody ? Server::kSmallBodyChain : Server::kDeflateChain;
    std::vector<uint8_t> packed = rt::io::Zlib::deflate(bytes.data(), bytes.size(), rt::io::Zlib::Format::Zlib,
                                                        Server::kDeflateLevel, chain);
    if (codeFirst) packed.insert(packed.begin(), static_cast<uint8_t>(e.getCode()));
    bytes = std::move(packed);
  }
  const size_t n = bytes.size();
  if ((channel < 0 && n > static_cast<size_t>(Server::kMaxUnsequenced)) ||
      (channel > 0 && n > static_cast<size_t>(Server::kMaxSequenced)) || (codeFirst && n <= 1))
    sizeWarning(e, n);
  return bytes;
}

}  // namespace

rt::Ref<rt::io::Bytes> Server::makeEvent(const rt::Ref<event::NetworkEvent>& event, const rt::Ref<rt::Array<rt::String>>& users,
                                         int32_t channel) {
  try {
    if (!event) rt::throwString("No event to send");
    return rt::io::Bytes::ofData(build(*event, users, channel));
  } catch (...) {
    messageError();
    return nullptr;
  }
}

bool Server::frame(const rt::Ref<event::NetworkEvent>& event, const rt::Ref<rt::Array<rt::String>>& users, int32_t channel,
                   std::vector<uint8_t>& message) {
  try {
    if (!event) rt::throwString("No event to send");
    message = build(*event, users, channel);
  } catch (...) {
    messageError();
    return false;
  }
  // A joined game reads a reliable message of one byte as a connection
  // error: an event never goes out so.
  if (channel == 0 && message.size() <= 1) return false;
  return true;
}

int32_t Server::deliverable(const rt::Ref<event::NetworkEvent>& event, const rt::Ref<rt::Array<rt::String>>&,
                            int32_t channel, std::vector<uint8_t>& message) {
  // The channel layer cuts a sequenced message into at most 32 fragments
  // and refuses a longer one; it goes on the stream, which takes its code
  // byte before the same (possibly deflated) body.
  if (channel > 0 && message.size() > static_cast<size_t>(kMaxFragmented)) {
    message.insert(message.begin(), static_cast<uint8_t>(event->getCode()));
    return 0;
  }
  return channel;
}

rt::Ref<event::NetworkEvent> Server::handleEvent(const rt::Ref<rt::io::Bytes>& bytes, IConnection* connection,
                                                 const rt::Ref<rt::Array<rt::String>>& users, int32_t code) {
  if (!bytes) return nullptr;
  return handleEvent(bytes->ptr(), bytes->data().size(), connection, users, code);
}

rt::Ref<event::NetworkEvent> Server::handleEvent(const uint8_t* bytes, size_t length, IConnection* connection,
                                                 const rt::Ref<rt::Array<rt::String>>& users, int32_t code) {
  return receiveEvent(bytes, length, connection, users, code, nullptr);
}

rt::Ref<event::NetworkEvent> Server::handleEvent(const InflateAhead::Message& message, IConnection* connection,
                                                 const rt::Ref<rt::Array<rt::String>>& users) {
  return receiveEvent(message.bytes.data(), message.bytes.size(), connection, users, message.channel, &message);
}

rt::Ref<event::NetworkEvent> Server::receiveEvent(const uint8_t* bytes, size_t length, IConnection* connection,
                                                  const rt::Ref<rt::Array<rt::String>>& users, int32_t code,
                                                  const InflateAhead::Message* ready) {
  // Nothing is taken before the game has its local player.
  rt::Ref<Main> app = Main::running();
  if (!app || !app->player) return nullptr;
  // Failures are accounted per peer: each joined user on the host, the host
  // on a joined game (whose connection speaks for no user).
  const rt::String from = connection ? connection->fromUser() : rt::String();
  const std::string peer = !connection ? std::string() : from.isNull() ? std::string("host") : from.std();
  if (!peer.empty() && PeerErrors::ended(peer)) return nullptr;
  // What a joined game's gift could not hand over goes back to it once
  // this event's handling (whose replay may block sends) is over.
  struct GiveBackAfter {
    bool on;
    ~GiveBackAfter() {
      if (!on) return;
      try {
        EventAuthority::giveBack();
      } catch (...) {
        messageError();
      }
    }
  } giveBackAfter{!from.isNull()};
  rt::Ref<event::NetworkEvent> e;
  bool executing = false;
  // A refusal by the code alone: nothing of the body ran, so its stack says
  // nothing (and walking it is the costly part of a flood's first line).
  bool unread = false;
  // A refusal by a rate bound alone: counted apart (PeerErrors::reportPace).
  bool paced = false;
  int32_t c = -1;
  try {
    size_t offset = 0;
    if (code >= 0) {
      c = code & 0xFF;
    } else {
      c = length > 0 ? bytes[0] : 0;
      offset = length > 0 ? 1 : 0;
    }
    rt::Ref<rt::ClassValue> cls = events ? events->get(c) : nullptr;
    if (!cls || !cls->info()) rt::throwString("No event with code " + std::to_string(c));
    e = rt::as<event::NetworkEvent>(cls->info()->createEmpty());
    if (!e) rt::throwString("Event class " + cls->info()->name().std() + " cannot be received yet");
    // The slot names the event from its read to its execution and goes
    // back to the outer event's (or none) on every way out.
    event::NetworkEvent::Handling handling(e);
    // A code only the host sends is refused from a joined game before its
    // body is inflated or read (its network thread kept none of it).
    if (!from.isNull() && (InflateAhead::hostOnly(c) || (ready && ready->hostOnly))) {
      unread = true;
      const std::string full = cls->info()->name().std();
      rt::throwString(full.substr(full.rfind('.') + 1) + " from " + from.std() + ": code " + std::to_string(c) +
                      " is sent by the host alone");
    }
    rt::Ref<rt::io::Bytes> body;
    // Asked of the empty event, so the answers cannot depend on the body;
    // the cap of its kind is decided before anything is inflated.
    const size_t kindCap = std::min(e->maxInflated(), kMaxInflated);
    // The network threads inflate the large kinds' bodies ahead, within the
    // cap this table gave them; the answer here is the one that holds.
    InflateAhead::note(c, e->compress(), kindCap);
    // A joined game's own large bodies are bounded tighter (InflateAhead).
    const size_t cap = from.isNull() ? kindCap : std::min(kindCap, InflateAhead::kJoinedGameCap);
    const bool ahead = ready && ready->cap > 0 && ready->cap <= cap;
    if (e->compress() && ahead && ready->body) {
      if (ready->body->size() > cap) rt::throwString(std::string(rt::io::kDecompressedTooLarge));
      body = rt::io::Bytes::ofData(*ready->body);
    } else if (e->compress() && ahead && ready->cap == cap) {
      rt::throwString(ready->error);
    } else if (e->compress()) {
      if (cap > event::NetworkEvent::kMaxBody) ++InflateAhead::mainInflations;
      body = rt::io::Bytes::ofData(rt::io::Zlib::inflate(bytes + offset, length - offset, rt::io::Zlib::Format::Zlib, cap));
    } else {
      body = rt::io::Bytes::ofData(bytes + offset, length - offset);
    }
    e->read(rt::make<rt::io::BytesInput>(body), users);
    // The host takes from a joined game only what its own player may do
    // (EventAuthority): a refusal is a message error, before anything runs.
    if (!from.isNull()) {
      try {
        EventAuthority::admit(*e, c, from);
      } catch (const EventAuthority::Late&) {
        if (NetTrace::on()) NetTrace::skipped(*e);
        return nullptr;
      } catch (...) {
        paced = EventAuthority::refusedForPace();
        throw;
      }
    }
    if (!e->isValid()) {
      if (NetTrace::on()) NetTrace::skipped(*e);
      return nullptr;
    }
    executing = true;
    e->execute(connection);
    if (NetTrace::on()) NetTrace::applied(*e);
    return e;
  } catch (...) {
    const PeerErrors::Verdict verdict = peer.empty() ? PeerErrors::Verdict{true, false}
                                        : paced       ? PeerErrors::reportPace(peer, c)
                                                      : PeerErrors::report(peer, c);
    if (verdict.log && unread)
      RT_TRACE(rt::Dynamic(rt::String("Message Error: " +
                                      rt::LogText::escape(rt::currentExceptionValue().toString().view(), 1024))));
    else if (verdict.log)
      messageError();
    // The asking game waits for an answer to each object or structure it
    // asked an id for, in order: a request that cannot be read is refused
    // too (one that failed while executing has had its answer).
    if (auto* request = dynamic_cast<event::IdRequest*>(e.get()); request && !executing)
      request->refuseUnread(connection);
    // A peer that keeps failing is ended (after the answer it waits for).
    if (verdict.end) connection->fail(rt::String(PeerErrors::kReason));
    return nullptr;
  }
}

rt::Ref<rt::Array<rt::String>> Server::users() {
  auto out = rt::make<rt::Array<rt::String>>();
  if (!thread_) return out;
  std::vector<std::string> copy;
  {
    std::lock_guard<std::mutex> lock(mutex);
    copy = thread_->array;
  }
  for (const std::string& name : copy) out->push(rt::String(name));
  return out;
}

bool Server::forwardEvent(const rt::Ref<event::NetworkEvent>& event, const rt::String& from) {
  if (event::NetworkEvent::sendsBlocked()) return false;
  if (!event || !event->shouldForward()) return false;
  if (forwarded) forwarded->push(rt::Dynamic(event));
  if (excluded) excluded->push(from.isNull() ? rt::Dynamic() : rt::Dynamic(from));
  // Without a network thread there is nobody to send to.
  if (!thread_) return true;
  rt::Ref<rt::Array<rt::String>> list = users();
  int32_t channel = event->getChannel(from.isNull() ? user : from, list);
  std::vector<uint8_t> bytes;
  if (!frame(event, list, channel, bytes)) return false;
  channel = deliverable(event, list, channel, bytes);
  // Who gets it is decided here, on the main thread, so the network thread
  // never reads the event: every user of the list but the host, the sender
  // and those the event's sendTo leaves out.
  std::vector<std::string> to;
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::String name = list->get(i);
    if (name == user) continue;
    if (!from.isNull() && name == from) continue;
    if (!event->sendTo(name)) continue;
    to.push_back(name.std());
  }
  if (to.empty()) return true;
  if (NetTrace::on()) NetTrace::sent(*event);
  toThread([bytes = std::move(bytes), to = std::move(to), channel](ServerThread& t) { sendToAll(bytes, to, channel, t); });
  return true;
}

void Server::forwardEvent(const rt::Dynamic& event, const rt::Dynamic& except) {
  if (rt::Ref<event::NetworkEvent> e = event.as<event::NetworkEvent>()) {
    forwardEvent(e, except.isNull() ? rt::String() : except.toString());
    return;
  }
  if (forwarded) forwarded->push(event);
  if (excluded) excluded->push(except);
}

bool Server::sendEvent(const rt::Ref<event::NetworkEvent>& event) { return forwardEvent(event, rt::String()); }

void Server::sendTo(const rt::String& peer, const rt::Dynamic& event) {
  sentTo->push(event);
  sentToPeer->push(peer);
  if (std::shared_ptr<ClientHandler> h = handlerOf(peer.std()))
    if (rt::Ref<event::NetworkEvent> e = event.as<event::NetworkEvent>()) h->sendEvent(e);
}

void Server::refuse(const rt::String& peer, const rt::String& reason) {
  RT_TRACE(rt::Dynamic(rt::String("Request refused: " + reason.std())));
  refused->push(reason);
  refusedPeer->push(peer);
  if (std::shared_ptr<ClientHandler> h = handlerOf(peer.std())) h->fail(reason);
}

void Server::toThread(std::function<void(ServerThread&)> f) {
  if (thread_) thread_->post(std::move(f));
}

void Server::sendToAll(const std::vector<uint8_t>& bytes, const std::vector<std::string>& to, int32_t channel,
                       ServerThread& thread) {
  for (const auto& [key, peer] : thread.peers) {
    auto* h = static_cast<ClientHandler*>(peer.get());
    // Only logged-in peers get events.
    if (!h->player.load()) continue;
    if (std::find(to.begin(), to.end(), h->user) == to.end()) continue;
    if (channel == 0)
      h->sendReliable(bytes);
    else
      h->sendUnreliable(bytes, channel);
  }
}

}  // namespace mining::network
