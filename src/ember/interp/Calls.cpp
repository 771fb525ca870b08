// Calls: methods, function values, "new", closures, and the calls of script
// functions (argument rules, the reflective and the resolved body, what a
// failure inside one does, and the slots a resolved frame saved and puts
// back on the way out).

#include "ember/Interp.hpp"

#include <typeinfo>

#include "ember/ArgList.hpp"
#include "ember/Bytecode.hpp"
#include "ember/Code.hpp"
#include "ember/Error.hpp"
#include "ember/Exec.hpp"
#include "ember/FailureLog.hpp"
#include "ember/FrameStore.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/Limits.hpp"
#include "ember/Program.hpp"
#include "ember/SafeReflect.hpp"
#include "ember/ScriptFunction.hpp"
#include "ember/StackGuard.hpp"
#include "ember/Vm.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace ember {

using rt::Dynamic;
using K = Expr::Kind;
using interp_detail::escapedName;
using interp_detail::isUnwinding;
using interp_detail::node;

Dynamic Interp::callMethod(const Dynamic& o, rt::Atom escaped, const rt::String& written, rt::Args args) {
  bool found = false;
  Dynamic r = rt::Reflect::callField(o, escaped, args, &found);
  if (!found) {
    rt::String cls = rt::Reflect::className(o);
    RT_TRACE(Dynamic((cls.isNull() ? rt::String("null") : cls) + " has no function: " + written));
  }
  return r;
}

Dynamic Interp::fcall(const Dynamic& o, rt::Atom f, rt::Args args) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, f.str());
  return callMethod(o, SafeReflect::escapeAtom(f), f.str(), args);
}

Dynamic Interp::call(const Dynamic&, const Dynamic& f, rt::Args args) {
  if (f.isNull()) return Dynamic();
  return rt::callFunction(f, args);
}

Dynamic Interp::cnew(rt::Atom cl, rt::Args args) {
  Dynamic c = resolve(cl);
  if (c.isObjKind(rt::ObjKind::Class)) return Dynamic(static_cast<rt::ClassValue*>(c.object())->createInstance(args));
  return Dynamic();
}

Dynamic Interp::evalCall(const Expr* e) {
  if (!StackGuard::ok()) overflow();
  const size_t n = e->list.size();
  ArgList args(n);
  for (size_t i = 0; i < n; ++i) args.emplace([&] { return expr(e->list[i].get()); });
  const Expr* callee = node(e->e1);
  if (callee->kind == K::EField) {
    Dynamic o = expr(callee->e1.get());
    if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, callee->text);
    return callMethod(o, escapedName(callee), callee->text, args.span());
  }
  Dynamic f = callee->kind == K::EIdent ? evalIdent(callee) : expr(callee);
  if (f.isNull()) return Dynamic();
  // Script functions built here are called directly (f holds the function
  // through the call).
  if (rt::Object* o = f.object(); o && typeid(*o) == typeid(ScriptFunction)) {
    auto* sf = static_cast<ScriptFunction*>(o);
    if (sf->interp_.get() == this) return callScript(*sf, args.span());
  }
  return rt::callFunction(f, args.span());
}

Dynamic Interp::evalNew(const Expr* e) {
  const size_t n = e->list.size();
  ArgList args(n);
  for (size_t i = 0; i < n; ++i) args.emplace([&] { return expr(e->list[i].get()); });
  return cnew(e->atom, args.span());
}

Dynamic Interp::evalFunction(const Expr* e) {
  rt::Ref<Scope> captured = locals->duplicate();
  auto f = rt::make<ScriptFunction>(rt::Ref<Interp>(this), rt::Ref<Expr>(const_cast<Expr*>(e)), captured, variables);
  if (!e->text.isNull()) {
    if (depth == 0) {
      variables->set(e->atom.str(), Dynamic(f));
    } else {
      // A local of the enclosing function, also seen by the function itself,
      // so that it can call itself by name.
      declared_.push_back(Decl{e->atom, rt::Ref<Cell>(locals->find(e->atom))});
      rt::Ref<Cell> cell = newCell(Dynamic(f));
      locals->put(e->atom, cell);
      captured->put(e->atom, cell);
    }
  }
  return Dynamic(f);
}

Dynamic Interp::callScript(ScriptFunction& f, rt::Args args) {
  if (args.size() == f.decl_->funArgs.size()) return f.code_ ? callCompiled(f, args) : callWithArgs(f, args);
  const Expr& d = *f.decl_;
  const size_t nargs = d.funArgs.size();
  const size_t count = args.size();
  if (count < static_cast<size_t>(d.required)) {
    rt::String msg = rt::String("Invalid number of parameters. Got ") +
                     rt::String::fromInt(static_cast<int32_t>(count)) + ", required " + rt::String::fromInt(d.required);
    if (!d.text.isNull()) msg = msg + " for function '" + d.text + "'";
    rt::throwString(msg);
  }
  // Optional arguments take given values only while there are more given
  // than required; the rest are dropped.
  ArgList fixed(nargs);
  size_t extra = count - static_cast<size_t>(d.required), pos = 0;
  for (size_t i = 0; i < nargs; ++i) {
    if (d.funArgs[i].opt) {
      if (extra > 0) {
        fixed.push(args[pos++]);
        --extra;
      } else {
        fixed.push(Dynamic());
      }
    } else {
      fixed.push(args[pos++]);
    }
  }
  return f.code_ ? callCompiled(f, fixed.span()) : callWithArgs(f, fixed.span());
}

