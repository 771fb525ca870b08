#pragma once
// What the local player's watcher keeps of the watchers of world objects and
// remote players in one map: each can be stopped.

#include "runtime/ClassBuilder.hpp"

namespace mining::network {

class IWatchObject : public rt::Object {
 public:
  RT_CLASS(IWatchObject)
  virtual void stop() = 0;
};

}  // namespace mining::network
