#pragma once
// The display contract of item-like entries: an `InfoItem` that also names
// the item definition it stands for. Item definitions, item instances,
// counted records (and so stack entries and list rows) and recipe counts
// implement it; price lines, detail panes and windows reach the definition
// through `getInfo`.
//
// Implementers name this class record in `.implements(...)`; it implements
// `InfoItem` (and so `Iconable`) in turn, so `Std.is` answers for all three.
// Item definitions answer the operations under their own C++ signatures
// (their name is a typed text), so native code asks any entry through the
// static helpers below, which also reach script objects by name.

#include "mining/item/InfoItem.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::item {

class ItemInfo;

class ItemType : public InfoItem {
 public:
  // The item definition the entry stands for.
  virtual rt::Ref<ItemInfo> getInfo() = 0;

  // The definition behind any item-like entry (a definition itself, a C++
  // implementer, or an object answering "getInfo" by name); null otherwise.
  static rt::Ref<ItemInfo> infoOf(const rt::Dynamic& entry);
  // The three display operations on any entry (C++ implementers, item
  // definitions, or objects answering by name); null when it has none.
  static rt::Dynamic nameOf(const rt::Dynamic& entry);
  static rt::Dynamic iconOf(const rt::Dynamic& entry);
  static rt::Dynamic elementOf(const rt::Dynamic& entry);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ItemType>& b);
};

}  // namespace mining::item
