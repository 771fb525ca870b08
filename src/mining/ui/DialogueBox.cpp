#include "mining/ui/DialogueBox.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/Speakable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace mining::ui {

namespace {

const rt::Atom kBegin("beginSpeak"), kEnd("endSpeak"), kCreate("create");
// The frame's height beyond the text's: the text's 4 pixels above it, the
// frame's 4-pixel border below it and a pixel of the face between.
constexpr double kFrameBelowText = 9;

// The height of the laid-out text: the bottom of its last line, 0 without lines.
double textBottom(const MyRevealText& t) {
  if (!t.lines || t.lines->length() == 0) return 0;
  rt::Ref<orvexfl::_RevealText::Line> last = t.lines->get(t.lines->length() - 1);
  if (!last || !last->bounds) return 0;
  const double b = rt::Dynamic(last->bounds->y).toFloat() + rt::Dynamic(last->bounds->height).toFloat();
  return std::isfinite(b) && b > 0 ? b : 0;
}

// The window skin's frame of w x h, or null while no skin is installed. The
// skin is a bound static a script may replace, so a maker that is not one of
// ours is asked by name.
rt::Ref<rt::Object> frameOf(double w, double h) {
  if (!Main::window_factory) return nullptr;
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(Main::window_factory.get())) return f->create(w, h);
  return rt::ByName::callScript(rt::Dynamic(Main::window_factory), kCreate, {rt::Dynamic(w), rt::Dynamic(h)})
      .as<rt::Object>();
}

void tellEnd(const rt::Dynamic& speaker, bool flag) {
  if (speaker.isNull()) return;
  if (rt::Ref<Player> p = speaker.as<Player>())
    p->endSpeak();
  else if (auto* s = dynamic_cast<npc::Speakable*>(speaker.object()))
    s->endSpeak(flag);
  else  // a script's speaker: `speakerOf` checked it has both members
    rt::ByName::callScript(speaker, kEnd, {rt::Dynamic(flag)});
}

}  // namespace

rt::Ref<rt::Array<rt::Ref<DialogueBox>>> DialogueBox::open;

std::string DialogueBox::plainInMarkup(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    out += c;
    if (c == '[') out += '[';
  }
  return out;
}

rt::Dynamic DialogueBox::speakerOf(const rt::Dynamic& who) {
  if (who.isNull() || who.as<Player>()) return who;
  // Anything may be named as a speaker by a script; only an object that can
  // both begin and end speaking is one.
  const bool canBegin = !rt::Reflect::field(who, kBegin).isNull();
  const bool canEnd = !rt::Reflect::field(who, kEnd).isNull();
  return canBegin && canEnd ? who : rt::Dynamic();
}

rt::Ref<MyRevealText> DialogueBox::makeText(const rt::Ref<rt::Object>& parent, const rt::String& line,
                                            const rt::Ref<orvex::text::Font>& font) {
  auto t = rt::make<MyRevealText>(rt::Dynamic(parent), 192, true, rt::String());
  if (font) t->default_font = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
  // Without a font (a server, a headless run) there is nothing to lay out.
  if (t->default_font && t->default_font->get().as<orvex::text::Font>())
    t->setText(line.isNull() ? rt::String("") : line);
  else
    t->markup = line;
  t->set_x(4);
  t->set_y(4);
  return t;
}

DialogueBox::DialogueBox(const rt::Ref<rt::Object>& parent, const rt::String& line,
                         const rt::Ref<rt::Function>& onCloseFn, const rt::Dynamic& who, bool dark,
                         const rt::Ref<orvex::text::Font>& font, double yAlign)
    : DialogueBox(makeText(parent, line, font), parent, line, onCloseFn, who, dark, yAlign) {}

// The text is laid out first: the frame is sized to it and the window base
// places itself by its frame.
DialogueBox::DialogueBox(const rt::Ref<MyRevealText>& laidOut, const rt::Ref<rt::Object>& parent,
                         const rt::String& line, const rt::Ref<rt::Function>& onCloseFn, const rt::Dynamic& who,
                         bool dark, double yAlign)
    : ClickableWindow(parent, frameOf(200, std::ceil(textBottom(*laidOut)) + kFrameBelowText), true, dark, true, 0.5,
                      yAlign >= 0 ? yAlign : (who.as<Player>() ? 0.95 : 0.05)),
      text(laidOut),
      markup(line) {
  speaker = speakerOf(who);
  if (!speaker.isNull()) {
    const rt::Dynamic s = speaker;
    text->onComplete = rt::fn([s]() { tellEnd(s, false); });
  }
  addChild(text);
  onClose = onCloseFn;
  clickables->autoAdvance = true;
}

void DialogueBox::init(const rt::Ref<rt::Event>& event) {
  ClickableWindow::init(event);
  if (!speaker.isNull()) {
    if (rt::Ref<Player> p = speaker.as<Player>())
      p->beginSpeak();
    else if (auto* s = dynamic_cast<npc::Speakable*>(speaker.object()))
      s->beginSpeak();
    else  // a script's speaker, known by its members
      rt::ByName::callScript(speaker, kBegin);
  }
}

void DialogueBox::destroy(const rt::Ref<rt::Event>& event) {
  if (event) {
    tellEnd(speaker, true);
    forget();
  }
  ClickableWindow::destroy(event);
}

void DialogueBox::onEmptySelect() {
  if (text->advanceReveal(10000) == 10000) close();
}

void DialogueBox::onCancel() { close(); }

void DialogueBox::close() {
  if (get_parent()) {
    Window::close();
    return;
  }
  // Never shown, or shown where nothing draws: the box is done at once.
  rt::Ref<DialogueBox> hold(this);
  forget();
  doClose();
}

void DialogueBox::forget() {
  if (open) open->remove(rt::Ref<DialogueBox>(this));
}

rt::Ref<DialogueBox> DialogueBox::show(const rt::String& line, const rt::Dynamic& who,
                                       const rt::Ref<rt::Function>& onCloseFn, bool dark) {
  rt::Ref<orvexfl::ContainerSprite> container = Main::getContainer();
  auto box = rt::make<DialogueBox>(rt::Ref<rt::Object>(container), line, onCloseFn, who, dark);
  if (!open) open = rt::make<rt::Array<rt::Ref<DialogueBox>>>();
  open->push(box);
  if (container) {
    rt::Ref<orvexfl::adv::AdvApp> app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
    container->addDisplay(box, app ? app->getUILayer() : 2);
  }
  return box;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::DialogueBox, "com.tamsinvoll.mining.ui.DialogueBox", controls::ClickableWindow)
void mining::ui::DialogueBox::__reflect(rt::ClassBuilder<DialogueBox>& b) {
  using T = DialogueBox;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>, rt::Dynamic, bool, rt::Ref<orvex::text::Font>>(
       rt::opt(true), rt::opt(rt::Ref<orvex::text::Font>()))
      .field("text", &T::text)
      .field("speaker", &T::speaker)
      .field("markup", &T::markup)
      .method("onEmptySelect", &T::onEmptySelect)
      .method("onCancel", &T::onCancel)
      .method("close", &T::close)
      .staticMethod("speakerOf", &T::speakerOf)
      .staticMethod("show", &T::show, rt::opt(rt::Dynamic()), rt::opt(rt::Ref<rt::Function>()), rt::opt(true))
      .staticField("open", &T::open);
}
