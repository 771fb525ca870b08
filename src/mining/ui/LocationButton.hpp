#pragma once
// One destination row of the portal window: a label-skinned button showing
// the destination's label in the rows' dark text 2 pixels in, centred on the
// row's height; faded (alpha 0.5) when the handler says the destination is
// not enabled, blue-green (the font's colours times red 0, green 0.4, blue
// 0.6) where the traveller already stands. A click reports onSelect(info) to the handler; hovering changes
// the look, then reports onHover(info), and leaving onHover(null). The
// handler (the window) is held weakly.

#include "controls/Button.hpp"
#include "mining/ui/Location.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"


namespace mining::ui {

class LocationButton : public controls::Button {
 public:
  RT_CLASS(LocationButton)

  LocationButton(const rt::Ref<rt::Object>& handler, const rt::Ref<Location>& info, double x, double y, double width,
                 double height);
  explicit LocationButton(rt::EmptyTag) {}

  rt::Ref<Location> info;
  rt::Ref<orvexfl::TextSprite> label;
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  void onHover(bool over) override;
  bool onClick() override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
