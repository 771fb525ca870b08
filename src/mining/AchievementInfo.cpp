/*
 * Builds an achievement's id, hidden flag and two icons from an XML node. parseTile turns each
 * icon attribute into a tile or an offset renderer, and the unlocked icon may be given relative to
 * the locked one.
 */
#include "mining/AchievementInfo.hpp"

#include <cctype>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

namespace mining {

namespace {

// The integer a text starts with: an optional sign and decimal digits; 0
// when it does not start with a number.
int32_t leadingInt(const rt::String& s) {
  std::string_view v = s.view();
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  int64_t n = 0;
  for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
    n = n * 10 + (v[i] - '0');
    // Clamping at every digit keeps the next multiplication within int64_t; the smallest result is
    // therefore -INT32_MAX.
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -n : n);
}

}  // namespace

AchievementInfo::AchievementInfo(const rt::Ref<rt::Xml>& xml, const rt::String& prefix) {
  id = xml->get("id");
  // Only the exact text "true" hides it.
  hidden = xml->get("hidden").view() == "true";
  locked = parseTile(xml, prefix, "locked", rt::Dynamic());
  // Must follow the locked icon, which is its base for signed values.
  unlocked = parseTile(xml, prefix, "unlocked", locked);
}

rt::Dynamic AchievementInfo::parseTile(const rt::Ref<rt::Xml>& xml, const rt::String& prefix, const rt::String& attr,
                                       const rt::Dynamic& def) {
  rt::Dynamic sheet;
  if (xml->exists("sheet")) {
    rt::String file = orvexfl::adv::AdvApp::getResource(prefix, xml->get("sheet"));
    if (auto bmp = orvexfl::AutoTileBitmap::get(file, tiles::Tile::SIZE)) sheet = rt::Dynamic(bmp);
  }
  rt::String value = xml->get(attr);
  std::string_view v = value.view();
  // With a base icon, "+1" means offset 1 from that icon; the locked icon has no base, so its sign
  // is just part of the number.
  if (!def.isNull() && !v.empty() && (v[0] == '-' || v[0] == '+'))
    return rt::Dynamic(rt::make<tiles::render::TileOffsetRenderer>(def, leadingInt(value), 0));
  // A tile found under the whole text wins over reading it as a number.
  if (!value.isNull())
    if (rt::Ref<tiles::Tile> t = tiles::Tile::_get(value)) return rt::Dynamic(t);
  // A missing attribute gives offset 0 on the sheet, not the base icon; without a bitmap the sheet
  // stays null.
  return rt::Dynamic(rt::make<tiles::render::TileOffsetRenderer>(sheet, value.isNull() ? 0 : leadingInt(value), 0));
}

}  // namespace mining

RT_REGISTER(mining::AchievementInfo, "com.tamsinvoll.mining.AchievementInfo", rt::Object)
void mining::AchievementInfo::__reflect(rt::ClassBuilder<AchievementInfo>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::String>()
      .field("id", &AchievementInfo::id)
      .field("hidden", &AchievementInfo::hidden)
      .field("locked", &AchievementInfo::locked)
      .field("unlocked", &AchievementInfo::unlocked)
      .staticMethod("parseTile", &AchievementInfo::parseTile);
}
