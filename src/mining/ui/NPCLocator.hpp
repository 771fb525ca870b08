#pragma once
// The off-screen arrows on the HUD that point at NPCs: `locate` adds one for
// an NPC id and fades it in (with `toggle`, a locator already shown for that
// NPC is taken away instead), `unlocate` fades it out and removes it.
//
// Interim: no arrows are drawn; the ids located are kept in `located`
// (in the order they were added), and while a test has set `calls` every
// call appends a record [name, player, id, toggle].
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class NPCLocator : public rt::Object {
 public:
  RT_CLASS(NPCLocator)
  NPCLocator() = default;

  static rt::Ref<rt::Array<rt::String>> located;
  static rt::Ref<rt::DynArray> calls;

  static void locate(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle);
  static void unlocate(const rt::Ref<rt::Object>& player, const rt::String& id);
  static bool isLocated(const rt::String& id);
};

}  // namespace mining::ui
