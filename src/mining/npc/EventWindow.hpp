#pragma once
// A window a "window" script element opens, by its "type" (shop, crafting,
// storehouse, skills, quests, map, portal, prompt, input, ...), with the
// callback that continues the script when it closes.
//
// The "shop" type opens the real shop window (`openShop`): its "item"
// children run as a script of their own that lists the offers, and the
// script goes on once the window has closed; a shop without a title opens
// nothing and the script goes on at once.
//
// Interim for every other type: no window is built; the window keeps its
// type and element, stays in `open` (the screen's stand-in) until `close`
// (or the controller's "cancel", which closes it with null), and then runs
// `onClose` once with the value it is closed with.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc {

class NPCEventHandler;

class EventWindow : public rt::Object {
 public:
  RT_CLASS(EventWindow)

  EventWindow(const rt::String& type, const rt::Ref<rt::Xml>& element, const rt::Ref<rt::Function>& onClose);
  explicit EventWindow(rt::EmptyTag) {}

  rt::String type;
  rt::Ref<rt::Xml> element;
  rt::Ref<rt::Function> onClose;

  // Takes the window away and runs onClose (once) with `value`.
  void close(const rt::Dynamic& value);

  void onTap(const rt::Ref<rt::Event>& e);

  static rt::Ref<rt::Array<rt::Ref<EventWindow>>> open;

  // The "shop" window of `handler`'s player for the element: true when a
  // window opened (the script waits for it to close).
  static bool openShop(const rt::Ref<NPCEventHandler>& handler, const rt::Xml& element);

 private:
  rt::Subscription tap_;
};

}  // namespace mining::npc
