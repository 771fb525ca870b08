/*
 * Turns a syntax tree into nodes whose names are tied, where possible, to numbered slots or
 * captures, with one Code per function plus one for the top level. Each function goes through the
 * same order: declarations are counted, the body is built while scopes are pushed and popped, then
 * its nodes are bound and compiled. fn_ points at the function being built and is swapped when a
 * nested one begins. Names that a nested function cannot settle itself are listed in its captures
 * and looked up in the enclosing function once the nested body is done.
 */
#include "ember/Resolver.hpp"

#include <unordered_map>

#include "ember/Compiler.hpp"
#include "ember/Exec.hpp"
#include "ember/Expr.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/Limits.hpp"
#include "ember/SafeReflect.hpp"
#include "ember/StackGuard.hpp"
#include "runtime/Throw.hpp"

namespace ember {

namespace {

using K = Expr::Kind;
using Key = const rt::StringData*;

// A lexical scope inside one function while it is resolved.
struct ScopeCtx {
  std::vector<Key> definite;   // names whose declaration has certainly run here
  std::vector<int32_t> clears;  // once-declared slots declared directly in this scope
  std::vector<int32_t> all;     // the same, with those of the scopes inside it
};

// One function body (or the top level) while it is resolved.
struct Fn {
  Fn* parent = nullptr;
  Code* code = nullptr;
  std::unordered_map<Key, int32_t> slotOf;
  std::unordered_map<Key, int32_t> sites;  // declaration sites per name
  std::unordered_map<Key, int32_t> capOf;
  std::vector<ScopeCtx> scopes;
  // Kept until the body is complete, because finish() binds them against the final slot and cell
  // tables.
  std::vector<Node*> nodes;
};

// Calls f on the direct children that are not null. The order is by field, not by evaluation,
// which is enough for counting and searching.
template <class F>
void forEachChild(const Expr* e, F&& f) {
  if (e->e1) f(e->e1.get());
  if (e->e2) f(e->e2.get());
  if (e->e3) f(e->e3.get());
  for (const rt::Ref<Expr>& x : e->list)
    if (x) f(x.get());
  for (const Expr::Field& x : e->fields)
    if (x.e) f(x.e.get());
  for (const Expr::Case& c : e->cases) {
    for (const rt::Ref<Expr>& v : c.values)
      if (v) f(v.get());
    if (c.expr) f(c.expr.get());
  }
}

// Whether evaluating e may declare `name` in the running function.
bool declares(const Expr* e, Key name) {
  if (!e) return false;
  switch (e->kind) {
    case K::EVar:
    case K::EFor:
    case K::ETry:
      if (e->atom.data() == name) return true;
      break;
    case K::EFunction:
      // A function's body declares into its own frame, so only its name counts here and the body
      // is not searched.
      return e->atom.valid() && e->atom.data() == name;
    default:
      break;
  }
  bool found = false;
  forEachChild(e, [&](const Expr* c) { found = found || declares(c, name); });
  return found;
}

class Builder {
 public:
  explicit Builder(Program& p) : p_(p) {}

  const Code* top(const Expr* tree) {
    Fn fn;
    Code& code = p_.newCode();
    // Has to be set before countSites(), which reads it. Counting in turn has to end before
    // build(), because declare() asks whether a name has a single declaration site.
    code.top = true;
    fn.code = &code;
    countSites(tree, fn);
    allocate(fn, {});
    Fn* saved = fn_;
    fn_ = &fn;
    fn.scopes.emplace_back();
    code.body = build(tree, true, true);
    fn.scopes.pop_back();
    finish(fn);
    fn_ = saved;
    return &code;
  }

 private:
  Program& p_;
  Fn* fn_ = nullptr;

  // --- declarations ------------------------------------------------------------

  // Resolving runs inside a run (a game function may run a script while a
  // script recurses): running out of native stack here is that run's stack
  // overflow, thrown as the interpreter throws it so that it unwinds the
  // same way.
  void countSites(const Expr* e, Fn& fn) {
    if (!e) return;
    if (!StackGuard::ok()) rt::throwValue(rt::Dynamic(interp_detail::overflowText()));
    switch (e->kind) {
      case K::EVar:
      case K::EFor:
      case K::ETry:
        ++fn.sites[e->atom.data()];
        break;
      case K::EFunction:
        // Its body is a function of its own; its name is a local of this
        // function, except at top level where it becomes a variable.
        if (e->atom.valid() && !fn.code->top) ++fn.sites[e->atom.data()];
        return;
      default:
        break;
    }
    forEachChild(e, [&](const Expr* c) { countSites(c, fn); });
  }

