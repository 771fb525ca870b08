// The handler's talk: the dialogue box, the menu and its choice list, and
// what choosing an option does.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ScrollChoice.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

namespace {

// Builds the script's talk windows and ties their closing back to the running script. showDialogue
// evaluates text and speaker and opens a box whose close callback is the handler's next step.
// handleMenu walks the child elements, lets handleChoice push a label and a callback for an option
// that passes its condition, wraps that callback so the option's children run after it, and hands
// the wrapped list to a window. The variable "value" links the steps: handleChoice saves it while
// the menu is built, and selectChoice writes it back on a choice.
const rt::String& valueName() {
  static const rt::String name("value");
  return name;
}

// The element's own text (its first child when that is text), or null.
rt::String ownText(const rt::Xml& x) {
  // Only the first child is looked at, so text that follows a child element is not found. The null
  // result tells showDialogue that there is nothing to say.
  rt::Ref<rt::Xml> first = x.firstChild();
  if (!first || (first->nodeType() != rt::Xml::PCData && first->nodeType() != rt::Xml::CData)) return rt::String();
  return first->get_nodeValue();
}

}  // namespace

rt::Ref<rt::Object> NPCEventHandler::showDialogue(const rt::Xml& x, const rt::Dynamic&) {
  const rt::String raw = x.exists(rt::String("text")) ? command_b::attr(x, "text") : ownText(x);
  // Reached without a "text" attribute and without leading text. No box is opened, so no close
  // callback exists to resume the script and the caller has to go on by itself.
  if (raw.isNull()) return nullptr;
  const rt::String text = evalString(raw, vars);
  // The attribute is an expression run against the script's variables, not a literal name; without
  // it the speaker is whatever the variable "this" holds.
  const rt::Dynamic speaker = x.exists(rt::String("speaker")) ? command_b::evaluated(command_b::attr(x, "speaker"), vars)
                                                              : vars->get(rt::String("this"));
  // The script goes on once the box has closed.
  return ui::DialogueBox::show(text, speaker, handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)));
}

rt::Ref<rt::Object> NPCEventHandler::createChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                                                  const rt::Ref<rt::DynArray>& labels,
                                                  const rt::Ref<rt::DynArray>& callbacks, double width, bool darken,
                                                  bool closeable, double xalign, double yalign, int32_t cols,
                                                  bool autoselect) {
  return rt::make<ui::Choice>(container, section, labels, callbacks, width, darken, closeable, xalign, yalign, cols,
                              autoselect);
}

