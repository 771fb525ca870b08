/*
 * Makes BarDef known to reflection, with its constructor and its two fields.
 */
#include "mining/ui/BarDef.hpp"

RT_REGISTER(mining::ui::BarDef, "com.tamsinvoll.mining.ui.BarDef", rt::Object)
void mining::ui::BarDef::__reflect(rt::ClassBuilder<BarDef>& b) {
  b.ctor<rt::String, int32_t>().field("tile", &BarDef::tile).field("color", &BarDef::color);
}
