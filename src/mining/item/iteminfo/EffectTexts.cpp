/*
 * Writes the text lines that describe an item's modifiers and hit effects into a container. Both
 * methods take the y for the next line, pass it through each line they add and return the new y,
 * so calls can be chained. An attribute that is absent adds no line, and a definition without XML
 * returns y unchanged.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/item/iteminfo/Internal.hpp"
#include "mining/world/HitEffect.hpp"
#include "orvex/common/Lang.hpp"

#include <cmath>
#include <string>

namespace mining::item {

using namespace iteminfo_detail;

double ItemInfo::addModifierInfo(const rt::Ref<ItemInfo>& def, const rt::Ref<Container>& c, double width, double x,
                                 double y) {
  if (!def) return y;
  rt::Dynamic m = firstChild(rt::Dynamic(def->xml), "modifiers");
  if (m.isNull()) return y;
  // The attribute name doubles as the key of its label in the given language section, and decimal
  // says whether the number may have a fraction. The order of the rows is the order of the lines.
  struct Row {
    const char* attr;
    const char* section;
    bool decimal;
  };
  static const Row rows[] = {{"attack", "stats", false},         {"range", "stats", false},
                             {"defense", "stats", false},        {"elementDefense", "stats", false},
                             {"cut", "stats", false},            {"mine", "stats", false},
                             {"capacity", "common", false},      {"fishing", "stats", false},
                             {"oxygen", "common", false},        {"efficiency", "common", true}};
  for (const Row& r : rows) {
    const rt::String v = viewAttr(m, r.attr);
    if (v.isNull()) continue;
    double amount = r.decimal ? rt::parseFloat(v.view()) : intOf(v);
    // Text that is not a number parses to NaN, which is shown as 0.
    if (std::isnan(amount)) amount = 0;
    y = _addLine(c, width, x, y, rt::Dynamic(text(r.section, rt::String(r.attr))), twoDigits(amount, true));
  }
  const rt::String el = viewAttr(m, "element");
  // An element id that is not known adds no line.
  if (!el.isNull())
    if (rt::Ref<world::Element> e = world::Element::get(el))
      y = addFormattedText(c, width, x, y,
                           text("elements", rt::String("change"))->get().toString() + rt::String(": ") +
                               text("elements", e->id)->get().toString());
  if (isTrue(viewAttr(m, "viewHidden")))
    y = addFormattedText(c, width, x, y, text("item.descriptions", rt::String("view_hidden"))->get().toString());
  // A light child counts by its presence alone, whereas viewHidden has to be true.
  if (!firstChild(m, "light").isNull())
    y = addFormattedText(c, width, x, y, text("item.descriptions", rt::String("light"))->get().toString());
  for (const rt::Dynamic& spawn : viewChildren(m, "spawn")) {
    rt::Ref<ItemInfo> d = get(viewAttr(spawn, "item"));
    // get has already reported the unknown item; its line is left out.
    if (!d) continue;
    std::string t = text("item.descriptions", rt::String("spawn"))->get().toString().std();
    const std::string shown = d->getDisplay(rt::Dynamic(), false).std();
    // The search resumes behind the inserted name, so a name that itself contains {item} can't
    // make this loop run forever. The 6 is the length of "{item}".
    for (size_t at = t.find("{item}"); at != std::string::npos; at = t.find("{item}", at + shown.size()))
      t.replace(at, 6, shown);
    y = addFormattedText(c, width, x, y, rt::String(t));
  }
  return y;
}

double ItemInfo::addHitEffects(const rt::Ref<Container>& c, double width, double x, double y) {
  rt::Dynamic view(xml);
  if (view.isNull()) return y;
  rt::Dynamic source = view;
  rt::Dynamic p = firstChild(view, "projectile");
  // A projectile child takes over as the source of the hit effect, hpSteal and knockback, and the
  // item's own values are then ignored, as in hasDecay.
  if (!p.isNull()) source = p;
  rt::Ref<world::HitEffect> eff = world::HitEffect::getHitEffectI(rt::Dynamic(), nullptr, source);
  const rt::String steal = viewAttr(source, "hpSteal");
  const rt::String kb = viewAttr(source, "knockback");
  // These flags are read from the projectile only, so an item without one never shows them.
  if (!p.isNull())
    for (const char* flag : {"passTile", "leftRight", "pierce", "critical"})
      if (isTrue(viewAttr(p, flag)))
        y = addFormattedText(c, width, x, y, text("item.descriptions", rt::String(flag))->get().toString());
  if (!steal.isNull()) {
    double v = rt::parseFloat(steal.view());
    if (std::isnan(v)) v = 0;
    // hpSteal is a fraction: 0.15 shows "drain" with 15%, and -0.05 shows "undrain" with 5%. The
    // label carries the sign, so the number stays positive.
    const int32_t pct = roundHalfUp(v * 100);
    y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String(pct < 0 ? "undrain" : "drain"))),
                 rt::String::fromInt(pct < 0 ? -pct : pct) + rt::String("%"));
  }
  if (!kb.isNull()) {
    const int32_t k = intOf(kb);
    // Zero or negative knockback gets no line.
    if (k > 0)
      y = _addLine(c, width, x, y, rt::Dynamic(text("common", rt::String("knockback"))), twoDigits(k), false);
  }
  // Freeze and damage come from the effect's own XML, not from the item, so without it the list
  // ends here.
  if (!eff || !eff->xml) return y;
  rt::Ref<orvexfl::IXml> e = eff->xml;
  if (e->exists(rt::String("freeze"))) {
    const double f = rt::parseFloat(e->get(rt::String("freeze")).view());
    // A freeze below 1 is left out, and so is text that is not a number, because NaN fails this
    // comparison.
    if (f >= 1)
      y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", rt::String("freeze"))), rt::String());
  }
  if (e->exists(rt::String("damage"))) {
    rt::String value;
    // A full range hides the damage attribute: min 3 and max 7 read "3-7". If either end is
    // missing, damage is shown instead.
    if (e->exists(rt::String("min")) && e->exists(rt::String("max")))
      value = rt::String::fromInt(intOf(e->get(rt::String("min")))) + rt::String("-") +
              rt::String::fromInt(intOf(e->get(rt::String("max"))));
    else
      value = rt::String::fromInt(intOf(e->get(rt::String("damage"))));
    // The label is looked up by damageName; if there is no such name or no match for it, "burn"
    // stands in.
    rt::Ref<Mutable> label;
    const rt::String name = e->get(rt::String("damageName"));
    if (!name.isNull()) label = Lang::getTextFromTitle(name);
    if (!label) label = text("item.descriptions", rt::String("burn"));
    y = _addLine(c, width, x, y, rt::Dynamic(label), value);
  }
  return y;
}

}  // namespace mining::item
