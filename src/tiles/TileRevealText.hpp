#pragma once
// Reveal text with the tile texts' tags: the pause tag first (RevealText),
// then TileFormattedText::tileCustomTag. Like TileFormattedText it hands its
// base no text and sets it at the end of its own constructor.

#include <cstdint>

#include "orvexfl/RevealText.hpp"

namespace tiles {

class TileRevealText : public orvexfl::RevealText {
 public:
  RT_CLASS(TileRevealText)

  TileRevealText(const rt::Dynamic& container, double width, bool wrap, const rt::String& text = rt::String(),
                 int32_t alignment = 0, bool wordWrap = true, double linePadding = 0);
  explicit TileRevealText(rt::EmptyTag) : RevealText(rt::EmptyTag{}) {}

  bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>& insert) override;
};

}  // namespace tiles
