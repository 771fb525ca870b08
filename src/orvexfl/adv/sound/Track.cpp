#include "orvexfl/adv/sound/Track.hpp"

#include <optional>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/PlayBudget.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/RunBudget.hpp"

namespace orvexfl::adv::sound {

using events::EventHandler;

namespace {

// An integer attribute: 0 when its text does not read as a number.
int32_t intAttr(IXml& x, const char* name) {
  const rt::String text = x.get(rt::String(name));
  if (text.isNull()) return 0;
  std::optional<int32_t> v = rt::parseInt(text.view());
  return v ? *v : 0;
}

}  // namespace

Track::Track(rt::EmptyTag) {}

Track::Track(const rt::Ref<Music>& music, const rt::String& id, const rt::String& path)
    : id(id),
      path(path),
      music(music),
      bounds(rt::make<orvex::common::Bounds2D_Int>(-DEFAULT_EXTENT, -DEFAULT_EXTENT, 2 * DEFAULT_EXTENT,
                                                   2 * DEFAULT_EXTENT)) {}

rt::Ref<Track> Track::fromXML(const rt::Ref<Music>& music, const rt::Ref<IXml>& element, const rt::String& folder) {
  if (!element) rt::throwNullReference();
  IXml& x = *element;
  const rt::String id = x.get(rt::String("id"));
  rt::String file = x.get(rt::String("path"));
  if (file.isNull()) file = id;
  auto t = rt::make<Track>(music, id, AdvApp::getResource(folder, file, false));
  t->folder = folder;
  if (x.exists(rt::String("if"))) {
    const rt::String text = x.get(rt::String("if"));
    if (!text.isNull()) {
      try {
        if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
        t->cond = EventHandler::parser->parseString(orvex::common::Lang::escape(text));
      } catch (...) {
        t->cond = nullptr;  // a condition that does not parse leaves the track unconditional
      }
    }
  }
  if (x.exists(rt::String("x"))) t->bounds->min_x = intAttr(x, "x");
  if (x.exists(rt::String("y"))) t->bounds->min_y = intAttr(x, "y");
  if (x.exists(rt::String("width"))) t->bounds->max_x = t->bounds->min_x + intAttr(x, "width");
  if (x.exists(rt::String("height"))) t->bounds->max_y = t->bounds->min_y + intAttr(x, "height");
  if (x.exists(rt::String("fade_tiles"))) t->fade = intAttr(x, "fade_tiles");
  return t;
}

bool Track::contains(double x, double y, int32_t margin) const {
  const double m = margin;
  return static_cast<double>(bounds->min_x) - m <= x && x < static_cast<double>(bounds->max_x) + m &&
         static_cast<double>(bounds->min_y) - m <= y && y < static_cast<double>(bounds->max_y) + m;
}

bool Track::test(const rt::Ref<rt::DynStringMap>& vars) const {
  if (!cond) return true;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> in = EventHandler::interp;
  // Conditions come from data: they run under the script budget like every
  // data script. In play one that spends it is reported (once, by its
  // track) and, stopped a few times in a row, switched off: it fails.
  auto where = [this] {
    const std::string name = id.isNull() ? std::string() : id.std();
    return EventHandler::scriptPlace(folder, rt::String("track '" + name + "' > if"));
  };
  rt::Ref<rt::DynStringMap> previous = in->variables;
  in->variables = vars;
  bool holds = false;
  try {
    ember::PlayBudget::guard(where, [&] {
      const rt::Dynamic v = in->execute(cond);
      holds = v.isBool() && v.rawBool();
    });
  } catch (...) {
    holds = false;  // a failing condition counts as false, silently
  }
  in->variables = previous;
  return holds;
}

void Track::play(double volume, bool loop) {
  Music::current = music;
  SoundManager::playBGM(path, volume * Sound::getVolume(id), loop);
}

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::Track, "com.tamsinvoll.orvexfl.adv.sound.Track", rt::Object)
void orvexfl::adv::sound::Track::__reflect(rt::ClassBuilder<Track>& b) {
  b.ctor<rt::Ref<Music>, rt::String, rt::String>()
      .field("id", &Track::id)
      // The file the loader resolved: scripts reach tracks (getMusic), and a
      // path set by name would make the game read any file on the machine.
      .field("path", static_cast<const rt::String Track::*>(&Track::path))
      .field("music", &Track::music)
      .field("cond", &Track::cond)
      .field("bounds", &Track::bounds)
      .field("fade", &Track::fade)
      .staticMethod("fromXML", &Track::fromXML)
      .method("play", &Track::play, rt::opt(1.0), rt::opt(true));
}
