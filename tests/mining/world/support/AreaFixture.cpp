/*
 * Puts the mining world's shared state into a known start for a test, fills its registries from
 * XML text and records trace output that tests can query. begin installs the capturing trace
 * function, resets the world and registers tiles and animations; end resets again and hands
 * tracing back, so the two belong in pairs. Definitions and areas are made between them, because
 * resetWorld empties the registries they rely on. Views given to areas are let go separately, by a
 * listener on the test runner.
 */
#include "AreaFixture.hpp"

#include "mining/Main.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ToNav.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace areatest {

namespace {

// The areas given a view by AreaFixture::giveView in the running test.
std::vector<rt::WeakRef<mining::world::Area>>& shownAreas() {
  // Allocated once and never deleted, so the list has no destructor to run at program exit among
  // the other statics.
  static auto* shown = new std::vector<rt::WeakRef<mining::world::Area>>();
  return *shown;
}

// Takes the views of the shown areas away as each test ends.
class ShownAreasRelease : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::vector<rt::WeakRef<mining::world::Area>> shown;
    // The swap empties the shared list before any view is dropped, so the next test starts with
    // none and the loop walks a list nothing else can change.
    shown.swap(shownAreas());
    // The weak references keep no area alive; one that is already gone fails to lock and is
    // skipped.
    for (const rt::WeakRef<mining::world::Area>& w : shown)
      if (rt::Ref<mining::world::Area> a = w.lock()) a->renderer = nullptr;
  }
};

// Initializing this constant appends the listener as a side effect; googletest then owns it and
// calls it after the fixture's TearDown.
const bool kShownAreasRelease =
    (::testing::UnitTest::GetInstance()->listeners().Append(new ShownAreasRelease), true);

// Holds a single function: a second begin without an end between would save captureTrace itself
// over the one to restore.
rt::TraceFn& previousTrace() {
  static rt::TraceFn fn = nullptr;
  return fn;
}

void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { logLines().push_back(v.toString().std()); }

rt::Ref<orvexfl::IXml> viewOf(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(xml(text), rt::String(""));
}

}  // namespace

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }

void AreaFixture::begin() {
  logLines().clear();
  previousTrace() = rt::Trace::setFunction(&captureTrace);
  resetWorld();
  registerTiles();
  // Drops whatever the reset and the registrations traced, so a test sees only its own lines.
  logLines().clear();
}

rt::Ref<mining::renderer::AreaRenderer> AreaFixture::giveView(const rt::Ref<mining::world::Area>& area) {
  auto view = rt::make<mining::renderer::AreaRenderer>(area);
  area->renderer = view;
  // Showing an area twice lists it twice, which does no harm: its renderer is just set to null
  // again.
  shownAreas().emplace_back(area);
  return view;
}

void AreaFixture::end() {
  // Resets while capture is still on, so lines traced here go to the log and not to the restored
  // function.
  resetWorld();
  rt::Trace::setFunction(previousTrace());
}

void AreaFixture::resetWorld() {
  // Comes first so that the values set by hand below, such as the tile size of 16, are the ones
  // left standing.
  rt::ClassInfo::resetAllStatics();
  tiles::Tile::reset();
  tiles::Tile::SIZE = 16;
  tiles::TileAnimation::anims = nullptr;
  mining::world::Generate::reset();
  mining::world::Planet::reset();
  mining::world::SolarSystem::reset();
  mining::renderer::Parallax::reset();
  mining::world::ToNav::reset();
  mining::Main::error = false;
  orvexfl::TouchAdapter::__is_action_key = false;
}

void AreaFixture::registerTiles() {
  for (const char* id : {"dirt", "stone", "bedrock", "grass", "copper", "cable", "water", "water_alt", "water_block",
                         "invisible_block", "crack"})
    tiles::Tile::setTile(rt::String(id), rt::String(""), xml("<tile id='" + std::string(id) + "'/>"));
  struct Anim {
    const char* id;
    const char* tile;
    int frames, length;
  };
  for (const Anim& a : {Anim{"crack", "crack", 4, 10}, Anim{"tile_break", "crack", 3, 4}, Anim{"water", "water", 2, 10},
                        Anim{"water_block", "water_block", 1, 10}, Anim{"invisible_block", "invisible_block", 1, 10},
                        Anim{"ore", "copper", 3, 10}})
    tiles::TileAnimation::setAnimation(rt::String(a.id), xml("<animation tile='" + std::string(a.tile) + "' count='" +
                                                              std::to_string(a.frames) + "' length='" +
                                                              std::to_string(a.length) + "'/>"));
}

rt::Ref<orvexfl::IXml> AreaFixture::defineArea(const std::string& text) {
  rt::Ref<orvexfl::IXml> v = viewOf(text);
  mining::world::Generate::set(v);
  return v;
}

rt::Ref<mining::world::Planet> AreaFixture::definePlanet(const std::string& text) {
  auto p = rt::make<mining::world::Planet>(viewOf(text));
  mining::world::Planet::set(p);
  return p;
}

rt::Ref<mining::world::SolarSystem> AreaFixture::defineSystem(const std::string& text) {
  auto s = rt::make<mining::world::SolarSystem>(viewOf(text));
  mining::world::SolarSystem::set(s);
  return s;
}

void AreaFixture::defineBackground(const std::string& text) { mining::renderer::Parallax::loadParallax(viewOf(text)); }

rt::Ref<mining::world::Area> AreaFixture::makeArea(const std::string& id) {
  return mining::world::Generate::create(rt::String(id), rt::Dynamic(), nullptr);
}

bool AreaFixture::logged(const std::string& line) { return loggedCount(line) > 0; }

// Each comparison adds 0 or 1: in a log of a, b, a the line a counts 2.
size_t AreaFixture::loggedCount(const std::string& line) {
  size_t n = 0;
  for (const std::string& l : logLines()) n += l == line;
  return n;
}

// rfind from position 0 can match only at the very start, so text further along a line does not
// count.
bool AreaFixture::loggedPrefix(const std::string& prefix) {
  for (const std::string& l : logLines())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace areatest

RT_REGISTER(areatest::Walker, "tests.mining.world.Walker", rt::EventDispatcher)
void areatest::Walker::__reflect(rt::ClassBuilder<areatest::Walker>& b) {
  using W = areatest::Walker;
  b.field("area", &W::area).field("vehicle", &W::vehicle).field("areas", &W::areas).method("getBounds", &W::getBounds);
}
