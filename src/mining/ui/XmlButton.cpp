/*
 * Turns one row element into a clickable button, and its tooltip into lines of the details pane.
 * The constructor takes the renderer's variable map, draws the icon and name into `text`, and
 * stores the outcome of isEnabled as the alpha of `text`, which onClick reads later instead of
 * testing the rules again. The tooltip functions form two groups: the drawing ones hand a running
 * y from line to line, the checking ones give a bool. Both groups pick option values through
 * chosenValue and judge counts through compare, so the pane and the enabled state follow the same
 * rules.
 */
#include "mining/ui/XmlButton.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/XmlItemIcon.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/RunBudget.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

namespace {

using orvexfl::events::EventHandler;
using Target = rt::Ref<platform::display::DisplayObjectContainer>;
using Xml = rt::Ref<orvexfl::IXml>;

const rt::String kTitle("title"), kIcon("icon"), kAnimation("animation"), kXmlButtonEnabled("enabled"), kFail("fail"),
    kTooltip("tooltip"), kOption("option"), kValue("value"), kRequirement("requirement"), kIf("if"), kError("error"),
    kRed("red"), kSize("size"), kInfo("info"), kType("type"), kCount("count"), kOf("of"), kCompare("compare"),
    kRequires("requires"), kThis("this");

bool has(const Xml& x, const rt::String& name) { return x && x->exists(name); }
// A null element counts as one without attributes, and a missing attribute gives a null string, so
// callers pass the result on without testing first.
rt::String get(const Xml& x, const rt::String& name) { return has(x, name) ? x->get(name) : rt::String(); }
bool xmlButtonIs(const Xml& x, const rt::String& name, const char* text) {
  return has(x, name) && x->get(name).view() == text;
}

// The default font's line height rounded half up.
double line() { return ItemRenderer::lineHeight(); }

// Null when there is no such child, which callers take as "no tooltip".
Xml firstChild(const Xml& x, const rt::String& name) {
  if (!x) return nullptr;
  const rt::Dynamic it = x->elementPathsNamed(name);
  return Iteration::hasNext(it) ? Iteration::next(it).as<orvexfl::IXml>() : nullptr;
}

// The callback cannot end the walk early: a caller that has its answer must ignore the remaining
// calls, as isEnabled does. Entries that are not IXml are passed over.
template <class F>
void eachChild(const Xml& x, F&& f) {
  if (!x) return;
  const rt::Dynamic it = x->elements();
  while (Iteration::hasNext(it))
    if (Xml child = Iteration::next(it).as<orvexfl::IXml>()) f(child);
}

// A script whose failure is reported and gives null.
rt::Dynamic runReported(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    return EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    // An exceeded run limit has to leave this function; the catch-all below would otherwise turn
    // it into an ordinary script failure and let the work go on.
    throw;
  } catch (...) {
    EventHandler::reportFailure(script);
    return rt::Dynamic();
  }
}

// Strict on purpose of the rule "must be the boolean true": a script giving the number 1 or the
// string "true" does not count as true.
bool isTrue(const rt::Dynamic& v) { return v.isBool() && v.toBool(); }

// The value an option takes: the first "value" child without "if" or whose
// "if" gives true (a failing "if" skips the child silently); null for none.
Xml chosenValue(const Xml& opt, const rt::Ref<rt::DynStringMap>& vars) {
  // The search ends at the first match, so order decides. With the values (if: false), (no "if"),
  // (if: true) the second is taken and the third is not evaluated; a value without "if" therefore
  // belongs last, as the default.
  Xml chosen;
  const rt::Dynamic it = opt ? opt->elementPathsNamed(kValue) : rt::Dynamic();
  while (!chosen && Iteration::hasNext(it)) {
    Xml v = Iteration::next(it).as<orvexfl::IXml>();
    if (!v) continue;
    if (!has(v, kIf)) {
      chosen = v;
      break;
    }
    try {
      if (isTrue(EventHandler::_execute(v->get(kIf), vars))) chosen = v;
    } catch (const rt::LimitExceeded&) {
      // Passed on for the same reason as in runReported: skipping the value here would hide that
      // the budget has run out.
      throw;
    } catch (...) {
    }
  }
  return chosen;
}

// Draws one tooltip child by its kind; other names draw nothing.
double drawLine(const Target& target, const Xml& child, const rt::Ref<rt::DynStringMap>& vars, double w, double x,
                double y) {
  const rt::String name = child->nodeName();
  if (name == kOption) return XmlButton::option(target, child, vars, w, x, y);
  if (name == kRequirement) return XmlButton::addReq(target, child, vars, w, x, y);
  // An unchanged y means an unknown child leaves no gap between the lines around it.
  return y;
}

}  // namespace

