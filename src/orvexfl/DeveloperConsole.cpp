#include "orvexfl/DeveloperConsole.hpp"

#include <algorithm>

#include "lerp/YKeyframe.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl {

rt::Ref<DeveloperConsole> DeveloperConsole::instance;
rt::Ref<orvex::text::Font> DeveloperConsole::font;
rt::Ref<rt::Function> DeveloperConsole::action;
double DeveloperConsole::startTime = 0;
bool DeveloperConsole::installed = false;
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> DeveloperConsole::pending;

namespace {

rt::TraceFn previousTrace = nullptr;
rt::Subscription resizeListener;

// Trace lines into the log, and on to the output installed before.
void consoleTrace(const rt::Dynamic& value, const rt::PosInfos& pos) {
  if (DeveloperConsole::installed) DeveloperConsole::log(rt::Dynamic(rt::Trace::format(value, pos)), true, 0xFFFFFF);
  if (previousTrace) previousTrace(value, pos);
  else rt::Trace::defaultTrace(value, pos);
}

}  // namespace

DeveloperConsole::DeveloperConsole() {
  instance = rt::Ref<DeveloperConsole>(this);
  lines = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  variables = rt::make<rt::DynStringMap>();
  if (pending) {
    for (const auto& line : pending->items()) addTo(lines, line);
    pending = nullptr;
  }
  set_y(-HEIGHT);
  updateVars();
}

void DeveloperConsole::begin(const rt::Ref<orvex::text::Font>& f, const rt::Ref<rt::Function>& a) {
  startTime = platform::Lib::getTimer();
  font = f;
  action = a;
  if (!installed) {
    rt::TraceFn before = rt::Trace::setFunction(&consoleTrace);
    previousTrace = before == &consoleTrace ? nullptr : before;
    installed = true;
  }
  resizeListener = rt::Subscription(platform::Lib::stage(), rt::Event::RESIZE,
                                    rt::nativeFunction([](rt::Args) {
                                      if (instance) resize(rt::Dynamic());
                                      return rt::Dynamic();
                                    }, 1));
}

void DeveloperConsole::end() {
  if (installed) {
    rt::Trace::setFunction(previousTrace);
    previousTrace = nullptr;
    installed = false;
  }
  resizeListener.clear();
}

rt::String DeveloperConsole::clean(const rt::String& text) {
  if (text.isNull()) return rt::String("null");
  std::string_view v = text.view();
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size();) {
    const auto c = static_cast<uint8_t>(v[i]);
    if (c == 0x7F) {
      ++i;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < v.size()) {
      i += 2;  // U+0080 .. U+00FF
    } else {
      out.push_back(static_cast<char>(c));
      ++i;
    }
  }
  return rt::String(out);
}

void DeveloperConsole::addTo(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& list, const rt::Ref<rt::Anon>& line) {
  if (list->length() >= MAX_LINES) list->shift();
  list->push(line);
}

void DeveloperConsole::log(const rt::Dynamic& value, bool white, int32_t colour) {
  auto line = rt::anon({{"text", clean(value.toString())}, {"color", white ? 0xFFFFFF : colour}});
  // Before begin nothing shows the log: the line goes to the trace output too.
  if (!installed) RT_TRACE(rt::Dynamic(line->get(rt::Atom("text"))));
  if (!instance) {
    if (!pending) pending = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    addTo(pending, line);
    return;
  }
  addTo(instance->lines, line);
  if (instance->shown) instance->redraw();
}

void DeveloperConsole::resize(const rt::Dynamic&) {
  if (!instance) return;
  instance->set_y(instance->shown ? 0 : -HEIGHT);
  instance->redraw();
}

void DeveloperConsole::redraw() {
  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->clear();
  const double w = platform::Lib::stage()->get_stageWidth();
  g->beginFill(0x000000, 0.8);
  g->drawRect(0, 0, w, HEIGHT);
  g->endFill();
  const double lineH = font && font->lineHeight > 0 ? font->lineHeight : ui::Tooltip::FALLBACK_LINE_HEIGHT;
  const int32_t fit = std::max(1, static_cast<int32_t>((HEIGHT - 2 * ui::Tooltip::BOX_PADDING) / lineH));
  const int32_t n = lines->length();
  const int32_t first = std::max(0, n - fit);
  double y = ui::Tooltip::BOX_PADDING;
  for (int32_t i = first; i < n; ++i) {
    rt::Ref<rt::Anon> line = lines->get(i);
    const rt::Dynamic colour = line->get(rt::Atom("color"));
    // A bar in the line's colour at its start; the glyphs are drawn untinted.
    g->beginFill(colour.toInt(), 1);
    g->drawRect(1, y, 2, lineH - 1);
    g->endFill();
    ui::Tooltip::drawText(g, font, line->get(rt::Atom("text")).toStringOrNull(), ui::Tooltip::BOX_PADDING + 2, y,
                      static_cast<uint32_t>(colour.toInt()));
    y += lineH;
  }
}

void DeveloperConsole::_toggle() {
  rt::Ref<DeveloperConsole> hold(this);
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  if (!shown) {
    shown = true;
    if (get_parent().get() != stage.get()) stage->addChild(hold);
    redraw();
    lerp(rt::make<lerps::YKeyframe>(0), SLIDE_FRAMES);
  } else {
    shown = false;
    lerp(rt::make<lerps::YKeyframe>(-HEIGHT), SLIDE_FRAMES, rt::nativeFunction([hold](rt::Args) {
           if (!hold->shown) OrvexFL::remove(hold);
           return rt::Dynamic();
         }, 0));
  }
}

