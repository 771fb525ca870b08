// Names and scopes: reading names, local declarations and their undo
// records, blocks, the pools of spare scopes and cells, and the locals of
// resolved code's frames as shown to game code.

#include "ember/Interp.hpp"

#include <utility>
#include <vector>

#include "ember/Code.hpp"
#include "ember/Error.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/StackGuard.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"

namespace ember {

using rt::Dynamic;
using interp_detail::isStop;
using interp_detail::ScopeExit;

rt::Ref<Scope> Interp::takeScope() {
  if (spare_.empty()) return rt::make<Scope>();
  rt::Ref<Scope> s = std::move(spare_.back());
  spare_.pop_back();
  return s;
}

void Interp::recycle(rt::Ref<Scope>&& s) noexcept {
  // Only a scope nothing else holds can be reused unnoticed, and so can the
  // cells only that scope held.
  if (!s || s->refCount() != 1 || spare_.size() >= kSpareScopes) return;
  for (Scope::Entry& e : s->entriesForReuse())
    if (e.cell && e.cell->refCount() == 1 && spareCells_.size() < kSpareCells) {
      e.cell->r = Dynamic();
      spareCells_.push_back(std::move(e.cell));
    }
  s->reset();
  spare_.push_back(std::move(s));
}

rt::Ref<Cell> Interp::newCell(Dynamic v) {
  if (spareCells_.empty()) return rt::make<Cell>(std::move(v));
  rt::Ref<Cell> c = std::move(spareCells_.back());
  spareCells_.pop_back();
  c->r = std::move(v);
  return c;
}

Dynamic Interp::evalIdent(const Expr* e) {
  if (Cell* c = locals->find(e->atom)) return c->r;
  const Dynamic* v = std::as_const(*variables).find(e->atom.str());
  if (!v) Error::raise(Error::Kind::EUnknownVariable, e->text);
  return *v;
}

Dynamic Interp::resolve(rt::Atom id) {
  if (Cell* c = locals->find(id)) return c->r;
  rt::String name = id.str();
  const Dynamic* v = std::as_const(*variables).find(name);
  if (!v) Error::raise(Error::Kind::EUnknownVariable, name);
  return *v;
}

void Interp::declare(rt::Atom n, Dynamic v) {
  declared_.push_back(Decl{n, rt::Ref<Cell>(locals->find(n))});
  locals->put(n, newCell(std::move(v)));
}

Dynamic Interp::evalVar(const Expr* e) {
  // The record first, then the initial value (which still sees an outer
  // local of the same name), then the new cell.
  declared_.push_back(Decl{e->atom, rt::Ref<Cell>(locals->find(e->atom))});
  Dynamic v = e->e1 ? expr(e->e1.get()) : Dynamic();
  locals->put(e->atom, newCell(std::move(v)));
  return Dynamic();
}

void Interp::restore(int32_t old) {
  if (old < 0) old = 0;
  while (static_cast<int32_t>(declared_.size()) > old) {
    Decl d = std::move(declared_.back());
    declared_.pop_back();
    if (!locals) continue;
    if (Scope::Entry* en = locals->entry(d.n))
      en->cell = std::move(d.old);
    else if (d.old)
      locals->put(d.n, std::move(d.old));
  }
}

rt::Ref<rt::DynArray> Interp::declaredRecords() const {
  static const rt::Atom n("n"), old("old");
  auto out = rt::make<rt::DynArray>();
  for (const Decl& d : declared_) out->push(Dynamic(rt::anon({{n, Dynamic(d.n.str())}, {old, Dynamic(d.old)}})));
  // The declarations in force in the frames of resolved code, outermost first.
  std::vector<const Frame*> frames;
  for (const Frame* f = frame_; f; f = f->prev) frames.push_back(f);
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    const Frame& f = **it;
    for (int32_t i = 0; i < f.code->nslots; ++i)
      if (f.active[i] && !f.code->isArg[static_cast<size_t>(i)])
        out->push(Dynamic(rt::anon({{n, Dynamic(f.code->slotNames[static_cast<size_t>(i)].str())}, {old, Dynamic()}})));
  }
  return out;
}

rt::Ref<Scope> Interp::duplicate(const rt::Ref<Scope>& h) {
  if (!h) rt::throwNullReference();
  return h->duplicate();
}

Dynamic Interp::evalBlock(const Expr* e) {
  if (!StackGuard::ok()) overflow();
  const size_t n = e->list.size();
  if (n == 0) return Dynamic();
  ScopeExit exit{*this, declaredLength()};
  for (size_t i = 0; i + 1 < n; ++i) {
    Dynamic v = stmt(e->list[i].get());
    if (isStop(v)) return v;
  }
  return expr(e->list[n - 1].get());
}

rt::Ref<Scope> Interp::currentLocals() {
  if (!frame_) return locals;
  const Frame& fr = *frame_;
  const Code& code = *fr.code;
  auto s = rt::make<Scope>();
  if (code.top) {
    if (fr.base)
      for (const Scope::Entry& e : fr.base->entries())
        if (e.cell) s->put(e.name, e.cell);
  } else {
    for (size_t i = 0; i < code.captures.size(); ++i)
      if (fr.caps[i]) s->put(code.captures[i], fr.caps[i]);
  }
  for (int32_t i = 0; i < code.nslots; ++i) {
    if (!fr.active[i]) continue;
    const size_t k = static_cast<size_t>(i);
    if (code.cell[k])
      s->put(code.slotNames[k], rt::Ref<Cell>(static_cast<Cell*>(fr.slots[i].object())));
    else
      s->put(code.slotNames[k], rt::make<Cell>(fr.slots[i]));
  }
  return s;
}

}  // namespace ember
