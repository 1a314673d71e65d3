// The address and page that hand a shopping list to the store, and the exported files: what the
// catalogue holds reaches them only cleaned, encoded or escaped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "guide/shell/ExportText.h"
#include "guide/shopping/ShoppingExport.h"
#include "guide/shopping/ShoppingPage.h"

namespace {

// Builds an album the disc has, with the given key, title and artist; missing is set to false
// explicitly, while missing() below leaves every field but the key at Album's defaults.
ShoppingList::Album album(KIVINT id, std::string title, std::string artist) {
  ShoppingList::Album a;
  a.identifier = id;
  a.missing = false;
  a.title = std::move(title);
  a.artist = std::move(artist);
  return a;
}

// Stands for an album the disc lacks. The address and the page leave it out, but csv and text
// still list it under the placeholder title and its key.
ShoppingList::Album missing(KIVINT id) {
  ShoppingList::Album a;
  a.identifier = id;
  return a;
}

}  // namespace

// Blanks become '+', so a literal plus must go as %2B to come back as a plus after the store
// decodes it. For example, "A + B" becomes "A+%2B+B". Percent, hash and equals are percent-encoded
// too.
TEST(ShoppingPage, CatalogueTextIsCleanedAndEncodedForTheAddress) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Null Island", "Null+Island"},
      // The thirteen separators and the field brace never reach the address.
      {"?!/\\,.;:<>'\"&{", ""},
      {"Escape Codes {\\b not bold} \\par", "Escape+Codes+b+not+bold%7D+par"},
      // A plus of the title stays a plus for the store, not a blank.
      {"A + B", "A+%2B+B"},
      {"100% #1 = x", "100%25+%231+%3D+x"},
      // Windows-1252 letters go as UTF-8.
      {"Musique pour l'\xC9t\xE9", "Musique+pour+l%C3%89t%C3%A9"},
  };
  // The raw text is streamed after a failure, so the message names the case that broke.
  for (const Case& c : cases) EXPECT_EQ(ShoppingPage::cleanForAddress(c.text), c.expected) << c.text;
}

// The address is the store's base, then for each present album the album prefix, the key, %7B, the
// cleaned title, %7B and the cleaned artist, and last the sender suffix. For example, 217 with
// "Escape Codes" gives "&album=217%7BEscape+Codes%7BMeridian+Null". Key 999 is missing and leaves
// no trace.
TEST(ShoppingPage, TheAddressListsEveryAlbumStillOnTheDiscThenTheSender) {
  const ShoppingPage::Store store{"http://127.0.0.1:8642/basket?page=basket", "&album=", "&from=orvella"};
  const std::vector<ShoppingList::Album> albums = {album(217, "Escape Codes", "Meridian Null"), missing(999),
                                                   album(218, "Null Island", "Meridian Null")};
  EXPECT_EQ(ShoppingPage::address(store, albums),
            "http://127.0.0.1:8642/basket?page=basket&album=217%7BEscape+Codes%7BMeridian+Null"
            "&album=218%7BNull+Island%7BMeridian+Null&from=orvella");
  // With no albums only the base and the sender suffix remain, with no stray separator.
  EXPECT_EQ(ShoppingPage::address(store, {}), "http://127.0.0.1:8642/basket?page=basket&from=orvella");
}

// The five texts are the template pieces placed around the form action and the image source.
// Catalogue text, the store address and the image path are all HTML-escaped, so '&' becomes &amp;,
// '"' becomes &quot; and an apostrophe becomes &#39;.
TEST(ShoppingPage, EveryTextOfThePageIsEscaped) {
  ShoppingPage::Texts texts{"<form action=\"", "\"><img src=\"", "\">", "</form>", "file:///disc/a&b.jpg"};
  const std::vector<ShoppingList::Album> albums = {
      album(217, "<script>alert('x')</script>", "\"Quoted\" & Sons"), missing(5)};
  const std::string page = ShoppingPage::page(texts, "http://s/b?a=1&b=2", albums);
  // No raw script tag may survive anywhere in the page.
  EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos) << page;
  EXPECT_NE(page.find("&quot;Quoted&quot; &amp; Sons"), std::string::npos) << page;
  EXPECT_NE(page.find("<form action=\"http://s/b?a=1&amp;b=2\"><img src=\"file:///disc/a&amp;b.jpg\">"), std::string::npos)
      << page;
  // Each present album becomes a field named album whose value is its key.
  EXPECT_NE(page.find("name=\"album\" value=\"217\""), std::string::npos);
  // A missing album has nothing to send.
  EXPECT_EQ(page.find("value=\"5\""), std::string::npos);
}

