#pragma once
// The skinned text button of the game's windows: a label on the button look,
// selectable in a window's grid, running its action when pressed.
//
// Interim: the look is not drawn (no skins yet); the button keeps its label
// (an observable text, changeable through `setText`), its action and its
// width, and answers the selection grid: `getPos` is (x, y, width, 20) as
// placed, moved along with `moveBy`; `press` (and a grid activation) runs
// the action. While a test has set `made`, every button made is appended.

#include "controls/Clickable.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class TextButton : public platform::display::Sprite, public controls::Clickable {
 public:
  RT_CLASS(TextButton)

  static constexpr double DEFAULT_WIDTH = 40;
  static constexpr double HEIGHT = 20;

  // (x, y, label text, action, further options, width).
  TextButton(double x, double y, const rt::Dynamic& text, const rt::Ref<rt::Function>& action,
             const rt::Dynamic& options = rt::Dynamic(), double width = DEFAULT_WIDTH);
  explicit TextButton(rt::EmptyTag) {}

  rt::Dynamic text;
  rt::Ref<rt::Function> action;
  rt::Dynamic options;
  double width = DEFAULT_WIDTH;
  rt::Ref<platform::geom::Rectangle> _bounds;
  bool hovered = false;

  void setText(const rt::Dynamic& label);
  // Moves the sprite and its selection position together.
  void moveBy(double dx, double dy);
  // Runs the action.
  void press();

  rt::Ref<platform::geom::Rectangle> getPos() override;
  void onHover(bool hovered) override;
  bool onClick() override;
  bool canSelect() override;

  static rt::Ref<rt::Array<rt::Ref<TextButton>>> made;
};

}  // namespace mining::ui
