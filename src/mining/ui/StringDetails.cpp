#include "mining/ui/StringDetails.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/Details.hpp"

namespace mining::ui {

StringDetails::StringDetails(int32_t width) : _width(width) { set_visible(false); }

void StringDetails::setInfo(const rt::String& string, double scale, const rt::Ref<rt::Function>& additional) {
  if (string.isNull() ? info.isNull() : (!info.isNull() && string == info)) return;
  info = string;
  if (string.isNull()) {
    set_visible(false);
    return;
  }
  rt::Ref<platform::display::Sprite> self(this);
  _height = Details::show(
      self, _width,
      [&](double w, double x, double y) { return item::ItemInfo::addFormattedText(self, w, x, y, string, scale); },
      additional, [&](double w, double x, double y) { return addAdditional(self, w, x, y); });
}

double StringDetails::addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>&, double, double,
                                    double y) {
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
