// The catalogue as the compiler holds it between reading and writing: plain records, checked,
// with every reference resolved to a position in its list, and the source line of each entry
// kept for messages. Positions in the lists are the record numbers the disc will have.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/object/Types.h"

// Where an entry was written: a file of the catalogue (by its index in Catalogue::files) and a
// line, from 1.
struct SourcePlace {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
};

// A date with its precision: a year, a month or a day.
struct DateParts {
  KIVINT year = 0;
  KIVINT month = -1;  // 1 to 12, -1 when absent
  KIVINT day = -1;    // 1 to 31, -1 when absent
  bool present = false;
};

struct Article {
  std::string text;
  KIVINT source = 0;
  DateParts date;
  SourcePlace place;  // where its text is written
};

struct Essay {
  std::string topic;
  std::string essay;
  std::string author;
  KIVINT source = 0;
  SourcePlace place;  // where its text is written
};

struct Genre {
  KIVINT bits = 0;
  std::string name;
  std::vector<Essay> essays;
  SourcePlace place;
};

struct Description {
  KIVINT id = 0;
  KIVINT type = 0;
  std::string text;
  SourcePlace place;
};

struct Association {
  KIVINT artist = -1;       // position in Catalogue::artists
  KIVINT description = -1;  // D_ID of the link's description, -1 for none
  KIVINT type = 0;          // 1 related, 2 influence
  KIVINT key = 0;           // the P_ID as written, until it is resolved
  SourcePlace place;
};

struct Credit {
  KIVINT album = -1;   // position in Catalogue::albums
  KIVINT artist = -1;  // position in Catalogue::artists
  KIVINT role = 0;     // D_ID
  KIVINT albumKey = 0;  // the A_ID as written, until it is resolved
  SourcePlace place;
};

struct Artist {
  KIVINT pid = 0;
  std::string name;
  KIVINT genre = 0;
  std::string decade;
  std::vector<std::string> altNames;
  std::string birthPlace;
  std::string deathPlace;
  std::vector<KIVINT> descriptions;  // D_IDs
  std::vector<Association> associations;
  std::vector<Article> biographies;
  std::vector<KIVINT> credits;  // positions in Catalogue::credits
  std::string photo;
  std::string photoCredits;
  bool hasPhoto = false;
  KIVINT firstAudio = -1;  // clip records
  KIVINT firstMovie = -1;
  SourcePlace place;
};

struct Release {
  std::string label;
  std::string number;
  DateParts date;
};

// A track as read; an album keeps its tracks packed (TrackList).
struct Track {
  std::string number;
  std::string title;
  std::string article;
  std::string time;
  std::string composer;
  std::string performer;
};

// An album's tracks packed into one string, each field as its length (a base-128 number) and its
// bytes. Six strings a track were most of the memory of a large catalogue: at five million
// albums of seven tracks, over seven gigabytes.
class TrackList {
 public:
  struct View {
    std::string_view number, title, article, time, composer, performer;
  };
  class Iterator {
   public:
    Iterator(const char* at) : at_(at) {}
    View operator*() const {
      const char* p = at_;
      View v;
      for (std::string_view* field : {&v.number, &v.title, &v.article, &v.time, &v.composer, &v.performer}) *field = take(&p);
      return v;
    }
    Iterator& operator++() {
      for (int i = 0; i < 6; ++i) take(&at_);
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    static std::string_view take(const char** p) {
      std::size_t length = 0;
      for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*(*p)++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
      }
      std::string_view text(*p, length);
      *p += length;
      return text;
    }
    const char* at_;
  };

  void push_back(const Track& t) {
    for (const std::string* field : {&t.number, &t.title, &t.article, &t.time, &t.composer, &t.performer}) {
      for (std::size_t n = field->size(); ; n >>= 7) {
        packed_ += static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
        if (n <= 0x7F) break;
      }
      packed_ += *field;
    }
    ++count_;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Iterator begin() const { return Iterator(packed_.data()); }
  Iterator end() const { return Iterator(packed_.data() + packed_.size()); }
  // The i-th track, walking from the first.
  View operator[](std::size_t i) const {
    Iterator it = begin();
    while (i-- > 0) ++it;
    return *it;
  }
  void shrink() { packed_.shrink_to_fit(); }

 private:
  std::string packed_;
  std::uint32_t count_ = 0;
};

struct Album {
  KIVINT aid = 0;
  KIVINT artist = -1;  // position in Catalogue::artists
  std::string title;
  std::string article;
  KIVINT genre = 0;
  std::string cover;
  DateParts date;
  std::string time;
  bool pickGlobal = false;
  bool pickLocal = false;
  KIVINT flags = 0;
  std::vector<KIVINT> descriptions;  // D_IDs
  std::vector<Release> releases;
  TrackList tracks;
  std::string credit;
  bool hasCredit = false;
  std::vector<KIVINT> credits;  // positions in Catalogue::credits
  std::vector<Article> reviews;
  KIVINT firstAudio = -1;
  SourcePlace place;
};

struct Clip {
  std::string file;
  std::string song;
  KIVINT album = -1;   // position, or -1
  KIVINT artist = -1;  // position, or -1
  SourcePlace place;
};

struct ChartHit {
  KIVINT weeks = 0;
  KIVINT lastWeek = 0;
  KIVINT peak = 0;
  std::string artist;  // "=name=P12" for a link, or plain text
  std::string album;
};

struct Chart {
  DateParts date;
  std::vector<ChartHit> hits;
  SourcePlace place;
};

struct Anniversary {
  KIVINT month = 0;
  KIVINT day = 0;
  KIVINT year = 0;
  std::string text;
  SourcePlace place;
};

struct Catalogue {
  std::vector<std::string> files;  // file names, for SourcePlace
  std::vector<Genre> genres;
  std::vector<Description> descriptions;
  std::vector<Artist> artists;
  std::vector<Album> albums;
  std::vector<Credit> credits;
  std::vector<Clip> audio;
  std::vector<Clip> movies;
  std::vector<Chart> charts;
  std::vector<Anniversary> days;

  std::unordered_map<KIVINT, KIVINT> artistByKey;       // P_ID to position
  std::unordered_map<KIVINT, KIVINT> albumByKey;        // A_ID to position
  std::unordered_map<KIVINT, KIVINT> descriptionByKey;  // D_ID to position
  std::unordered_map<KIVINT, KIVINT> genreByBits;       // genre bits to position

  const Description* description(KIVINT id) const {
    auto it = descriptionByKey.find(id);
    return it == descriptionByKey.end() ? nullptr : &descriptions[it->second];
  }
  const Genre* genre(KIVINT bits) const {
    auto it = genreByBits.find(bits);
    return it == genreByBits.end() ? nullptr : &genres[it->second];
  }
};