  // The arguments' slots, in order; the other names get theirs as their
  // declarations are met.
  void allocate(Fn& fn, const Expr::ArgList& args) {
    Code& code = *fn.code;
    auto add = [&](rt::Atom name) {
      // A repeated argument name keeps its first slot. For (a, a), nslots is 1, argSlots is [0, 0]
      // and sites[a] is 2, so a does not count as declared once.
      if (fn.slotOf.count(name.data())) return;
      fn.slotOf[name.data()] = code.nslots++;
      code.slotNames.push_back(name);
      code.cell.push_back(0);
      code.isArg.push_back(0);
    };
    for (const Expr::Arg& a : args) {
      add(a.name);
      ++fn.sites[a.name.data()];
      code.isArg[static_cast<size_t>(fn.slotOf[a.name.data()])] = 1;
      code.argSlots.push_back(fn.slotOf[a.name.data()]);
    }
  }

  // Finds the name's slot or adds one. slotNames, cell and isArg grow together here and in
  // allocate(), so a slot number indexes all three.
  int32_t slotFor(rt::Atom name) {
    auto it = fn_->slotOf.find(name.data());
    if (it != fn_->slotOf.end()) return it->second;
    Code& code = *fn_->code;
    int32_t s = code.nslots++;
    fn_->slotOf[name.data()] = s;
    code.slotNames.push_back(name);
    code.cell.push_back(0);
    code.isArg.push_back(0);
    return s;
  }

  bool once(rt::Atom name) const {
    auto it = fn_->sites.find(name.data());
    return it != fn_->sites.end() && it->second == 1;
  }

  // A declaration of `name` in the current scope; fills the node's name and
  // whether it must save what the slot held.
  void declare(Node& n, rt::Atom name, const rt::String& text) {
    n.name.slot = slotFor(name);
    n.name.atom = name;
    n.name.text = text;
    n.name.definite = true;
    // Declarations of one name share a slot, so an inner one would overwrite the outer value
    // unless that is saved. With var a in a block and again in a nested block, sites[a] is 2: both
    // nodes get shadow and neither adds to clears.
    n.shadow = !once(name);
    if (!n.shadow) fn_->scopes.back().clears.push_back(n.name.slot);
  }

  void markDefinite(rt::Atom name) { fn_->scopes.back().definite.push_back(name.data()); }

  bool isDefinite(Key k) const {
    for (const ScopeCtx& s : fn_->scopes)
      for (Key d : s.definite)
        if (d == k) return true;
    return false;
  }

  int32_t capture(rt::Atom name) {
    auto it = fn_->capOf.find(name.data());
    if (it != fn_->capOf.end()) return it->second;
    auto i = static_cast<int32_t>(fn_->code->captures.size());
    fn_->code->captures.push_back(name);
    fn_->capOf[name.data()] = i;
    return i;
  }

  // Resolves a use of a name. A definite local needs just its slot; a slot whose declaration may
  // not have run gets a capture as well; a name without a slot gets a capture alone. In function()
  // { if (c) var x = 1; return x; } c takes capture 0, while x has slot 0 but is not definite, so
  // it also takes capture 1. The top level records no captures.
  NameRef ref(rt::Atom name, const rt::String& text) {
    NameRef r;
    r.atom = name;
    r.text = text;
    auto it = fn_->slotOf.find(name.data());
    if (it != fn_->slotOf.end()) {
      r.slot = it->second;
      r.definite = isDefinite(name.data());
      if (r.definite) return r;
    }
    if (!fn_->code->top) r.cap = capture(name);
    return r;
  }

  void pushScope() { fn_->scopes.emplace_back(); }
  // Ends a scope; its once-declared slots, own and nested.
  ScopeCtx popScope() {
    // all ends up with the nested scopes' slots followed by this scope's own and is passed on to
    // the parent, while clears stays limited to this scope.
    ScopeCtx s = std::move(fn_->scopes.back());
    fn_->scopes.pop_back();
    s.all.insert(s.all.end(), s.clears.begin(), s.clears.end());
    if (!fn_->scopes.empty()) {
      std::vector<int32_t>& up = fn_->scopes.back().all;
      up.insert(up.end(), s.all.begin(), s.all.end());
    }
    return s;
  }