bool NPCEventHandler::handleMenu(const rt::Xml& x) {
  auto labels = rt::make<rt::DynArray>();
  auto callbacks = rt::make<rt::DynArray>();
  // Grows in step with labels, one entry for each option kept, so the same position in both lists
  // means the same option.
  auto chosen = rt::make<rt::DynArray>();
  rt::Ref<NPCEventHandler> self(this);
  int32_t index = 0;
  for (const pugi::xml_node& child : x.node().children()) {
    if (child.type() != pugi::node_element) continue;
    rt::Ref<rt::Xml> option = x.wrap(child);
    const int32_t before = callbacks->length();
    // index counts the elements, dropped options included: with three options and the second one
    // hidden, the kept ones carry 0 and 2 but sit at positions 0 and 1 in the lists.
    handleChoice(labels, callbacks, rt::Dynamic(index++), rt::Dynamic(option));
    // An unchanged length is the sign that handleChoice dropped the option; without this test the
    // get(before) below would ask for an entry that was not pushed.
    if (callbacks->length() == before) continue;
    // Choosing restores "value" (the option callback), then runs the
    // option's children and goes on with the script.
    const rt::Dynamic select = callbacks->get(before);
    chosen->push(rt::Dynamic(captured({rt::Dynamic(self), select, rt::Dynamic(option)},
                                      [](const rt::DynArray& c, rt::Args) {
                                        auto h = c.get(0).as<NPCEventHandler>();
                                        auto opt = c.get(2).as<rt::Xml>();
                                        if (!h || !opt) rt::throwNullReference();
                                        rt::callFunction(c.get(1), {});
                                        h->enterChild(*opt, rt::String(), nullptr);
                                        // Comes last because it sets the script going again, and
                                        // the option's children must have been entered by then.
                                        h->handleNext();
                                        return rt::Dynamic();
                                      })));
  }
  // Also happens when the conditions dropped all the options. False lets the script go on at once,
  // while the true at the end leaves that to the window's callbacks.
  if (labels->length() == 0) return false;
  // The list window: the labels are shown as they are unless the menu names
  // a language section; cancelling (when "closeable" is "true") goes on
  // after the menu, a choice runs its option first.
  auto number = [&x](const char* name, double fallback) {
    const rt::String v = command_b::attr(x, name);
    if (v.isNull()) return fallback;
    const double d = rt::Dynamic(v).toFloat();
    // A value that converts to NaN or an infinity counts as missing, which also keeps NaN out of
    // the integer cast of cols below.
    return std::isfinite(d) ? d : fallback;
  };
  auto isTrue = [&x](const char* name) { return command_b::attr(x, name) == rt::String("true"); };
  const bool closeable = isTrue("closeable");
  rt::Ref<orvexfl::ContainerSprite> container =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  const rt::String section = command_b::attr(x, "section");
  const double width = number("width", 80), xalign = number("xalign", 0.5), yalign = number("yalign", 0.5);
  const int32_t cols = static_cast<int32_t>(number("cols", 1));
  rt::Ref<rt::Object> window;
  // scrollRows is evaluated as an expression with the script's variables, whereas width, the
  // alignments and cols are read as plain numbers.
  if (const rt::String rows = command_b::attr(x, "scrollRows"); !rows.isNull()) {
    // A scrolling list, made directly ("darken" is not read for it).
    window = rt::make<ui::ScrollChoice>(container, section, evalInt(rows, vars), labels, chosen, width, closeable,
                                        closeable, xalign, yalign, cols, isTrue("autoselect"));
  } else {
    // A menu that cannot be closed is not darkened, whatever its "darken" attribute says.
    const bool darken = closeable && command_b::onUnlessFalse(x, "darken");
    window = createChoice(container, section, labels, chosen, width, darken, closeable, xalign, yalign, cols,
                          isTrue("autoselect"));
  }
  if (auto w = rt::as<orvexfl::Window>(window)) w->onClose = handler_detail::nextOf(self);
  if (auto d = rt::as<platform::display::DisplayObject>(window))
    if (container) container->addDisplay(d, 3);
  return true;
}

// Pushes a label and a callback together, or neither when the option's "if" expression fails;
// handleMenu relies on this pairing to keep its lists aligned.
void NPCEventHandler::handleChoice(const rt::Ref<rt::DynArray>& labels, const rt::Ref<rt::DynArray>& callbacks,
                                   const rt::Dynamic& value, const rt::Dynamic& option) {
  if (!labels || !callbacks) rt::throwNullReference();
  static const rt::String kIf("if"), kId("id");
  if (ElementValue::exists(option, kIf) && !test(ElementValue::attr(option, kIf), vars)) return;
  labels->push(rt::Dynamic(evalString(ElementValue::attr(option, kId), vars, rt::String(""), true)));
  // What "value" held when the menu was built goes back when one is chosen.
  const rt::Dynamic saved = vars->get(valueName());
  callbacks->push(rt::Dynamic(captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), value, option, saved},
                                       [](const rt::DynArray& c, rt::Args) {
                                         auto self = c.get(0).as<NPCEventHandler>();
                                         if (!self) rt::throwNullReference();
                                         self->selectChoice(c.get(1), c.get(2), c.get(3));
                                         return rt::Dynamic();
                                       })));
}

// Uses only the saved value. Running the option's children is left to the wrapper that handleMenu
// puts around this callback.
void NPCEventHandler::selectChoice(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic& saved) {
  vars->set(valueName(), saved);
}

}  // namespace mining::npc
