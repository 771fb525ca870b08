/*
 * Turns a "key" element of a layout file into a key cap and makes the class usable by name.
 * Loading settles size, label and icon first and passes them to the constructor together.
 */
#include "orvex/common/Key.hpp"

#include "orvex/common/Lang.hpp"

#include "runtime/Xml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace orvex::common {

rt::Ref<Key> Key::load(const pugi::xml_node& element) {
  int32_t type = 0;
  if (pugi::xml_attribute a = element.attribute("type")) {
    std::string_view v = a.value();
    type = v == "medium" ? 1 : v == "large" ? 2 : 0;
  }
  rt::String text("");
  if (pugi::xml_node first = element.first_child()) text = Lang::escape(rt::Xml::valueOf(first));
  rt::String icon;
  if (pugi::xml_attribute a = element.attribute("icon")) icon = rt::String(a.value());
  return rt::make<Key>(type, text, icon);
}

RT_REGISTER(Key, "com.tamsinvoll.orvex.common.Key", rt::Object)
void Key::__reflect(rt::ClassBuilder<Key>& b) {
  b.ctor<int32_t, rt::String, rt::String>()
      .field("type", &Key::type)
      .field("text", &Key::text)
      .field("icon", &Key::icon)
      .rawStatic(
          "load",
          [](rt::Args a) -> rt::Dynamic {
            // Key::load takes a bare node, so the node is taken out of the rt::Xml here; an
            // argument that yields none throws before it is touched.
            auto element = rt::arg(a, 0).as<rt::Xml>();
            if (!element) rt::throwNullReference();
            return rt::Dynamic(Key::load(element->node()));
          },
          1);
}

}  // namespace orvex::common
