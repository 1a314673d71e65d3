// Favourites: the pages the user keeps, held in the globals' "Favourites" with the rest of the
// remembered state (so they are written with it, whole or not at all). A favourite is known by
// its record's stable key, the link code of its page ("A217" an album by "A_ID", "P39" an artist
// by "P_ID", "C4" a genre by its code), never by a record number, so it outlives a rebuilt disc.
// It keeps the name its page had, to show it by when the catalogue has lost the record, and the
// day it was added. The saved list is oldest first; what it holds that is not a favourite (a
// damaged or foreign entry) is left out when read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"

struct Favourite {
  std::string key;    // "A217", "P39", "C4"
  std::string name;   // as the catalogue wrote it (Windows-1252)
  std::string added;  // "YYYY-MM-DD"
  bool operator==(const Favourite&) const = default;
};

class Favourites {
 public:
  static constexpr const char* kGlobalsKey = "Favourites";

  enum class Kind { artist, album, genre };
  enum class Order { newestFirst, byName };

  // `globals` is the application's globals table; it must outlive this object.
  explicit Favourites(Value& globals) : globals_(globals) {}

  // The kind a key names, or nothing for a text that is no key: one of "A", "P", "C" and a
  // decimal number without sign or leading zero.
  static std::optional<Kind> kindOf(std::string_view key);
  // The number of a key ("217" of "A217"), or nothing.
  static std::optional<KIVINT> numberOf(std::string_view key);
  static std::string keyFor(Kind kind, KIVINT number);

  // Every favourite, oldest first, each key once.
  std::vector<Favourite> all() const;
  bool contains(std::string_view key) const;
  // Adds at the newest end; false (and nothing changes) when the key is there or is no key.
  bool add(const Favourite& favourite);
  // False when the key was not there.
  bool remove(std::string_view key);
  // The whole list, oldest first, as the globals keep it (an undo puts one back this way).
  void replace(const std::vector<Favourite>& favourites);

  // The list in the order a screen shows it: newest first (the latest added on top: by the day,
  // then by when it was added), or by name (whatever the case and accents, then newest first).
  static std::vector<Favourite> ordered(std::vector<Favourite> oldestFirst, Order order);

 private:
  Value& globals_;
};
