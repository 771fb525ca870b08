#include "mining/structure/StructureInfo.hpp"

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::structure {

rt::Ref<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>> StructureInfo::structures;

namespace {
// An integer attribute, or `fallback` when absent or not a number.
int32_t intAttr(orvexfl::IXml& xml, const char* name, int32_t fallback) {
  rt::String text = xml.get(rt::String(name));
  if (text.isNull()) return fallback;
  rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? fallback : n.toInt();
}
}  // namespace

rt::Ref<mining::structure::StructureInfo> StructureInfo::getStructure(const rt::String& id) {
  return Registry::find(structures, id, "No Structure found: ");
}

rt::Ref<mining::structure::StructureInfo> StructureInfo::get(const rt::String& id) {
  rt::Ref<StructureInfo> found = getStructure(id);
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

void StructureInfo::set(const rt::String& id, const rt::Ref<mining::structure::StructureInfo>& entry) {
  Registry::store(structures, id, entry, "Overwrite Structure: ");
}

StructureInfo::StructureInfo(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
  priority = intAttr(*xml, "priority", 0);
  playerY = intAttr(*xml, "playerY", 0);
  room = xml->get(rt::String("room")) == rt::String("true");
  width = intAttr(*xml, "width", 1);
  height = intAttr(*xml, "height", 1);
}

rt::String StructureInfo::attr(const char* name) const { return xml ? xml->get(rt::String(name)) : rt::String(); }

rt::Ref<Structure> StructureInfo::create(int32_t tx, int32_t ty) {
  rt::Ref<StructureInfo> self(this);
  if (attr("storehouse") == rt::String("true")) return rt::make<Storehouse>(self, tx, ty);
  return rt::make<Structure>(self, tx, ty);
}

namespace {
// The floor of a pixel coordinate over the tile size.
int32_t tileOf(int32_t px) { return px >= 0 ? px / 16 : -((-(px + 1)) / 16) - 1; }

// The text an element's "name" evaluates to with the variables; the text
// itself when the result is not text or the evaluation fails.
rt::String evalName(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    const rt::Dynamic v = orvexfl::events::EventHandler::_execute(text, vars);
    if (v.isString()) return v.toString();
  } catch (...) {
  }
  return text;
}
}  // namespace

rt::Ref<Structure> StructureInfo::build(const rt::Ref<rt::Object>& builder, const rt::Ref<rt::Object>& area, int32_t x,
                                        int32_t y, const rt::Ref<orvexfl::IXml>& view,
                                        const rt::Ref<rt::DynStringMap>& vars) {
  auto target = rt::as<world::Area>(area);
  if (!target) rt::throwString(rt::kNullObjectReference);
  rt::Ref<Structure> s = create(tileOf(x), tileOf(y));
  if (view && vars && view->exists(rt::String("name"))) {
    const rt::String name = evalName(view->get(rt::String("name")), vars);
    if (!(name == s->name)) {
      s->name = name;
      s->dispatchEvent(rt::make<rt::Event>(rt::Atom(world::Area::UPDATE_NAME)));
    }
  }
  s = target->addStructure(s, builder);
  if (!s) return nullptr;
  if (view) {
    const rt::Atom loadXML("loadXML");
    if (rt::Reflect::hasField(rt::Dynamic(s), loadXML))
      rt::ByName::callInterim(rt::Dynamic(s), loadXML, {rt::Dynamic(view), rt::Dynamic(vars)});

  }
  return s;
}

void StructureInfo::reset() {
  structures = nullptr;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::StructureInfo, "com.tamsinvoll.mining.structure.StructureInfo", rt::Object)
void mining::structure::StructureInfo::__reflect(rt::ClassBuilder<StructureInfo>& b) {
  using C = StructureInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("xml", &C::xml)
      .field("priority", &C::priority)
      .field("playerY", &C::playerY)
      .field("room", &C::room)
      .field("width", &C::width)
      .field("height", &C::height)
      .method("create", &C::create)
      .method("build", &C::build);
  b.staticField("structures", &C::structures)
      .staticMethod("getStructure", &C::getStructure)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
