#pragma once
// The oxygen bar of anything that breathes (the IOxygen face: the player or
// a vessel): `getOxygenPercent()`, sliding over 5 frames on every
// "change_oxygen" while on the stage. Made with a column, the bar is shown
// exactly while the air is below full and tells the column whenever it shows
// or hides, so the column opens or closes its row; made without one it is
// always shown.

#include "mining/ui/Bars.hpp"
#include "mining/ui/MyBar.hpp"

namespace mining::world {
class IOxygen;
}

namespace mining::ui {

class OxygenBar : public MyBar {
 public:
  RT_CLASS(OxygenBar)

  OxygenBar(const rt::Ref<rt::Object>& object, const rt::Ref<Bars>& status);
  explicit OxygenBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  // Whose oxygen is shown (held weakly); an object without the IOxygen face
  // shows 0.
  rt::WeakRef<rt::Object> object;
  // The column to tell about visibility changes (held weakly); null: the bar
  // never hides itself.
  rt::WeakRef<Bars> status;
  rt::Ref<rt::Object> get_object() const { return object.lock(); }
  rt::Ref<Bars> get_status() const { return status.lock(); }

  // Reads the current oxygen (the event is ignored) and animates to it.
  virtual void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown by this bar.
  virtual double fraction() const;

  // What one breather holds: the player answers through its own vitals,
  // anything else through the IOxygen face; false for neither.
  struct Air {
    double oxygen = 0, max = 0, percent = 0;
  };
  static bool airOf(const rt::Ref<rt::Object>& breather, Air& out);
  // The oxygen fraction of one breather, 0 when it has none.
  static double percentOf(const rt::Ref<rt::Object>& breather);

 protected:
  // The DualO2Bar part: a bar over another source, always shown.
  OxygenBar(const rt::Ref<rt::Object>& object, double progress);
  void refresh() override;
  bool hasColumn_ = false;
};

}  // namespace mining::ui
