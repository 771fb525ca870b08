/*
 * Supplies the name and icon of one tooltip line, reading them from its element at each call and
 * keeping no copy.
 */
#include "mining/ui/XmlItemIcon.hpp"

#include "orvex/common/Lang.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {
const rt::String kTitle("title"), kIcon("icon");
}  // namespace

XmlItemIcon::XmlItemIcon(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {}

rt::Dynamic XmlItemIcon::getName() {
  // An object made through the EmptyTag constructor has no element yet, so the getters test for
  // that before reading.
  if (!xml) return rt::Dynamic();
  return rt::Dynamic(orvex::common::Lang::getTextFromTitle(xml->exists(kTitle) ? xml->get(kTitle) : rt::String()));
}

// Null means "no icon" to the caller, and covers a missing element as well as a missing attribute
// or tile.
rt::Dynamic XmlItemIcon::createIcon() {
  if (!xml || !xml->exists(kIcon)) return rt::Dynamic();
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(xml->get(kIcon));
  if (!tile) return rt::Dynamic();
  return rt::Dynamic(tiles::Tile::makeIcon(rt::Dynamic(tile)));
}

rt::Dynamic XmlItemIcon::getElement() { return rt::Dynamic(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlItemIcon, "com.tamsinvoll.mining.ui.XmlItemIcon", rt::Object)
void mining::ui::XmlItemIcon::__reflect(rt::ClassBuilder<XmlItemIcon>& b) {
  using I = XmlItemIcon;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .implements(mining::item::Iconable::__staticClass())
      .field("xml", &I::xml)
      .method("getName", &I::getName)
      .method("createIcon", &I::createIcon)
      .method("getElement", &I::getElement);
}
