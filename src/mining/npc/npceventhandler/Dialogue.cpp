// The handler's talk: the dialogue box, the menu and its choice list, and
// what choosing an option does.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

using handler_detail::captured;

namespace {

const rt::String& valueName() {
  static const rt::String name("value");
  return name;
}

rt::Ref<orvexfl::ContainerSprite> layeredContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// The current string of an observable text, or null without one.
rt::String currentText(const rt::Ref<orvex::common::mutables::Mutable>& text) {
  return text ? text->get().toStringOrNull() : rt::String();
}

// The element a choice handler holds: a raw element or an element view.
rt::Ref<rt::Xml> elementOf(const rt::Dynamic& v) {
  if (auto x = v.as<rt::Xml>()) return x;
  if (auto p = v.as<orvexfl::XmlPath>()) return p->xml;
  return nullptr;
}

// A literal decimal attribute; NaN places and sizes fall back to `absent`
// (a place that is no number centres).
double placeAttr(const rt::Xml& x, const char* name, double absent) {
  const double v = command_b::realAttr(x, name, absent);
  return std::isnan(v) ? absent : v;
}

// A literal integer attribute counted from 1: absent gives 1, below 1 too.
int32_t atLeastOne(int32_t n) { return n < 1 ? 1 : n; }

// The font a dialogue names: a registered font, else a bitmap font file
// resolved against the data file of the running element. Null without "font".
rt::Ref<orvex::text::Font> dialogueFont(const rt::Xml& x, const rt::String& base) {
  const rt::String name = command_b::attr(x, "font");
  if (name.isNull()) return nullptr;
  if (auto& fonts = orvex::text::FontManager::font_map) {
    if (fonts->exists(name))
      if (auto entry = fonts->get(name))
        if (auto font = entry->get().as<orvex::text::Font>()) return font;
  }
  // A file that cannot be read is reported; the box keeps its default font
  // rather than the script losing its dialogue.
  try {
    return orvex::common::Lang::getFontCached(orvexfl::adv::AdvApp::getResource(base, name, true));
  } catch (const rt::Throw& e) {
    RT_TRACE(rt::Dynamic(rt::String("Dialogue font \"" + name.std() + "\": " + e.value().toString().std())));
    return nullptr;
  }
}

}  // namespace

rt::Ref<rt::Object> NPCEventHandler::showDialogue(const rt::Xml& x, bool modal) {
  static const rt::String kEval("eval"), kText("text"), kId("id"), kTitle("title"), kSpeaker("speaker");
  rt::String text;
  if (x.exists(kEval)) {
    const rt::Dynamic reference = command_b::evaluated(x.get(kEval), vars);
    text = currentText(orvex::common::Lang::getTextFromTitle(reference.isNull() ? rt::String() : reference.toString()));
  } else if (x.exists(kText)) {
    text = x.get(kText);
  } else if (x.exists(kId)) {
    text = currentText(orvex::common::Lang::getText(command_b::attr(x, "section"), x.get(kId)));
  }
  if (x.exists(kTitle))
    if (auto titled = orvex::common::Lang::getTextFromTitle(x.get(kTitle))) text = currentText(titled);
  if (text.isNull()) return nullptr;
  rt::Ref<orvex::text::Font> font = dialogueFont(x, nodePath());
  // Anything a script names may be handed on: the box itself takes only an
  // object that can both begin and end speaking as its speaker.
  const rt::Dynamic speaker = x.exists(kSpeaker) ? command_b::evaluated(x.get(kSpeaker), vars) : rt::Dynamic();
  rt::Ref<orvexfl::ContainerSprite> container = layeredContainer();
  // The opener counts the box among the open dialogue boxes.
  rt::Ref<platform::display::DisplayObject> box = seam::WindowOpener::open(
      "dialogue.open", {rt::Dynamic(container), rt::Dynamic(text),
                        rt::Dynamic(handler_detail::nextOf(rt::Ref<NPCEventHandler>(this))), speaker,
                        rt::Dynamic(modal), rt::Dynamic(font)});
  if (container) container->addDisplay(box, 3);
  return box;
}

rt::Ref<rt::Object> NPCEventHandler::createChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                                                  const rt::Ref<rt::DynArray>& labels,
                                                  const rt::Ref<rt::DynArray>& callbacks, double width, bool darken,
                                                  bool closeable, double xalign, double yalign, int32_t cols,
                                                  bool autoselect) {
  return seam::WindowOpener::open("choice", {rt::Dynamic(container), rt::Dynamic(section), rt::Dynamic(labels),
                                             rt::Dynamic(callbacks), rt::Dynamic(width), rt::Dynamic(darken),
                                             rt::Dynamic(closeable), rt::Dynamic(xalign), rt::Dynamic(yalign),
                                             rt::Dynamic(cols), rt::Dynamic(autoselect)});
}

