/*
 * Checks the hot links written into the catalogue's genre essays, artist biographies and album
 * reviews. checkHotLinks passes every text to one LinkChecker, which splits the text at "=" into
 * plain text, label and code in turn. It looks up each code's key in the catalogue's albums,
 * artists or genres. Each problem is reported to the diagnostics with the article's file and line,
 * and the checker remembers that one occurred.
 */
#include "tools/discbuild/HotLinks.h"

#include <string>
#include <string_view>

#include "discformat/Vocabulary.h"

namespace {

// Keeps references to the catalogue and the status, so it must not outlive either.
class LinkChecker {
 public:
  LinkChecker(const Catalogue& catalogue, Status& diagnostics)
      : catalogue_(catalogue), diagnostics_(diagnostics) {}

  // Reads `text` as the article screens do: cut at every "=", the pieces take turns being
  // plain text, a label and a code.
  void check(const std::string& text, const SourcePlace& place, const std::string& subject) {
    std::size_t start = 0;
    int role = 0;  // 0 plain text, 1 label, 2 code
    std::string_view label;
    const std::string_view all(text);
    // Example: "see =Blue=A42= now" gives "see " (text), "Blue" (label), "A42" (code, checked) and
    // then " now" as text, which is fine. In "a =b" the text ends on the label "b", and in "a
    // =b=c" it ends on the code "c"; both are unclosed, and each message names "b".
    for (;;) {
      const std::size_t cut = all.find('=', start);
      const std::string_view piece = all.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
      if (cut == std::string_view::npos) {
        if (role != 0) {
          report(place, subject, "the hot link \"" + std::string(role == 1 ? piece : label) +
                                     "\" is not closed: write it =label=code=");
        }
        return;
      }
      if (role == 1) label = piece;
      if (role == 2) checkCode(label, piece, place, subject);
      role = (role + 1) % 3;
      start = cut + 1;
    }
  }

  bool failed() const { return failed_; }

 private:
  void checkCode(std::string_view label, std::string_view code, const SourcePlace& place, const std::string& subject) {
    const std::string shown = "the hot link \"" + std::string(label) + "\" ";
    // A code is any first character followed by 1 to 10 digits, for example "C1048576". Checking
    // for digits from the second character on keeps std::stoll from throwing on the key.
    if (code.size() < 2 || code.size() > 11 || code.find_first_not_of("0123456789", 1) != std::string_view::npos) {
      report(place, subject, shown + "has the code \"" + std::string(code) +
                                 "\", not a letter and a key such as A42, P7 or C1048576");
      return;
    }
    const KIVINT key = static_cast<KIVINT>(std::stoll(std::string(code.substr(1))));
    const std::string named = shown + "names " + std::string(code) + ", ";
    switch (code[0]) {
      case 'A':
      // "R" is accepted as an album code too, although the messages list only A, P and C.
      case 'R':
        if (!catalogue_.albumByKey.count(key)) report(place, subject, named + "which is not an album of albums.lst");
        break;
      case 'P':
        if (!catalogue_.artistByKey.count(key)) report(place, subject, named + "which is not an artist of artists.lst");
        break;
      case 'C':
        if (!catalogue_.genre(key)) report(place, subject, named + "which is not a genre of genres.lst");
        break;
      default:
        report(place, subject, shown + "has the code \"" + std::string(code) +
                                   "\": its letter must be A (an album), P (an artist) or C (a genre)");
        break;
    }
  }

  void report(const SourcePlace& place, const std::string& subject, const std::string& problem) {
    failed_ = true;
    // A place whose file index is out of range is reported with an empty file name rather than
    // indexing past the list.
    const std::string& file = place.file < catalogue_.files.size() ? catalogue_.files[place.file] : std::string();
    diagnostics_.error(file, place.line, subject + ": " + problem);
  }

  const Catalogue& catalogue_;
  Status& diagnostics_;
  bool failed_ = false;
};

}  // namespace

// Checks every article rather than stopping at the first problem, so one run reports all bad
// links. It returns false if any was reported.
bool checkHotLinks(const Catalogue& catalogue, Status& diagnostics) {
  LinkChecker checker(catalogue, diagnostics);
  for (const Genre& genre : catalogue.genres) {
    for (const Essay& essay : genre.essays) {
      checker.check(essay.essay, essay.place,
                    std::string("genre ") + genreCodeForBits(genre.bits) + ", essay \"" + essay.topic + "\"");
    }
  }
  for (const Artist& artist : catalogue.artists) {
    for (const Article& article : artist.biographies) {
      checker.check(article.text, article.place, "biography of artist " + std::to_string(artist.pid));
    }
  }
  for (const Album& album : catalogue.albums) {
    for (const Article& article : album.reviews) {
      checker.check(article.text, article.place, "review of album " + std::to_string(album.aid));
    }
  }
  return !checker.failed();
}
