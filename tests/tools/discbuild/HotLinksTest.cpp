// discbuild's check of the hot links in biographies, reviews and genre essays: each link that
// leads nowhere, has a malformed code or is left open is named with the article's file, line
// and subject; good links, and texts without links, pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/discbuild/CatalogueReader.h"
#include "tools/discbuild/HotLinks.h"

namespace fs = std::filesystem;

namespace {

// The rock genre's bits as the catalogue keys them; 0x100000 is 1048576 in decimal, so a link
// coded C1048576 names this genre and passes, while C16384 and C4 name none.
constexpr KIVINT kRock = 0x100000;

// One artist (P_ID 7), one album (A_ID 42) and the rock genre, and one article to check.
Catalogue smallCatalogue() {
  // Just enough for each kind of link to have one target and one miss: artist 7, album 42 and the
  // rock genre, each at position 0 of its vector.
  Catalogue c;
  c.files = {"catalogue/genres.lst", "catalogue/reviews.lst"};
  c.genres.push_back(Genre{kRock, "Rock", {}, {}});
  // Each key map leads from an ID (the bits, for a genre) to the item's position in its vector, 0
  // here as every vector holds one item.
  c.genreByBits[kRock] = 0;
  Artist artist;
  artist.pid = 7;
  c.artists.push_back(artist);
  c.artistByKey[7] = 0;
  Album album;
  album.aid = 42;
  c.albums.push_back(album);
  c.albumByKey[42] = 0;
  return c;
}

// Puts the text in as album 42's only review and returns what the check reports; an empty vector
// means the text passed.
std::vector<std::string> checkReview(const std::string& text) {
  Catalogue c = smallCatalogue();
  Article review;
  review.text = text;
  review.place = SourcePlace{1, 5};
  c.albums[0].reviews.push_back(review);
  Status diagnostics;
  const bool ok = checkHotLinks(c, diagnostics);
  // The result and the messages must agree: false exactly when something was reported, so the
  // tests may look at the messages alone.
  EXPECT_EQ(ok, diagnostics.messages().empty()) << text;
  return diagnostics.messages();
}

TEST(HotLinks, GoodLinksAndPlainTextPass) {
  // Empty text, RTF without a link, a link mid-sentence, at the start or inside braces, and all
  // letters in one text pass; R42 passes like A42, for R is looked up among the albums, as the R43
  // case shows.
  for (const char* text : {"", "No links at all.\\par ", "see =Night Songs=A42= too",
                           "=Them=P7= and =Rock=C1048576= and =Old=R42=", "=Start=P7=", "{\\b =Bold=A42=}"}) {
    EXPECT_TRUE(checkReview(text).empty()) << text;
  }
}

TEST(HotLinks, EachBadLinkIsNamedWithTheArticle) {
  // Every message here starts with this place and subject from checkReview; each case gives only
  // what follows.
  const std::string at = "catalogue/reviews.lst:5: review of album 42: the hot link ";
  // Missing targets, a wrong or absent letter, codes that are not a letter and a key (empty,
  // spaced, too many digits) and unclosed links each give one message; a lone '=' opens a link, so
  // "1 = 2" reports the label " 2".
  struct Case {
    const char* text;
    const char* problem;  // what follows `at`
  } cases[] = {
      {"see =Lost=A43=.", "\"Lost\" names A43, which is not an album of albums.lst"},
      {"=Gone=R43=", "\"Gone\" names R43, which is not an album of albums.lst"},
      {"with =Nobody=P8=", "\"Nobody\" names P8, which is not an artist of artists.lst"},
      {"=Jazz=C16384=", "\"Jazz\" names C16384, which is not a genre of genres.lst"},
      {"=Odd=X1=", "\"Odd\" has the code \"X1\": its letter must be A (an album), P (an artist) or C (a genre)"},
      {"=Bare=42=", "\"Bare\" has the code \"42\": its letter must be A (an album), P (an artist) or C (a genre)"},
      {"=Empty==", "\"Empty\" has the code \"\", not a letter and a key such as A42, P7 or C1048576"},
      {"=Spaced=A 42=", "\"Spaced\" has the code \"A 42\", not a letter and a key such as A42, P7 or C1048576"},
      {"=Huge=A123456789012=", "\"Huge\" has the code \"A123456789012\", not a letter and a key such as A42, P7 or C1048576"},
      {"a sum: 1 = 2", "\" 2\" is not closed: write it =label=code="},
      {"=Open=A42", "\"Open\" is not closed: write it =label=code="},
      {"=Fine=A42= then =Open", "\"Open\" is not closed: write it =label=code="},
  };
  // Each text must give exactly one message, so no bad link is reported twice.
  for (const Case& c : cases) {
    EXPECT_EQ(checkReview(c.text), std::vector<std::string>{at + c.problem}) << c.text;
  }
}

TEST(HotLinks, EveryBadLinkOfATextIsReported) {
  // Reporting goes on after a bad link: the first and third links miss and both are reported in
  // the text's order, while the good one between adds nothing.
  const auto messages = checkReview("=A=A1= fine =B=A42= then =C=P2=");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("\"A\" names A1"), std::string::npos);
  EXPECT_NE(messages[1].find("\"C\" names P2"), std::string::npos);
}

