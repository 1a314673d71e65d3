// ShoppingList: the rules of the user's list of albums, shared by the shopping list screen, the
// album page and anything else that reads the list. The saved list (the globals' "Shopping
// List") holds album identifiers ("A_ID"); a screen holds album record numbers, ascending. An
// identifier the catalogue no longer knows (a disc rebuilt without the album) is kept by its key
// rather than dropped: on a screen it stands as `kMissingMark` with the key in the low bits, sorts
// after every album that is still there, shows as missing and can be removed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/object/Value.h"

class Database;

class ShoppingList {
 public:
  // The mark of a screen entry whose album is missing; record numbers never reach it.
  static constexpr KIVINT kMissingMark = 0x7E000000;
  static constexpr KIVINT kLowBits = 0xFFFFFF;
  // The cap when the application texts name none (or nothing that reads as a number).
  static constexpr KIVINT kDefaultMaximum = 50;

  enum class Added { added, alreadyThere, full };

  // `database` may be null (no catalogue): every album then counts as missing.
  ShoppingList(Database* database, KIVINT maximum) : database_(database), maximum_(maximum) {}

  // "Shopping List Add Maximum" read as an integer (a number or a text of digits), else the
  // default; never below 0.
  static KIVINT maximumFrom(const Value& text);

  KIVINT maximum() const { return maximum_; }

  // The identifiers of a saved list in order: integers only, high byte cleared, each once.
  static std::vector<KIVINT> identifiersOf(const Value& saved);
  // A saved list as a new integer list of identifiers.
  static Value makeSaved(const std::vector<KIVINT>& identifiers);

  // Identifiers to a screen list: record numbers ascending, then the missing ones by key.
  Value screenListOf(const Value& saved);
  // A screen list back to identifiers, in its order.
  Value savedListOf(const Value& screen);
  // The screen list holding both, each album once, ascending.
  static Value unionOf(const Value& screen, const Value& records);

  // Adds an identifier to the saved list (made a list when it is not one) unless it is there or
  // the list is full.
  Added add(Value& saved, KIVINT identifier) const;
  bool isFull(KIVINT count) const { return count >= maximum_; }

  static bool isMissing(KIVINT entry) { return (entry & ~kLowBits) == kMissingMark; }
  // The album's record number for a screen entry; nothing for a missing one.
  std::optional<KIVINT> recordOf(KIVINT entry) const;
  // The album's identifier for a screen entry (its key, for a missing one); -1 when unknown.
  KIVINT identifierOf(KIVINT entry);

  struct Album {
    KIVINT identifier = -1;
    bool missing = true;
    std::string title;   // "TITLE", with "T_ARTICLE" in front when it has one
    std::string artist;  // "NAME"
  };
  // What a screen entry stands for.
  Album albumOf(KIVINT entry);

 private:
  bool holdsRecord(KIVINT entry) const;

  Database* database_;
  KIVINT maximum_;
};
