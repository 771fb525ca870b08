/*
 * Scrolls the credits text upwards through a clipped band while the credits music plays. The text
 * is the prefix, the segments added through static state, and the postfix; the constructor reads
 * it and the scroll time once, so segments must be added before. A finished scroll stores a
 * watched flag in the settings, and that flag, or being on the title screen, lets the player leave
 * early. Both ways out fade back to the music noted at construction and then close. Held up and
 * down keys change the scroller's frame step.
 */
#include "mining/ui/Credits.hpp"

#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Track.hpp"
#include "platform/SharedObject.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

#include <algorithm>
#include <string>

namespace mining::ui {

namespace {

using orvexfl::adv::sound::FadeMusic;
using orvexfl::adv::sound::Music;

constexpr int32_t MUSIC_FADE = 60;

std::string heading(const std::string& role) {
  return std::string("[color=") + Credits::HEADING_COLOR + "]" + role + "[/color]";
}

// One built-in entry: the role as a heading, an empty line, the portrait and
// the name.
std::string entry(const std::string& role, const std::string& portrait, const std::string& name) {
  return heading(role) + "\n\n[tile=" + portrait + "] " + name;
}

rt::String builtInPrefix() {
  const std::string sep = "\n\n\n";
  return rt::String(entry("Design and code", "npc_keeper anim=keeper.idle", "The Cragmere developers") + sep +
                    entry("World and tiles", "npc_keeper anim=keeper.walk flip", "The tile workshop") + sep +
                    entry("Music and sound", "npc_keeper anim=keeper.talk flip", "The sound bench") + sep +
                    entry("Words", "npc_keeper anim=keeper.talk", "The language desk") + sep +
                    entry("Testing", "npc_keeper anim=keeper.listen", "Everyone who dug too deep"));
}

rt::String builtInPostfix() {
  return rt::String(
      "\n\n\nCragmere is made with SDL2, OpenAL Soft, zlib, libogg, libvorbis,\n"
      "PCRE2, mbed TLS, pugixml, libpng and minizip, under their own licences.\n"
      "\n"
      "Thank you for playing.\n"
      "See you underground.");
}

}  // namespace

// Prefix and postfix are open to change through reflection; a change shows only in credits
// constructed later, and reset does not restore them.
rt::String Credits::prefix = builtInPrefix();
rt::String Credits::postfix = builtInPostfix();
rt::Ref<rt::Array<rt::String>> Credits::segments;
int32_t Credits::time = Credits::START_TIME;

Credits::Credits(const rt::Ref<rt::Object>& container, const rt::Dynamic& onClose) {
  rt::Ref<platform::display::BitmapData> gradient;
  // A missing backdrop is not fatal: the warning is traced, gradient stays null and the layout
  // goes on with a height of 144.
  try {
    gradient = orvexfl::Assets::getBitmapData(rt::String(GRADIENT));
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String(std::string("Warning: the credits backdrop ") + GRADIENT +
                                    " could not be read: " + rt::currentExceptionValue().toString().std())));
  }
  auto* box = dynamic_cast<orvexfl::Container*>(container.get());
  const double w = box ? box->getWidth() : 256;
  const double gh = gradient ? gradient->get_height() : 144;
  const double band = gh - tiles::Tile::SIZE;

  auto clip = rt::make<orvexfl::ScissorSprite>(w, band, nullptr, rt::Dynamic());
  clip->_mask = rt::Ref<platform::display::DisplayObject>(clip);
  if (gradient) {
    auto backdrop = rt::make<platform::display::Bitmap>(gradient);
    // Stretches only the width: a 64 pixel gradient in a 256 wide container gets scale 4. The max
    // avoids dividing by zero.
    backdrop->set_scaleX(w / std::max(1, gradient->get_width()));
    addChild(backdrop);
  }

  // The music to come back to: the one being faded to, else the one playing.
  if (FadeMusic::instance && FadeMusic::instance->to && FadeMusic::instance->to->music)
    bgm = FadeMusic::instance->to->music->id;
  else if (Music::current)
    bgm = Music::current->id;

  scroller = rt::make<_Credits::CreditsLerpSprite>();
  scroller->set_y(band);
  text = rt::make<MyFormattedText>(w - 2 * MARGIN, true, fullText(), 1);
  text->set_x(MARGIN);
  this->onClose = onClose.as<rt::Function>();
  // The scroller starts at the lower edge of the band and ends when all text has passed the top: a
  // text height of 600 gives -613.
  const double target = -text->textHeight() - 13;
  // The time covers the whole distance, so longer text without added time moves faster.
  scroller->lerp(rt::make<lerps::PositionKeyframe>(0, target), std::max(1, time), rt::self(this, &Credits::onEnd));
  scroller->addChild(text);
  clip->addChild(scroller);
  addChild(clip);
  // Comes after bgm was noted, so that the credits track is not taken for the music to return to.
  // Without a track named credits no fade is started.
  if (Music::music && Music::music->exists(rt::String("credits")))
    FadeMusic::set(rt::String("credits"), MUSIC_FADE);
}

