// The favourites' export: CSV fields and HTML text of hostile catalogue names, a missing page,
// and the page's pictures named by file addresses.
#include <gtest/gtest.h>

#include "guide/shell/ExportText.h"
#include "guide/favourites/FavouritesExport.h"

TEST(FavouritesExportCsv, QuotesWhatWouldBreakARowAndDisarmsFormulas) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {"Wren & Hollis", "Wren & Hollis"},
      {"Escape, Codes", "\"Escape, Codes\""},
      {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" padded ", "\" padded \""},
      {"=HYPERLINK(1)", "\"'=HYPERLINK(1)\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@me", "\"'@me\""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(exporttext::csvField(c.text), c.field) << c.text;
}

TEST(FavouritesExportHtml, EscapesEveryCatalogueTextAndNamesPicturesByFileAddress) {
  EXPECT_EQ(exporttext::htmlEscape("<b>Gone</b> & \"Lost\" 'x'"), "&lt;b&gt;Gone&lt;/b&gt; &amp; &quot;Lost&quot; &#39;x&#39;");
  EXPECT_EQ(exporttext::fileUrl("/disc/cover 217\".jpg"), "file:///disc/cover%20217%22.jpg");

  const std::vector<ExportedFavourite> rows = {
      {"P8", "Artist", "C\xE9leste <Marchand>", "1996-02-22", false, "/disc/photo-8.jpg"},
      {"A999999", "Album", "<script>alert(1)</script>", "1996-02-21", true, "/disc/never.jpg"},
  };
  const FavouritesExport::Texts texts{"Your \"favourites\"", "Gone & lost"};
  const std::string page = FavouritesExport::html(rows, texts);
  // Windows-1252 in, UTF-8 out, escaped in the text and in the picture's alternative.
  EXPECT_NE(page.find(">C\xC3\xA9leste &lt;Marchand&gt;</a>"), std::string::npos) << page;
  EXPECT_NE(page.find("alt=\"C\xC3\xA9leste &lt;Marchand&gt;\""), std::string::npos);
  EXPECT_NE(page.find("<img src=\"file:///disc/photo-8.jpg\""), std::string::npos);
  EXPECT_NE(page.find("<title>Your &quot;favourites&quot;</title>"), std::string::npos);
  // A missing page is listed by name, with the note, and without a picture or a link.
  EXPECT_NE(page.find("<span class=\"name\">&lt;script&gt;alert(1)&lt;/script&gt;</span> <span class=\"note\">Gone &amp; lost</span>"),
            std::string::npos);
  EXPECT_EQ(page.find("never.jpg"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);

  const std::string table = FavouritesExport::csv(rows, texts);
  EXPECT_EQ(table,
            "Kind,Name,Added,Key,On this disc\r\n"
            "Artist,C\xC3\xA9leste <Marchand>,1996-02-22,P8,yes\r\n"
            "Album,<script>alert(1)</script>,1996-02-21,A999999,Gone & lost\r\n");
}
