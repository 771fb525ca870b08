#pragma once
// A world object the player can stand over and act on. While the local
// player stands over it, it shows the key hint of the "select" action with
// the action's name and, when flashing effects are allowed, brightens to
// darkness 1.5; when the player steps off, the hint fades out and the object
// goes back to darkness 1. It also steps into talking position in front of a
// player. Players, NPCs, attackable objects and most placed things derive
// from it.
//
// Fading a tooltip out forgets it at once (`tooltip` null) and lets it take
// itself off the display when its 10 frames end, so a new one can fade in
// meanwhile.

#include "mining/world/Object.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/Tooltip.hpp"

namespace mining::world {

class TooltipObject : public Object {
 public:
  explicit TooltipObject(const rt::Ref<ObjectInfo>& definition = nullptr, int32_t x = 0, int32_t y = 0);
  explicit TooltipObject(rt::EmptyTag) : Object(rt::EmptyTag{}) {}

  // The tooltip fading in or shown, or null.
  rt::Ref<orvexfl::ui::Tooltip> tooltip;
  // The text the tooltip was made with (kept while the tooltip is).
  rt::Ref<orvex::common::mutables::Mutable> tooltipText;

  // Replaces the tooltip by one of that key and text (see the header).
  virtual void showTooltip(const rt::String& key, const rt::Ref<orvex::common::mutables::Mutable>& text);
  // Called while moving into talking position; nothing here (NPCs turn and talk).
  virtual void onMoveTalk(const rt::Ref<rt::Object>& player);

  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void onEnter(const rt::Ref<rt::Object>& player) override;
  void onExit(const rt::Ref<rt::Object>& player) override;

  // Fades the tooltip out; nothing without one.
  void hideTooltip();
  // Faces the player and slides in front of it, `factor` of a tile-and-width
  // away, when that cell can be entered; nothing unless both have renderers.
  void moveTalk(const rt::Ref<rt::Object>& player, double factor);

  RT_CLASS(TooltipObject)
};

}  // namespace mining::world
