#include "mining/world/HitEffectEvent.hpp"

#include <cmath>
#include <limits>

#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

constexpr int32_t kNoNumber = 0xFFFFFF;

double coordOf(const rt::Dynamic& v) {
  return v.isNull() ? std::numeric_limits<double>::quiet_NaN() : v.toFloat();
}

rt::Dynamic coordFrom(double v) { return std::isnan(v) ? rt::Dynamic() : rt::Dynamic(v); }

// What a record's definition costs to read: a step per 64 bytes of text, as
// the event scripts charge the XML they read, one per element checked and
// 256 per resource name checked.
constexpr int64_t kBytesPerStep = 64;
constexpr int64_t kStepsPerName = 256;

// Whether the attribute names something the game finds by name or in its
// folders: a tile, a tile animation, a sound or sound set, a definition to
// extend, a picture.
bool namesResource(std::string_view attr) {
  static constexpr std::string_view kNames[] = {"tile",   "animation", "completeAnimation", "sfx",
                                                "sounds", "extends",   "image"};
  for (std::string_view n : kNames)
    if (attr == n) return true;
  return attr.size() > 4 && attr.substr(attr.size() - 4) == "_sfx";
}

// The first attribute of the element or of an element inside it that names
// a resource outside the game's folders, as `attribute="value"`; empty when
// there is none. Walked without recursion, a step per element.
std::string outsideName(const rt::Ref<rt::Xml>& root) {
  const rt::String folder = rt::String(std::string(orvexfl::adv::AdvApp::DATA_FOLDER) + "/");
  const pugi::xml_node top = root->node();
  pugi::xml_node n = top;
  while (n) {
    rt::RunBudget::chargeSteps(1);
    if (n.type() == pugi::node_element) {
      for (const pugi::xml_attribute& a : n.attributes()) {
        if (!namesResource(a.name())) continue;
        const rt::String value(a.value());
        // Read as a path below the data folder, with no short cut for names
        // without a dot: absolute paths and climbs out are refused there. The
        // check walks the file system, at about the cost of a few hundred
        // script steps.
        rt::RunBudget::chargeSteps(kStepsPerName);
        if (orvexfl::adv::AdvApp::getResource(folder, value, false).isNull())
          return std::string(a.name()) + "=\"" + a.value() + "\"";
      }
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return std::string();
}

void refuse(const std::string& why) {
  RT_TRACE(rt::Dynamic(rt::String("Hit effect from another game refused: " + why)));
}

int32_t numberOf(const rt::Dynamic& attacker) {
  auto obj = attacker.as<Object>();
  return obj ? (obj->__id & 0xFFFFFF) : kNoNumber;
}

}  // namespace

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> HitEffectEvent::definitions;

int64_t HitEffectEvent::definitionBytes = 0;

void HitEffectEvent::forgetDefinitions() {
  definitions = nullptr;
  definitionBytes = 0;
}

rt::Ref<orvexfl::IXml> HitEffectEvent::definitionOf(const rt::String& text) {
  if (text.isNull()) return nullptr;
  if (definitions) {
    if (const rt::Ref<orvexfl::IXml>* kept = definitions->find(text)) return *kept;
  }
  rt::Ref<orvexfl::IXml> view;
  {
    rt::RunBudget* outer = rt::RunBudget::current();
    rt::RunBudget own(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun);
    rt::RunBudget::Use use(outer ? outer : &own);
    try {
      rt::RunBudget::chargeWork(text.byteLength(), kBytesPerStep);
      rt::Ref<rt::Xml> def = rt::Xml::parseElement(text);
      const std::string outside = outsideName(def);
      if (outside.empty())
        view = HitEffect::viewOf(def);
      else
        refuse("it names a resource outside the game's folders: " + outside);
    } catch (const rt::LimitExceeded& e) {
      refuse("reading it was stopped: " + ember::PlayBudget::reason(e));
      // A stop says nothing about the text: it is not kept.
      return nullptr;
    } catch (const rt::Throw& e) {
      refuse("unreadable definition: " + e.value().toString().std());
    }
  }
  // Kept within its bounds: when full, the memory starts again.
  const int64_t bytes = text.byteLength();
  if (!definitions || definitions->size() >= kMaxDefinitions || definitionBytes + bytes > kMaxDefinitionBytes) {
    forgetDefinitions();
    definitions = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  }
  definitions->set(text, view);
  definitionBytes += bytes;
  return view;
}

HitEffectEvent::HitEffectEvent(rt::Atom type, const rt::Ref<HitEffect>& e, const rt::Dynamic& x_,
                               const rt::Dynamic& y_, bool f, double s)
    : rt::Event(type, false, false), hitEffect(e), x(x_), y(y_), flip(f), scale(s) {}

void HitEffectEvent::write(const rt::Ref<rt::io::Output>& out) {
  if (!hitEffect) {
    out->writeByte(NO_EFFECT);
    return;
  }
  out->writeByte(std::clamp(hitEffect->count, 0, NO_EFFECT - 1));
  out->writeUInt24(numberOf(hitEffect->attacker));
  out->writeStr(hitEffect->element ? hitEffect->element->id : rt::String());
  out->writeStr(hitEffect->xml ? hitEffect->xml->toString() : rt::String());
  out->writeFloat(coordOf(x));
  out->writeFloat(coordOf(y));
  const double s = std::fabs(scale);
  out->writeFloat(flip ? -s : s);
}

rt::Ref<HitEffectEvent> HitEffectEvent::read(const rt::Ref<rt::io::Input>& in) {
  auto e = rt::make<HitEffectEvent>(rt::EmptyTag{});
  e->type = HIT_EFFECT;
  e->__read(in);
  return e;
}

void HitEffectEvent::__read(const rt::Ref<rt::io::Input>& in) {
  hitEffect = nullptr;
  x = rt::Dynamic();
  y = rt::Dynamic();
  flip = false;
  scale = 1.0;
  const int32_t count = in->readByte();
  if (count == NO_EFFECT) return;
  const int32_t number = in->readUInt24();
  const rt::String elementId = in->readStr();
  const rt::String text = in->readStr();
  const double px = in->readFloat();
  const double py = in->readFloat();
  const double s = in->readFloat();
  x = coordFrom(px);
  y = coordFrom(py);
  // Flipped only below 0: a -0 scale shows nothing either way.
  flip = s < 0;
  scale = std::fabs(s);

  rt::Ref<world::Object> attacker = number == kNoNumber ? nullptr : world::Object::getById(number);
  rt::Ref<Element> element = elementId.isNull() ? nullptr : Element::get(elementId);
  rt::Ref<orvexfl::IXml> def = definitionOf(text);
  if (!def) return;
  hitEffect = rt::make<HitEffect>(def, rt::Dynamic(attacker), element);
  hitEffect->count = count;
}

}  // namespace mining::world

RT_REGISTER(mining::world::HitEffectEvent, "com.tamsinvoll.mining.world.HitEffectEvent", rt::Event)
void mining::world::HitEffectEvent::__reflect(rt::ClassBuilder<HitEffectEvent>& b) {
  using E = HitEffectEvent;
  b.ctor<rt::Atom, rt::Ref<HitEffect>, rt::Dynamic, rt::Dynamic, bool, double>()
      .field("hitEffect", &E::hitEffect)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("flip", &E::flip)
      .field("scale", &E::scale)
      .method("write", &E::write)
      .staticMethod("read", &E::read)
      .method("__read", &E::__read)
      .staticField("definitions", &E::definitions)
      .staticField("definitionBytes", &E::definitionBytes)
      .staticMethod("definitionOf", &E::definitionOf)
      .staticMethod("forgetDefinitions", &E::forgetDefinitions);
}
