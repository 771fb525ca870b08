#pragma once
// A hosting session for the id request flows: the host's "start" area and
// joined peers logged in through the whole handshake (bob at "1:100", then
// cid at "1:200" unless the test wants bob alone), their sockets cleared.
// `fromPeer` hands the host one message from a peer and sends what the host
// answers and forwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mining/network/support/HostFixture.hpp"
#include "mining/network/support/IdEventsFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"

namespace nettest {

class IdSessionFixture : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    start = areas->get(rt::String("start"));
    ASSERT_TRUE(start);
    ASSERT_GE(start->__id, 0);
    bob = login("1:100", "bob", player());
    if (withCid()) cid = login("1:200", "cid", player());
    bob->stream.clear();
    if (cid) cid->stream.clear();
  }
  // Whether a second joined game, cid, takes part.
  virtual bool withCid() const { return true; }

  void fromPeer(const std::string& key, const Bytes& message) {
    scripted->stream.emplace_back(key, peer_fixture::frame(message));
    poll();
    host->handle_frame();
    thread->drain();
  }
  // The two header bytes of the start area's id.
  Bytes startId() const {
    return {static_cast<uint8_t>(start->__id), static_cast<uint8_t>(start->__id >> 8)};
  }

  rt::Ref<mining::world::Area> start;
  std::shared_ptr<RecordingSocket> bob, cid;
};

}  // namespace nettest
