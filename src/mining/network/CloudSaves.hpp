#pragma once
// The cloud-save service as far as the save slots use it so far: every slot
// change is recorded (local save time and a sync mark) and announced with a
// "needs_sync" event on the service's dispatcher. Signing in and the transfer
// itself come with the multiplayer and cloud-save subsystem.

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network {

class CloudSaves : public rt::Object {
 public:
  RT_CLASS(CloudSaves)
  CloudSaves() = default;

  // Slot name -> {time: local save time in seconds, bytes: the slot's bytes or null}.
  static rt::Ref<rt::StringMap<rt::Ref<rt::Anon>>> pending;
  static rt::Ref<rt::EventDispatcher> dispatcher;

  static void init();
  // Stamps the slot's local save time, marks it for syncing and dispatches "needs_sync".
  static void updateSlot(const rt::String& slot, const rt::Ref<rt::io::Bytes>& bytes);
  static bool needsSync(const rt::String& slot);
  static void logout();
};

}  // namespace mining::network