bool NPCEventHandler::handleChoice(const rt::Xml& x) {
  static const rt::String kIf("if"), kId("id"), kValues("values");
  rt::Ref<orvexfl::ContainerSprite> container = layeredContainer();
  auto texts = rt::make<rt::DynArray>();
  auto handlers = rt::make<rt::DynArray>();
  rt::Ref<NPCEventHandler> self(this);

  rt::Ref<rt::Object> dialogue;
  if (pugi::xml_node d = x.node().child("dialogue")) {
    rt::Ref<rt::Xml> child = x.wrap(d);
    if (!child->exists(kIf) || test(child->get(kIf), vars)) dialogue = showDialogue(*child);
  }
  const double xalign = placeAttr(x, "xalign", 0.5), yalign = placeAttr(x, "yalign", 0.5);

  // One entry of a choice: its "id" as a script text (the text itself when
  // that gives none) and a handler holding the element, the dialogue box
  // and what "value" holds now.
  auto addEntry = [&](const rt::Ref<rt::Xml>& choice) {
    if (choice->exists(kIf) && !test(choice->get(kIf), vars)) return;
    texts->push(rt::Dynamic(evalString(choice->get(kId), vars)));
    handlers->push(rt::Dynamic(captured(
        {rt::Dynamic(self), rt::Dynamic(choice), rt::Dynamic(dialogue), vars->get(valueName())},
        [](const rt::DynArray& c, rt::Args) {
          auto h = c.get(0).as<NPCEventHandler>();
          if (!h) rt::throwNullReference();
          h->selectChoice(c.get(2), c.get(1), c.get(3));
          return rt::Dynamic();
        })));
  };
  for (const pugi::xml_node& n : x.node().children("choice")) {
    rt::Ref<rt::Xml> choice = x.wrap(n);
    if (!choice->exists(kValues)) {
      addEntry(choice);
      continue;
    }
    const rt::String script = choice->get(kValues);
    const rt::Dynamic values = command_b::evaluated(script, vars);
    if (values.isNull()) continue;
    rt::Dynamic it;
    try {
      it = rt::Reflect::iterator(values);
    } catch (const rt::LimitExceeded&) {
      throw;
    } catch (...) {
      orvexfl::events::EventHandler::reportFailure(script);
      continue;
    }
    if (it.isNull()) continue;
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
      vars->set(valueName(), rt::Reflect::callField(it, rt::Atom("next"), {}));
      addEntry(choice);
    }
    vars->set(valueName(), rt::Dynamic());
  }

  const int32_t entries = handlers->length();
  if (entries == 1 && !command_b::flag(x, "allowSingle")) {
    // The only option is taken at once; its dialogue goes without sliding out.
    rt::callFunction(handlers->get(0), {});
    if (auto w = rt::as<orvexfl::Window>(dialogue)) w->doClose();
  } else if (entries > 0) {
    const bool closeable = command_b::flag(x, "closeable");
    const bool autoselect = command_b::flag(x, "autoselect");
    const rt::String section = command_b::attr(x, "section");
    const int32_t width = command_b::intAttr(x, "width", 80);
    const int32_t cols = atLeastOne(command_b::intAttr(x, "cols", 1));
    rt::Ref<rt::Object> window;
    if (const rt::String rows = command_b::attr(x, "scrollRows"); !rows.isNull()) {
      window = seam::WindowOpener::open(
          "scrollChoice", {rt::Dynamic(container), rt::Dynamic(section), rt::Dynamic(atLeastOne(evalInt(rows, vars))),
                           rt::Dynamic(texts), rt::Dynamic(handlers), rt::Dynamic(width),
                           rt::Dynamic(closeable && !dialogue), rt::Dynamic(closeable), rt::Dynamic(xalign),
                           rt::Dynamic(yalign), rt::Dynamic(cols), rt::Dynamic(autoselect)});
    } else {
      const bool darken = closeable && !dialogue && command_b::onUnlessFalse(x, "darken");
      window = createChoice(container, section, texts, handlers, width, darken, closeable, xalign, yalign, cols,
                            autoselect);
    }
    // Entries of a repeated choice may all show one text: each row runs its
    // own entry's handler, not the one stored last for its text.
    if (seam::WindowOpener::is("choice", window) || seam::WindowOpener::is("scrollChoice", window))
      rt::ByName::setWindowField(rt::Dynamic(window), rt::Atom("ownRowFunctions"), rt::Dynamic(true));
    if (auto w = rt::as<orvexfl::Window>(window)) {
      if (auto box = rt::as<orvexfl::Window>(dialogue)) {
        // Cancelling closes the dialogue box, whose own close goes on.
        w->onClose = captured({rt::Dynamic(box)}, [](const rt::DynArray& c, rt::Args) {
          if (auto b = c.get(0).as<orvexfl::Window>()) b->close();
          return rt::Dynamic();
        });
      } else {
        w->onClose = handler_detail::nextOf(self);
      }
    }
    if (auto d = rt::as<platform::display::DisplayObject>(window))
      if (container) container->addDisplay(d, 3);
  }

  if (command_b::flag(x, "showCoins")) {
    auto p = rt::as<mining::Player>(player);
    rt::Ref<rt::Object> hud = p ? p->gui : nullptr;
    if (!hud && p && p->vehicle) hud = p->vehicle->gui;
    if (auto gui = rt::as<seam::Hud>(hud))
      if (rt::Ref<platform::display::DisplayObject> coins = gui->coinsDisplay(); coins && container)
        container->addDisplay(coins, 3);
  }
  // With neither a list nor a box nothing could continue the script later:
  // it goes on at once.
  return entries > 0 || dialogue;
}

void NPCEventHandler::selectChoice(const rt::Dynamic& dialogue, const rt::Dynamic& choice, const rt::Dynamic& value) {
  rt::Ref<rt::Xml> element = elementOf(choice);
  if (!element) rt::throwNullReference();
  // "value" is set just before the option's first element and stays set.
  enterChild(*element, rt::String(),
             captured({rt::Dynamic(vars), value}, [](const rt::DynArray& c, rt::Args) {
               if (auto v = c.get(0).as<rt::DynStringMap>()) v->set(valueName(), c.get(1));
               return rt::Dynamic();
             }));
  if (auto box = dialogue.as<orvexfl::Window>())
    box->close();
  else
    handleNext();
}

void NPCEventHandler::empty() {}

}  // namespace mining::npc
