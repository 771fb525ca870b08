/*
 * Forwards drawing requests through a table of function pointers, testing each pointer on its own.
 * When one is null, the row calls hand back the y they were given, so a caller stacking rows stays
 * where it was.
 */
#include "mining/seam/ItemPictures.hpp"

namespace mining::seam {

double ItemPictures::addItem(const Container& target, const rt::Dynamic& item, double x, double y, int32_t colour,
                             int32_t small) {
  return calls_.addItem ? calls_.addItem(target, item, x, y, colour, small) : y;
}

double ItemPictures::addItemCentered(const Container& target, const rt::Dynamic& item, double x, double y,
                                     double width) {
  return calls_.addItemCentered ? calls_.addItemCentered(target, item, x, y, width) : y;
}

rt::Ref<platform::display::DisplayObject> ItemPictures::incompleteIcon(const rt::Ref<rt::Object>& recipe) {
  return calls_.incompleteIcon ? calls_.incompleteIcon(recipe) : nullptr;
}

// The fallback is 0, not y, because the result is a height and not a position: with y = 40 and
// nothing installed, `addItem` gives 40 and this gives 0.
double ItemPictures::addText(const Container& target, double wrapWidth, const rt::String& markup, int32_t colour,
                             double scale, double x, double y) {
  return calls_.addText ? calls_.addText(target, wrapWidth, markup, colour, scale, x, y) : 0;
}

}  // namespace mining::seam
