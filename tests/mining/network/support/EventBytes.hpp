#pragma once
// The wire side of a network event for tests: its body bytes against a user
// list, a blank event read back from bytes, and a check that every shorter
// prefix of a body throws while reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace nettest {

using Bytes = std::vector<uint8_t>;

inline mining::network::event::Users users(std::initializer_list<const char*> names) {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* n : names) list->push(rt::String(n));
  return list;
}

inline Bytes bodyOf(const rt::Ref<mining::network::event::NetworkEvent>& e,
                    const mining::network::event::Users& list = {}) {
  auto out = rt::make<rt::io::BytesOutput>();
  e->write(out, list);
  return out->data();
}

// A blank event of the class, read from the bytes.
template <class E>
rt::Ref<E> readBody(const Bytes& body, const mining::network::event::Users& list = {}) {
  auto e = rt::make<E>();
  e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(body)), list);
  return e;
}

// The string form of the bodies: u16 length, then the bytes.
inline Bytes str(const std::string& s) {
  Bytes b(2 + s.size());
  b[0] = static_cast<uint8_t>(s.size() & 0xFF);
  b[1] = static_cast<uint8_t>(s.size() >> 8);
  std::copy(s.begin(), s.end(), b.begin() + 2);
  return b;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Every prefix shorter than the body makes a fresh blank event's read throw.
inline void expectEveryCutThrows(const Bytes& body,
                                 const std::function<rt::Ref<mining::network::event::NetworkEvent>()>& blank,
                                 const mining::network::event::Users& list = {}) {
  for (size_t cut = 0; cut < body.size(); ++cut) {
    rt::Ref<mining::network::event::NetworkEvent> e = blank();
    Bytes part(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(part)), list), rt::Throw)
        << "a body cut to " << cut << " of " << body.size() << " bytes";
  }
}

// The event's body is `body`; every shorter prefix makes a blank's read throw;
// a blank read from the body writes it again and is valid. Gives that blank.
inline rt::Ref<mining::network::event::NetworkEvent> expectBodyRoundTrip(
    const rt::Ref<mining::network::event::NetworkEvent>& event, const Bytes& body,
    const std::function<rt::Ref<mining::network::event::NetworkEvent>()>& blank,
    const mining::network::event::Users& list = {}) {
  EXPECT_EQ(bodyOf(event, list), body);
  expectEveryCutThrows(body, blank, list);
  rt::Ref<mining::network::event::NetworkEvent> back = blank();
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(body)), list);
  EXPECT_EQ(bodyOf(back, list), body);
  EXPECT_TRUE(back->isValid());
  return back;
}

}  // namespace nettest
