#pragma once
// The rider's health bar for a vehicle without its own air: it fills and
// warns exactly as HealthBar (including the low-health sound and the music),
// but with a column it is shown only while the rider's oxygen is below full,
// and tells the column when it shows or hides. Without a column it is always
// shown.

#include "mining/ui/Bars.hpp"
#include "mining/ui/HealthBar.hpp"
#include "mining/world/Object.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class O2HealthBar : public HealthBar {
 public:
  RT_CLASS(O2HealthBar)

  O2HealthBar(const rt::Ref<mining::Player>& player, const rt::Ref<Bars>& status);
  explicit O2HealthBar(rt::EmptyTag) : HealthBar(rt::EmptyTag{}) {}

  // The column to tell (held weakly); null: the bar never hides itself.
  rt::WeakRef<Bars> status;
  rt::Ref<Bars> get_status() const { return status.lock(); }

  // Decides visibility from the rider's oxygen (the event is ignored).
  void update2(const rt::Ref<rt::Event>& event = nullptr);

 protected:
  void refresh() override;

 private:
  bool hasColumn_ = false;
};

}  // namespace mining::ui
