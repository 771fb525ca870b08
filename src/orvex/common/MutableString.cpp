#include "orvex/common/MutableString.hpp"

#include <utility>

#include "orvex/common/Lang.hpp"

namespace orvex::common {

MutableString::MutableString(rt::String section, rt::String id) : section(std::move(section)), id(std::move(id)) {}

rt::Dynamic MutableString::getValue() {
  // Before any language is current (early start-up, or between a data reload
  // and the next switch) there is nothing to show yet.
  if (!Lang::lang) return rt::String("");
  rt::String t = Lang::lang->text(section, id);
  if (t.empty()) t = Lang::getLang(Lang::getDefaultLanguage())->text(section, id);
  return t;
}

rt::String MutableString::toString() { return rt::Dynamic(section).toString() + ">" + rt::Dynamic(id).toString(); }

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableString, "com.tamsinvoll.orvex.common.MutableString",
            orvex::common::mutables::Mutable)
void orvex::common::MutableString::__reflect(rt::ClassBuilder<MutableString>& b) {
  b.ctor<rt::String, rt::String>().field("section", &MutableString::section).field("id", &MutableString::id);
}
