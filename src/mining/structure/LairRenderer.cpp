/*
 * Draws a lair and, on a child sprite above it, the animal it holds. The constructor reads the
 * animal's position from the definition; init starts listening to the lair and draws once, each
 * "updated" rebuilds the animal from the lair's current item, and destroy stops the listening.
 */
#include "mining/structure/LairRenderer.hpp"

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/PenInternal.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure::_Lair {

namespace {

const rt::Atom kUpdated("updated");

// Used while the base is being constructed, so it must cope with a null lair or definition by
// itself.
rt::Ref<rt::Object> tileOf(const rt::Ref<Lair>& l) { return l && l->info ? l->info->tile.as<rt::Object>() : nullptr; }

// Only the first "familiar" element decides the look; later ones are not read here.
rt::Ref<rt::Xml> firstFamiliar(const rt::Ref<item::ItemInfo>& info) {
  if (!info || !info->xml) return nullptr;
  const rt::Dynamic it = info->xml->elementsNamed(rt::String("familiar"));
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return nullptr;
  return orvex::common::iteratorNext(it).as<rt::Xml>();
}

}  // namespace

LairRenderer::LairRenderer(const rt::Ref<Lair>& l)
    : PlayAnimation(tileOf(l), l ? l->getIdle() : rt::String(), 10, false,
                    l ? rt::self(static_cast<Structure*>(l.get()), &Structure::checkIdle) : nullptr),
      lair(l) {
  animal = rt::make<platform::display::Sprite>();
  addChild(animal);
  rt::Ref<orvexfl::IXml> xml = l && l->info ? l->info->xml : nullptr;
  animal_x = pen_detail::intAttr(xml, "animalX");
  animal_y = pen_detail::intAttr(xml, "animalY");
}

// Drawing once right after subscribing picks up an animal set before the sprite was listening,
// such as one loaded from a save.
void LairRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayAnimation::init(event);
  updated_ = rt::Subscription(lair, kUpdated, rt::self(this, &LairRenderer::update));
  update();
}

// Ends the subscription, so changes of the lair no longer rebuild this sprite; a later init
// subscribes and draws again.
void LairRenderer::destroy(const rt::Ref<rt::Event>& event) {
  PlayAnimation::destroy(event);
  updated_.clear();
}

void LairRenderer::update(const rt::Ref<rt::Event>&) {
  if (!animal) return;
  // Clearing first keeps at most one child here, which Lair::fadeAnimalIn relies on, and makes an
  // emptied lair show nothing.
  orvexfl::OrvexFL::removeAllChildren(animal);
  rt::Ref<item::Item> held = lair ? lair->get_animal() : nullptr;
  if (!held) return;
  // An animal without a "familiar" element has no look: nothing is drawn.
  rt::Ref<rt::Xml> look = firstFamiliar(held->info);
  if (!look) return;
  const rt::String tileName = look->get(rt::String("tile"));
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileName);
  const rt::String name = look->get(rt::String("animation"));
  // The id is the look's name plus ".idle": animation="wolf" plays "wolf.idle".
  auto play = rt::make<tiles::render::PlayAnimation>(rt::Ref<rt::Object>(tile), name + rt::String(".idle"), 10.0,
                                                     true, nullptr, -0.5, -1);
  play->set_x(animal_x);
  play->set_y(animal_y);
  animal->addChild(play);
}

}  // namespace mining::structure::_Lair

RT_REGISTER(mining::structure::_Lair::LairRenderer, "com.tamsinvoll.mining.structure._Lair.LairRenderer",
            tiles::render::PlayAnimation)
void mining::structure::_Lair::LairRenderer::__reflect(rt::ClassBuilder<LairRenderer>& b) {
  using R = LairRenderer;
  b.ctor<rt::Ref<Lair>>()
      .field("lair", &R::lair)
      .field("animal", &R::animal)
      .field("animal_x", &R::animal_x)
      .field("animal_y", &R::animal_y)
      .method("init", &R::init, rt::opt(rt::Dynamic()))
      .method("destroy", &R::destroy, rt::opt(rt::Dynamic()))
      .method("update", &R::update, rt::opt(rt::Dynamic()));
}
