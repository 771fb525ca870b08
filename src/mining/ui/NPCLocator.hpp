#pragma once
// The compass that points at a character (an NPC): the compass of
// ObjectLocator with the character's icon beside it (mirrored, at three
// quarters alpha, tinted by the definition's "iconColor" times
// "iconColorScale"). At most one is current (`instance`); while it is, the
// player's `locateNPC` holds the character's definition id, which survives
// the HUD being rebuilt so that the HUD can bring the compass back.
//
// Asked for by the quest log (selecting a quest points at its giver, a
// second selection switches the compass off), by the HUD when it is built
// (restoring `locateNPC`) and by the event command "locate".
//
// A locator ends by fading out over 10 frames and then leaving its parent:
// when the character's sprite comes into view (more than 2 tiles inside the
// left and right edges of the application's container, inside its top and
// bottom) while no window is open and the compass is not fading, on another
// locate, and on an unlocate of the same character. Its current state ends
// at the start of the fade (`instance` and `locateNPC` cleared), so a new
// compass can be shown while the old one fades.
//
// Without an "icon" tile (no attribute, or an id that names no tile) the
// icon is the character's own `createIcon()`; when that gives nothing the
// compass goes without one.

#include <array>

#include "mining/ui/ObjectLocator.hpp"

namespace mining::ui {

class NPCLocator : public ObjectLocator {
 public:
  RT_CLASS(NPCLocator)

  static constexpr int32_t LAYER = 2;
  static constexpr int32_t FADE = 10;

  NPCLocator(const rt::Ref<Player>& player, const rt::Ref<world::Object>& npc, bool fadeIn);
  explicit NPCLocator(rt::EmptyTag);
  ~NPCLocator() override;

  // The locating player (the same as `from`).
  rt::Ref<Player> player;
  // The located character (the same as `to`).
  rt::Ref<world::Object> npc;

  // The locator that is current, or null.
  static rt::Ref<NPCLocator> instance;

  // Joining the stage: the current locator (any) fades out, this one becomes
  // current and the player remembers the character's id.
  void init(const rt::Ref<rt::Event>& event) override;
  // Leaving the stage: no longer current; the player keeps the id.
  void destroy(const rt::Ref<rt::Event>& event) override;
  // The compass step, then the arrival test.
  void handle_frame(const rt::Ref<rt::Event>& event) override;
  // Back on the HUD, fully opaque, any running fade stopped.
  void show();
  // Fades out and then leaves the parent; when current, it stops being so
  // and the player forgets the id at once.
  void fadeOut();

  // Points the NPC locator at the character with that id (found with the
  // player's getNPC). Without toggle a locator already on that character is
  // only shown again; with toggle it is switched off. An id that finds
  // nobody removes the current locator and creates none.
  static void locate(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle);
  // Removes the current locator when it points at that character.
  static void unlocate(const rt::Ref<rt::Object>& player, const rt::String& id);

  // The icon's colour multipliers for an "iconColor" text (hexadecimal RGB;
  // not hexadecimal: black) and scale: {red, green, blue}.
  static std::array<double, 3> tintOf(const rt::String& color, double scale);

 private:
  static rt::Ref<world::Object> find(const rt::Ref<rt::Object>& player, const rt::String& id);
};

}  // namespace mining::ui
