/*
 * Builds lists of tile-offset choices by type from XML and answers lookups on them. load either
 * ties a type to another type's list or appends entries to its own, keeping a hidden entry last;
 * get hands out a list and getFromOffset searches it in order. They share one static map, which
 * load creates on first use and reset drops, so a lookup before the first load finds nothing.
 */
#include "mining/OffsetInfo.hpp"

#include "mining/Iteration.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

rt::Ref<rt::StringMap<rt::Ref<OffsetInfo::List>>> OffsetInfo::offsets;

namespace {

rt::String keyOf(const rt::String& type) { return type.isNull() ? rt::String("") : type; }

// Stores an empty list for an unknown key, so callers append to the registered list itself. The
// map must exist already.
rt::Ref<OffsetInfo::List> listOf(const rt::String& type) {
  rt::String key = keyOf(type);
  if (const rt::Ref<OffsetInfo::List>* l = OffsetInfo::offsets->find(key)) return *l;
  auto l = rt::make<OffsetInfo::List>();
  OffsetInfo::offsets->set(key, l);
  return l;
}

// A missing attribute gives `absent`, but unparsable text gives 0: a stride is 1 when left out and
// 0 when it is no number.
int32_t intAttr(const rt::Ref<rt::Xml>& e, const char* name, int32_t absent) {
  rt::String v = e->get(name);
  return v.isNull() ? absent : rt::parseInt(v.view()).value_or(0);
}

bool endsHidden(const rt::Ref<OffsetInfo::List>& list) {
  return list->length() > 0 && list->get(list->length() - 1)->offset == orvexfl::TileOffset::HIDDEN;
}

bool sameText(const rt::String& a, const rt::String& b) { return a.isNull() == b.isNull() && a.view() == b.view(); }

}  // namespace

OffsetInfo::OffsetInfo(int32_t i, rt::String id, rt::String type, rt::Ref<orvexfl::TileOffset> offset,
                       rt::Ref<rt::Xml> xml)
    : i(i), id(std::move(id)), type(std::move(type)), offset(std::move(offset)), xml(std::move(xml)) {}

void OffsetInfo::load(const rt::Ref<rt::Xml>& element) {
  if (!offsets) offsets = rt::make<rt::StringMap<rt::Ref<List>>>();
  rt::String type = element->get("type");
  rt::String equals = element->get("equals");
  if (!equals.isNull()) {
    // Both keys now hold one list object. If `equals` has no list yet, listOf makes it here, and a
    // later plain load of that type fills it for both.
    offsets->set(keyOf(type), listOf(equals));
    return;
  }
  bool addHidden = element->get("addHidden").view() == "true";
  rt::Ref<List> list = listOf(type);
  // The hidden entry comes off first so that each index still equals its position: with 0, 1 and
  // hidden 2, one new offset becomes 2 and hidden moves to 3.
  if (endsHidden(list)) {
    list->pop();
    addHidden = true;
  }
  rt::Dynamic it{element->elementsNamed("offset")};
  while (Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> c = Iteration::next(it).cast<rt::Xml>();
    rt::String id = c->get("id");
    if (c->exists("count")) {
      // Start 4, count 3, stride 2 gives 4, 6, 8 on one tile; a count of zero or less adds
      // nothing.
      int32_t value = intAttr(c, "start", 0);
      int32_t count = intAttr(c, "count", 0);
      int32_t stride = intAttr(c, "stride", 1);
      rt::String tile = c->get("tile");
      for (int32_t n = 0; n < count; ++n) {
        list->push(rt::make<OffsetInfo>(list->length(), id, type, rt::make<orvexfl::TileOffset>(tile, value), c));
        value += stride;
      }
    } else {
      list->push(rt::make<OffsetInfo>(list->length(), id, type, orvexfl::TileOffset::fromXML(c), c));
    }
  }
  if (addHidden && !endsHidden(list))
    list->push(rt::make<OffsetInfo>(list->length(), rt::String(), type, orvexfl::TileOffset::HIDDEN, element));
}

rt::Ref<OffsetInfo::List> OffsetInfo::get(const rt::String& type) {
  // This list is not stored, so adding to it leaves the registry unchanged.
  if (type.isNull() || !offsets) return rt::make<List>();
  return listOf(type);
}

rt::Ref<OffsetInfo> OffsetInfo::getFromOffset(const rt::String& type, const rt::Ref<orvexfl::TileOffset>& offset) {
  rt::Ref<List> list = get(type);
  for (int32_t n = 0; n < list->length(); ++n) {
    rt::Ref<OffsetInfo> e = list->get(n);
    const rt::Ref<orvexfl::TileOffset>& o = e->offset;
    bool match;
    if (!offset)
      match = o && o->tile.isNull() && o->offset == 0 && !o->hidden;
    else if (o && o->hidden)
      match = offset->hidden;
    else
      match = o && sameText(o->tile, offset->tile) && o->offset == offset->offset;
    if (match) return e;
  }
  return nullptr;
}

void OffsetInfo::reset() { offsets = nullptr; }

RT_REGISTER(OffsetInfo, "com.tamsinvoll.mining.OffsetInfo", rt::Object)
void OffsetInfo::__reflect(rt::ClassBuilder<OffsetInfo>& b) {
  b.ctor<int32_t, rt::String, rt::String, rt::Ref<orvexfl::TileOffset>, rt::Ref<rt::Xml>>()
      .field("i", &OffsetInfo::i)
      .field("id", &OffsetInfo::id)
      .field("type", &OffsetInfo::type)
      .field("offset", &OffsetInfo::offset)
      .field("xml", &OffsetInfo::xml)
      .staticField("offsets", &OffsetInfo::offsets)
      .staticMethod("load", &OffsetInfo::load)
      .staticMethod("get", &OffsetInfo::get)
      .staticMethod("getFromOffset", &OffsetInfo::getFromOffset)
      .staticMethod("reset", &OffsetInfo::reset);
}

}  // namespace mining
