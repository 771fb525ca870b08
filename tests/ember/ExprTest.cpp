#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmberTestUtil.hpp"
#include "ember/Error.hpp"
#include "runtime/Anon.hpp"

namespace ember::test {
namespace {

// One parsed example of every kind, in constructor order.
const char* const kExamples[Expr::kindCount] = {
    "1",                                  // EConst
    "a",                                  // EIdent
    "var a = 1",                          // EVar
    "(a)",                                // EParent
    "{a; b;}",                            // EBlock
    "a.b",                                // EField
    "a + b",                              // EBinop
    "!a",                                 // EUnop
    "f(1)",                               // ECall
    "if (a) b else c",                    // EIf
    "while (a) b",                        // EWhile
    "for (i in a) b",                     // EFor
    "break",                              // EBreak
    "continue",                           // EContinue
    "function f(x) x",                    // EFunction
    "return 1",                           // EReturn
    "a[1]",                               // EArray
    "[1, 2]",                             // EArrayDecl
    "new a.B(1)",                         // ENew
    "throw a",                            // EThrow
    "try a catch (e : Dynamic) b",        // ETry
    "{x: 1}",                             // EObject
    "a ? b : c",                          // ETernary
    "switch a { case 1: b; default: c; }",  // ESwitch
    "do a while (b)",                     // EDoWhile
    "@m(1) a",                            // EMeta
    "(a : Int)",                          // ECheckType
};

TEST(EmberExpr, EveryKindAsAnEnumValue) {
  const std::vector<std::string> texts = {
      "EConst(CInt(1))",
      "EIdent(a)",
      "EVar(a,null,EConst(CInt(1)))",
      "EParent(EIdent(a))",
      "EBlock([EIdent(a),EIdent(b)])",
      "EField(EIdent(a),b)",
      "EBinop(+,EIdent(a),EIdent(b))",
      "EUnop(!,true,EIdent(a))",
      "ECall(EIdent(f),[EConst(CInt(1))])",
      "EIf(EIdent(a),EIdent(b),EIdent(c))",
      "EWhile(EParent(EIdent(a)),EIdent(b))",
      "EFor(i,EIdent(a),EIdent(b))",
      "EBreak",
      "EContinue",
      "EFunction([{name: x}],EIdent(x),f,null)",
      "EReturn(EConst(CInt(1)))",
      "EArray(EIdent(a),EConst(CInt(1)))",
      "EArrayDecl([EConst(CInt(1)),EConst(CInt(2))])",
      "ENew(a.B,[EConst(CInt(1))])",
      "EThrow(EIdent(a))",
      "ETry(EIdent(a),e,null,EIdent(b))",
      "EObject([{name: x, e: EConst(CInt(1))}])",
      "ETernary(EIdent(a),EIdent(b),EIdent(c))",
      "ESwitch(EIdent(a),[{values: [EConst(CInt(1))], expr: EIdent(b)}],EIdent(c))",
      "EDoWhile(EParent(EIdent(b)),EIdent(a))",
      "EMeta(m,[EConst(CInt(1))],EIdent(a))",
      "ECheckType(EIdent(a),CTPath([Int],null))",
  };
  auto p = makeParser({.meta = true});
  for (int32_t i = 0; i < Expr::kindCount; ++i) {
    rt::Ref<Expr> e = p->parseString(rt::String(kExamples[i]));
    EXPECT_EQ(static_cast<int32_t>(e->kind), i) << kExamples[i];
    EXPECT_EQ(e->index(), i) << kExamples[i];
    EXPECT_EQ(e->name(), rt::String(Expr::kindName(e->kind)));
    EXPECT_EQ(Expr::info().constructorName(i), e->name());
    EXPECT_EQ(e->toString().std(), texts[static_cast<size_t>(i)]) << kExamples[i];
    EXPECT_EQ(e->__kind(), rt::ObjKind::Enum);
    // Scripts read the same face by name.
    EXPECT_EQ(e->__get("index", true), rt::Dynamic(i));
    EXPECT_EQ(e->__get("name", true).toString(), e->name());
  }
}

TEST(EmberExpr, TypedFacePrepared) {
  auto p = makeParser();
  rt::Ref<Expr> e = p->parseString("a.b = -x + 'text' % 2.5");
  ASSERT_EQ(e->kind, Expr::Kind::EBinop);
  EXPECT_EQ(e->op, Op::Assign);
  EXPECT_EQ(e->e1->kind, Expr::Kind::EField);
  EXPECT_EQ(e->e1->atom, rt::Atom("b"));
  EXPECT_EQ(e->e1->e1->atom, rt::Atom("a"));
  const Expr& sum = *e->e2;
  EXPECT_EQ(sum.op, Op::Add);
  EXPECT_EQ(sum.e1->op, Op::Neg);
  EXPECT_TRUE(sum.e1->prefix);
  EXPECT_EQ(sum.e2->op, Op::Mod);
  EXPECT_EQ(sum.e2->e1->value, rt::Dynamic("text"));
  EXPECT_TRUE(sum.e2->e2->value.isFloat());
  EXPECT_EQ(Expr::opCode("->", false), Op::None);
  EXPECT_EQ(Expr::opCode(">>>=", false), Op::AssignUShr);
  // One shared node serves every break and continue.
  EXPECT_EQ(p->parseString("break").get(), Expr::EBreak().get());
  EXPECT_EQ(p->parseString("continue").get(), Expr::EContinue().get());
}

// Parsed nodes make their enum face from their typed face when it is first
// read. Decoding that face again must give the same typed face, node by node,
// for every shape the parser builds (rotated operators, pushed-down prefix
// operators, comprehensions, lambdas, records of every kind).
void expectFacesAgree(const rt::Ref<Expr>& e, int& nodes) {
  if (!e) return;
  ++nodes;
  rt::Ref<Expr> again = Expr::make(e->kind, e->args());
  const std::string where = e->toString().std();
  EXPECT_EQ(again->toString(), e->toString());
  EXPECT_EQ(again->op, e->op) << where;
  EXPECT_EQ(again->prefix, e->prefix) << where;
  EXPECT_EQ(again->hasArgs, e->hasArgs) << where;
  EXPECT_EQ(again->required, e->required) << where;
  EXPECT_EQ(again->atom, e->atom) << where;
  EXPECT_EQ(again->text, e->text) << where;
  EXPECT_EQ(again->text.isNull(), e->text.isNull()) << where;
  EXPECT_EQ(again->value, e->value) << where;
  EXPECT_EQ(again->constant.get(), e->constant.get()) << where;
  EXPECT_EQ(again->e1.get(), e->e1.get()) << where;
  EXPECT_EQ(again->e2.get(), e->e2.get()) << where;
  EXPECT_EQ(again->e3.get(), e->e3.get()) << where;
  EXPECT_EQ(again->type.get(), e->type.get()) << where;
  ASSERT_EQ(again->list.size(), e->list.size()) << where;
  for (size_t i = 0; i < e->list.size(); ++i) EXPECT_EQ(again->list[i].get(), e->list[i].get()) << where;
  ASSERT_EQ(again->funArgs.size(), e->funArgs.size()) << where;
  for (size_t i = 0; i < e->funArgs.size(); ++i) {
    EXPECT_EQ(again->funArgs[i].name, e->funArgs[i].name) << where;
    EXPECT_EQ(again->funArgs[i].opt, e->funArgs[i].opt) << where;
    EXPECT_EQ(again->funArgs[i].type.get(), e->funArgs[i].type.get()) << where;
    EXPECT_EQ(again->funArgs[i].value.get(), e->funArgs[i].value.get()) << where;
  }
  ASSERT_EQ(again->fields.size(), e->fields.size()) << where;
  for (size_t i = 0; i < e->fields.size(); ++i) {
    EXPECT_EQ(again->fields[i].name, e->fields[i].name) << where;
    EXPECT_EQ(again->fields[i].e.get(), e->fields[i].e.get()) << where;
  }
  ASSERT_EQ(again->cases.size(), e->cases.size()) << where;
  for (size_t i = 0; i < e->cases.size(); ++i) {
    ASSERT_EQ(again->cases[i].values.size(), e->cases[i].values.size()) << where;
    for (size_t j = 0; j < e->cases[i].values.size(); ++j)
      EXPECT_EQ(again->cases[i].values[j].get(), e->cases[i].values[j].get()) << where;
    EXPECT_EQ(again->cases[i].expr.get(), e->cases[i].expr.get()) << where;
  }
  // The face is made once: the same arguments every time.
  EXPECT_EQ(&e->args(), &e->args());
  EXPECT_TRUE(e->equals(*again)) << where;
  expectFacesAgree(e->e1, nodes);
  expectFacesAgree(e->e2, nodes);
  expectFacesAgree(e->e3, nodes);
  for (const rt::Ref<Expr>& x : e->list) expectFacesAgree(x, nodes);
  for (const Expr::Arg& a : e->funArgs) expectFacesAgree(a.value, nodes);
  for (const Expr::Field& f : e->fields) expectFacesAgree(f.e, nodes);
  for (const Expr::Case& c : e->cases) {
    for (const rt::Ref<Expr>& v : c.values) expectFacesAgree(v, nodes);
    expectFacesAgree(c.expr, nodes);
  }
}

TEST(EmberExpr, EnumFaceMadeFromTheTypedFace) {
  auto p = makeParser({.json = true, .types = true, .meta = true});
  std::vector<std::string> scripts(std::begin(kExamples), std::end(kExamples));
  for (const char* s : {
           "a = b * c + d % e - -f",                    // rotations through several levels
           "x = a ? b + 1 : c; y = !a + b * c",         // ternary and prefix pushed down
           "-a.b(c)[d]++ + 1",
           "[for (i in 0...3) if (i > 0) i * 2]",       // comprehension
           "[while (a) {b;}]",
           "f((x : Int, y) -> x + y); (a) -> a; (a : Int) -> a",
           "function f(?a : Int = 3, b) : Int { return a + b; }",
           "{\"k\": 1, j: [2, 'x', {}]}",
           "switch (x) { case 1, 2: a; b; case 3: default: {} }",
           "@m @n(1, 2) a; @o() b",
           "var a : {x : Int} = null; new p.q.R(1, 2).s",
           "try { a; } catch (e : String) { throw e; }",
           "do { a++; } while (a < 3); while (true) break",
       })
    scripts.emplace_back(s);
  for (const std::string& s : scripts) {
    rt::Ref<Expr> tree = p->parseString(rt::String(s));
    int nodes = 0;
    expectFacesAgree(tree, nodes);
    EXPECT_GT(nodes, 0) << s;
  }
}

// A parsed tree lives in one arena: a node kept alone keeps its children
// valid after the rest of the tree is gone, and the enum face made late
// still holds them.
TEST(EmberExpr, NodeOutlivesItsTree) {
  auto p = makeParser();
  rt::Ref<Expr> inner;
  {
    rt::Ref<Expr> tree = p->parseString("function f(a) { return a.b(1, 'x') + [2, 3.5][0]; }");
    inner = tree->e1->list[0]->e1;  // the sum
  }
  p->parseString("other + script");  // reuses the parser, not the memory
  ASSERT_EQ(inner->kind, Expr::Kind::EBinop);
  EXPECT_EQ(inner->toString(), rt::String("EBinop(+,ECall(EField(EIdent(a),b),[EConst(CInt(1)),EConst(CString(x))]),"
                                          "EArray(EArrayDecl([EConst(CInt(2)),EConst(CFloat(3.5))]),EConst(CInt(0))))"));
  // A script emptying the lists of the face leaves the typed face alone.
  auto* args = static_cast<rt::DynArray*>(inner->e1->param(1).object());
  args->resize(0);
  EXPECT_EQ(inner->e1->list.size(), 2u);
  EXPECT_EQ(inner->e1->list[1]->value, rt::Dynamic("x"));
}

// Every node of a parse lives in one arena, freed with the last node: nodes
// dropped during the parse (rotated operators), after it, in any order, and
// nodes made outside a parse, each in its own.
TEST(EmberExpr, ArenaGoesWithTheLastNode) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the object census is off in optimised builds";
  auto p = makeParser();
  const int64_t before = rt::Object::liveCount();
  {
    rt::Ref<Expr> keep;
    {
      rt::Ref<Expr> tree = p->parseString("a = b * c + d % e - -f; g(1)(2)[3]; [for (i in x) i]");
      keep = tree->list[1];
      rt::Ref<Expr> alone = Expr::EIdent(rt::String("z"));
      EXPECT_EQ(alone->toString(), rt::String("EIdent(z)"));
    }
    EXPECT_GT(rt::Object::liveCount(), before);
    EXPECT_EQ(keep->toString(), rt::String("EArray(ECall(ECall(EIdent(g),[EConst(CInt(1))]),[EConst(CInt(2))]),EConst(CInt(3)))"));
  }
  EXPECT_EQ(rt::Object::liveCount(), before);
  // A failed parse leaves nothing behind either.
  EXPECT_THROW(p->parseString("a = [1, 2, (3 +]"), rt::Throw);
  EXPECT_EQ(rt::Object::liveCount(), before);
}

// Trees built from enum values made elsewhere (a script holding the enum)
// become real nodes; malformed ones fail cleanly.
TEST(EmberExpr, FromValuesMadeElsewhere) {
  const rt::EnumInfo& info = Expr::info();
  rt::Ref<rt::EnumValue> ident = info.make(rt::Atom("EIdent"), {rt::Dynamic("x")});
  rt::Ref<rt::EnumValue> one = info.make(rt::Atom("EConst"), {rt::Dynamic(Const::info().make(0, {rt::Dynamic(1)}))});
  auto list = rt::make<rt::DynArray>();
  list->push(rt::Dynamic(ident));
  list->push(rt::Dynamic(info.make(rt::Atom("EBreak"))));
  rt::Ref<rt::EnumValue> block =
      info.make(rt::Atom("EBlock"), {rt::Dynamic(list)});
  rt::Ref<rt::EnumValue> sum = info.make(rt::Atom("EBinop"), {rt::Dynamic("+"), rt::Dynamic(block), rt::Dynamic(one)});
  rt::Ref<Expr> e = Expr::fromValue(rt::Dynamic(sum));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->op, Op::Add);
  EXPECT_EQ(e->e1->list[1].get(), Expr::EBreak().get());
  EXPECT_EQ(e->e2->value, rt::Dynamic(1));
  EXPECT_EQ(e->toString(), sum->toString());
  EXPECT_EQ(Printer::print(e), rt::String("(+ {x break} 1)"));

