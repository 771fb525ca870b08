#pragma once
// The slot button of every save-slot list: a BaseSaveButton that follows
// its slot's cloud transfers while it is on the stage.
//
// `sync` holds the sync icon ("data/ui/sync.png"), centred on the sprite's
// origin so that it turns about its middle; the image's top left corner
// lies at (2, L - S/2 + 2) (L the default font's rounded line height, S the
// tile size), at alpha 0.75, on top of the header. It is visible only while
// the slot is being synchronised, and turns by one degree on every frame
// the stage shows (the stage's own "enterFrame", so also while the game is
// paused).
//
// On the stage (`init`, which first undoes an earlier one): listens to
// "start_sync" and "end_sync" on the slot's dispatcher (`slotDispatcher`),
// shows the icon exactly when `CloudSaves.isSlotSyncing(slot)` (a button
// built during a transfer shows it at once), turns it on the stage's
// frames and sets the header's look from the list (`updateEnabled`: alpha 1
// when the list allows the slot, else 0.5). Off the stage (`destroy`) the
// three listeners go.
//
// "start_sync": icon shown, look updated. "end_sync": icon hidden; a plain
// event (the sign-out notice) only updates the look; an ObjectEvent carries
// the transfer's outcome: null or "0" (read as text) is a failure, which
// replaces the header by the red "sync_fail" text (section "cloud") at full
// opacity, and anything else a success, which draws the slot's stored
// header again and updates the look.

#include <cstdint>

#include "mining/ui/BaseSaveButton.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class CloudSaveButton : public ui::BaseSaveButton {
 public:
  RT_CLASS(CloudSaveButton)

  static constexpr const char* SYNC_ICON = "data/ui/sync.png";
  static constexpr double SYNC_ALPHA = 0.75;

  CloudSaveButton(const rt::Ref<rt::Object>& handler, int32_t slot, double x, double y);
  explicit CloudSaveButton(rt::EmptyTag) : ui::BaseSaveButton(rt::EmptyTag{}) {}

  // Holder of the sync icon; visible only while the slot is synchronised.
  rt::Ref<platform::display::Sprite> sync;

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  void startSync(const rt::Ref<rt::Event>& event);
  void endSync(const rt::Ref<rt::Event>& event);
  void rotate(const rt::Ref<rt::Event>& event);
  void updateEnabled();

  // The dispatcher of the slot's transfers ("start_sync", "end_sync"):
  // entry `slot` of the cloud service's `slots`; null for a slot outside 0
  // to 9.
  static rt::Ref<rt::EventDispatcher> slotDispatcher(int32_t slot);

 private:
  rt::Subscription added_, removed_, start_, end_, frames_;
};

}  // namespace mining::network
