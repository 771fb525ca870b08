#pragma once
// The characters a player's name may hold, and how names are told apart.
//
// A name is shown in the chat, the prompts and the player list beside other
// players' names, so it may not hold what changes how text around it reads
// or what it looks like without being seen (`allowed`, for every name):
// controls (C0, C1, DEL, the line and paragraph separators), format
// characters (the bidirectional embeddings, overrides and isolates, the
// zero-width space, joiners and marks, the soft hyphen, the word joiner and
// invisible operators, the byte-order mark, interlinear annotation marks,
// tag characters and the other format characters), private-use characters,
// noncharacters and code points no Unicode version known to the C library
// assigns.
//
// A name a session has not known yet must also read as itself (`refusal`):
// no space at either end, no space but U+0020 (a no-break space or another
// width of space looks like one and is another name), no run of more than
// kMaxMarks combining marks (a stack of them paints over the lines around
// it), and none of the characters the game's text treats as markup or a
// placeholder: "[" and "]" open and close formatting tags, "{" and "}"
// enclose the language texts' placeholders ("{name}"), "%" escapes inside a
// tag's value and is the C formatters' placeholder.
//
// Two names are one name to a reader when one of their two keys is equal
// (`keys`). Both start from the name NFC-normalised with the Latin small
// capitals read as their letters ("ʀ" as "r", which the confusables table
// leaves unmapped). The folded key is then case-folded, its compatibility
// forms folded (NFKC with case folding: a fullwidth or a styled letter is
// its letter), reduced to its confusable skeleton (the Unicode security
// mechanisms' table, through ICU), folded again and stripped of nonspacing
// and enclosing marks (a small accent is easily missed in the game's pixel
// font). The typed key takes the skeleton of the name as typed first, so
// that a capital "I" reads as the "l" it looks like before folding would
// make it an "i", then goes on as the folded key does. So "vole", "VOLE",
// "V" + Cyrillic "о" + "le", a fullwidth "Ｖole" and "VoIe" all read as
// "Vole", and "Wʀen" as "Wren". `passesFor` tells which known name a new
// one would pass for; a name that is exactly a known one passes for none
// (its owner logs in as before, old saves included).
//
// Pure functions, safe on any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mining::network {

class PlayerName {
 public:
  // Combining marks in a row a new name may hold (an accent and a tone mark
  // on one letter, or a vowel sign and a virama in the Indic scripts).
  static constexpr size_t kMaxMarks = 3;

  // Whether the code point may stand in a name.
  static bool allowed(int32_t c);
  // Whether it is a format character (general category Cf).
  static bool isFormat(int32_t c);
  // Whether it is a private-use code point (Co).
  static bool isPrivateUse(int32_t c);
  // Whether the game's text reads it as markup or a placeholder.
  static bool isMarkup(int32_t c);

  // Why a name (valid UTF-8 of allowed characters) may not be taken as a
  // new one, or empty when it may.
  static std::string refusal(std::string_view name);
  // The comparison keys: names one of whose keys is equal read as one.
  // Empty for text that is not valid UTF-8.
  struct Keys {
    std::string folded;
    std::string typed;
    bool meets(const Keys& o) const {
      return !folded.empty() && (folded == o.folded || (!typed.empty() && typed == o.typed));
    }
  };
  static Keys keys(std::string_view name);
  // The folded key alone.
  static std::string key(std::string_view name);
  // Whether two names read as one.
  static bool sameToReader(std::string_view a, std::string_view b);
  // The known name `name` would pass for: one whose key is the same but
  // whose bytes differ; null when there is none (or `name` is one of them).
  static const std::string* passesFor(std::string_view name, const std::vector<std::string>& known);
};

}  // namespace mining::network
