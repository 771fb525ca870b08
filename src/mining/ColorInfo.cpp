/*
 * Keeps one colour list per type key and hands the stored lists out by reference, so entries
 * pushed by a later load also appear in a list a caller already holds. load creates the registry
 * when it is missing and appends to it, get looks lists up, and reset drops the registry so that
 * the next load starts anew.
 */
#include "mining/ColorInfo.hpp"

#include "mining/Iteration.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

rt::Ref<rt::StringMap<rt::Ref<ColorInfo::List>>> ColorInfo::colors;

namespace {

rt::String keyOf(const rt::String& type) { return type.isNull() ? rt::String("") : type; }

// The list stored under `type`, made and stored when missing.
rt::Ref<ColorInfo::List> listOf(const rt::String& type) {
  rt::String key = keyOf(type);
  if (const rt::Ref<ColorInfo::List>* l = ColorInfo::colors->find(key)) return *l;
  auto l = rt::make<ColorInfo::List>();
  ColorInfo::colors->set(key, l);
  return l;
}

}  // namespace

ColorInfo::ColorInfo(int32_t i, rt::String id, rt::String type, int32_t color)
    : i(i), id(std::move(id)), type(std::move(type)), color(color) {}

void ColorInfo::load(const rt::Ref<rt::Xml>& element) {
  if (!colors) colors = rt::make<rt::StringMap<rt::Ref<List>>>();
  rt::String type = element->get("type");
  rt::String equals = element->get("equals");
  if (!equals.isNull()) {
    // Both keys now hold the same list object, so colours added later under either one show up in
    // both. A list stored earlier under this type is replaced, and the element's own colour
    // children are not read.
    colors->set(keyOf(type), listOf(equals));
    return;
  }
  rt::Ref<List> list = listOf(type);
  rt::Dynamic it{element->elementsNamed("color")};
  while (Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> c = Iteration::next(it).cast<rt::Xml>();
    rt::String value = c->get("value");
    // The attribute is bare hex digits, so the prefix makes parseInt read it as hex: "ff8000"
    // gives 16744448. Missing or unparsable text gives 0, black.
    int32_t color = value.isNull() ? 0 : rt::parseInt("0x" + value.std()).value_or(0);
    // The index is the length before the push, so numbering runs on over several elements of one
    // type: after three entries the next gets i = 3.
    list->push(rt::make<ColorInfo>(list->length(), c->get("id"), type, color));
  }
}

rt::Ref<ColorInfo::List> ColorInfo::get(const rt::String& type) {
  if (type.isNull() || !colors) return rt::make<List>();
  return listOf(type);
}

void ColorInfo::reset() { colors = nullptr; }

RT_REGISTER(ColorInfo, "com.tamsinvoll.mining.ColorInfo", rt::Object)
void ColorInfo::__reflect(rt::ClassBuilder<ColorInfo>& b) {
  b.ctor<int32_t, rt::String, rt::String, int32_t>()
      .field("i", &ColorInfo::i)
      .field("id", &ColorInfo::id)
      .field("type", &ColorInfo::type)
      .field("color", &ColorInfo::color)
      .staticField("colors", &ColorInfo::colors)
      .staticMethod("load", &ColorInfo::load)
      .staticMethod("get", &ColorInfo::get)
      .staticMethod("reset", &ColorInfo::reset);
}

}  // namespace mining
