/*
 * Fetches a template element from the current language by section and id. The result is the stored
 * element, so a change made to it shows in the language tables too.
 */
#include "orvex/common/MutableXml.hpp"

#include <utility>

#include "orvex/common/Lang.hpp"

namespace orvex::common {

MutableXml::MutableXml(rt::String section, rt::String id) : section(std::move(section)), id(std::move(id)) {}

rt::Dynamic MutableXml::getValue() { return Lang::lang->template_(section, id); }

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableXml, "com.tamsinvoll.orvex.common.MutableXml", orvex::common::mutables::Mutable)
void orvex::common::MutableXml::__reflect(rt::ClassBuilder<MutableXml>& b) {
  b.ctor<rt::String, rt::String>().field("section", &MutableXml::section).field("id", &MutableXml::id);
}