// The whole way from the catalogue's files: the reader keeps each article's line, and the check
// names essays, biographies and reviews with their own lines.
TEST(HotLinks, ArticlesReadFromTheCatalogueAreReportedAtTheirLines) {
  // A directory per process, so runs side by side share no files; anything left from an earlier
  // run is removed first.
  const fs::path root = fs::temp_directory_path() / ("orvell-hotlinks-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "catalogue");
  const auto write = [&](const char* name, const char* text) { std::ofstream(root / "catalogue" / name) << text; };
  write("genres.lst", R"((list
 (table ("GENRE" "rock") ("NAME" "Rock")
        ("ESSAYS" (list (table ("TOPIC" "Loud") ("AUTHOR" "Ed") ("SOURCE" "kiv")
                               ("ESSAY" "From =Them=P1= to =Nowhere=P99=.\\par "))))))
)");
  write("artists.lst", R"((list (table ("P_ID" 1) ("NAME" "Them") ("GENRE" "rock")))
)");
  write("albums.lst", R"((list (table ("A_ID" 10) ("P_ID" 1) ("TITLE" "First")))
)");
  write("reviews.lst", R"((list
 (table ("P_ID" 1) ("SOURCE" "qem") ("TEXT" "Made =First=A10=."))
 (table ("A_ID" 10) ("SOURCE" "tallyrank")
        ("TEXT" "Better than =Second=A11=."))
 (table ("P_ID" 1) ("SOURCE" "musician") ("TEXT" "See =Rock=C4=.")))
)");
  Status diagnostics;
  Catalogue catalogue;
  // The reader must accept these files before the check runs; on failure its first message is
  // shown.
  ASSERT_TRUE(CatalogueReader(root.string(), diagnostics, false).read(&catalogue))
      << (diagnostics.messages().empty() ? std::string() : diagnostics.messages()[0]);
  EXPECT_FALSE(checkHotLinks(catalogue, diagnostics));
  EXPECT_EQ(diagnostics.messages(),
            (std::vector<std::string>{
                "catalogue/genres.lst:3: genre rock, essay \"Loud\": the hot link \"Nowhere\" names P99, which is not "
                "an artist of artists.lst",
                "catalogue/reviews.lst:5: biography of artist 1: the hot link \"Rock\" names C4, which is not a genre "
                "of genres.lst",
                "catalogue/reviews.lst:4: review of album 10: the hot link \"Second\" names A11, which is not an album "
                "of albums.lst",
            }));
  fs::remove_all(root);
}

}  // namespace
