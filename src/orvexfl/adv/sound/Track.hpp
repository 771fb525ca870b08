#pragma once
// One track of a music definition: an audio file (`path`, a resource path
// without extension), an optional condition (`cond`, a parsed script; null
// plays unconditionally) and the world rectangle in tiles where it applies
// (`bounds`, lower sides inclusive, upper sides exclusive; -100000..100000 by
// default), widened by `fade` tiles on every side while it is the track that
// plays, so the music does not flip back and forth at the border.
//
// fromXML(music, element, folder) reads a "track" element (or a "music"
// element standing for its own single track):
//  - "id"; "path" (default: the id) resolved against the folder with
//    AdvApp.getResource (no dot test);
//  - "if": the text with Lang.escape applied, parsed with the shared
//    event-script parser; a text that does not parse leaves the track
//    unconditional, silently;
//  - "x", "y": the lower corner; "width", "height": the upper corner as
//    lower + size; "fade_tiles": `fade`. Integers that do not parse are 0.
//
// play(volume = 1, loop = true) makes the track's music the current one and
// starts the file as the background music at volume x the id's loudness
// factor (sound.Sound.getVolume: 1 when there is none or it is not a number).

#include <cstdint>

#include "ember/Expr.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::adv::sound {

class Music;

class Track : public rt::Object {
 public:
  RT_CLASS(Track)

  static constexpr int32_t DEFAULT_EXTENT = 100000;

  Track(const rt::Ref<Music>& music, const rt::String& id, const rt::String& path);
  explicit Track(rt::EmptyTag);

  rt::String id;
  rt::String path;
  rt::Ref<Music> music;
  rt::Ref<ember::Expr> cond;
  rt::Ref<orvex::common::Bounds2D_Int> bounds;
  int32_t fade = 0;
  // The folder it was read from (fromXML): names its condition when that
  // runs out of its budget in play.
  rt::String folder;

  static rt::Ref<Track> fromXML(const rt::Ref<Music>& music, const rt::Ref<IXml>& element,
                                const rt::String& folder);

  void play(double volume = 1.0, bool loop = true);

  // Whether the tile point lies in the bounds widened by margin on every side.
  bool contains(double x, double y, int32_t margin) const;
  // Whether the condition holds against the variables (errors: false; in
  // play one that runs out of its budget is reported once, "mod M, <folder>,
  // track '<id>' > if: script stopped: ...", and a few such stops in a row
  // switch it off for the session: false from then on, see ember::PlayBudget).
  bool test(const rt::Ref<rt::DynStringMap>& vars) const;
};

}  // namespace orvexfl::adv::sound