  EXPECT_FALSE(Expr::fromValue(rt::Dynamic(5)));
  EXPECT_FALSE(Expr::fromValue(rt::Dynamic(Error::EUnterminatedString())));
  rt::Ref<rt::EnumValue> bad = info.make(rt::Atom("EParent"), {rt::Dynamic("not a node")});
  EXPECT_EQ(thrownText([&] { return Printer::print(Expr::fromValue(rt::Dynamic(bad))).std(); }), "!! Invalid Cast");
  rt::Ref<rt::EnumValue> missing = info.make(rt::Atom("EBinop"), {rt::Dynamic("+")});
  EXPECT_EQ(thrownText([&] { return Printer::print(Expr::fromValue(rt::Dynamic(missing))).std(); }), "!! Invalid Cast");
  // A hand-built chain deeper than any parse fails instead of recursing on.
  rt::Dynamic deep(ident);
  for (int i = 0; i < 2000; ++i) deep = rt::Dynamic(info.make(rt::Atom("EParent"), {deep}));
  EXPECT_EQ(thrownText([&] { return Printer::print(Expr::fromValue(deep)).std(); }), "!! Stack overflow");
}

TEST(EmberExpr, ConstAndTypeValues) {
  for (const char* name : {"ember.Expr", "ember.Const", "ember.CType", "ember.Error", "ember.Token"})
    EXPECT_NE(rt::EnumInfo::byName(name), nullptr) << name;
  EXPECT_EQ(Const::CInt(3)->toString(), rt::String("CInt(3)"));
  EXPECT_EQ(Const::CFloat(0.5)->toString(), rt::String("CFloat(0.5)"));
  EXPECT_EQ(Const::CString(rt::String("a b"))->toString(), rt::String("CString(a b)"));
  EXPECT_EQ(Const::CString(rt::String("a b"))->text(), rt::String("a b"));
  EXPECT_EQ(Const::CFloat(2000)->text(), rt::String("2000"));
  EXPECT_TRUE(Const::CInt(3)->equals(*Const::info().make(0, {rt::Dynamic(3)})));
  rt::Ref<Expr> e = makeParser({.types = true})->parseString("var f : (a : A, ?b : B) -> C");
  EXPECT_EQ(e->type->toString(),
            rt::String("CTFun([CTNamed(a,CTPath([A],null)),CTNamed(b,CTOpt(CTPath([B],null)))],CTPath([C],null))"));
  EXPECT_EQ(e->type->index(), 1);
}

}  // namespace
}  // namespace ember::test