// Runs a script function's body, then `leave` (which puts the caller's state
// back) on every way out. Outside any script try a failure is logged and the
// call yields null; inside one, and for the stop values and exhausted
// budgets, it passes on.
template <class Body, class Leave>
Dynamic Interp::runBody(Body&& body, Leave& leave) {
  Dynamic result;
  try {
    result = body();
  } catch (const rt::LimitExceeded&) {
    leave();
    throw;
  } catch (const rt::Throw& t) {
    leave();
    if (inTry || isUnwinding(t.value())) throw;
    chargeFailure();
    FailureLog::report(t.value());
    return Dynamic();
  } catch (...) {
    leave();
    if (inTry) throw;
    chargeFailure();
    FailureLog::report(rt::currentExceptionValue());
    return Dynamic();
  }
  leave();
  return result;
}

Dynamic Interp::callWithArgs(ScriptFunction& f, rt::Args args) {
  const Expr& d = *f.decl_;
  const size_t nargs = d.funArgs.size();
  if (callDepth_ >= Limits::callDepth || !StackGuard::ok()) overflow();
  tick();

  rt::Ref<Scope> savedLocals = std::move(locals);
  // The variable map is swapped only when the function's differs (most
  // calls run in the map they were defined in).
  const bool swapVars = variables.get() != f.variables_.get();
  rt::Ref<rt::DynStringMap> savedVars;
  if (swapVars) savedVars = std::move(variables);
  const rt::DynStringMap* entryVars = f.variables_.get();
  const int32_t savedDepth = depth;
  const int32_t savedDecl = declaredLength();
  ++callDepth_;
  ++depth;
  {
    rt::Ref<Scope> scope = takeScope();
    if (f.captured_ && !f.captured_->entries().empty()) {
      scope->assign(*f.captured_);
      for (size_t i = 0; i < nargs; ++i) scope->put(d.funArgs[i].name, newCell(args[i]));
    } else {
      // A fresh scope: only a repeated argument name needs a search.
      for (size_t i = 0; i < nargs; ++i) {
        const rt::Atom name = d.funArgs[i].name;
        bool repeated = false;
        for (size_t k = 0; k < i; ++k) repeated = repeated || d.funArgs[k].name == name;
        if (repeated)
          scope->put(name, newCell(args[i]));
        else
          scope->append(name, newCell(args[i]));
      }
    }
    locals = std::move(scope);
  }
  if (swapVars) variables = f.variables_;
  // The reflective body's locals are `locals` itself.
  Frame* savedFrame = frame_;
  frame_ = nullptr;
  auto leave = [&]() noexcept {
    frame_ = savedFrame;
    restore(savedDecl);
    rt::Ref<Scope> mine = std::move(locals);
    locals = std::move(savedLocals);
    if (swapVars)
      variables = std::move(savedVars);
    else if (variables.get() != entryVars)
      variables = f.variables_;  // the call replaced the map: put the caller's back
    depth = savedDepth;
    --callDepth_;
    recycle(std::move(mine));
  };
  return runBody([&] { return exprReturn(d.e1.get()); }, leave);
}

Dynamic Interp::callCompiled(ScriptFunction& f, rt::Args args) {
  const Code& code = *f.code_;
  const size_t nargs = code.argSlots.size();
  if (callDepth_ >= Limits::callDepth || !StackGuard::ok()) overflow();
  tick();

  // The variable map is swapped only when the function's differs (most
  // calls run in the map they were defined in).
  const bool swapVars = variables.get() != f.variables_.get();
  rt::Ref<rt::DynStringMap> savedVars;
  if (swapVars) savedVars = std::move(variables);
  const rt::DynStringMap* entryVars = f.variables_.get();
  const int32_t savedDepth = depth;
  const size_t mark = undo_.size();
  ++callDepth_;
  ++depth;
  if (swapVars) variables = f.variables_;
  // Every way in holds the function through the call (the calling node's
  // value, or ScriptFunction::call), so its code and cells stay alive
  // without a count here.
  const Bytecode* bc = useBytecode ? code.bytecode : nullptr;
  FrameStore store(bc ? bc->nregs : code.nslots);
  Frame frame;
  frame.in = this;
  frame.slots = store.slots();
  frame.active = store.active();
  frame.nregs = bc ? bc->nregs : 0;
  frame.caps = f.cells_;
  frame.code = &code;
  frame.program = f.program_.get();
  frame.prev = frame_;
  frame_ = &frame;
  // Arguments in order (a later argument of the same name wins).
  for (size_t i = 0; i < nargs; ++i) {
    const int32_t s = code.argSlots[i];
    if (code.cell[static_cast<size_t>(s)])
      frame.slots[s] = Dynamic(rt::make<Cell>(args[i]));
    else
      frame.slots[s] = args[i];
    frame.active[s] = 1;
  }
  auto leave = [&]() noexcept {
    if (undo_.size() > mark) rollback(mark);
    frame_ = frame.prev;
    if (swapVars)
      variables = std::move(savedVars);
    else if (variables.get() != entryVars)
      variables = f.variables_;  // the call replaced the map: put the caller's back
    depth = savedDepth;
    --callDepth_;
  };
  if (bc) return runBody([&] { return Vm::run(*bc, frame); }, leave);
  return runBody([&] { return Exec::runCode(code, frame); }, leave);
}

void Interp::save(Frame& f, int32_t s) {
  undo_.push_back(Undo{&f.slots[s], &f.active[s], f.slots[s], f.active[s]});
}

void Interp::rollback(size_t mark) noexcept {
  while (undo_.size() > mark) {
    Undo& u = undo_.back();
    *u.slot = std::move(u.old);
    *u.active = u.oldActive;
    undo_.pop_back();
  }
}

}  // namespace ember
