/*
 * Looks classes up by name at run time and reads integer attributes, answering a missing class,
 * layer, element or attribute with null or the fallback. Both attribute readers share one parsing
 * rule, so the two XML types read alike.
 */
#include "mining/structure/PenInternal.hpp"

#include <vector>

#include "mining/structure/Structure.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace mining::structure::pen_detail {

namespace {

const rt::ClassInfo* find(const rt::String& className, const char* what) {
  const rt::ClassInfo* c = className.isNull() ? nullptr : rt::ClassInfo::byName(className);
  if (!c)
    RT_TRACE(rt::Dynamic(rt::String(std::string(what) + " is not available yet: no " +
                                    (className.isNull() ? std::string("class") : className.std()))));
  return c;
}

// Only a missing text takes the fallback; a text that is present but parses to no number gives 0.
// With fallback 7, null gives 7, "12" gives 12 and "abc" gives 0.
int32_t lenient(const rt::String& v, int32_t fallback) {
  if (v.isNull()) return fallback;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

rt::Ref<rt::Object> createByName(const rt::String& className, std::initializer_list<rt::Dynamic> args,
                                 const char* what) {
  const rt::ClassInfo* c = find(className, what);
  if (!c) return nullptr;
  // The arguments go into a local vector because the call takes a pointer and a length; the vector
  // has to stay alive until create returns.
  std::vector<rt::Dynamic> list(args);
  return c->create(rt::Args(list.data(), list.size()));
}

rt::Ref<rt::Object> windowLayer() { return Structure::windowLayer(); }

rt::Dynamic addToWindowLayer(const rt::Ref<rt::Object>& window) {
  rt::Ref<orvexfl::ContainerSprite> layer = Structure::windowLayer();
  auto d = rt::as<platform::display::DisplayObject>(window);
  if (!layer || !d) return rt::Dynamic();
  return rt::Dynamic(layer->addDisplay(d, 2));
}

int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name, int32_t fallback) {
  return xml ? lenient(xml->get(rt::String(name)), fallback) : fallback;
}

int32_t intAttr(const rt::Ref<rt::Xml>& xml, const char* name, int32_t fallback) {
  return xml ? lenient(xml->get(rt::String(name)), fallback) : fallback;
}

}  // namespace mining::structure::pen_detail
