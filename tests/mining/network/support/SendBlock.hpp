#pragma once
// Makes a send-blocking event the one being handled for a scope, as while a
// received replay that blocks sends runs: every watcher's send is dropped.

#include "mining/network/event/NetworkEvent.hpp"

namespace nettest {

class BlockingEvent : public mining::network::event::NetworkEvent {
 public:
  int32_t getCode() const override { return 0; }
  void execute(mining::network::IConnection*) override {}
  bool blockSendEvents() const override { return true; }
};

class SendBlock {
 public:
  SendBlock() : handling_(rt::make<BlockingEvent>()) {}

 private:
  mining::network::event::NetworkEvent::Handling handling_;
};

}  // namespace nettest
