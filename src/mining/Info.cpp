/*
 * Lays out the detail text of one skill at one level. addInfo writes the price of the next level
 * or the "max" text, then goes through the "stat" children of the skill's xml, and passes y from
 * call to call so that a block starts where the previous one ended. The drawing goes through
 * addItemLine and addItemText, which use the static functions addLine and addText when they are
 * set and ItemInfo otherwise.
 */
#include "mining/Info.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

namespace {

int32_t intOf(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

rt::String text(const char* section, const rt::String& id) {
  return orvex::common::Lang::getText(section, id)->get().toString();
}

using Pane = rt::Ref<platform::display::DisplayObject>;
using Container = item::ItemInfo::Container;

// A line of label and value text: the installed line function, else the item layer's.
double addItemLine(const Pane& c, double width, double x, double y, const rt::String& label,
                   const rt::String& value, int32_t colour) {
  if (Info::addLine) {
    const rt::Dynamic args[] = {rt::Dynamic(c),     rt::Dynamic(width), rt::Dynamic(x),
                                rt::Dynamic(y),     rt::Dynamic(label), rt::Dynamic(value),
                                rt::Dynamic(true),  rt::Dynamic(colour), rt::Dynamic(1)};
    // The arguments follow the order of _addLine. The returned number becomes the y of whatever
    // comes next, so an installed function has to return the position below its line.
    return Info::addLine->call(rt::Args(args, 9)).toFloat();
  }
  return item::ItemInfo::_addLine(rt::as<Container>(c), width, x, y, rt::Dynamic(label), value, true, colour, 1);
}

// A formatted block: the installed text function, else the item layer's.
double addItemText(const Pane& c, double width, double x, double y, const rt::String& text,
                   double scale) {
  if (Info::addText) {
    std::vector<rt::Dynamic> args{rt::Dynamic(c), rt::Dynamic(width), rt::Dynamic(x), rt::Dynamic(y),
                                  rt::Dynamic(text)};
    // The scale is passed only when it differs from 1, so an installed function must accept five
    // arguments for the "max" text and six for the stat descriptions.
    if (scale != 1) args.push_back(rt::Dynamic(scale));
    return Info::addText->call(rt::Args(args.data(), args.size())).toFloat();
  }
  return item::ItemInfo::addFormattedText(rt::as<Container>(c), width, x, y, text, scale);
}

}  // namespace

rt::Ref<rt::Function> Info::addLine;
rt::Ref<rt::Function> Info::addText;

Info::Info(rt::Ref<Skill> s, int32_t l, int32_t m) : skill(std::move(s)), level(l), max(m) {}

rt::String Info::getName() { return skill->getName(); }

rt::Ref<platform::display::DisplayObject> Info::createIcon() {
  // The casts keep the fraction: level 2 of 5 gives 0.4, where integer division would give 0.
  double amount = max > 0 ? static_cast<double>(level) / static_cast<double>(max) : 1.0;
  return skill->getTile(amount);
}

// Adding 0.5 before the floor rounds halves upward on both sides of zero: 0.125 becomes 0.13 and
// -0.125 becomes -0.12.
rt::String Info::twoDecimals(double v) {
  double r = std::floor(v * 100 + 0.5) / 100;
  return rt::Dynamic(r).toString();
}

double Info::addInfo(const rt::Ref<platform::display::DisplayObject>& pane, double width, double x, double y) {
  const Pane& p = pane;
  if (level < max) {
    rt::String label = text("skill", rt::String("points"));
    // getCost is taken as the total up to a level, so the price of one step is the difference:
    // totals of 3 and 5.5 show 2.5. A step that costs nothing gets no line.
    double cost = static_cast<double>(skill->getCost(level + 1)) - static_cast<double>(skill->getCost(level));
    if (cost > 0) y = addItemLine(p, width, x, y, label, twoDecimals(cost), 0);
  } else {
    y = addItemText(p, width, x, y, text("skill", rt::String("max")), 1);
  }
  rt::Dynamic it = skill->xml->elementsNamed("stat");
  while (Iteration::hasNext(it)) {
    rt::Ref<rt::Xml> e = Iteration::next(it).cast<rt::Xml>();
    rt::String id = e->get("id");
    rt::String label = text("stats", id);
    // Read as an integer, so a value of 5 shows as "+5". Missing, unreadable, zero and negative
    // values get no value line, but the description below is still added.
    int32_t v = intOf(e->get("value"));
    if (v > 0) y = addItemLine(p, width, x, y, label, rt::String("+" + twoDecimals(v).std()), 0x6600);
    y = addItemText(p, width, x, y, text("stat.descriptions", id), 0.5);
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
      .method("addInfo", &Info::addInfo)
      .staticField("addLine", &Info::addLine)
      .staticField("addText", &Info::addText);
}

}  // namespace mining
