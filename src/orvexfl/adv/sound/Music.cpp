/*
 * Holds the registry of music definitions and decides which track of a definition should be
 * playing. load fills the registry, get looks an id up and falls back on plain sounds, and update
 * asks the current music to choose again. A choice goes through getTrack, and _update hands the
 * result to FadeMusic when its path differs from the one playing. The two classes depend on each
 * other: FadeMusic sets Music::current, and currentPath reads the running fade.
 */
#include "orvexfl/adv/sound/Music.hpp"

#include <vector>

#include "orvexfl/Application.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::adv::sound {

rt::Ref<rt::StringMap<rt::Ref<Music>>> Music::music;
rt::Ref<Music> Music::current;
rt::Ref<rt::DynStringMap> Music::vars;

namespace {

// Calls f with each item of an iterator answering hasNext/next by name.
template <class F>
void forEachItem(const rt::Dynamic& it, F&& f) {
  static const rt::Atom kHasNext("hasNext"), kNext("next");
  if (it.isNull()) return;
  while (rt::Reflect::callField(it, kHasNext, rt::Args()).toBool()) f(rt::Reflect::callField(it, kNext, rt::Args()));
}

// Gives null when the running application is of another type or there is none; getTrack then
// chooses without forced music, player position or fresh variables.
AdvApp* app() { return dynamic_cast<AdvApp*>(Application::instance.get()); }

}  // namespace

Music::Music(const rt::Ref<IXml>& view)
    : xml(view), tracks(rt::make<rt::Array<rt::Ref<Track>>>()), map(rt::make<rt::StringMap<bool>>()) {
  if (!view) rt::throwNullReference();
  id = view->get(rt::String("id"));
  // The comparison is with the exact text, so a missing attribute leaves overriding on.
  allowOverride = view->get(rt::String("allowOverride")) != rt::String("false");
  rt::Ref<Music> self(this);
  forEachItem(view->elementPathsNamed(rt::String("track")), [&](const rt::Dynamic& item) {
    rt::Ref<IXml> child(dynamic_cast<IXml*>(item.object()));
    if (!child) rt::throwNullReference();
    auto* withPath = dynamic_cast<XmlPath*>(child.get());
    // The track's folder comes from the child itself when it carries one, as children of one
    // definition may stem from different files.
    const rt::String folder = withPath ? withPath->path : child->getPathForAttr(rt::String("id"));
    addTrack(Track::fromXML(self, child, folder));
  });
  if (tracks->length() == 0) addTrack(Track::fromXML(self, view, view->getPathForAttr(rt::String("id"))));
}

void Music::addTrack(const rt::Ref<Track>& t) {
  // A track without a path is still listed and can be chosen, but it adds nothing to the set that
  // _update checks the playing path against.
  if (!t->path.isNull()) map->set(t->path, true);
  tracks->push(t);
}

void Music::load(const rt::Ref<IXml>& view) { _load(rt::make<Music>(view)); }