  // Runs after the whole body, nested functions included, since any of them may still turn a slot
  // of this function into a cell. bytecode is set only when compile() returns true.
  void finish(Fn& fn) {
    for (Node* n : fn.nodes) Exec::bind(*n, *fn.code);
    Bytecode& bc = p_.newBytecode();
    if (Compiler::compile(*fn.code, bc)) fn.code->bytecode = &bc;
  }

  Node& make(NodeOp op, const Expr* src) {
    // Nodes live in a deque that is only appended to, so this reference stays valid while the
    // children are built. The node is registered with the current fn_, which decides whose Code it
    // is bound to.
    Node& n = p_.newNode();
    n.op = op;
    n.src = src;
    fn_->nodes.push_back(&n);
    return n;
  }

  // --- nodes -----------------------------------------------------------------------

  // `tail`: a "return" here ends the function body directly (statements of
  // the body's blocks and branches of "if" in them). `frame`: the node is
  // the whole body, whose scope the frame itself ends.
  const Node* build(const Expr* e, bool tail = false, bool frame = false) {
    if (!e) rt::throwNullReference();
    if (!StackGuard::ok()) rt::throwValue(rt::Dynamic(interp_detail::overflowText()));
    switch (e->kind) {
      case K::EConst: {
        Node& n = make(NodeOp::Const, e);
        n.value = e->value;
        return &n;
      }
      case K::EIdent: {
        Node& n = make(NodeOp::Name, e);
        n.name = ref(e->atom, e->text);
        return &n;
      }
      case K::EVar: {
        Node& n = make(NodeOp::Declare, e);
        // The initial value is built before the name is declared, so in var x = x the right side
        // refers to whatever x meant before.
        n.a = e->e1 ? build(e->e1.get()) : nullptr;
        declare(n, e->atom, e->text);
        return &n;
      }
      case K::EParent:
      case K::EMeta:
      case K::ECheckType:
        // These wrappers leave no node behind. tail is not handed down, so a return inside one is
        // not flagged as ending the body directly.
        return build(e->e1.get());
      case K::EBlock: {
        Node& n = make(NodeOp::Block, e);
        n.flag = tail;
        n.frameScope = frame;
        pushScope();
        for (const rt::Ref<Expr>& x : e->list) {
          n.list.push_back(build(x.get(), tail));
          // Marked after the statement is built, so only later statements treat the name as
          // certain. A var nested in an if or another expression is not marked, as it may not run.
          if (x->kind == K::EVar) markDefinite(x->atom);
          if (x->kind == K::EFunction && x->atom.valid() && !fn_->code->top) markDefinite(x->atom);
        }
        ScopeCtx s = popScope();
        if (!frame) n.clears = std::move(s.clears);
        return &n;
      }
      case K::EField: {
        Node& n = make(NodeOp::Field, e);
        n.a = build(e->e1.get());
        n.text = e->text;
        n.escaped = SafeReflect::escapeAtom(e->atom);
        return &n;
      }
      case K::EBinop:
        return binop(e);
      case K::EUnop:
        return unop(e);
      case K::ECall: {
        const Expr* callee = e->e1.get();
        if (!callee) rt::throwNullReference();
        // The callee's own kind decides: a.b(1) becomes a method call, while (a.b)(1) has an
        // EParent callee and becomes a plain call. Arguments are built before the callee, so a
        // name declared in one already has its slot when the callee is resolved.
        Node& n = make(callee->kind == K::EField ? NodeOp::MethodCall : NodeOp::Call, e);
        for (const rt::Ref<Expr>& x : e->list) n.list.push_back(build(x.get()));
        if (callee->kind == K::EField) {
          n.a = build(callee->e1.get());
          n.text = callee->text;
          n.escaped = SafeReflect::escapeAtom(callee->atom);
        } else {
          n.a = build(callee);
        }
        return &n;
      }
      case K::EIf:
      case K::ETernary: {
        Node& n = make(NodeOp::If, e);
        bool t = tail && e->kind == K::EIf;
        n.flag = t;
        n.a = build(e->e1.get());
        n.b = build(e->e2.get(), t);
        n.c = e->e3 ? build(e->e3.get(), t) : nullptr;
        return &n;
      }
      case K::EWhile:
      case K::EDoWhile: {
        Node& n = make(e->kind == K::EWhile ? NodeOp::While : NodeOp::DoWhile, e);
        pushScope();
        n.a = build(e->e1.get());
        n.b = build(e->e2.get());
        n.clears = popScope().clears;
        return &n;
      }
      case K::EFor: {
        Node& n = make(NodeOp::For, e);
        pushScope();
        // The loop variable gets its slot first but becomes definite only for the body, so inside
        // a function the same name in the iterated expression can still reach an outer one through
        // a capture.
        declare(n, e->atom, e->text);
        n.a = build(e->e1.get());
        markDefinite(e->atom);
        n.b = build(e->e2.get());
        n.clears = popScope().clears;
        return &n;
      }
      case K::EBreak:
        return &make(NodeOp::Break, e);
      case K::EContinue:
        return &make(NodeOp::Continue, e);
      case K::EFunction:
        return function(e);
      case K::EReturn: {
        Node& n = make(NodeOp::Return, e);
        n.flag = tail;
        n.a = e->e1 ? build(e->e1.get()) : nullptr;
        return &n;
      }
      case K::EArray: {
        Node& n = make(NodeOp::Index, e);
        n.a = build(e->e1.get());
        n.b = build(e->e2.get());
        return &n;
      }
      case K::EArrayDecl: {
        Node& n = make(NodeOp::ArrayDecl, e);
        auto isArrow = [](const Expr* x) { return x && x->kind == K::EBinop && x->op == Op::Arrow; };
        // The first element decides between map and array. [1 => 2, 3] stops at 3 with keys [1],
        // list [2] and badArrow set; in [1, 2 => 3] the arrow is built as an ordinary binary node.
        if (!e->list.empty() && isArrow(e->list[0].get())) {
          n.mapLiteral = true;
          for (const rt::Ref<Expr>& x : e->list) {
            if (!isArrow(x.get())) {
              n.badArrow = true;
              break;
            }
            n.keys.push_back(build(x->e1.get()));
            n.list.push_back(build(x->e2.get()));
          }
        } else {
          for (const rt::Ref<Expr>& x : e->list) n.list.push_back(build(x.get()));
        }
        return &n;
      }
      case K::ENew: {
        Node& n = make(NodeOp::New, e);
        for (const rt::Ref<Expr>& x : e->list) n.list.push_back(build(x.get()));
        n.name = ref(e->atom, e->text);
        return &n;
      }
      case K::EThrow: {
        Node& n = make(NodeOp::Throw, e);
        n.a = build(e->e1.get());
        return &n;
      }
      case K::ETry: {
        Node& n = make(NodeOp::Try, e);
        pushScope();
        n.a = build(e->e1.get());
        // A throw may leave from inside nested scopes, so the list takes their slots as well, not
        // just those of the outermost one.
        n.clears = popScope().all;
        pushScope();
        declare(n, e->atom, e->text);
        markDefinite(e->atom);
        n.b = build(e->e2.get());
        n.catchClears = popScope().all;
        return &n;
      }
      case K::EObject: {
        Node& n = make(NodeOp::Object, e);
        for (const Expr::Field& f : e->fields) {
          n.list.push_back(build(f.e.get()));
          if (!f.escaped.valid()) f.escaped = SafeReflect::escapeAtom(f.name);
          n.fieldNames.push_back(f.escaped);
        }
        return &n;
      }
      case K::ESwitch: {
        Node& n = make(NodeOp::Switch, e);
        n.a = build(e->e1.get());
        for (const Expr::Case& c : e->cases) {
          std::vector<const Node*> values;
          for (const rt::Ref<Expr>& v : c.values) values.push_back(build(v.get()));
          // caseValues and list stay parallel: entry i of one belongs to entry i of the other.
          n.caseValues.push_back(std::move(values));
          n.list.push_back(build(c.expr.get()));
        }
        n.b = e->e2 ? build(e->e2.get()) : nullptr;
        return &n;
      }
    }
    rt::throwNullReference();
  }

