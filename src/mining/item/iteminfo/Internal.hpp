#pragma once
// Helpers that several of ItemInfo's sources share (iteminfo/Definition.cpp,
// iteminfo/Info.cpp, iteminfo/Lines.cpp, iteminfo/EffectTexts.cpp, …). Only
// ItemInfo's own sources include this header.

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Std.hpp"
#include "runtime/Xml.hpp"

#include <cmath>
#include <string_view>
#include <vector>

namespace mining::item::iteminfo_detail {

// The integer reader of definition attributes: "0x" hex or signed decimal,
// up to the first character that does not fit; 0 when no digit reads.
inline int32_t readInt(const rt::String& text) {
  rt::Dynamic v = rt::Std::parseInt(text);
  return v.isNull() ? 0 : v.toInt();
}

// Every child element of that name, as plain elements.
inline std::vector<rt::Ref<rt::Xml>> children(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  std::vector<rt::Ref<rt::Xml>> out;
  if (!xml) return out;
  rt::Dynamic it = xml->elementsNamed(rt::String(name));
  while (Iteration::hasNext(it))
    if (auto x = Iteration::next(it).cast<rt::Xml>()) out.push_back(x);
  return out;
}

// The first child element of that name, as a view; null without one.
inline rt::Ref<orvexfl::IXml> firstNamedChild(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementPathsNamed(rt::String(name));
  if (!Iteration::hasNext(it)) return nullptr;
  return Iteration::next(it).as<orvexfl::IXml>();
}

template <class T, class U>
rt::Ref<T> asRef(const rt::Ref<U>& o) {  // null when o is not a T
  return rt::Ref<T>(dynamic_cast<T*>(o.get()));
}

using orvex::common::Lang;
using orvex::common::mutables::Mutable;
using orvex::common::mutables::Static;

// Attributes and children of any element view (plain element or merged view).
inline rt::String viewAttr(const rt::Dynamic& view, const char* name) {
  return ElementValue::attr(view, rt::String(name));
}

inline std::vector<rt::Dynamic> viewChildren(const rt::Dynamic& view, const char* name) {
  std::vector<rt::Dynamic> out;
  if (view.isNull()) return out;
  rt::Dynamic it = ElementValue::elementsNamed(view, rt::String(name));
  while (Iteration::hasNext(it)) out.push_back(Iteration::next(it));
  return out;
}

inline rt::Dynamic firstChild(const rt::Dynamic& view, const char* name) {
  std::vector<rt::Dynamic> all = viewChildren(view, name);
  return all.empty() ? rt::Dynamic() : all.front();
}

inline bool isTrue(const rt::String& v) { return !v.isNull() && v == std::string_view("true"); }

inline int32_t intOf(const rt::String& v) {
  if (v.isNull()) return 0;
  return rt::parseInt(v.view()).value_or(0);
}

inline double floatOf(const rt::String& v) {
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}

inline int32_t roundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

inline rt::Ref<Mutable> asText(const rt::Dynamic& label) {
  if (label.isNull()) return nullptr;
  if (auto m = label.as<Mutable>()) return m;
  return rt::make<Static>(rt::Dynamic(label.toString()));
}

inline rt::Ref<Mutable> text(const char* section, const rt::String& key) { return Lang::getText(section, key); }

inline rt::Ref<orvex::text::CharacterPlacer> placer(int32_t alignment = 0, double width = 0) {
  return rt::make<orvex::text::CharacterPlacer>(width, alignment);
}

}  // namespace mining::item::iteminfo_detail
