// The evaluation helpers of the game's event scripts: whole numbers, texts
// and rectangles from attribute expressions.
#include <gtest/gtest.h>

#include <string>

#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace {

using mining::npc::NPCEventHandler;

// Calls the evaluation helpers directly; the area fixture is used here for its log, which tells a
// silent failure from a reported one.
class NPCEventHandlerEvalTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // The variables are made anew for each test, because one of them adds a name that another
    // expects to be unknown.
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("n"), rt::Dynamic(6));
    vars->set(rt::String("word"), rt::Dynamic(rt::String("dirt")));
  }
  rt::Ref<rt::DynStringMap> vars;
};

// With variables the text is evaluated and only a whole number counts: `7 / 2` is 3.5 and gives 0,
// and so does the text '5'. Without variables nothing is evaluated and only the leading digits are
// read, so "-12abc" gives -12 and "n" gives 0.
TEST_F(NPCEventHandlerEvalTest, WholeNumbersFromExpressions) {
  struct Case {
    const char* text;
    bool withVars;
    int32_t value;
  } cases[] = {{"n * 2", true, 12}, {"7 / 2", true, 0},    {"8 / 2", true, 4}, {"'5'", true, 0},
               {"null", true, 0},   {nullptr, true, 0},    {"-12abc", false, -12}, {"n", false, 0},
               {nullptr, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(NPCEventHandler::evalInt(c.text ? rt::String(c.text) : rt::String(), c.withVars ? vars : nullptr), c.value)
        << (c.text ? c.text : "null");
  // Must come before the broken expression below, since it shows that all the zeros above were
  // given without a report.
  EXPECT_FALSE(loggedPrefix("Script Error: "));
  EXPECT_EQ(NPCEventHandler::evalInt(rt::String("n +"), vars), 0);
  EXPECT_TRUE(loggedPrefix("Script Error: "));
}

// The fallback is the prefix followed by the text as written. It is used when the result is not a
// text, so `n` gives "p_n" and not "6", when there is no value, and when the evaluation fails. The
// last argument turns "no value" into null instead, but leaves the fallback for unknown names.
TEST_F(NPCEventHandlerEvalTest, TextsFromExpressions) {
  auto s = [&](const char* text, const rt::Ref<rt::DynStringMap>& v, const char* prefix, bool none) {
    return NPCEventHandler::evalString(text ? rt::String(text) : rt::String(), v, rt::String(prefix), none);
  };
  EXPECT_EQ(s("word", vars, "", false).std(), "dirt");
  EXPECT_EQ(s("word", nullptr, "", false).std(), "word");
  EXPECT_TRUE(s(nullptr, vars, "", false).isNull());
  EXPECT_EQ(s("n", vars, "p_", false).std(), "p_n");         // not a text
  EXPECT_EQ(s("null", vars, "p_", false).std(), "p_null");  // no value
  EXPECT_TRUE(s("null", vars, "p_", true).isNull());
  EXPECT_EQ(s("n +", vars, "", false).std(), "n +");          // failing, silently
  // A plain name the map does not hold gives the fallback, as its failing
  // evaluation did, with or without "none for no value"; keywords and
  // names the map holds are evaluated.
  EXPECT_EQ(s("stone_wall", vars, "p_", false).std(), "p_stone_wall");
  EXPECT_EQ(s("stone_wall", vars, "", true).std(), "stone_wall");
  EXPECT_EQ(s("_x2", vars, "", false).std(), "_x2");
  EXPECT_EQ(s("return", vars, "p_", false).std(), "p_return");
  // The same name gave the fallback before; once the map holds it, its value is used and the
  // prefix is dropped.
  vars->set(rt::String("stone_wall"), rt::Dynamic(rt::String("granite")));
  EXPECT_EQ(s("stone_wall", vars, "p_", false).std(), "granite");
  EXPECT_FALSE(loggedPrefix("Script Error: "));

  rt::Ref<ember::Expr> e = rt::make<ember::Parser>()->parseString(rt::String("n + 1"));
  // This variant takes an expression that is already parsed and turns a number into text, where
  // `evalString` would have used its fallback. A failing or null expression gives the third
  // argument unchanged.
  EXPECT_EQ(NPCEventHandler::evalString2(e, vars, rt::String("f")).std(), "7");
  EXPECT_EQ(NPCEventHandler::evalString2(rt::make<ember::Parser>()->parseString(rt::String("nope()")), vars,
                                         rt::String("f"))
                .std(),
            "f");
  EXPECT_EQ(NPCEventHandler::evalString2(nullptr, vars, rt::String("f")).std(), "f");
}

// Values are scaled first and then rounded with halves up: -2.5 becomes -2, `n / 4` is 1.5 and
// becomes 2, and 1.2 at scale 10 is 12. An absent width or height is 1 and is not scaled, as the
// empty element at scale 16 shows. A failing `y` gives 0 and is reported, and the other sides are
// still read.
TEST_F(NPCEventHandlerEvalTest, RectanglesRoundTheirScaledValues) {
  struct Case {
    const char* xml;
    double scale;
    double x, y, w, h;
  } cases[] = {{"<r x='n' y='-2.5' width='3' height='n / 4'/>", 1, 6, -2, 3, 2},
               {"<r/>", 1, 0, 0, 1, 1},
               {"<r/>", 16, 0, 0, 1, 1},
               {"<r x='1.2' y='bad(' width='2'/>", 10, 12, 0, 20, 1}};
  for (const Case& c : cases) {
    auto r = NPCEventHandler::getRect(rt::Dynamic(areatest::xml(c.xml)), vars, c.scale);
    EXPECT_EQ(r->x, c.x) << c.xml;
    EXPECT_EQ(r->y, c.y) << c.xml;
    EXPECT_EQ(r->width, c.w) << c.xml;
    EXPECT_EQ(r->height, c.h) << c.xml;
  }
  EXPECT_TRUE(loggedPrefix("Script Error: "));
}

}  // namespace