  // The target of "=", compound assignment or increment.
  void target(Node& n, const Expr* t) {
    // The target's parts go into b and c, since a holds the right-hand value in assignments. Other
    // kinds of target raise no error here and leave just targetKind on the node.
    n.targetKind = t->kind;
    switch (t->kind) {
      case K::EIdent:
        n.name = ref(t->atom, t->text);
        break;
      case K::EField:
        n.b = build(t->e1.get());
        n.text = t->text;
        n.escaped = SafeReflect::escapeAtom(t->atom);
        break;
      case K::EArray:
        n.b = build(t->e1.get());
        n.c = build(t->e2.get());
        break;
      default:
        break;
    }
  }

  const Node* binop(const Expr* e) {
    const Op code = e->op;
    NodeOp op = NodeOp::Binop;
    // The compound test is a range check, so it depends on the assignment operators standing
    // together in Op, from AssignAdd to AssignXor.
    if (code == Op::Assign)
      op = NodeOp::Assign;
    else if (code >= Op::AssignAdd && code <= Op::AssignXor)
      op = NodeOp::Compound;
    else if (code == Op::BoolAnd || code == Op::BoolOr)
      op = NodeOp::Logic;
    else if (code == Op::Interval)
      op = NodeOp::Interval;
    Node& n = make(op, e);
    n.code = code == Op::Arrow ? Op::None : code;
    n.text = e->text;
    if (!e->e1 || !e->e2) rt::throwNullReference();
    if (op == NodeOp::Assign || op == NodeOp::Compound) {
      n.a = build(e->e2.get());
      target(n, e->e1.get());
      // A compound assignment keeps the cell of its target while the right
      // side runs; a right side that declares the same name again needs the
      // name in a cell to tell the two apart.
      if (op == NodeOp::Compound && n.targetKind == K::EIdent && n.name.slot >= 0 &&
          declares(e->e2.get(), n.name.atom.data()))
        fn_->code->cell[static_cast<size_t>(n.name.slot)] = 1;
      return &n;
    }
    n.a = build(e->e1.get());
    n.b = build(e->e2.get());
    return &n;
  }

