// The endless idle loops of staged sprites: an alpha pulse (between half and
// three-quarter opacity) and a bob (a tile up and back down). Each leg is one
// keyframe lerp on the sprite whose completion starts the other leg; a loop
// keeps no state of its own beyond the track and the callback the track
// holds, so it ends when another lerp of its kind replaces the track or the
// sprite goes away. Loops started together begin at random phases.
#include "mining/npc/NPCEventHandler.hpp"

#include <utility>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/YKeyframe.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Math.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

namespace {

constexpr double kPulseHigh = 0.75;
constexpr double kPulseLow = 0.5;
constexpr int32_t kPulseFrames = 40;
constexpr int32_t kBobFrames = 120;

// The completion of one leg: starts the next leg on the same sprite. One
// allocation per leg; the sprite is a traced reference (the sprite's track
// holds this callback, and this callback the sprite: a cycle the collector
// sees, so a sprite dropped mid-loop is freed).
class NextLeg : public rt::Function {
 public:
  using Leg = void (*)(const rt::Ref<rt::Object>&);
  NextLeg(rt::Ref<lerps::LerpSpriteBase> sprite, Leg next) : sprite_(std::move(sprite)), next_(next) {}

  rt::Dynamic call(rt::Args) override {
    rt::Ref<lerps::LerpSpriteBase> s = sprite_;  // the leg may drop this callback
    if (s) next_(s);
    return rt::Dynamic();
  }
  void __traverse(rt::Tracer& t) override {
    rt::Function::__traverse(t);
    t.visit(sprite_);
  }
  void __clearRefs() override {
    rt::Function::__clearRefs();
    rt::Ref<lerps::LerpSpriteBase> gone = std::exchange(sprite_, nullptr);
  }
  bool __holdsRefs() const override { return static_cast<bool>(sprite_); }

 private:
  rt::Ref<lerps::LerpSpriteBase> sprite_;
  Leg next_;
};

lerps::LerpSpriteBase& spriteOf(const rt::Ref<rt::Object>& sprite) {
  auto* s = dynamic_cast<lerps::LerpSpriteBase*>(sprite.get());
  if (!s) rt::throwNullReference();
  return *s;
}

void leg(lerps::LerpSpriteBase& s, const rt::Ref<lerps::Keyframe>& k, int32_t frames, NextLeg::Leg next) {
  s.lerp(k, frames, rt::make<NextLeg>(rt::Ref<lerps::LerpSpriteBase>(&s), next));
}

// The tile size in pixels, read when a leg starts.
double tileSize() { return tiles::Tile::SIZE > 0 ? tiles::Tile::SIZE : 16; }

}  // namespace

double (*NPCEventHandler::phaseRandom)() = nullptr;

void NPCEventHandler::alphaPulse1(const rt::Ref<rt::Object>& sprite) {
  lerps::LerpSpriteBase& s = spriteOf(sprite);
  leg(s, rt::make<lerps::AlphaKeyframe>(kPulseHigh), kPulseFrames, &NPCEventHandler::alphaPulse2);
}

void NPCEventHandler::alphaPulse2(const rt::Ref<rt::Object>& sprite) {
  lerps::LerpSpriteBase& s = spriteOf(sprite);
  leg(s, rt::make<lerps::AlphaKeyframe>(kPulseLow), kPulseFrames, &NPCEventHandler::alphaPulse1);
}

void NPCEventHandler::bob1(const rt::Ref<rt::Object>& sprite) {
  lerps::LerpSpriteBase& s = spriteOf(sprite);
  leg(s, rt::make<lerps::YKeyframe>(s.get_y() - tileSize()), kBobFrames, &NPCEventHandler::bob2);
}

void NPCEventHandler::bob2(const rt::Ref<rt::Object>& sprite) {
  lerps::LerpSpriteBase& s = spriteOf(sprite);
  leg(s, rt::make<lerps::YKeyframe>(s.get_y() + tileSize()), kBobFrames, &NPCEventHandler::bob1);
}

void NPCEventHandler::advanceTrack(const rt::Ref<rt::Object>& sprite, const rt::Ref<rt::ClassValue>& kind,
                                   int32_t period) {
  const double r = phaseRandom ? phaseRandom() : rt::Math::random();
  auto s = rt::as<lerps::LerpSpriteBase>(sprite);
  if (!s || !kind || !kind->info()) return;
  rt::Ref<lerps::LerpTracks> tracks = s->tracks;
  if (!tracks || !tracks->tracks) return;
  const rt::String& key = lerps::Tracks::keyOf(*kind->info());
  rt::Ref<lerps::Tracks::Map> map = tracks->tracks;
  const rt::Ref<lerps::LerpTrack>* found = map->find(key);
  if (!found) return;
  if (!tracks->complete) tracks->complete = rt::make<lerps::LerpTrack::Callbacks>();
  tracks->complete->items().clear();
  rt::Ref<lerps::LerpTrack> track = *found;
  if (!track) {
    track = tracks->createTrack(kind);
    map->set(key, track);
  }
  const double step = (period - 1) * r;
  if (!track->advanceFrame(s, step, tracks->complete)) map->remove(key);
  if (tracks->complete->items().empty()) return;
  std::vector<rt::Ref<rt::Function>> run;
  run.swap(tracks->complete->items());
  for (rt::Ref<rt::Function>& cb : run)
    if (cb) cb->call(rt::Args());
}

rt::Ref<rt::Object> NPCEventHandler::handleAnimations(const rt::Ref<rt::Object>& sprite,
                                                      const rt::Ref<rt::Object>& element) {
  static const rt::String kPulse("alphaPulse"), kBob("bob"), kTrue("true");
  rt::Ref<lerps::LerpSpriteBase> target = rt::as<lerps::LerpSpriteBase>(sprite);
  if (!target || !element) return sprite;
  auto attr = [&](const rt::String& name) -> rt::String {
    if (auto view = rt::as<orvexfl::IXml>(element)) return view->get(name);
    if (auto xml = rt::as<rt::Xml>(element)) return xml->get(name);
    return rt::String();
  };
  if (attr(kPulse) == kTrue) {
    target->set_alpha(kPulseLow);
    alphaPulse1(sprite);
    advanceTrack(sprite, lerps::AlphaKeyframe::__staticClass().value(), kPulseFrames);
  }
  if (attr(kBob) == kTrue) {
    bob1(sprite);
    advanceTrack(sprite, lerps::YKeyframe::__staticClass().value(), kBobFrames);
  }
  return sprite;
}

}  // namespace mining::npc
