// libFuzzer target: any bytes as an XML text, read in both modes, every node
// walked, written back and read again. Reading must give a document or the
// "Invalid XML" error, never a crash; what toString writes of a document
// must read again.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_xml_parse_fuzz fuzz/corpus/xml -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace {

void walk(const rt::Ref<rt::Xml>& n, int depth) {
  if (depth > 64) return;
  if (n->isElement()) {
    n->get_nodeName();
    n->get("id");
  } else if (n->nodeType() != rt::Xml::Document) {
    n->get_nodeValue();
    return;
  }
  for (rt::Ref<rt::Xml> c = n->firstChild(); c;) {
    walk(c, depth + 1);
    pugi::xml_node next = c->node().next_sibling();
    c = n->wrap(next);
  }
}

void readOnce(const rt::String& text, rt::Xml::Mode mode) {
  rt::Ref<rt::Xml> doc;
  try {
    doc = rt::Xml::parse(text, mode);
  } catch (const rt::Throw&) {
    return;
  }
  walk(doc, 0);
  rt::String again = doc->toString();
  try {
    rt::Xml::parse(again, mode);
  } catch (const rt::Throw&) {
    // Written-back text that does not read again would lose data.
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  rt::String text(std::string_view(reinterpret_cast<const char*>(data), size));
  readOnce(text, rt::Xml::Mode::Data);
  readOnce(text, rt::Xml::Mode::Verbatim);
  return 0;
}
