#include "mining/Info.hpp"

#include <cmath>
#include <cstdio>

#include "orvex/common/Lang.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"

namespace mining {

namespace {

int32_t intOf(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

rt::String text(const char* section, const rt::String& id) {
  return orvex::common::Lang::getText(section, id)->get().toString();
}

// The item layer's tooltip line functions, reached by name.
double callItemLine(const char* name, std::initializer_list<rt::Dynamic> args) {
  const rt::ClassInfo* item = rt::ClassInfo::byName("com.tamsinvoll.mining.item.ItemInfo");
  bool found = false;
  rt::Dynamic y;
  if (item) y = rt::Reflect::callField(rt::Dynamic(item->value()), rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  if (!found) rt::throwString(rt::String(std::string("Skill details cannot be shown: ItemInfo.") + name + " is missing"));
  return y.toFloat();
}

}  // namespace

Info::Info(rt::Ref<Skill> s, int32_t l, int32_t m) : skill(std::move(s)), level(l), max(m) {}

rt::String Info::getName() { return skill->getName(); }

rt::Ref<platform::display::DisplayObject> Info::createIcon() {
  double amount = max > 0 ? static_cast<double>(level) / static_cast<double>(max) : 1.0;
  return skill->getTile(amount);
}

rt::String Info::twoDecimals(double v) {
  double r = std::floor(v * 100 + 0.5) / 100;
  return rt::Dynamic(r).toString();
}

double Info::addInfo(const rt::Ref<platform::display::DisplayObject>& pane, double width, double x, double y) {
  rt::Dynamic p{pane};
  if (level < max) {
    rt::String label = text("skill", rt::String("points"));
    double cost = static_cast<double>(skill->getCost(level + 1)) - static_cast<double>(skill->getCost(level));
    if (cost > 0)
      y = callItemLine("_addLine", {p, rt::Dynamic(width), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(label),
                                    rt::Dynamic(twoDecimals(cost)), rt::Dynamic(true), rt::Dynamic(0), rt::Dynamic(1)});
  } else {
    y = callItemLine("addFormattedText", {p, rt::Dynamic(width), rt::Dynamic(x), rt::Dynamic(y),
                                          rt::Dynamic(text("skill", rt::String("max")))});
  }
  rt::Dynamic it = skill->xml->elementsNamed("stat");
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> e = rt::Reflect::callField(it, rt::Atom("next"), {}).cast<rt::Xml>();
    rt::String id = e->get("id");
    rt::String label = text("stats", id);
    int32_t v = intOf(e->get("value"));
    if (v > 0)
      y = callItemLine("_addLine", {p, rt::Dynamic(width), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(label),
                                    rt::Dynamic(rt::String("+" + twoDecimals(v).std())), rt::Dynamic(true),
                                    rt::Dynamic(0x6600), rt::Dynamic(1)});
    y = callItemLine("addFormattedText", {p, rt::Dynamic(width), rt::Dynamic(x), rt::Dynamic(y),
                                          rt::Dynamic(text("stat.descriptions", id)), rt::Dynamic(0.5)});
  }
  return y;
}

RT_REGISTER(Info, "com.tamsinvoll.mining.Info", rt::Object)
void Info::__reflect(rt::ClassBuilder<Info>& b) {
  b.ctor<rt::Ref<Skill>, int32_t, int32_t>()
      .field("skill", &Info::skill)
      .field("level", &Info::level)
      .field("max", &Info::max)
      .method("getName", &Info::getName)
      .method("createIcon", &Info::createIcon)
      .method("getElement", &Info::getElement)
      .method("addInfo", &Info::addInfo);
}

}  // namespace mining
