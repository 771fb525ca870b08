#pragma once
// Helpers the generation sources share (Generate, GenerateEventHandler,
// Shapes): reading an element that comes as a view or as a plain element,
// and walking the iterators of child elements that views and elements hand
// out, through `mining::ElementValue` and `mining::Iteration`: the engine's
// own kinds are called directly, any other value (an element or iterator a
// script made) is reached by name.

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "runtime/RunBudget.hpp"

#include <algorithm>
#include <cstdint>

namespace mining::world::generate_detail {

// As by name, a null value (or one without the member) answers null, false
// or an empty text. The shared readers of elements and iterators serve.

// hasNext of an iterator.
inline bool hasNext(const rt::Dynamic& it) { return Iteration::hasNext(it); }

// next of an iterator (null past the end, or from a value without next).
inline rt::Dynamic next(const rt::Dynamic& it) { return Iteration::next(it); }

// The attribute of an element (null when absent).
inline rt::String attr(const rt::Dynamic& element, const rt::String& name) { return ElementValue::attr(element, name); }

// Whether the element has the attribute.
inline bool exists(const rt::Dynamic& element, const rt::String& name) { return ElementValue::exists(element, name); }

// An iterator over the element's child elements of that name.
inline rt::Dynamic elementsNamed(const rt::Dynamic& element, const rt::String& name) {
  return ElementValue::elementsNamed(element, name);
}

// ---- run budget ----
// Generation charges the run budget like other work: a cell tested or
// written costs a step per `kCellsPerStep` cells (so that a step costs
// about what the costliest script step does), charged per row or batch,
// never per cell. (Walking a shape into the generation order costs a step
// a cell: see `Generate::generate`.)
inline constexpr int64_t kCellsPerStep = 8;

// The steps of `cells` cells of work, charged at once (before a loop whose
// length is known).
inline void chargeCells(int64_t cells) { rt::RunBudget::chargeWork(cells, kCellsPerStep); }

// The cells of a box `columns` x `rows` (negative sides count as 0), kept
// at 2^62 so that boxes given by data or scripts cannot wrap a charge.
inline int64_t boxCells(int64_t columns, int64_t rows) {
  constexpr int64_t kMost = int64_t{1} << 62;
  if (columns <= 0 || rows <= 0) return 0;
  return columns > kMost / rows ? kMost : columns * rows;
}

// The charge of lighting around a cell with reach `r` (`Area.lightTiles`,
// which every mined cell runs too): its walk marks every cell of the block
// grown by r - 1 each way (a byte each) and queues those it reaches (12
// bytes), so the cells are charged as steps and the bytes while the guard
// lives. A reach below 1 lights nothing and costs nothing.
class LightCharge {
 public:
  explicit LightCharge(int64_t r) {
    if (r < 1) return;
    const int64_t side = 2 * r - 1;
    const int64_t cells = std::min(boxCells(side, side), int64_t{1} << 40);
    rt::RunBudget::chargeItems(cells, kBytesPerCell, kCellsPerStep);
    bytes_ = cells * kBytesPerCell;
  }
  ~LightCharge() { rt::RunBudget::releaseMemory(bytes_); }
  LightCharge(const LightCharge&) = delete;
  LightCharge& operator=(const LightCharge&) = delete;

 private:
  static constexpr int64_t kBytesPerCell = 13;
  int64_t bytes_ = 0;
};

// The charge of a loop that tests cells and gathers candidates: `add` once
// per row or batch with the cells it tested and the length the list has now
// (its items of `itemBytes`). The cells are summed so that narrow rows cost
// their share too; the list's bytes are charged as it grows and given back
// when the charge goes (the list is freed with it).
class CellCharge {
 public:
  explicit CellCharge(int64_t itemBytes = 0) : itemBytes_(itemBytes) {}
  ~CellCharge() { rt::RunBudget::releaseMemory(charged_); }
  CellCharge(const CellCharge&) = delete;
  CellCharge& operator=(const CellCharge&) = delete;

  void add(int64_t cells, int64_t listLength = 0) {
    if (cells > 0) cells_ += cells;
    if (cells_ >= kCellsPerStep) {
      const int64_t steps = cells_ / kCellsPerStep;
      cells_ -= steps * kCellsPerStep;
      rt::RunBudget::chargeSteps(steps);
    }
    const int64_t bytes = listLength * itemBytes_;
    if (bytes > charged_) {
      rt::RunBudget::chargeMemory(bytes - charged_);
      charged_ = bytes;
    }
  }

 private:
  int64_t itemBytes_;
  int64_t cells_ = 0;
  int64_t charged_ = 0;
};

}  // namespace mining::world::generate_detail
