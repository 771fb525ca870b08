#pragma once
// A music definition: a list of tracks, of which the one to play now is the
// first (in document order) whose rectangle holds the player and whose
// condition holds; and the registry of all definitions (`music`, null until
// the first definition and after reset()).
//
// Construction from an element view (the data loader's view, layered over
// the base definition when the element "extends" one): `id` = "id",
// `allowOverride` unless the attribute is the text "false", one Track per
// "track" child (read with the folder of the file it came from); an element
// without "track" children is itself the single track, resolved against the
// folder that defined its "id". `map` is the set of paths this music may be
// playing: its tracks' paths and those of forced tracks it chose.
//
// getTrack() (the choice):
//  1. forced music: with allowOverride, the application's getForcedTrack id,
//     when it names a registered music with tracks, gives that music's last
//     track, played through this music's reused `forceTrack` (its path is
//     added to `map`; bounds and conditions do not apply);
//  2. otherwise `vars` = the application's updatePlayerVars(vars), and each
//     track is tried: outside its bounds (widened by its `fade` while its
//     path is the one playing) it is skipped when the application gives a
//     player position; no condition, or a condition that evaluates to true
//     on the shared interpreter with `vars` (a failure counts as false),
//     chooses it;
//  3. none qualifies: null.
// The path playing is the running fade's target path (null when it fades to
// silence) while a fade runs, else the sound manager's cur_bgm.
//
// _update(): when the path playing is null or one of `map`, fades (60
// frames, looping) to the chosen track, or to silence when none is chosen
// and something plays; a path this music did not start (a boss theme, a
// jingle) is left alone.
//
// get(id): the registered music; an id only a "sound" defines gives a new,
// unregistered one-track music of that sound's file (fromSound); any other
// non-empty id traces "No Music found: " + id and gives null. Loading an id
// again traces "Overwrite Music: " + id and the later one wins.

#include <cstdint>
#include <vector>

#include "orvexfl/IXml.hpp"
#include "orvexfl/adv/sound/Track.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::adv::sound {

class Music : public rt::Object {
 public:
  RT_CLASS(Music)

  static constexpr int32_t UPDATE_FRAMES = 60;

  explicit Music(const rt::Ref<IXml>& xml);
  explicit Music(rt::EmptyTag) {}

  rt::Ref<IXml> xml;
  rt::Ref<Track> forceTrack;
  rt::String id;
  rt::Ref<rt::Array<rt::Ref<Track>>> tracks;
  rt::Ref<rt::StringMap<bool>> map;
  bool allowOverride = false;

  static rt::Ref<rt::StringMap<rt::Ref<Music>>> music;
  static rt::Ref<Music> current;
  static rt::Ref<rt::DynStringMap> vars;

  static void load(const rt::Ref<IXml>& view);
  static void _load(const rt::Ref<Music>& m);
  static rt::Ref<Music> get(const rt::String& id);
  static rt::Ref<Music> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  static rt::Ref<Music> fromSound(const rt::String& id);
  static void reset();
  static void update();
  // The path playing now (see above).
  static rt::String currentPath();

  rt::Ref<Track> getTrack();
  void _update();

 private:
  void addTrack(const rt::Ref<Track>& t);

  // getTrack's copy of `tracks`, kept between choices (empty outside one);
  // `choosing_` while a choice is using it.
  std::vector<rt::Ref<Track>> trackBuffer_;
  bool choosing_ = false;
};

}  // namespace orvexfl::adv::sound
