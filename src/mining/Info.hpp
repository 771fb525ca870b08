#pragma once
// One skill at one level with its maximum, as the skill window's detail pane
// shows it: name, icon and the lines of what the next level costs and gives.

#include "mining/Skill.hpp"

namespace mining {

class Info : public rt::Object {
 public:
  Info(rt::Ref<Skill> skill, int32_t level, int32_t max);
  explicit Info(rt::EmptyTag) {}

  rt::Ref<Skill> skill;
  int32_t level = 0;
  int32_t max = 0;

  rt::String getName();
  // The skill's icon tinted by level / max (a skill whose maximum is 0 counts
  // as fully learnt).
  rt::Ref<platform::display::DisplayObject> createIcon();
  rt::Dynamic getElement() { return rt::Dynamic(); }
  // Adds the detail lines to `pane`; returns the y below the last one.
  double addInfo(const rt::Ref<platform::display::DisplayObject>& pane, double width, double x, double y);

  // floor(v * 100 + 0.5) / 100 as text, without a fraction when whole.
  static rt::String twoDecimals(double v);

  RT_CLASS(Info)
};

}  // namespace mining