  const Node* unop(const Expr* e) {
    switch (e->op) {
      case Op::Not:
      case Op::Neg:
      case Op::BitNot: {
        Node& n = make(NodeOp::Unop, e);
        n.code = e->op;
        n.a = build(e->e1.get());
        return &n;
      }
      case Op::Inc:
      case Op::Dec: {
        const Expr* t = e->e1.get();
        if (!t) rt::throwNullReference();
        // Only names, fields and array elements can be stepped. For 5++ the result is an Invalid
        // node with the text "++", and resolving goes on.
        if (t->kind != K::EIdent && t->kind != K::EField && t->kind != K::EArray) {
          Node& n = make(NodeOp::Invalid, e);
          n.text = rt::String(e->op == Op::Inc ? "++" : "--");
          return &n;
        }
        Node& n = make(NodeOp::Increment, e);
        n.flag = e->prefix;
        n.delta = e->op == Op::Inc ? 1 : -1;
        target(n, t);
        return &n;
      }
      default: {
        Node& n = make(NodeOp::Invalid, e);
        n.text = e->text;
        return &n;
      }
    }
  }

  const Node* function(const Expr* e) {
    Fn inner;
    inner.parent = fn_;
    Code& code = p_.newCode();
    code.decl = e;
    inner.code = &code;
    Fn* outer = fn_;
    fn_ = &inner;
    allocate(inner, e->funArgs);
    countSites(e->e1.get(), inner);
    inner.scopes.emplace_back();
    for (const Expr::Arg& a : e->funArgs) markDefinite(a.name);
    code.body = build(e->e1.get(), true, true);
    inner.scopes.pop_back();
    finish(inner);
    // The enclosing function must be current again before make(), ref() and declare() run, so that
    // the Function node and the capture lookups belong to it.
    fn_ = outer;

    Node& n = make(NodeOp::Function, e);
    n.fn = &code;
    const bool named = e->atom.valid() && !e->text.isNull();
    const bool local = named && !fn_->code->top;
    if (named) {
      n.name.atom = e->atom;
      n.name.text = e->text;
    }
    // Each name the body left open is looked up in the enclosing function, and that lookup may
    // itself add a capture. With x local to f and read in h inside g, h captures x, g then
    // captures it too, and f finds the slot and marks it as a cell.
    for (rt::Atom c : code.captures) {
      CaptureSource s;
      // A local function that uses its own name: its slot may not exist yet or may hold an older
      // value, so the capture is marked as self instead of being looked up.
      if (local && c == e->atom) {
        s.self = true;
      } else {
        s.ref = ref(c, c.str());
        if (s.ref.slot >= 0) fn_->code->cell[static_cast<size_t>(s.ref.slot)] = 1;
      }
      n.captures.push_back(std::move(s));
    }
    if (local) {
      declare(n, e->atom, e->text);
      for (const CaptureSource& s : n.captures)
        if (s.self) fn_->code->cell[static_cast<size_t>(n.name.slot)] = 1;
    }
    return &n;
  }
};

}  // namespace

rt::Ref<Program> Resolver::resolve(const Expr* tree) {
  auto p = rt::make<Program>();
  Builder b(*p);
  // top_ points into the Program's own deque, so the Code lives as long as the Program.
  p->top_ = b.top(tree);
  return p;
}

}  // namespace ember
