#pragma once
// The tooltip box, as far as the application layer uses it: draw(sprite,
// text) clears nothing and draws into the sprite's graphics a filled box
// sized to the text (its lines, split at line breaks, measured in the
// default font FontManager.defaultFont with BOX_PADDING on every side), centred
// on the sprite's origin, and then the text in that font when the font's
// page image can be read (Assets); without a font the box is sized for
// FALLBACK_CHAR_WIDTH x FALLBACK_LINE_HEIGHT per character and holds no text.
//
// drawText(graphics, font, text, x, y, colour) is the plain text drawing the
// console shares: glyphs placed along the line from (x, y) (top left), one
// line per line break, drawn from the font's page as tiles; false when the
// page cannot be read (nothing drawn).

#include <cstdint>

#include "orvex/text/Font.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::ui {

class Tooltip : public rt::Object {
 public:
  RT_CLASS(Tooltip)

  static constexpr double BOX_PADDING = 4;
  static constexpr double FALLBACK_CHAR_WIDTH = 6;
  static constexpr double FALLBACK_LINE_HEIGHT = 10;
  static constexpr uint32_t BOX_COLOUR = 0x202020;
  static constexpr double BOX_ALPHA = 0.85;

  static void draw(const rt::Ref<platform::display::Sprite>& sprite, const rt::String& text);
  // Width and height of the text in the font (the fallback metrics without one).
  static void measure(const rt::Ref<orvex::text::Font>& font, const rt::String& text, double& width, double& height);
  static bool drawText(const rt::Ref<platform::display::Graphics>& g, const rt::Ref<orvex::text::Font>& font,
                       const rt::String& text, double x, double y, uint32_t colour = 0xFFFFFF);
  // The default font's value, or null.
  static rt::Ref<orvex::text::Font> defaultFont();
};

}  // namespace orvexfl::ui