// Called when the scroll has reached its end. The flag is set in memory before flush, so a flush
// that throws still counts as watched for this run, and closing goes ahead either way.
void Credits::onEnd() {
  if (auto settings = orvexfl::adv::AdvApp::settings) {
    if (!settings->data) settings->data = rt::make<rt::Anon>();
    settings->data->set(rt::Atom(SETTING), rt::Dynamic(true));
    try {
      settings->flush();
    } catch (...) {
      RT_TRACE(rt::Dynamic(rt::String("Warning: the settings were not stored: " +
                                      rt::currentExceptionValue().toString().std())));
    }
  }
  _onEnd();
}

void Credits::_onEnd() {
  FadeMusic::set(bgm, MUSIC_FADE);
  doClose();
}

// Away from the title screen, an empty select is ignored until the credits have been watched to
// the end once.
void Credits::onEmptySelect() {
  if (Main::isTitleScreen() || watched()) _onEnd();
}

bool Credits::watched() {
  auto settings = orvexfl::adv::AdvApp::settings;
  if (!settings || !settings->data || !settings->data->has(rt::Atom(SETTING))) return false;
  const rt::Dynamic v = settings->data->get(rt::Atom(SETTING));
  return v.isBool() && v.toBool();
}

rt::String Credits::fullText() {
  std::string out = prefix.std();
  if (segments)
    for (int32_t i = 0; i < segments->length(); ++i) out += "\n\n\n" + segments->get(i).std();
  // No separator is added here because the built-in postfix starts with its own blank lines.
  return rt::String(out + postfix.std());
}

// Adds text and scroll time together. With seconds 5 the time grows by 5 * FRAMES_PER_SECOND; with
// 0 or less the text is still added but the time is not, so everything scrolls faster. A null text
// becomes an empty body.
void Credits::addSegment(const rt::String& text, int32_t seconds, const rt::String& title) {
  rt::String body = text.isNull() ? rt::String("") : text;
  if (!title.isNull()) body = rt::String(heading(title.std()) + "\n\n" + body.std());
  if (!segments) segments = rt::make<rt::Array<rt::String>>();
  segments->push(body);
  // A negative time would shorten the built-in part; counted as none.
  time += std::max(0, seconds) * FRAMES_PER_SECOND;
  time = std::max(1, time);
}

void Credits::reset() {
  segments = nullptr;
  time = START_TIME;
}

namespace _Credits {

// Each action owns two neighbouring entries in the key array: index 3 in holdKeys reads keys 6 and
// 7, and either one being down is enough. Unknown actions and a missing controller count as not
// held.
bool CreditsLerpSprite::held(const rt::String& action) {
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  if (!c || !c->handler || !c->handler->keys || !c->holdKeys) return false;
  int32_t index = -1;
  for (int32_t i = 0; i < c->holdKeys->length() && index < 0; ++i)
    if (c->holdKeys->get(i) == action) index = i;
  if (index < 0) return false;
  const rt::Ref<rt::Array<bool>>& keys = c->handler->keys;
  const int32_t k = 2 * index;
  return (k < keys->length() && keys->get(k)) || (k + 1 < keys->length() && keys->get(k + 1));
}

void CreditsLerpSprite::advanceFrame(double delta) {
  // Down multiplies the step by 5 and up reverses it: a delta of 1 becomes 5, -1, or -5 with both
  // held.
  double step = held(rt::String("down")) ? delta * 5 : delta;
  if (held(rt::String("up"))) step = -step;
  LerpSprite::advanceFrame(step);
}

}  // namespace _Credits

}  // namespace mining::ui

RT_REGISTER(mining::ui::Credits, "com.tamsinvoll.mining.ui.Credits", orvexfl::transition::Transition)
void mining::ui::Credits::__reflect(rt::ClassBuilder<Credits>& b) {
  using C = Credits;
  b.ctor<rt::Ref<rt::Object>, rt::Dynamic>(rt::opt(rt::Dynamic()))
      .field("bgm", &C::bgm)
      .field("scroller", &C::scroller)
      .field("text", &C::text)
      .method("onEnd", &C::onEnd)
      .method("_onEnd", &C::_onEnd)
      .method("onEmptySelect", &C::onEmptySelect)
      .staticField("prefix", &C::prefix)
      .staticField("postfix", &C::postfix)
      .staticField("segments", &C::segments)
      .staticField("time", &C::time)
      .staticMethod("addSegment", &C::addSegment, rt::opt(rt::String()))
      .staticMethod("reset", &C::reset);
}

RT_REGISTER(mining::ui::_Credits::CreditsLerpSprite, "com.tamsinvoll.mining.ui._Credits.CreditsLerpSprite",
            lerps::LerpSprite)
void mining::ui::_Credits::CreditsLerpSprite::__reflect(rt::ClassBuilder<CreditsLerpSprite>& b) {
  b.ctor<>();
}