// Spaces and '#' are percent-encoded and slashes kept; the absolute path's leading slash gives the
// three slashes after "file:".
TEST(ShoppingPage, AFileAddressEncodesItsPath) {
  EXPECT_EQ(exporttext::fileUrl("/run/user/0/orvell/my list#1.html"), "file:///run/user/0/orvell/my%20list%231.html");
}

// A field is quoted when it holds a comma, a quote or a newline, or starts with a blank, and inner
// quotes are doubled. A leading '=', '@' or '-' gets an apostrophe and is then quoted. Empty text
// stays empty.
TEST(ShoppingExport, CsvFieldsAreQuotedWhereTheyMustBe) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Null Island", "Null Island"},
      {"Rock, Paper", "\"Rock, Paper\""},
      {"The \"Best\"", "\"The \"\"Best\"\"\""},
      {"Two\nLines", "\"Two\nLines\""},
      {" padded", "\" padded\""},
      {"", ""},
      // A spreadsheet would run these as formulas.
      {"=SUM(A1)", "\"'=SUM(A1)\""},
      {"@home", "\"'@home\""},
      {"-5", "\"'-5\""},
  };
  for (const Case& c : cases) EXPECT_EQ(exporttext::csvField(c.text), c.expected) << c.text;
}

// The base names are joined with " and", and the shared folder is named once on its own line, with
// the home prefix shown as '~'. The closing text gets its own line only when it is not empty.
TEST(ShoppingExport, TheMessageNamesTheFolderOnceWithTheHomeAsTilde) {
  // HOME is saved here and restored at the end, or unset if it was absent, so later tests see the
  // original environment.
  const char* old = std::getenv("HOME");
  const std::string saved = old ? old : "";
  setenv("HOME", "/home/ada", 1);
  const std::vector<std::string> written = {"/home/ada/.local/share/orvell/list.csv", "/home/ada/.local/share/orvell/list.txt"};
  EXPECT_EQ(exporttext::savedFilesMessage("Saved as ", written, " in", "Copied."),
            "Saved as list.csv and list.txt in\n~/.local/share/orvell\nCopied.");
  // "/home/adam" begins with the characters of "/home/ada" but is not inside it, so no tilde is
  // used.
  EXPECT_EQ(exporttext::savedFilesMessage("Saved as ", {"/home/adam/x.csv"}, " in", ""), "Saved as x.csv in\n/home/adam");
  if (old) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
}

// The CSV has a header, CRLF rows and UTF-8 text converted from the catalogue's bytes. A missing
// album is written as its key, the placeholder and an empty artist. The text form is "title -
// artist (key)", or "placeholder (key)". Braces and backslashes pass through unchanged, unlike in
// the address.
TEST(ShoppingExport, TheFilesHoldEveryAlbumMissingOnesByKey) {
  const std::vector<ShoppingList::Album> albums = {album(217, "Escape Codes {\\b not bold}", "Meridian, Null"),
                                                   album(219, "Les Ondes", "H\xE9l\xE8ne Vasseur"), missing(999)};
  EXPECT_EQ(ShoppingExport::csv(albums, "Gone"),
            "Key,Title,Artist\r\n"
            "217,Escape Codes {\\b not bold},\"Meridian, Null\"\r\n"
            "219,Les Ondes,H\xC3\xA9l\xC3\xA8ne Vasseur\r\n"
            "999,Gone,\r\n");
  EXPECT_EQ(ShoppingExport::text(albums, "Gone"),
            "Escape Codes {\\b not bold} - Meridian, Null (217)\nLes Ondes - H\xC3\xA9l\xC3\xA8ne Vasseur (219)\nGone (999)\n");
}
