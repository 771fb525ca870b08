#pragma once
// The local variables of a running script: a map from names to variable
// cells (ember::Cell). `Interp.locals` is one; callers hand their own to
// `Interp.execute` as the starting scope. A name whose entry is null (or
// absent) is not a local.
//
// Names are atoms and a scope holds few of them, so the entries are a flat
// list searched by pointer: cheaper than hashing for the handful of locals
// a script sees, and copied in one go when a script function captures its
// scope or starts a call.
//
// To scripts and game code a scope is a string-keyed map (the common map
// face: get, set, exists, remove, keys, iterator ...). Values set through
// that face must be cells; a record with a field "r" is taken as a new cell
// holding that field's value (not shared), anything else throws
// "Invalid Cast".

#include <vector>

#include "ember/Cell.hpp"
#include "runtime/Atom.hpp"
#include "runtime/MapBase.hpp"

namespace ember {

class Scope : public rt::MapBase {
 public:
  struct Entry {
    rt::Atom name;
    rt::Ref<Cell> cell;  // null: the name is no local
  };

  Scope() = default;

  // The cell of a name, or null.
  Cell* find(rt::Atom name) const noexcept {
    for (const Entry& e : entries_)
      if (e.name == name) return e.cell.get();
    return nullptr;
  }
  // The entry of a name, or null (valid until the scope changes).
  Entry* entry(rt::Atom name) noexcept {
    for (Entry& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }
  // Sets the cell of a name (null: the name is no local any more).
  void put(rt::Atom name, rt::Ref<Cell> cell);
  // Adds an entry for a name the scope does not hold yet.
  void append(rt::Atom name, rt::Ref<Cell> cell) { entries_.push_back(Entry{name, std::move(cell)}); }
  // Gives the name a new cell holding v, or writes v into its current cell
  // when nothing but this scope holds that cell (nobody can tell the two
  // apart, and it saves a cell per loop pass).
  void rebind(rt::Atom name, rt::Dynamic v);
  // Replaces the whole content with the live entries of another scope
  // (same cells, not copies).
  void assign(const Scope& other);
  // Empties the scope, keeping its storage for reuse.
  void reset() noexcept { entries_.clear(); }
  const std::vector<Entry>& entries() const noexcept { return entries_; }
  // The entries themselves, for the interpreter taking back the cells of a
  // finished call before reset().
  std::vector<Entry>& entriesForReuse() noexcept { return entries_; }

  // A new scope with the same names and the same cells.
  rt::Ref<Scope> duplicate() const;

  // Map face.
  rt::Dynamic getDyn(const rt::Dynamic& key) const override;
  void setDyn(const rt::Dynamic& key, const rt::Dynamic& v) override;
  bool existsDyn(const rt::Dynamic& key) const override;
  bool removeDyn(const rt::Dynamic& key) override;
  int32_t sizeDyn() const override;
  void clearDyn() override { reset(); }
  rt::Ref<rt::MapBase> copyDyn() const override { return duplicate(); }
  std::vector<rt::Dynamic> keysDyn() const override;
  std::vector<rt::Dynamic> valuesDyn() const override;
  std::vector<std::pair<rt::Dynamic, rt::Dynamic>> entriesDyn() const override;

  // The cells; __clearRefs empties the scope. A scope has no reflected
  // fields, so it says itself that it may hold references: the collector
  // would otherwise take it for a leaf and never walk its cells (a closure
  // whose captured scope holds its own cell would never be freed).
  bool __holdsRefs() const override { return true; }
  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;

  // A scope for a value handed in by game code: a scope itself, or a new
  // scope holding the entries of any other map (cells converted as by
  // setDyn); null for anything else.
  static rt::Ref<Scope> convertFrom(const rt::Dynamic& d);
  // The cell for a value set through the map face.
  static rt::Ref<Cell> toCell(const rt::Dynamic& v);

  RT_CLASS(Scope)

 private:
  static rt::Atom keyAtom(const rt::Dynamic& key);
  std::vector<Entry> entries_;
};

}  // namespace ember