rt::Dynamic DeveloperConsole::enter(const rt::String& line) {
  log(rt::Dynamic(rt::String("> ") + line), true, 0xFFFFFF);
  rt::Ref<rt::Anon> item = lines->length() > 0 ? lines->get(lines->length() - 1) : nullptr;
  if (action) {
    rt::Dynamic args[] = {rt::Dynamic(line), rt::Dynamic(vars), rt::Dynamic(item)};
    return action->call(rt::Args(args, 3));
  }
  return defaultAction(line, vars, rt::Dynamic(item));
}

rt::Dynamic DeveloperConsole::defaultAction(const rt::String& line, const rt::Ref<rt::DynStringMap>& given,
                                            const rt::Dynamic&) {
  rt::Ref<rt::DynStringMap> v = given ? given : vars;
  if (!v) {
    updateVars();
    v = vars;
  }
  try {
    const rt::Dynamic result = events::EventHandler::_execute(line, v);
    log(rt::Dynamic(rt::String("=> ") + result.toString()), true, 0xFFFFFF);
    return result;
  } catch (...) {
    const rt::Dynamic error = rt::currentExceptionValue();
    log(error, false, static_cast<int32_t>(ERROR_COLOUR));
    return rt::Dynamic();
  }
}

void DeveloperConsole::updateVars() {
  rt::Ref<rt::DynStringMap> fresh = events::EventHandler::createVariables();
  if (variables)
    for (const rt::String& k : variables->keys()) fresh->set(k, variables->get(k));
  rt::WeakRef<DeveloperConsole> self(this);
  fresh->set("exists", rt::Dynamic(rt::nativeFunction([self](rt::Args a) {
               rt::Ref<DeveloperConsole> c = self.lock();
               return rt::Dynamic(c && c->vars && c->vars->exists(rt::arg(a, 0).toStringOrNull()));
             }, 1)));
  fresh->set("getVars", rt::Dynamic(rt::nativeFunction([self](rt::Args) {
               rt::Ref<DeveloperConsole> c = self.lock();
               return c ? rt::Dynamic(c->vars) : rt::Dynamic();
             }, 0)));
  vars = fresh;
}

namespace _DeveloperConsole {

namespace {
rt::Ref<orvex::common::mutables::Mutable> consoleFont() {
  if (!DeveloperConsole::font) return nullptr;
  auto m = rt::make<orvex::common::mutables::Mutable>();
  m->set(rt::Dynamic(DeveloperConsole::font));
  return m;
}
}  // namespace

int32_t MyTextField::lineHeight() {
  const rt::Ref<orvex::text::Font>& f = DeveloperConsole::font;
  return static_cast<int32_t>(f && f->lineHeight > 0 ? f->lineHeight : ui::Tooltip::FALLBACK_LINE_HEIGHT);
}

MyTextField::MyTextField(int32_t w, const rt::Ref<rt::Function>& up)
    : TextField(rt::Dynamic(), w, rt::String(""), 0, 1, 0xFFFFFF, 0, consoleFont(), -1, lineHeight()) {
  onUp = up;
}

void MyTextField::key_down(const rt::Ref<platform::events::KeyboardEvent>& e) {
  const int32_t k = e->keyCode;
  if (k == 38 || k == 40) {
    if (onUp) (*onUp)(rt::Dynamic(k == 38));
    e->stopImmediatePropagation();
    return;
  }
  TextField::key_down(e);
}

}  // namespace _DeveloperConsole

}  // namespace orvexfl

RT_REGISTER(orvexfl::_DeveloperConsole::MyTextField, "com.tamsinvoll.orvexfl._DeveloperConsole.MyTextField",
            orvexfl::ui::TextField)
void orvexfl::_DeveloperConsole::MyTextField::__reflect(rt::ClassBuilder<MyTextField>& b) {
  using F = MyTextField;
  b.ctor<int32_t, rt::Ref<rt::Function>>()
      .field("onUp", &F::onUp)
      .method("key_down", &F::key_down)
      .staticMethod("lineHeight", &F::lineHeight);
}

RT_REGISTER(orvexfl::DeveloperConsole, "com.tamsinvoll.orvexfl.DeveloperConsole", lerps::LerpSprite)
void orvexfl::DeveloperConsole::__reflect(rt::ClassBuilder<DeveloperConsole>& b) {
  using C = DeveloperConsole;
  b.ctor<>()
      .field("lines", &C::lines)
      .field("vars", &C::vars)
      .field("variables", &C::variables)
      .field("shown", &C::shown)
      .staticField("instance", &C::instance)
      .staticField("font", &C::font)
      .staticField("action", &C::action)
      .staticField("startTime", &C::startTime)
      .staticField("pending", &C::pending)
      .staticMethod("begin", &C::begin)
      .staticMethod("log", &C::log, rt::opt(true), rt::opt(0xFFFFFF))
      .staticMethod("resize", &C::resize)
      .method("_toggle", &C::_toggle)
      .method("enter", &C::enter)
      .method("defaultAction", &C::defaultAction)
      .method("updateVars", &C::updateVars);
}
