// The message a structure offers a player, the control that operates it, the
// key tooltip's show, refresh and fade, and the structure's title.

#include "mining/structure/Structure.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Flight.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Xml.hpp"

namespace mining::structure {

namespace {

using orvex::common::Lang;
using orvexfl::events::EventHandler;


// True only for the boolean true; a throwing script is not true.
bool chosen(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  // LimitExceeded is caught first and rethrown, since the catch-all after it would turn a script
  // that ran into its limit into a plain false.
  try {
    const rt::Dynamic v = EventHandler::_execute(script, vars);
    return v.isBool() && v.toBool();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The first tooltip element that has no "if", or whose "if" yields true, decides the message, so
// the order in the definition matters. With one element for "if" and a plain one after it, the
// plain one serves as the fallback.
rt::Dynamic Structure::getTooltip(const rt::Ref<rt::Object>& player) {
  if (!info || !info->xml) return rt::Dynamic();
  static const rt::String kTooltip("tooltip"), kIf("if"), kSection("section"), kId("id"),
      kDefaultSection("structure.tooltip"), kName("name");
  const rt::Dynamic it = info->xml->elementsNamed(kTooltip);
  // Remembered before the loop uses up the iterator: a definition with tooltip elements of which
  // none passes stays silent, and only one without such elements falls back to its name or id.
  const bool any = !it.isNull() && orvex::common::iteratorHasNext(it);
  rt::Ref<rt::Xml> pick;
  while (any && orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (!e) continue;
    rt::Ref<rt::DynStringMap> v = getVars(player);
    if (!e->exists(kIf) || chosen(e->get(kIf), v)) {
      pick = e;
      break;
    }
  }
  if (pick) {
    const rt::String section = pick->exists(kSection) ? pick->get(kSection) : kDefaultSection;
    rt::String id = pick->get(kId);
    // Without an "id" attribute the element's first child is run as a script, and its value as
    // text becomes the id to look up.
    if (!pick->exists(kId)) {
      rt::Ref<rt::Xml> first = pick->firstChild();
      if (!first) return rt::Dynamic();
      if (first->nodeType() == rt::Xml::Element || first->nodeType() == rt::Xml::Document)
        rt::throwString("Bad node type, unexpected " + std::to_string(first->nodeType()));
      const rt::String script = Lang::escape(first->get_nodeValue());
      rt::Dynamic value;
      // A failing script is printed and leaves value null; the lookup then goes on with the text
      // of null, and hasText decides whether a message comes out.
      try {
        value = EventHandler::_execute(script, getVars(player));
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (const std::exception& e) {
        orvex::common::Utils::printExceptionTrace(
            rt::Dynamic(rt::String("Script Error: " + std::string(e.what()) + "\n" + script.std())));
      } catch (...) {
        orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: \n" + script.std())));
      }
      id = value.toString();
    }
    if (!Lang::hasText(section, id)) return rt::Dynamic();
    return rt::Dynamic(Lang::getText(section, id));
  }
  if (any) return rt::Dynamic();
  const rt::String name = info->xml->exists(kName) ? info->xml->get(kName) : info->id;
  if (!Lang::hasText(kDefaultSection, name)) return rt::Dynamic();
  return rt::Dynamic(Lang::getText(kDefaultSection, name));
}

// True picks the "select" key and false the "up" key. Each test is a reason against "up", so it
// remains only for a player who passes them all.
bool Structure::useSelect(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  if (!p) return true;
  rt::Ref<world::Area> a = p->getArea();
  if (!a) return true;
  if (auto gear = p->getFlight().as<item::Equipment>(); gear && gear->flight) {
    // Rows above zero are negative. With a height of 10, yTile -100 gives ceil(-99 / 16) = -6,
    // which is above -10 and returns true; yTile -200 gives -12 and the tests go on.
    if (std::ceil((p->yTile + 1) / 16.0) > -gear->flight->height) return true;
  }
  if (p->willConsumePlayerMove()) return true;
  if (attr("only_select") == rt::String("true")) return true;
  // Rounds to the nearest tile rather than down: xPos 23 gives column 1, xPos 24 gives column 2.
  const int32_t cx = static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5));
  const int32_t cy = static_cast<int32_t>(std::floor(p->yTile / 16.0 + 0.5));
  if (a->getTileId(cx, cy, 0) != -1 || a->getTileId(cx, cy, 3) != -1) return true;
  if (cy >= a->waterLevel) return true;
  // An id of -1 plus one is 0 and has no bits set. Without the addition, -1 would have every bit
  // set and an empty cell would count as water.
  if ((a->getTileId(cx, cy, world::Area::FLAG_LAYER) + 1) & world::Area::FLAG_WATER) return true;
  return false;
}

void Structure::_showTooltip(const rt::String& key, const rt::Dynamic& message) {
  if (tooltip) _hideTooltip();
  tooltip_key = key;
  tooltip_msg = message;
  auto tip = mining::seam::KeyHintFactory::make(true, key, 128, 16,
                                               message.as<orvex::common::mutables::Mutable>());
  tooltip = tip;
  tip->set_alpha(0);
  // Invisible for 20 frames, then a fade in over 10.
  rt::WeakRef<orvexfl::ui::Tooltip> weak(tip);
  // The callback holds the tip weakly, so a pending fade does not keep a dropped tip alive.
  tip->lerp(rt::make<lerps::AlphaKeyframe>(0), 20, rt::nativeFunction([weak](rt::Args) {
              if (auto t = weak.lock()) t->lerp(rt::make<lerps::AlphaKeyframe>(1), 10);
              return rt::Dynamic();
            }));
}

void Structure::_hideTooltip() {
  auto tip = rt::as<lerps::LerpSpriteBase>(tooltip);
  rt::Ref<rt::Object> held = tooltip;
  // The field is cleared before the fade starts, so _showTooltip can store the next tip while the
  // old one spends its 10 frames fading out.
  tooltip = nullptr;
  if (!held) return;
  auto sprite = rt::as<platform::display::DisplayObject>(held);
  // A tooltip that cannot lerp is removed at once, without a fade.
  if (!tip) {
    if (sprite) orvexfl::OrvexFL::remove(sprite);
    return;
  }
  rt::WeakRef<platform::display::DisplayObject> weak(sprite);
  tip->lerp(rt::make<lerps::AlphaKeyframe>(0), 10, rt::nativeFunction([weak](rt::Args) {
              if (auto s = weak.lock()) orvexfl::OrvexFL::remove(s);
              return rt::Dynamic();
            }));
}

void Structure::updateTooltip(const rt::Ref<rt::Object>& player) {
  record("updateTooltip", player);
  const rt::Dynamic message = getTooltip(player);
  if (message.isNull()) return;
  static const rt::String kSelect("select"), kUp("up");
  const rt::String& key = useSelect(player) ? kSelect : kUp;
  // An unchanged key and message leave the shown tip alone; showing it again would restart its 20
  // invisible frames at each refresh.
  if (key == tooltip_key && message == tooltip_msg) return;
  _showTooltip(key, message);
}

// A "title" attribute is tried as a script first, then as title text. If that gives nothing, the
// "name" attribute, or else the id, is looked up in "common".
rt::Ref<rt::Object> Structure::getTitle(const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::DynStringMap> v = EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(v, player);
  static const rt::String kThis("this"), kTitle("title"), kCommon("common"), kName("name");
  v->set(kThis, rt::Dynamic(rt::Ref<rt::Object>(this)));
  if (info && info->xml && info->xml->exists(kTitle)) {
    const rt::String text = info->xml->get(kTitle);
    rt::Ref<rt::Object> title;
    try {
      title = rt::make<orvex::common::mutables::Static>(EventHandler::_execute(text, v));
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      // A title that does not run as a script ends up here, so its text goes to the language
      // lookup unevaluated.
      title = Lang::getTextFromTitle(text);
    }
    if (title) return title;
  }
  rt::String name = info ? info->id : rt::String();
  if (info && info->xml && info->xml->exists(kName)) name = info->xml->get(kName);
  return Lang::getText(kCommon, name);
}

}  // namespace mining::structure
