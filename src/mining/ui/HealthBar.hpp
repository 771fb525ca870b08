#pragma once
// The health bar of a world object (in practice the player): health over
// maximum health, sliding over 5 frames on every "change_health" while on
// the stage. While the fraction is critical (below 0.1 but above 0) it loops
// the "low_hp" sound (when one is registered) and lowers the music to half;
// leaving that range, or the bar leaving the stage, stops the sound and
// restores the music. Lowering the music is remembered on its own, so the
// music is restored exactly when this bar lowered it, also when no "low_hp"
// sound exists.
//
// A maximum of 0 or less shows an empty bar.

#include "mining/ui/MyBar.hpp"
#include "mining/world/Object.hpp"
#include "platform/media/SoundChannel.hpp"

namespace mining::ui {

class HealthBar : public MyBar {
 public:
  RT_CLASS(HealthBar)

  // Below this fraction (and above 0) health is critical.
  static constexpr double CRITICAL = 0.1;
  static constexpr const char* LOW_SOUND = "low_hp";

  explicit HealthBar(const rt::Ref<world::Object>& object);
  explicit HealthBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  // Whose health is shown (held weakly).
  rt::WeakRef<world::Object> object;
  rt::Ref<world::Object> get_object() const { return object.lock(); }
  // The looping low-health sound while it plays.
  rt::Ref<platform::media::SoundChannel> channel;
  // Whether this bar has lowered the music.
  bool musicLowered = false;

  void destroy(const rt::Ref<rt::Event>& event = nullptr) override;
  // Reads the current health (the event is ignored) and animates to it.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown: health / maximum, 0 without a maximum or object.
  double fraction() const;

  // value / max, 0 when max is 0 or less or either is not a number.
  static double share(double value, double max);

 protected:
  void refresh() override;
  // Stops the low-health sound and restores the music this bar lowered.
  void leaveCritical();
};

}  // namespace mining::ui