// The base class needs both backgrounds before the body runs, so the renderer is asked for the
// size in the initializer list. Without a renderer the row is 0 wide and one line high.
XmlButton::XmlButton(const rt::Ref<XmlItemRenderer>& renderer, const rt::Ref<orvexfl::IXml>& xml,
                     const rt::Ref<rt::Function>& onComplete, double x, double y)
    : controls::Button(x, y,
                       LabelFactory::skin().createBG(renderer ? renderer->getWidth() : 0,
                                                     renderer ? renderer->getHeight(rt::Dynamic(xml)) : line()),
                       LabelFactory::skin().createHover(renderer ? renderer->getWidth() : 0,
                                                        renderer ? renderer->getHeight(rt::Dynamic(xml)) : line())),
      xml(xml),
      onComplete(onComplete) {
  // The map is the renderer's own, not a copy, so a variable set through one row is seen by its
  // other rows.
  vars = renderer && renderer->vars ? renderer->vars : rt::make<rt::DynStringMap>();
  // Must precede updateEnabled below, whose scripts may read "this".
  if (renderer) vars->set(kThis, renderer->obj);
  text = rt::make<platform::display::Sprite>();
  ItemRenderer::addItem(text, rt::Dynamic(rt::Ref<XmlButton>(this)));
  addChild(text);
  if (renderer) details_ = renderer->details;
  updateEnabled();
}

rt::Dynamic XmlButton::getName() {
  return rt::Dynamic(orvex::common::Lang::getTextFromTitle(get(xml, kTitle)));
}

rt::Dynamic XmlButton::createIcon() {
  if (!has(xml, kIcon)) return rt::Dynamic();
  // An id without a tile yields no icon, also when an animation is named.
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(xml->get(kIcon));
  if (!tile) return rt::Dynamic();
  if (has(xml, kAnimation))
    return rt::Dynamic(
        rt::make<tiles::render::StaticPlayAnimation>(tile, xml->get(kAnimation), 10, true, nullptr));
  return rt::Dynamic(tiles::Tile::makeIcon(rt::Dynamic(tile)));
}

rt::Dynamic XmlButton::getElement() { return rt::Dynamic(); }

// Draws in three steps whatever the order of the children: those with "info" "true", then the
// requirement block, then the rest. For children A, B (info) and C in a tooltip of type "requires"
// the pane shows B, the block, A, C. Each step continues at the y the one before it returned.
double XmlButton::addInfo(const Target& target, double w, double x, double y) {
  Xml tooltip = firstChild(xml, kTooltip);
  if (!tooltip) return y;
  eachChild(tooltip, [&](const Xml& child) {
    if (xmlButtonIs(child, kInfo, "true")) y = drawLine(target, child, vars, w, x, y);
  });
  if (xmlButtonIs(tooltip, kType, "requires")) y = requiresBlock(target, tooltip, vars, w, x, y);
  eachChild(tooltip, [&](const Xml& child) {
    if (!xmlButtonIs(child, kInfo, "true")) y = drawLine(target, child, vars, w, x, y);
  });
  return y;
}

// Goes from the row's own script to the tooltip's children and then to the tooltip's own counts,
// and stops evaluating at the first refusal. A row with neither script nor tooltip is enabled.
bool XmlButton::isEnabled() {
  if (has(xml, kXmlButtonEnabled) && !isTrue(runReported(xml->get(kXmlButtonEnabled), vars))) return false;
  Xml tooltip = firstChild(xml, kTooltip);
  if (!tooltip) return true;
  bool ok = true;
  eachChild(tooltip, [&](const Xml& child) {
    // Once one rule has failed, the scripts of the remaining children are not run.
    if (!ok) return;
    const rt::String name = child->nodeName();
    if (name == kOption)
      ok = checkOption(child, vars);
    else if (name == kRequirement)
      ok = checkReq(child, vars);
  });
  if (!ok) return false;
  // A "requires" tooltip without "count" is just a header over its lines and sets no condition of
  // its own.
  if (xmlButtonIs(tooltip, kType, "requires") && has(tooltip, kCount)) return checkReq(tooltip, vars);
  return true;
}

void XmlButton::updateEnabled() {
  // onClick compares this alpha with exactly 1, so a fade or any other alpha put on `text` would
  // make the row refuse clicks.
  if (text) text->set_alpha(isEnabled() ? 1 : 0.5);
}

