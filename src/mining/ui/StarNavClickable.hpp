#pragma once
// The star button of the solar-system navigation: the looping animation
// "star.select" at the window's origin, shown only while the button is
// selected. Clicking it opens the star-system navigation on layer 3 of the
// application container with the window's system as the current one and
// the window's changeSystem as the choice. `bounds` is the tile's frame
// rectangle (empty without the tile). The window is held weakly.

#include "controls/Clickable.hpp"
#include "mining/ui/SolarSystemNav.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui::_SolarSystemNav {

class StarNavClickable : public tiles::render::StaticPlayAnimation, public controls::Clickable {
 public:
  RT_CLASS(StarNavClickable)

  explicit StarNavClickable(const rt::Ref<SolarSystemNav>& window);

  rt::Ref<platform::geom::Rectangle> bounds;

  rt::Ref<SolarSystemNav> get_system() const { return system_.lock(); }
  void set_system(const rt::Ref<SolarSystemNav>& w) { system_ = w; }

  rt::Ref<platform::geom::Rectangle> getPos() override { return bounds; }
  void onHover(bool on) override { set_visible(on); }
  bool onClick() override;
  bool canSelect() override { return true; }

 private:
  rt::WeakRef<SolarSystemNav> system_;
};

}  // namespace mining::ui::_SolarSystemNav
