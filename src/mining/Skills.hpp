#pragma once
// One player's skill levels and the total cost of those levels. Levels are
// set only through `set`, which clamps to what the player's type allows
// (and to 255, the most the skills record holds), applies the change to the
// player's stats and announces it.

#include "mining/Skill.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining {

class Skills : public rt::EventDispatcher {
 public:
  explicit Skills(const rt::Ref<Player>& player);
  explicit Skills(rt::EmptyTag) {}

  // The owner (held weakly: the player owns its skills).
  rt::WeakRef<Player> player;
  rt::Ref<rt::StringMap<int32_t>> skills;
  int32_t points = 0;

  static constexpr int32_t LEVEL_MAX = 255;
  // The event type "skill_change".
  static rt::String SKILL_CHANGE;

  int32_t get(const rt::String& id) const;
  void set(const rt::String& id, int32_t level);
  // Every skill back to 0, then the "adjustSkills" event of the player's type.
  void reset();

  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in);

  rt::Ref<Player> get_player() const;

  RT_CLASS(Skills)
};

}  // namespace mining
