#include "ember/ScriptFunction.hpp"

#include "ember/Code.hpp"
#include "ember/FreeBlocks.hpp"
#include "ember/Interp.hpp"
#include "ember/Program.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/RunBudget.hpp"

namespace ember {

void* ScriptFunction::operator new(size_t size) {
  return FreeBlocks<ScriptFunction, 1024>::allocate(size);
}

void ScriptFunction::operator delete(void* p, size_t size) noexcept {
  FreeBlocks<ScriptFunction, 1024>::release(p, size);
}

ScriptFunction::ScriptFunction(rt::Ref<Interp> interp, rt::Ref<Expr> decl, rt::Ref<Scope> captured,
                               rt::Ref<rt::DynStringMap> variables)
    : interp_(std::move(interp)),
      decl_(std::move(decl)),
      captured_(std::move(captured)),
      variables_(std::move(variables)) {
  // The copy of the defining scope is made for this function alone.
  if (captured_)
    charged_ += rt::RunBudget::heapBytes(sizeof(Scope)) +
                rt::RunBudget::heapBytes(static_cast<int64_t>(captured_->entries().capacity() * sizeof(Scope::Entry)));
  charge();
}

ScriptFunction::ScriptFunction(Interp* interp, const Expr* decl, const Program* program, const Code* code,
                               std::span<Cell* const> cells, const rt::Ref<rt::DynStringMap>& variables)
    : interp_(interp),
      decl_(const_cast<Expr*>(decl)),
      variables_(variables),
      program_(const_cast<Program*>(program)),
      code_(code) {
  if (code_ && code_->bytecode) {
    vmArity_ = static_cast<int32_t>(decl_->funArgs.size());
    vmCode_ = code_->bytecode;
  }
  if (cells.size() > kInlineCells) {
    moreCells_.reserve(cells.size());
    for (Cell* c : cells) moreCells_.emplace_back(c);
    cells_ = moreCells_.data();
    charged_ += rt::RunBudget::heapBytes(static_cast<int64_t>(moreCells_.capacity() * sizeof(rt::Ref<Cell>)));
  } else {
    for (size_t i = 0; i < cells.size(); ++i) inlineCells_[i] = rt::Ref<Cell>(cells[i]);
  }
  cellCount_ = cells.size();
  charge();
}

// A closure's memory is its own block and what it captured; it is noted to
// a run budget where it is made and given back when it goes.
void ScriptFunction::charge() noexcept {
  charged_ += rt::RunBudget::heapBytes(sizeof(ScriptFunction));
  rt::RunBudget::noteMemory(charged_);
}

ScriptFunction::~ScriptFunction() {
  // A captured cell that holds a number is in no cycle: its count drops
  // without the collector's candidate test (the cell of a loop's variable
  // loses a closure made in the loop on every pass).
  for (rt::Ref<Cell>& c : cells())
    if (c && !c->r.object()) rt::CycleCollector::releaseHoldingNone(c.detach());
  rt::RunBudget::releaseMemory(charged_);
}

rt::Dynamic ScriptFunction::call(rt::Args args) {
  // Calls from game code may reach here through a reference to a field or
  // map entry that the script itself overwrites: the function holds itself
  // through the call. (The interpreter's own calls hold the function value
  // and go to callScript directly.)
  rt::Ref<ScriptFunction> hold(this);
  rt::CycleCollector::Busy busy;  // no collection while script code runs
  return interp_->callScript(*this, args);
}

const rt::Ref<Scope>& ScriptFunction::captured() const {
  if (code_ && !captured_) {
    auto s = rt::make<Scope>();
    for (size_t i = 0; i < cellCount_ && i < code_->captures.size(); ++i)
      if (cells_[i]) s->put(code_->captures[i], cells_[i]);
    captured_ = s;
  }
  return captured_;
}

void ScriptFunction::destroy() {
  captured_ = nullptr;
  variables_ = nullptr;
  for (rt::Ref<Cell>& c : cells()) c = nullptr;
}

void ScriptFunction::__traverse(rt::Tracer& t) {
  rt::Function::__traverse(t);
  t.visit(interp_);
  t.visit(captured_);
  t.visit(variables_);
  for (const rt::Ref<Cell>& c : cells()) t.visit(c);
}

void ScriptFunction::__clearRefs() {
  rt::Function::__clearRefs();
  destroy();
  interp_ = nullptr;
}

}  // namespace ember
