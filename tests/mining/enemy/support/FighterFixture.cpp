/*
 * Builds the small world the attack tests run in: a trace capture, a scripted source of random
 * draws, a tile with a blank sheet, and helpers that turn attribute strings into definitions and
 * attacks. SetUp starts with the plain field as the current area; arena() may replace it, and
 * fighter() and mark() place into whichever area is current, so arena() has to come first. Marks
 * log what reaches them for the test to read afterwards.
 */
#include "mining/enemy/support/FighterFixture.hpp"

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace fightertest {

Mark::Mark() {
  health = 100;
  renderer = rt::make<tiles::render::TileAnimationRenderer>(nullptr, 15.0);
}

// The hit is logged with the amount asked for, before lose is applied: with lose = 0 a hit of 7 is
// still recorded as 7 while health stays at 100. Health is not clamped and may go below zero.
int32_t Mark::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic&,
                         const rt::Ref<mining::world::Element>& element, double dir, bool) {
  hits.push_back({amount, flags, element, dir, mining::world::HitEffects::current});
  const int32_t lost = lose < 0 ? amount : lose;
  health -= lost;
  return lost;
}

// Sums the amounts of the kinds switched on; the last two arguments never count. For 5, 3 and 2
// the defaults give 5, and with cut also set 8.
int32_t Mark::attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic&,
                          const rt::Dynamic&) {
  return (normal ? a.toInt() : 0) + (cut ? b.toInt() : 0) + (spirit ? c.toInt() : 0);
}

void FighterFixture::SetUp() {
  LocalPlayerFixture::SetUp();
  model_test::traces().clear();
  previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
  sizedTile("fighter_test", 16, 16);
  for (const char* a : {"fighter_test.idle", "fighter_test.attack"})
    tiles::TileAnimation::setAnimation(rt::String(a),
                                       rt::Xml::parseElement(rt::String("<animation count='5' length='1'/>")));
  // Draws are used up from the front: {0.1, 0.9} yields 0.1, then 0.9, then 0.5 from there on. The
  // function holds this fixture's pointer, so TearDown has to clear it.
  mining::enemy::AttackRenderer::hitRandom = rt::fn([this]() {
    if (draws.empty()) return 0.5;
    const double r = draws.front();
    draws.erase(draws.begin());
    return r;
  });
  // The player joins the field here and stays there when arena() later switches the area.
  area = field;
  me = local();
  me->paused->set(rt::Dynamic(false));
  field->addObject(me);
}

void FighterFixture::sizedTile(const char* id, int32_t w, int32_t h) {
  tiles::Tile::setTile(rt::String(id), rt::String(""),
                       rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  rt::Ref<tiles::Tile> t = tiles::Tile::_get(rt::String(id));
  auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String(id), rt::make<platform::display::BitmapData>(w, h, true, 0),
                                                 w, h, nullptr);
  t->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
}

// Matches a substring of a captured line, so a distinctive fragment is enough.
bool FighterFixture::traced(const std::string& text) {
  for (const std::string& l : model_test::traces())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void FighterFixture::TearDown() {
  rt::Trace::setFunction(previousTrace_);
  mining::enemy::AttackRenderer::hitRandom = nullptr;
  body = nullptr;
  me = nullptr;
  area = nullptr;
  LocalPlayerFixture::TearDown();
}

void FighterFixture::arena(int32_t loopTiles) {
  if (loopTiles <= 0) {
    area = field;
    return;
  }
  area = ascii_area::AsciiArea{{" "}}.named("ring").looping(loopTiles).build();
}

// attrs is pasted into the tag after the fixed attributes, so it must not repeat one of them. Each
// call overwrites body with the newest fighter.
rt::Ref<mining::renderer::BasicAttackRenderer> FighterFixture::fighter(int32_t x, int32_t y, const std::string& attrs,
                                                                       const std::string& inner) {
  auto def = rt::make<mining::world::BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<object id='fighter' tile='fighter_test' renderer='attack' width='16' height='16' " + attrs + ">" +
                                       inner + "</object>")),
      rt::String("data/core/")));
  mining::world::ObjectInfo::loadInfo(def);
  body = rt::as<mining::world::BasicObject>(def->create(rt::Dynamic(x), rt::Dynamic(y)));
  area->addObject(body);
  return rt::as<mining::renderer::BasicAttackRenderer>(body->getRenderer());
}

rt::Ref<Mark> FighterFixture::mark(int32_t x, int32_t y) {
  auto m = rt::make<Mark>();
  m->setPosition(x, y);
  area->addObject(m);
  m->renderer->set_scaleX(1);
  return m;
}

rt::Ref<mining::enemy::Attack> FighterFixture::attack(const std::string& attrs, const std::string& inner) {
  rt::Ref<rt::Xml> x = rt::Xml::parseElement(rt::String("<attack " + attrs + ">" + inner + "</attack>"));
  const rt::String type = x->get(rt::String("type"));
  const rt::String range = x->get(rt::String("range"));
  // Missing attributes get defaults: damage 0, animation "attack", range 0.0.
  auto a = rt::make<mining::enemy::Attack>(rt::parseInt(x->get(rt::String("damage")).view()).value_or(0), type,
                                           x->exists(rt::String("animation")) ? x->get(rt::String("animation"))
                                                                              : rt::String("attack"),
                                           range.isNull() ? 0.0 : rt::parseFloat(range.view()));
  // Keeps the element on the record, so its children stay reachable from the attack.
  a->xml = x;
  return a;
}

rt::Ref<rt::Xml> FighterFixture::phase(const std::string& attrs, const std::string& inner) {
  return rt::Xml::parseElement(rt::String("<pre " + attrs + ">" + inner + "</pre>"));
}

}  // namespace fightertest

RT_REGISTER(fightertest::Mark, "fightertest.Mark", mining::world::Object)
void fightertest::Mark::__reflect(rt::ClassBuilder<Mark>&) {}
