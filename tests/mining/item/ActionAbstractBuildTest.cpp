// What every placement rule shares: the position constraints in and- and
// or-mode (moved positions, script errors, fail texts), the area
// constraints, the abstract operations, and the highlights of refused cells
// and blocking structures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/ActionAbstractBuild.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Throw.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::item::_Action::AbstractBuild;
using placementtest::PlacementFixture;

// A rule of a fixed size that only runs the constraints.
class SizedRule : public AbstractBuild {
 public:
  // Declares the __reflect member that is defined at the end of the file, so this macro,
  // RT_REGISTER and that definition have to stay together for the class to link.
  RT_CLASS(SizedRule)
  SizedRule(rt::Ref<mining::Player> p, rt::Ref<orvexfl::IXml> x) : AbstractBuild(std::move(p), std::move(x)) {}
  explicit SizedRule(rt::EmptyTag) : AbstractBuild(rt::EmptyTag{}) {}
  // Constraint scripts read this as `width`: the case testing `width == 32` holds only while this
  // returns 32.
  int32_t getWidth() override { return 32; }
  int32_t getHeight() override { return 16; }
};

// Each test starts in a freshly entered area of two blank cells. Tests that look at highlights
// assign area->renderer themselves, and they do so before asking for a highlight.
class ActionAbstractBuildTest : public PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    enter(picture({"  "}));
  }
  // Builds a new rule for each call, so no script state carries over from an earlier element. The
  // answer is text, "x,y" for an accepted position and "null" for a refusal, which lets one table
  // column cover both outcomes. `show` decides whether the fail texts reach Action::warnings.
  std::string check(const std::string& element, int x, int y, bool show = true) {
    auto r = rt::make<SizedRule>(player, view(element));
    return where(r->checkPlaceConstraints(false, x, y, show));
  }
  // Keeps the order in which the texts were added, so comparing with a vector also checks the
  // sequence. A missing warnings array reads as empty, and an entry that is not a Mutable becomes
  // "?" instead of being dropped, so it still breaks the comparison.
  static std::vector<std::string> warnedLiterals() {
    std::vector<std::string> out;
    auto w = mining::item::Action::warnings;
    for (int32_t i = 0; w && i < w->length(); ++i) {
      auto m = w->get(i).as<orvex::common::mutables::Mutable>();
      out.push_back(m ? m->get().toString().std() : "?");
    }
    return out;
  }
};

