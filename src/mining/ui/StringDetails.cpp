/*
 * Shows or hides one markup string in a sprite that remembers what it shows in info. A new string
 * goes through setInfo, which clears the pane and then stacks the text, the caller's extra lines
 * and addAdditional's lines, each starting at the y the previous one returned.
 */
#include "mining/ui/StringDetails.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Details.hpp"

namespace mining::ui {

namespace {
constexpr int32_t MARGIN = 4;
}

// Hidden from the start, because setInfo(null) returns early while info is null and so would not
// hide it.
StringDetails::StringDetails(int32_t width) : _width(width) { set_visible(false); }

void StringDetails::setInfo(const rt::String& string, double scale, const rt::Ref<rt::Function>& additional) {
  // Only the string is compared: a new scale or additional with the same string draws nothing.
  if (string.isNull() ? info.isNull() : (!info.isNull() && string == info)) return;
  info = string;
  if (string.isNull()) {
    set_visible(false);
    return;
  }
  rt::Ref<platform::display::Sprite> self(this);
  Details::clearForShow(self);
  const double w = _width - 2 * MARGIN;
  double y = item::ItemInfo::addFormattedText(self, w, MARGIN, MARGIN, string, scale);
  if (additional) y = Details::runAdditional(additional, self, w, MARGIN, y);
  y = addAdditional(self, w, MARGIN, y);
  _height = Details::finishShow(self, _width, y);
}

double StringDetails::addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>&, double, double,
                                    double y) {
  // Adds no lines, so y passes through unchanged.
  return y;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StringDetails, "com.tamsinvoll.mining.ui.StringDetails", platform::display::Sprite)
void mining::ui::StringDetails::__reflect(rt::ClassBuilder<StringDetails>& b) {
  using T = StringDetails;
  b.ctor<int32_t>()
      .field("_width", &T::_width)
      .field("_height", &T::_height)
      .field("info", &T::info)
      .method("setInfo", &T::setInfo, rt::opt(1.0), rt::opt(rt::Ref<rt::Function>()))
      .method("addAdditional", &T::addAdditional);
}
