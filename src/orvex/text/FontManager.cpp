/*
 * Creates the font map and the default font's holder during static initialization, so neither
 * needs a setup call, and exposes both as static fields to reflection.
 */
#include "orvex/text/FontManager.hpp"

namespace orvex::text {

rt::Ref<rt::StringMap<rt::Ref<common::mutables::Mutable>>> FontManager::font_map =
    rt::make<rt::StringMap<rt::Ref<common::mutables::Mutable>>>();
rt::Ref<common::mutables::Mutable> FontManager::defaultFont = rt::make<common::mutables::Mutable>();

}  // namespace orvex::text

RT_REGISTER(orvex::text::FontManager, "com.tamsinvoll.orvex.text.FontManager", rt::Object)
void orvex::text::FontManager::__reflect(rt::ClassBuilder<FontManager>& b) {
  b.staticField("font_map", &FontManager::font_map).staticField("defaultFont", &FontManager::defaultFont);
}
