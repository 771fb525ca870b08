/*
 * Turns a mod's description into the title and the lines of a details pane. Each drawing call
 * returns the y for the next line, and addInfo passes that value down and finally back to its
 * caller. The name shortening is static, so other screens can use it without an item.
 */
#include "mining/mods/ModInfoItem.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace mining::mods {

using item::ItemInfo;

namespace {

// Null and empty count alike as left out.
bool shown(const rt::String& s) { return !s.isNull() && !s.view().empty(); }

}  // namespace

ModInfoItem::ModInfoItem(const rt::Ref<orvexfl::adv::ModInfo>& mod) : mod(mod) {}

rt::String ModInfoItem::shownName(const rt::String& name) {
  if (name.isNull()) return name;
  const std::string_view s = name.view();
  // Byte offsets where the (MAX_NAME - 3)th and the (MAX_NAME + 1)th characters start.
  size_t keep = s.size();
  int32_t chars = 0;
  // With 41 plain letters, keep becomes 37 and the character starting at offset 40 triggers the
  // cut, giving 37 letters and "...", 40 in all. With exactly 40 the loop ends first and the name
  // comes back whole.
  for (size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are not counted and a cut
    // never falls on one.
    if ((static_cast<uint8_t>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (chars == MAX_NAME - 3) keep = i;
    if (chars == MAX_NAME) return rt::String(std::string(s.substr(0, keep)) + "...");
    ++chars;
  }
  return name;
}

rt::Dynamic ModInfoItem::getName() {
  return rt::Dynamic(
      rt::make<orvex::common::mutables::Static>(rt::Dynamic(shownName(mod ? mod->name : rt::String()))));
}

double ModInfoItem::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                            double y) {
  // With nothing to draw, y comes back unchanged, so the caller's layout goes on from the same
  // place.
  if (!mod || !target) return y;
  if (shown(mod->author)) y = ItemInfo::addFormattedText(target, width, x, y, mod->author, 1.0, GREY);
  rt::Dynamic version(orvex::common::Lang::getText(rt::String("modio"), rt::String("version")));
  // Drawn without a test, unlike the author and the description, so the label shows even when the
  // version is empty.
  y = ItemInfo::_addLine(target, width, x, y, version, mod->version, true, GREY, 1.0);
  if (shown(mod->description)) y = ItemInfo::addFormattedText(target, width, x, y, mod->description, 1.0, 0);
  // Both a null list and an empty one leave out the header, so it does not stand alone.
  if (mod->requires_ && mod->requires_->length() > 0) {
    rt::Dynamic header(orvex::common::Lang::getText(rt::String("quests"), rt::String("requires")));
    y = ItemInfo::_addLine(target, width, x, y, header, rt::String(), true, HEADER, 1.0);
    for (const rt::String& id : mod->requires_->items())
      y = ItemInfo::_addLine(target, width, x, y, rt::Dynamic(id), rt::String(), true, GREY, 1.0);
  }
  return y;
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModInfoItem, "com.tamsinvoll.mining.mods.ModInfoItem", rt::Object)
void mining::mods::ModInfoItem::__reflect(rt::ClassBuilder<ModInfoItem>& b) {
  using T = ModInfoItem;
  b.ctor<rt::Ref<orvexfl::adv::ModInfo>>()
      .implements(mining::item::InfoItem::__staticClass())
      .field("mod", &T::mod)
      .method("getName", &T::getName)
      .method("createIcon", &T::createIcon)
      .method("getElement", &T::getElement)
      .method("addInfo", &T::addInfo);
}