// A row without a tooltip clears the pane, so the lines of a row hovered earlier do not stay. The
// pane is held weakly and may be gone, in which case just the base class reacts.
void XmlButton::onHover(bool hovered) {
  controls::Button::onHover(hovered);
  rt::Ref<Details> details = get_details();
  if (!details) return;
  if (hovered && firstChild(xml, kTooltip))
    details->setInfo(rt::Dynamic(rt::Ref<XmlButton>(this)));
  else
    details->setInfo(rt::Dynamic());
}

// Relies on the state stored by the last updateEnabled; variables changed since then take effect
// at the next one. Every path returns true, also a refused click without a message.
bool XmlButton::onClick() {
  if (!text || text->get_alpha() != 1) {
    rt::Ref<orvex::common::mutables::Mutable> message = orvex::common::Lang::getTextFromTitle(get(xml, kFail));
    if (!message && has(xml, kFail)) {
      // "fail" was no text reference, so it is run as a script, and its result is looked up as a
      // text reference in turn. A null result leaves the click without a message.
      const rt::Dynamic r = runReported(xml->get(kFail), vars);
      if (!r.isNull()) message = orvex::common::Lang::getTextFromTitle(r.toString());
    }
    if (!message) return true;
    orvexfl::adv::sound::Sound::play(rt::String("warning"));
    rt::make<orvexfl::ui::Popup>(128, 52, 0, message, 0xff2222);
    return true;
  }
  rt::Ref<rt::Object> player = Main::getLocalPlayer();
  if (!player || !xml) return true;
  // The script sees the row's variables in a copy of its own: what it sets
  // stays there.
  auto own = rt::make<rt::DynStringMap>();
  orvexfl::adv::ModHandler::copyVars(vars, own);
  // "this" is read from the shared map and handed over separately, while the script's variables
  // are the copy. `complete` goes along as the callback.
  auto h = rt::make<npc::NPCEventHandler>(xml->elements(), player, vars->get(kThis),
                                          rt::self(this, &XmlButton::complete), own, rt::Dynamic());
  npc::NPCEventHandler::runAll(h);
  return true;
}

void XmlButton::complete() {
  // Runs before the pane is redrawn, so the new tooltip lines reflect what the callback changed.
  if (onComplete) onComplete->call(rt::Args());
  rt::Ref<Details> details = get_details();
  if (details && firstChild(xml, kTooltip)) {
    // The pane is emptied first because it may already show this very row, and its lines have to
    // be built again from the current variables.
    details->setInfo(rt::Dynamic());
    details->setInfo(rt::Dynamic(rt::Ref<XmlButton>(this)));
  }
}

// Draws up to two lines: the option's own title, then its chosen value. With neither, y comes back
// unchanged.
double XmlButton::option(const Target& target, const Xml& opt, const rt::Ref<rt::DynStringMap>& vars, double w,
                         double x, double y) {
  if (has(opt, kTitle)) y = value(target, opt, vars, w, x, y);
  if (Xml chosen = chosenValue(opt, vars)) y = value(target, chosen, vars, w, x, y);
  return y;
}

double XmlButton::value(const Target& target, const Xml& el, const rt::Ref<rt::DynStringMap>&, double, double x,
                        double y) {
  const bool small = xmlButtonIs(el, kSize, "small");
  const double scale = small ? 0.5 : 1;
  // "error" and "red" look the same here, but "error" alone makes checkOption disable the row;
  // "red" is just a colour.
  const int32_t colour = xmlButtonIs(el, kError, "true") || xmlButtonIs(el, kRed, "true") ? 0xff0000 : 0;
  ItemRenderer::addItem(target, rt::Dynamic(rt::make<XmlItemIcon>(el)), x, y, colour, small ? 1 : 0);
  // The advance is rounded half up to keep y whole. With a line height of 15 a small line takes
  // floor(7.5 + 0.5) = 8 and a normal one 15.
  return y + std::floor(line() * scale + 0.5);
}

double XmlButton::requiresBlock(const Target& target, const Xml& el, const rt::Ref<rt::DynStringMap>& vars, double w,
                                double x, double y) {
  rt::Ref<orvex::common::mutables::Mutable> header = orvex::common::Lang::getTextFromTitle(get(el, kRequires));
  // The same word serves twice: as the attribute holding a custom header and as the key of the
  // default header among the "common" texts.
  if (!header) header = orvex::common::Lang::getText(rt::String("common"), kRequires);
  auto sprite = rt::make<orvexfl::TextSprite>(header, rt::make<orvex::text::CharacterPlacer>(w, 1), 0x000099, 1,
                                              nullptr);
  sprite->set_x(x);
  sprite->set_y(y);
  if (target) target->addChild(sprite);
  // The header counts as one line, whatever its text.
  y += line();
  if (has(el, kCount)) y = addReq(target, el, vars, w, x, y);
  return y;
}

