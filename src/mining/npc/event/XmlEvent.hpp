#pragma once
// A trigger: a piece of event script that waits for a game event of one
// player and runs, in a new script handler, each time its condition holds.
// The "event" command makes one per element, chosen by the attribute the
// element carries (the subclasses of this package); the trigger keeps the
// element (its children are the script), the player and the creating
// script's variable map (shared with every run), and lives in the creating
// handler's event list (`eventList`, set by the creator) until it is killed:
// by "once" (just before its run), by "killEvents", or when the area it was
// made in unloads.
//
// A trigger does not hear its own events: whatever its script causes while
// it runs (an item gained, a state change) does not start it again. Killing
// it takes every listener it holds off the game, the area's "unload" one
// included, so a killed trigger is referenced by nothing of the game.
//
// A player without an area gives a trigger that never listens (logged).

#include "mining/Player.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::world {
class Area;
}

namespace mining::npc::event {

class XmlEvent : public rt::Object {
 public:
  RT_CLASS(XmlEvent)

  XmlEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars);
  explicit XmlEvent(rt::EmptyTag) {}

  // Fields in their script-visible order.
  rt::Ref<orvexfl::IXml> xml;          // the trigger element; its children are the script
  rt::Ref<Player> player;              // whose events are heard and for whom the script runs
  rt::Ref<world::Area> area;           // the area it belongs to (the vehicle's while riding)
  rt::Ref<rt::DynStringMap> vars;      // the creating script's variables, shared
  rt::Ref<rt::Array<rt::Ref<XmlEvent>>> eventList;  // the list it is kept in, or null

  // Runs the script now in a new handler over the element's children, with
  // `vars` and `eventList`; "once" kills the trigger first. Does nothing
  // while the trigger's own script is running, nor once it was killed. The
  // script runs as this game's own action (`TouchAdapter.__is_action_key`)
  // when the flag is set or when the trigger belongs to the local player;
  // one of the local player's fired by the replay of a received network
  // event waits for the replay's end (ReplayReactions) and runs then. So the
  // watchers send what it changes exactly once, from this game, and never
  // echo a replay.
  void execute();
  // Stops listening (the subclass's listeners, then the area's "unload")
  // and leaves `eventList`.
  virtual void kill();
  // The area's "unload" listener.
  void unload(const rt::Ref<rt::Event>& event);

 protected:
  // Whether a run now is this game's own action (see `execute`).
  bool actsForThisGame() const;
  // Whether the trigger is the local player's.
  bool ownPlayer() const;
  // Whether the trigger has an area to belong to (it listens only then).
  bool listening() const { return static_cast<bool>(area); }

 private:
  rt::Subscription unload_;
  bool running_ = false;
  bool killed_ = false;
};

}  // namespace mining::npc::event
