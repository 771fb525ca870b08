#pragma once
// "hit_effect": a hit effect starts on the dispatching object, with its
// impact point in area pixels (`x`, `y`: a number or null), the mirror flag
// and the size factor. It is also the byte form of a playing effect:
//
//   u8 count (255: no effect, nothing follows), u24 attacker number
//   (0xFFFFFF: none), str element id, str definition text, f32 x, f32 y
//   (NaN: none), f32 scale with its sign bit set when flipped.
//
// The count byte is written within 0..254, so no effect reads back as absent
// by accident; reading a null or broken definition consumes the whole record
// and gives no effect. A scale of -0 (flipped, size 0) reads back unflipped.
//
// The definition in a record comes from another game: `definitionOf` turns
// its text into a definition view under a run budget (the one installed, else
// one of the script runner's figures), refuses one whose resource names
// (tile, animation, sound or extended definition, on the element or any
// element inside it) would reach outside the game's folders, and keeps the
// outcome by text, refusals included, until the data is reloaded
// (`forgetDefinitions`, from ObjectInfo's reset and each new hit-effect
// definition), at most `kMaxDefinitions` texts and `kMaxDefinitionBytes` of
// them at a time (past either it starts again). Each resource name checked
// costs the budget 256 steps (the check walks the file system). A refusal or
// a stop is one trace line ("Hit effect from another game refused: ...").

#include <cstdint>

#include "mining/world/HitEffect.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class HitEffectEvent : public rt::Event {
 public:
  RT_CLASS(HitEffectEvent)

  static inline const rt::Atom HIT_EFFECT{"hit_effect"};
  static constexpr int32_t NO_EFFECT = 255;

  HitEffectEvent(rt::Atom type, const rt::Ref<HitEffect>& hitEffect, const rt::Dynamic& x, const rt::Dynamic& y,
                 bool flip, double scale);
  explicit HitEffectEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<HitEffect> hitEffect;
  rt::Dynamic x;
  rt::Dynamic y;
  bool flip = false;
  double scale = 1.0;

  void write(const rt::Ref<rt::io::Output>& out);
  // An event read from `in` (type "hit_effect").
  static rt::Ref<HitEffectEvent> read(const rt::Ref<rt::io::Input>& in);
  void __read(const rt::Ref<rt::io::Input>& in);

  // The definition view of a record's text, or null when the text does not
  // parse, ran out of its budget or names a resource outside the game's
  // folders (see above).
  static rt::Ref<orvexfl::IXml> definitionOf(const rt::String& text);
  // Forgets the kept definitions (the data they extend changed).
  static void forgetDefinitions();
  static constexpr int32_t kMaxDefinitions = 256;
  static constexpr int64_t kMaxDefinitionBytes = 1 << 20;
  // The kept outcomes by text (null: refused); null until the first record.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> definitions;
  // The bytes of the kept texts.
  static int64_t definitionBytes;
};

}  // namespace mining::world