// Puts the name with its icon and the "count/of" text at the same y, so both share one line. For
// count 3 and of 5 without "compare", 3 >= 5 fails and the numbers are red; with "less" they are
// black.
double XmlButton::addReq(const Target& target, const Xml& el, const rt::Ref<rt::DynStringMap>& vars, double w,
                         double x, double y) {
  ItemRenderer::addItem(target, rt::Dynamic(rt::make<XmlItemIcon>(el)), x, y);
  const int32_t count = npc::NPCEventHandler::evalInt(get(el, kCount), vars);
  const int32_t of = npc::NPCEventHandler::evalInt(get(el, kOf), vars);
  // Compares the raw numbers; the formatted text is for display.
  const bool holds = compare(get(el, kCompare), count, of);
  const rt::String shown = orvex::common::Utils::largeNumberFormat(count) + rt::String("/") +
                           orvex::common::Utils::largeNumberFormat(of);
  auto sprite = rt::make<orvexfl::TextSprite>(
      rt::make<orvex::common::mutables::Static>(rt::Dynamic(shown)), rt::make<orvex::text::CharacterPlacer>(w, 2),
      holds ? 0 : 0xff0000, 1, nullptr);
  sprite->set_x(x);
  sprite->set_y(y);
  if (target) target->addChild(sprite);
  return y + line();
}

// An option whose values are all ruled out by their "if" has no chosen value and does not disable
// the row.
bool XmlButton::checkOption(const Xml& opt, const rt::Ref<rt::DynStringMap>& vars) {
  Xml chosen = chosenValue(opt, vars);
  return !chosen || !xmlButtonIs(chosen, kError, "true");
}

bool XmlButton::checkReq(const Xml& el, const rt::Ref<rt::DynStringMap>& vars) {
  return compare(get(el, kCompare), npc::NPCEventHandler::evalInt(get(el, kCount), vars),
                 npc::NPCEventHandler::evalInt(get(el, kOf), vars));
}

// A block without "count" holds. isEnabled makes the same test inline, so a change of this rule
// belongs in both places.
bool XmlButton::checkRequires(const Xml& el, const rt::Ref<rt::DynStringMap>& vars) {
  return !has(el, kCount) || checkReq(el, vars);
}

// The default includes equality: 5 of 5 passes without a mode or with an unknown one, but fails
// with "greater". A null mode is turned into an empty view first, as it has no text to view.
bool XmlButton::compare(const rt::String& mode, int32_t count, int32_t of) {
  const std::string_view m = mode.isNull() ? std::string_view() : mode.view();
  if (m == "equal") return count == of;
  if (m == "greater") return count > of;
  if (m == "le") return count <= of;
  if (m == "less") return count < of;
  if (m == "not") return count != of;
  return count >= of;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::XmlButton, "com.tamsinvoll.mining.ui.XmlButton", controls::Button)
void mining::ui::XmlButton::__reflect(rt::ClassBuilder<XmlButton>& b) {
  using X = XmlButton;
  // "details" is bound through its accessors because the member behind it is a weak reference,
  // unlike the plain fields.
  b.ctor<rt::Ref<XmlItemRenderer>, rt::Ref<orvexfl::IXml>, rt::Ref<rt::Function>, double, double>()
      .implements(mining::item::InfoItem::__staticClass())
      .field("xml", &X::xml)
      .field("text", &X::text)
      .field("vars", &X::vars)
      .property("details", &X::get_details, &X::set_details)
      .field("onComplete", &X::onComplete)
      .method("getName", &X::getName)
      .method("createIcon", &X::createIcon)
      .method("getElement", &X::getElement)
      .method("addInfo", &X::addInfo)
      .method("isEnabled", &X::isEnabled)
      .method("updateEnabled", &X::updateEnabled)
      .method("onHover", &X::onHover)
      .method("onClick", &X::onClick)
      .method("complete", &X::complete)
      .staticMethod("option", &X::option)
      .staticMethod("value", &X::value)
      .staticMethod("requires", &X::requiresBlock)
      .staticMethod("addReq", &X::addReq)
      .staticMethod("checkOption", &X::checkOption)
      .staticMethod("checkReq", &X::checkReq)
      .staticMethod("checkRequires", &X::checkRequires)
      .staticMethod("compare", &X::compare);
}
