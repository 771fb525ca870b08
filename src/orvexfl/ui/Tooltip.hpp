#pragma once
// A box of text on the user-interface layer: bitmap-font text on an optional
// filled rectangle, centred horizontally on the tooltip's origin. A keyframe
// sprite, so its users can fade or move it; nothing redraws the box after
// construction (a later change of the text redraws the letters only).
//
// Tooltip(x, y, text, color, bg, font, formatted, halfWidth, align): with a
// text, draws it (formatted: FormattedTooltip::draw of the text's current
// value, font unused; else draw) and keeps the box height in `_height`;
// stands at (floor(x + 0.5), floor(y + 0.5)) and adds itself to the
// application's container on the layer AdvApp::getUILayer names (the
// application must be an AdvApp). Taking it away again is up to its user.
//
// Colours: text 0xRRGGBB; background 0xAARRGGBB whose top byte is the box's
// opacity (a top byte of 0 draws no box and gives height 0). Alignment 0
// left, 1 centre, 2 right, about x = 0.
//
// draw(target, text, color, bg, font, align): adds a TextSprite of the text
// (a CharacterPlacer of width 0 with that alignment, scale 1) to the target
// at (0, 0); with an opaque-enough background it draws the sprite at once
// and fills, in the target's graphics, the box from the sprite's glyph
// bounds B: left = x + scaleX B.x - 2, top = -1, width = scaleX B.width + 4,
// height h = scaleY B.height + 4, and returns h. A text that draws no glyph
// at all (empty, or only blanks) has no bounds: no box, height 0.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::ui {

class Tooltip : public lerps::LerpSprite {
 public:
  RT_CLASS(Tooltip)

  using Mutable = orvex::common::mutables::Mutable;

  static constexpr int32_t DEFAULT_COLOR = 0xFFFFFF;
  static constexpr int32_t DEFAULT_BG = static_cast<int32_t>(0xFF000000u);

  Tooltip(double x, double y, const rt::Ref<Mutable>& text, int32_t color = DEFAULT_COLOR, int32_t bg = DEFAULT_BG,
          const rt::Ref<Mutable>& font = nullptr, bool formatted = false, bool halfWidth = false,
          int32_t align = 1);
  explicit Tooltip(rt::EmptyTag) {}

  // Height of the drawn box; 0 without text or box.
  double _height = 0;

  static double draw(const rt::Ref<platform::display::Sprite>& target, const rt::Ref<Mutable>& text,
                     int32_t color = DEFAULT_COLOR, int32_t bg = DEFAULT_BG, const rt::Ref<Mutable>& font = nullptr,
                     int32_t align = 1);
  // The box opacity of a background colour: its top byte / 255.
  static double opacity(int32_t bg);
  // Adds the display object to the running application's user-interface layer.
  static void addToUILayer(const rt::Ref<platform::display::DisplayObject>& d);
};

}  // namespace orvexfl::ui