// Cases start at x 40, y 16. In the moved case x becomes 40 + 8 = 48, so the next constraint sees
// tile_x 48 / 16 = 3. In the or-mode case the first constraint fails and leaves "a", the second
// holds with y 16 - 16 = 0, and the third is not applied, since its x='0' would have given "0,0".
TEST_F(ActionAbstractBuildTest, PositionConstraintsInAndAndOrMode) {
  struct Case {
    const char* name;
    const char* element;
    const char* result;
    std::vector<std::string> warnings;
  } cases[] = {
      {"no constraint in and-mode keeps the position", "<a/>", "40,16", {}},
      {"no constraint in or-mode refuses with the element's text", "<a constraints='or' fail='>>none'/>", "null",
       {"none"}},
      {"a constraint without enabled holds", "<a><constraint/></a>", "40,16", {}},
      {"a later constraint sees the moved x and tile_x",
       "<a><constraint x='x + 8'/><constraint enabled='x == 48 && tile_x == 3 && width == 32'/></a>",
       "48,16", {}},
      {"a failing constraint refuses in and-mode with its text",
       "<a><constraint enabled='false' fail='>>no'/><constraint enabled='true' fail='>>yes'/></a>", "null", {"no"}},
      {"or-mode takes the first that holds",
       "<a constraints='or'><constraint enabled='false' fail='>>a'/><constraint y='y - 16'/><constraint x='0'/></a>",
       "40,0", {"a"}},
      {"or-mode: a holding constraint without x or y keeps the position", "<a constraints='or'><constraint/></a>",
       "40,16", {}},
      {"a script error refuses and x gives 0", "<a><constraint x='nothing.here'/></a>", "0,16", {}},
      {"the element's text runs first", "<a><constraint enabled='seen == 1'>seen = 1;</constraint></a>", "40,16", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new array for each case, as the texts accumulate and would otherwise show up in the next
    // case's expected list.
    mining::item::Action::warnings = rt::make<rt::DynArray>();
    EXPECT_EQ(check(c.element, 40, 16), c.result);
    EXPECT_EQ(warnedLiterals(), c.warnings);
  }
  // Without show nothing is shown.
  mining::item::Action::warnings = rt::make<rt::DynArray>();
  EXPECT_EQ(check("<a><constraint enabled='false' fail='>>no'/></a>", 40, 16, false), "null");
  EXPECT_TRUE(warnedLiterals().empty());
}

// An error while evaluating `enabled` counts as a constraint that does not hold, so in and-mode
// the whole placement is refused, and the error is also logged.
TEST_F(ActionAbstractBuildTest, AScriptErrorInEnabledIsReportedAndRefuses) {
  EXPECT_EQ(check("<a><constraint enabled='missing.field'/></a>", 40, 16), "null");
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(ActionAbstractBuildTest, AreaConstraintsRunWithOrWithoutAPlayer) {
  auto ok = view("<a><areaConstraint enabled='player != null'/></a>");
  EXPECT_TRUE(AbstractBuild::checkAreaConstraints(player, ok));
  EXPECT_FALSE(AbstractBuild::checkAreaConstraints(nullptr, view("<a><areaConstraint enabled='player != null' "
                                                                  "fail='>>alone'/></a>")));
  // One entry in total: the passing check above added nothing, and the refusal for the null player
  // added its own text.
  EXPECT_EQ(warnedLiterals(), std::vector<std::string>{"alone"});
  // The scripts still run without a player.
  EXPECT_TRUE(AbstractBuild::checkAreaConstraints(nullptr, view("<a><areaConstraint enabled='n == 2'>n = 2;"
                                                                "</areaConstraint></a>")));
  // With no areaConstraint child there is nothing to refuse.
  EXPECT_TRUE(AbstractBuild::checkAreaConstraints(player, view("<a/>")));
}

TEST_F(ActionAbstractBuildTest, TheBaseRulesOperationsAreAbstract) {
  auto r = rt::make<AbstractBuild>(player, view("<a/>"));
  // Wrapped in lambdas so that each call throws inside the try below and the loop still reaches
  // the remaining ones.
  for (auto call : std::vector<std::function<void()>>{[&] { r->getWidth(); }, [&] { r->getHeight(); },
                                                      [&] { r->canPlace(false, 0, 0, false); },
                                                      [&] { r->onPlace(0, 0); }}) {
    try {
      call();
      ADD_FAILURE() << "no throw";
    } catch (const rt::Throw& t) {
      EXPECT_EQ(t.value().toString().std(), "abstract method, must override");
    }
  }
}

TEST_F(ActionAbstractBuildTest, HighlightsAreRedAndMirroredWithTheDefinition) {
  auto r = rt::make<SizedRule>(player, view("<a/>"));
  // No renderer: nothing happens.
  r->showErrorTile(1, 1);
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  // Highlights are appended to the renderer, so the later ones are found at before + 1, + 2 and +
  // 3. Adding or reordering a highlight call in this test shifts those indexes.
  const int32_t before = area->renderer->get_numChildren();
  r->showErrorTile(2, 3);
  ASSERT_EQ(area->renderer->get_numChildren(), before + 1);
  auto cell = area->renderer->getChildAt(before);
  // Cells are 16 pixels wide and high: column 2 gives x 32, row 3 gives y 48.
  EXPECT_EQ(cell->get_x(), 32);
  EXPECT_EQ(cell->get_y(), 48);
  EXPECT_EQ(cell->get_alpha(), 0);
  auto ct = cell->getColorTransform();
  EXPECT_EQ(ct->redMultiplier, 1);
  EXPECT_EQ(ct->greenMultiplier, 0);
  EXPECT_EQ(ct->blueMultiplier, 0);

  // A definition without an image: a box of its size, raised by its height.
  auto plain = structure("<structure id='shed' width='32' height='48' offsetX='4'/>");
  r->_showErrorStructure(plain, 64, 80);
  auto box = area->renderer->getChildAt(before + 1);
  // x is 64 plus the offsetX of 4. y puts the box's bottom at 48 + 48 = 96, the lower edge of the
  // cell row that starts at 80.
  EXPECT_EQ(box->get_x(), 68);
  EXPECT_EQ(box->get_y(), 80 - 48 + 16);
  EXPECT_NEAR(box->getColorTransform()->greenMultiplier, 0.4, 1e-9);

  // With an image and flip="true": mirrored and moved by the sheet's width.
  tiles::Tile::setTile(rt::String("shed_sheet"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile/>")));
  auto flipped = structure("<structure id='mill' width='32' height='16' tile='shed_sheet' flip='true' centerX='false'/>");
  r->_showErrorStructure(flipped, 64, 80);
  auto mill = area->renderer->getChildAt(before + 2);
  EXPECT_EQ(mill->get_scaleX(), -1);
  EXPECT_EQ(mill->get_x(), 64);  // a sheet without a piece is 0 wide

  // The sheet is the definition's own drawable, its "tile" evaluated as a
  // script: drawn from that sheet, centred on the definition's width.
  auto scripted = structure("<structure id='kiln' width='32' height='16' offsetX='2' tile='\"shed\" + \"_sheet\"'/>");
  r->_showErrorStructure(scripted, 64, 80);
  auto kiln = area->renderer->getChildAt(before + 3);
  EXPECT_TRUE(rt::as<tiles::render::StaticPlayAnimation>(kiln));
  // The position 64, plus offsetX 2, plus half of the definition's width of 32, gives 82.
  EXPECT_EQ(kiln->get_x(), 64 + 2 + 16);
}

TEST_F(ActionAbstractBuildTest, HighlightsCarryTheDefinitionsOverlays) {
  auto r = rt::make<SizedRule>(player, view("<a/>"));
  area->renderer = rt::make<mining::renderer::AreaRenderer>();
  tiles::Tile::setTile(rt::String("mark"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  tiles::Tile::setTile(rt::String("shed_sheet"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  // The overlays are the highlight's children beyond those of the same
  // definition without any.
  auto children = [&](const std::string& head, const std::string& tiles) {
    // `head` comes without its closing bracket, so the same start tag can be completed with or
    // without tile children.
    auto info = structure(head + ">" + tiles + "</structure>");
    // Read again on every call because earlier highlights stay on the renderer.
    const int32_t before = area->renderer->get_numChildren();
    r->_showErrorStructure(info, 64, 80);
    EXPECT_EQ(area->renderer->get_numChildren(), before + 1);
    auto highlight = rt::as<platform::display::DisplayObjectContainer>(area->renderer->getChildAt(before));
    // If neither highlight were a container, both calls would give -1 and the difference of 0
    // would fail every case.
    return highlight ? highlight->get_numChildren() : -1;
  };
  struct Case {
    const char* head;
    const char* tiles;
    int32_t overlays;
  };
  // The second case lists two tiles but expects one overlay, as if='false' leaves its tile out. In
  // the third, the named tile counts like the unnamed one.
  const Case cases[] = {
      {"<structure id='shed' width='32' height='48'", "<tile id='mark' x='1' y='0'/>", 1},
      {"<structure id='shed' width='32' height='48'", "<tile id='mark'/><tile id='mark' if='false'/>", 1},
      {"<structure id='mill' width='32' height='16' tile='shed_sheet'", "<tile id='mark'/><tile name='b' id='mark'/>",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles);
    // Subtracting the plain highlight's children cancels whatever the highlight holds by itself.
    // The two calls may run in either order, since each takes its own count first.
    EXPECT_EQ(children(c.head, c.tiles) - children(c.head, ""), c.overlays);
  }
}

}  // namespace

// Names AbstractBuild as the parent class. The reflection body below is empty because the rule
// adds no members of its own to describe.
RT_REGISTER(SizedRule, "placementtest.SizedRule", mining::item::_Action::AbstractBuild)
void SizedRule::__reflect(rt::ClassBuilder<SizedRule>&) {}
