#pragma once
// The base of the game's clickable buttons: a background look, a hover look
// and an optional one-line label, selected and activated through Clickable.
// The button listens to no input itself.
//
// Construction (x, y, bg, hover, text = null, color = 0, scale = 1, font =
// null): `bg` and `hover` are drawables (both required: their sizes and
// display objects are asked for first). `_bounds` = (x, y, bg width, bg
// height), fixed: moving the sprite later does not change getPos(). The
// sprite stands at (x, y); bg's create(0, 0) is added, then hover's,
// invisible. With a text (an observable) a text sprite is made with a
// CharacterPlacer of line width w aligned by getTextAlign() (asked once,
// before the label exists), the colour, scale and font (null: the default
// font), at y = (h - (L - 2) * scale) * 0.5 - 1, L the font's line height
// rounded to the nearest integer, and added as the last child.
//
// onHover(b): bg visible when not hovered, hover visible when hovered, then
// onHoverFunc(b) when set. onClick(): onClickFunc() when set; always true.
// canSelect(): the sprite's visibility.

#include <cstdint>

#include "controls/Clickable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"

namespace controls {

class Button : public platform::display::Sprite, public Clickable {
 public:
  RT_CLASS(Button)


  Button(double x, double y, const rt::Ref<rt::Object>& bg, const rt::Ref<rt::Object>& hover,
         const rt::Ref<rt::Object>& text = nullptr, int32_t color = 0, double scale = 1,
         const rt::Ref<rt::Object>& font = nullptr);
  // Two-phase construction for subclasses that override getTextAlign: a bare
  // button, then `construct` with the constructor's arguments once the whole
  // object exists (rt::create), so the label takes the override's alignment.
  Button() = default;
  void construct(double x, double y, const rt::Ref<rt::Object>& bg, const rt::Ref<rt::Object>& hover,
                 const rt::Ref<rt::Object>& text = nullptr, int32_t color = 0, double scale = 1,
                 const rt::Ref<rt::Object>& font = nullptr);

  rt::Ref<platform::geom::Rectangle> _bounds;
  rt::Ref<platform::display::DisplayObject> bg;
  rt::Ref<platform::display::DisplayObject> hover;
  rt::Ref<rt::Function> onClickFunc;
  rt::Ref<rt::Function> onHoverFunc;

  virtual int32_t getTextAlign();
  void onHover(bool hovered) override;
  bool onClick() override;
  rt::Ref<platform::geom::Rectangle> getPos() override;
  bool canSelect() override;
};

}  // namespace controls
