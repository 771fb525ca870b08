/*
 * Lays tile tags over the reveal text by overriding its custom tag hook.
 */
#include "tiles/TileRevealText.hpp"

#include "tiles/TileFormattedText.hpp"

namespace tiles {

TileRevealText::TileRevealText(const rt::Dynamic& container, double width, bool wrap, const rt::String& text,
                               int32_t alignment, bool wordWrap, double linePadding)
    : RevealText(container, width, wrap, rt::String(), alignment, wordWrap, linePadding) {
  // Until the base constructor has returned, virtual calls do not reach this class, so text parsed
  // there would miss the startCustomTag override. Null text sets nothing.
  if (!text.isNull()) setText(text);
}

bool TileRevealText::startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                                    const rt::Ref<rt::Function>& insert) {
  // A tag the base accepts ends here and is not offered to the tile tags.
  if (RevealText::startCustomTag(tag, value, map, insert)) return true;
  return TileFormattedText::tileCustomTag(rt::Ref<orvexfl::FormattedTextBase>(this), tag, value, map, insert);
}

}  // namespace tiles

RT_REGISTER(tiles::TileRevealText, "com.tamsinvoll.tiles.TileRevealText", orvexfl::RevealText)
void tiles::TileRevealText::__reflect(rt::ClassBuilder<TileRevealText>& b) {
  // The four defaults belong to the last four parameters; container, width and wrap have none.
  b.ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool, double>(rt::opt(rt::String()), rt::opt(0),
                                                                        rt::opt(true), rt::opt(0.0))
      .method("startCustomTag", &TileRevealText::startCustomTag);
}