void Music::_load(const rt::Ref<Music>& m) {
  if (!m) rt::throwNullReference();
  if (!music) music = rt::make<rt::StringMap<rt::Ref<Music>>>();
  if (music->exists(m->id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Music: ") + m->id));
  // Replacing an entry does not touch current: a music already in charge goes on with its old
  // definition, and FadeMusic::set with the same id returns early and leaves it there.
  music->set(m->id, m);
}

rt::Ref<Music> Music::_get(const rt::String& id) {
  if (!music || id.isNull()) return nullptr;
  return music->get(id);
}

bool Music::exists(const rt::String& id) { return music && !id.isNull() && music->exists(id); }

rt::Ref<Music> Music::get(const rt::String& id) {
  rt::Ref<Music> m = _get(id);
  if (!m && !id.isNull() && !id.empty()) {
    if (Sound::sound && Sound::sound->exists(id)) return fromSound(id);
    RT_TRACE(rt::Dynamic(rt::String("No Music found: ") + id));
  }
  return m;
}

rt::Ref<Music> Music::fromSound(const rt::String& id) {
  // The empty constructor leaves allowOverride false, so forced music does not replace a track
  // made this way.
  auto m = rt::make<Music>(rt::EmptyTag{});
  m->id = id;
  m->tracks = rt::make<rt::Array<rt::Ref<Track>>>();
  m->map = rt::make<rt::StringMap<bool>>();
  m->addTrack(rt::make<Track>(m, id, Sound::getMusicFile(id)));  // traces a missing path
  return m;
}

// Drops the registry but not current or vars, so the music in charge can still be updated
// afterwards.
void Music::reset() { music = nullptr; }

void Music::update() {
  // The local reference matters because choosing a track may run a script that changes current.
  if (rt::Ref<Music> c = current) c->_update();
}

rt::String Music::currentPath() {
  // The target counts as playing from the fade's first frame. If the old path were given instead,
  // each update during the fade-out would ask for the same change again.
  if (rt::Ref<FadeMusic> f = FadeMusic::instance) return f->to ? f->to->path : rt::String();
  return SoundManager::cur_bgm;
}

rt::Ref<Track> Music::getTrack() {
  AdvApp* a = app();
  if (allowOverride && a) {
    const rt::String forced = a->getForcedTrack();
    rt::Ref<Music> other = _get(forced);
    if (other && other->tracks && other->tracks->length() > 0) {
      rt::Ref<Track> last = other->tracks->get(other->tracks->length() - 1);
      // Without this entry _update would take the forced path for music started elsewhere and
      // never leave it again.
      if (!last->path.isNull()) map->set(last->path, true);
      if (!forceTrack) {
        // The wrapper belongs to this music, so FadeMusic::set sees this music as the one in
        // charge and not the one the track was borrowed from.
        forceTrack = rt::make<Track>(rt::Ref<Music>(this), last->id, last->path);
      } else {
        forceTrack->id = last->id;
        forceTrack->path = last->path;
      }
      return forceTrack;
    }
  }
  if (a) vars = a->updatePlayerVars(vars);
  const rt::String playing = currentPath();
  rt::Ref<platform::geom::Point> pos = a ? a->getPlayerPos() : nullptr;
  // The tracks are tried from a copy, as a condition may run any script
  // (which may change the list). The copy goes into a buffer kept for the
  // next choice, as the music is chosen again on every step the player
  // takes; a choice made from inside a condition's script copies into a
  // buffer of its own.
  rt::Ref<Music> keep(this);
  std::vector<rt::Ref<Track>> nested;
  std::vector<rt::Ref<Track>>& list = choosing_ ? nested : trackBuffer_;
  struct Release {
    std::vector<rt::Ref<Track>>& list;
    bool& choosing;
    // Remembers whether this call took the shared buffer. It is worked out before choosing_ is set
    // below, and the destructor resets the flag for that call alone, also when a condition throws.
    // A nested choice leaves the flag to the outer one.
    const bool outer;
    ~Release() {
      list.clear();
      if (outer) choosing = false;
    }
  } release{list, choosing_, !choosing_};
  choosing_ = true;
  list.assign(tracks->items().begin(), tracks->items().end());
  for (const rt::Ref<Track>& t : list) {
    if (!t) continue;
    // The margin stops the music from flipping at a border: a track with a fade of 3 that is
    // playing still holds a player 3 outside its rectangle, while one that is not playing needs
    // the player inside.
    const int32_t margin = playing == t->path ? t->fade : 0;
    if (pos && !t->contains(pos->x, pos->y, margin)) continue;
    if (t->test(vars)) return t;
  }
  return nullptr;
}

void Music::_update() {
  rt::Ref<Music> keep(this);
  // Read before getTrack, which may rewrite forceTrack in place. If that object is the running
  // fade's target, reading the path afterwards would give the new one and hide the change.
  const rt::String playing = currentPath();
  if (!playing.isNull() && !map->exists(playing)) return;  // music this definition did not start
  rt::Ref<Track> t = getTrack();
  if (!t) {
    // While this fade runs the playing path is null, which passes the check above, so a track that
    // qualifies again can still take over.
    if (!playing.isNull()) FadeMusic::setTrack(keep, nullptr, UPDATE_FRAMES, true);
  } else if (playing != t->path) {
    FadeMusic::setTrack(keep, t, UPDATE_FRAMES, true);
  }
}

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::Music, "com.tamsinvoll.orvexfl.adv.sound.Music", rt::Object)
void orvexfl::adv::sound::Music::__reflect(rt::ClassBuilder<Music>& b) {
  b.ctor<rt::Ref<IXml>>()
      .field("xml", &Music::xml)
      .field("forceTrack", &Music::forceTrack)
      .field("id", &Music::id)
      .field("tracks", &Music::tracks)
      .field("map", &Music::map)
      .field("allowOverride", &Music::allowOverride)
      .staticField("music", &Music::music)
      .staticField("current", &Music::current)
      .staticField("vars", &Music::vars)
      .staticMethod("load", &Music::load)
      .staticMethod("_load", &Music::_load)
      .staticMethod("get", &Music::get)
      .staticMethod("_get", &Music::_get)
      .staticMethod("exists", &Music::exists)
      .staticMethod("fromSound", &Music::fromSound)
      .staticMethod("reset", &Music::reset)
      .staticMethod("update", &Music::update)
      .method("getTrack", &Music::getTrack)
      .method("_update", &Music::_update);
}
