#pragma once
// What the options menu and the gameplay and interface lists share: writing
// and reading one key of the "settings" store, the left/right stepping of
// the selected row, the description pane beside a list and the index wrap
// of list-backed choices. Plain functions, not reflected.

#include <cstdint>

#include "runtime/Dynamic.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace controls {
class ClickableHandler;
}

namespace mining::ui {
class StringDetails;
}

namespace mining::ui::option_settings {

// Sets `key` of the store's data (made when the store has none yet); nothing
// without a store.
void store(const char* key, const rt::Dynamic& value);
// The stored value of `key`; null when it or the store is missing.
rt::Dynamic stored(const char* key);
// A gameplay or interface switch as stored: true when the value, converted to
// an integer, is not 0; `missing` when the key is absent.
bool storedSwitch(const char* key, bool missing);

// "left" and "right" on the selected row when it steps its value: prevValue
// or nextValue, "move" when that changed it, and the event stopped either
// way. Any other key or row leaves the event alone. True when it was handled.
bool stepSelected(const rt::Ref<controls::ClickableHandler>& clickables, const rt::Ref<rt::Event>& event);

// Shows the description of `id` (section "option.descriptions") in the pane
// at half size, or hides it when there is none, and centres it vertically on
// a list of `rows` rows.
void describe(const rt::Ref<StringDetails>& details, const rt::Dynamic& id, int32_t rows);

// An index asked of a list of `n` entries brought into 0 .. n - 1 (-1 without
// entries). One step past either end lands on the other end, and an index
// further out still lands inside the list, so a choice backed by a short list
// never asks for an entry it does not have.
int32_t wrapIndex(int64_t index, int32_t n);

}  // namespace mining::ui::option_settings
