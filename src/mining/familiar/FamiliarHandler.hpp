#pragma once
// A player's familiar manager. Every player, local or remote, owns one: it
// watches the player's "familiar" equipment slot, builds the familiar the
// equipped item names (through its familiar type), puts it at the bottom of
// the area renderer's `over_objects` layer, applies the oxygen and orbit
// rules, fades it out again, re-summons it when it drifted away, and keeps
// bit 2 of the player's `__familiar_flags` (with the position when it shows
// one) in step for the network side, under the player's `mutex`.
//
// It is a listener of the frame hub while it handles (between `init` and
// `destroy`). For a remote player it shows a familiar only while the flags
// received from the network carry bit 2.
//
// The item's familiar child, its type and its summoning rules are read once
// per item and parameter text and the orbit rule once per area, so that an
// item a rule refuses is retried every frame without allocating.

#include <cstdint>

#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl {
class IXml;
}
namespace mining {
class Player;
}
namespace mining::item {
class Item;
}
namespace mining::world {
class Area;
}

namespace mining::familiar {

class Familiar;
class FamiliarType;

class FamiliarHandler : public rt::Object, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(FamiliarHandler)
  explicit FamiliarHandler(const rt::Ref<Player>& player);
  explicit FamiliarHandler(rt::EmptyTag);
  ~FamiliarHandler() override;

  // The owner (weak: the player holds its handler).
  rt::WeakRef<Player> player;
  // The familiar out now, or null.
  rt::Ref<Familiar> familiar;
  // Retry countdown in frame units after a failed summoning; -1: none.
  double familiar_check = -1;

  // Starts handling (nothing while a familiar is out): listens to the slot,
  // summons once and joins the frame hub.
  void init();
  // Stops handling: the slot listener goes, the familiar is hidden and the
  // handler leaves the frame hub.
  void destroy();
  // The slot listener (the event is not read): replaces the familiar by the
  // one the equipped item gives. True when a familiar is shown afterwards.
  bool change_familiar(const rt::Dynamic& event = rt::Dynamic());
  // Fades the familiar out over 10 frames and forgets it; for the local
  // player bit 2 of `__familiar_flags` is cleared.
  void hide();
  // The local player's summoning (`change_familiar`); nothing for a remote
  // player (false).
  bool summon();
  // The familiar, summoned first when none is out (may stay null).
  rt::Ref<Familiar> __getFamiliar();
  // The per-frame check.
  void enter_frame(double delta) override;

  // The area the handler works in: the ridden vehicle's, else the player's.
  static rt::Ref<world::Area> areaOf(const rt::Ref<Player>& p);

 private:
  bool isLocal(const rt::Ref<Player>& p) const;
  void stopHandling();
  void joinHub();
  // What the equipped item summons, read once per item and parameter text.
  void readItem(const rt::Ref<item::Item>& item);
  void readType(const rt::String& params);
  // Whether the area's definition is an "orbit" element, read once per area.
  bool isOrbit(const rt::Ref<world::Area>& area);

  rt::Subscription slot_;
  // Between `init` and `destroy`; on the frame hub (a remote player's
  // handler only while its familiar is out).
  bool handling_ = false;
  bool onHub_ = false;
  // A rule refused the equipped item: try again next frame.
  bool refused_ = false;
  // The item last read and what it gives.
  rt::WeakRef<item::Item> readItem_;
  rt::String readParams_;
  rt::Ref<orvexfl::IXml> child_;
  rt::Ref<FamiliarType> type_;
  bool needsO2_ = true;
  bool flyOrbit_ = false;
  bool swims_ = false;
  // The area last asked for its definition.
  rt::WeakRef<world::Area> orbitArea_;
  rt::String orbitAreaId_;
  bool orbit_ = false;
};

}  // namespace mining::familiar
