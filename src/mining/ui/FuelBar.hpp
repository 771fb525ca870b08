#pragma once
// The fuel bar of a fuelled thing (in practice the vehicle): its fuel
// fraction, sliding over 5 frames on every "update_fuel" while on the stage.
// Its colour is the progress colour (`Main.PROGRESS_COL`) at the time the bar
// is built. A holder with the IFuelable face answers `getFuelPercent`; a
// vehicle gives its fuel over its definition's capacity. A capacity of 0 or
// less shows an empty bar.

#include "mining/ui/MyBar.hpp"

namespace mining::ui {

class FuelBar : public MyBar {
 public:
  RT_CLASS(FuelBar)

  explicit FuelBar(const rt::Ref<rt::Object>& object);
  explicit FuelBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  // Whose fuel is shown (held weakly).
  rt::WeakRef<rt::Object> object;
  rt::Ref<rt::Object> get_object() const { return object.lock(); }

  // Reads the current fuel (the event is ignored) and animates to it.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  double fraction() const;
  static double percentOf(const rt::Ref<rt::Object>& holder);

 protected:
  void refresh() override;
};

}  // namespace mining::ui
