#pragma once
// One oxygen gauge for two breathers together (a vessel and its rider): the
// sum of their oxygen over the sum of their maxima, on "change_oxygen" of
// either. Always shown.

#include "mining/ui/Bars.hpp"
#include "mining/ui/OxygenBar.hpp"

namespace mining::ui {

class DualO2Bar : public OxygenBar {
 public:
  RT_CLASS(DualO2Bar)

  DualO2Bar(const rt::Ref<rt::Object>& object, const rt::Ref<rt::Object>& object2);
  explicit DualO2Bar(rt::EmptyTag) : OxygenBar(rt::EmptyTag{}) {}

  // The second breather (held weakly); the first is `object`.
  rt::WeakRef<rt::Object> object2;
  rt::Ref<rt::Object> get_object2() const { return object2.lock(); }

  void update(const rt::Ref<rt::Event>& event = nullptr) override;
  // (oxygen + oxygen2) / (max + max2), in whole units; 0 when the maxima sum
  // to 0 or less. A missing breather, or one without air, counts 0 of 0.
  double fraction() const override;
  static double combined(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b);
};

}  // namespace mining::ui
