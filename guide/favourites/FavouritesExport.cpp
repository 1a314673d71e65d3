/*
 * Builds both export texts in memory; writing them to disk is up to the caller. Each walks the
 * favourites in the order given, making one CSV row or one list item each. Catalogue names are
 * converted from Windows-1252 to UTF-8, while the kind, the added day and the Texts are used as
 * they come.
 */
#include "guide/favourites/FavouritesExport.h"

#include "framework/runtime/HostServices.h"
#include "guide/shell/ExportText.h"

using exporttext::csvField;
using exporttext::fileUrl;
using exporttext::htmlEscape;

std::string FavouritesExport::csv(const std::vector<ExportedFavourite>& favourites, const Texts& texts) {
  // CRLF ends every line, the header included; the last column is "yes" for a page still on the
  // disc and texts.missing for one that is gone.
  std::string out = "Kind,Name,Added,Key,On this disc\r\n";
  for (const ExportedFavourite& f : favourites) {
    out += csvField(f.kind) + "," + csvField(host::windows1252ToUtf8(f.name)) + "," + csvField(f.added) + "," +
           csvField(f.key) + "," + csvField(f.missing ? texts.missing : "yes") + "\r\n";
  }
  return out;
}

std::string FavouritesExport::html(const std::vector<ExportedFavourite>& favourites, const Texts& texts) {
  // The heading and the title share texts.title, escaped; the style sheet greys the name inside a
  // "missing" item.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscape(texts.title) +
      "</title>\n<style>\n"
      "body { background: #14171d; color: #ece7dd; font-family: 'Liberation Sans', sans-serif; margin: 2em; }\n"
      "h1 { font-family: 'Liberation Serif', serif; font-weight: normal; border-bottom: 2px solid #e9a23b; }\n"
      "ol { list-style: none; padding: 0; }\n"
      "li { display: flex; align-items: center; gap: 1em; padding: 0.5em; border-bottom: 1px solid #232833; }\n"
      "img { width: 72px; height: 72px; object-fit: cover; }\n"
      ".picture { width: 72px; }\n"
      ".kind, .added { color: #8f96a1; font-size: 0.85em; }\n"
      "a { color: #e9a23b; }\n"
      ".missing .name { color: #646c7a; }\n"
      "</style>\n</head>\n<body>\n<h1>" + htmlEscape(texts.title) + "</h1>\n<ol class=\"favourites\">\n";
  for (const ExportedFavourite& f : favourites) {
    const std::string name = htmlEscape(host::windows1252ToUtf8(f.name));
    // The item's class is "missing" or "present", and data-key carries the escaped key.
    out += "<li class=\"" + std::string(f.missing ? "missing" : "present") + "\" data-key=\"" + htmlEscape(f.key) + "\">";
    out += "<span class=\"picture\">";
    // The picture and a linked name appear only for a page still on the disc with a known file;
    // otherwise the picture cell stays empty and the name is plain text.
    if (!f.missing && !f.picturePath.empty()) {
      const std::string url = htmlEscape(fileUrl(f.picturePath));
      out += "<a href=\"" + url + "\"><img src=\"" + url + "\" alt=\"" + name + "\"></a>";
    }
    out += "</span><span class=\"kind\">" + htmlEscape(f.kind) + "</span> ";
    if (!f.missing && !f.picturePath.empty()) {
      out += "<a class=\"name\" href=\"" + htmlEscape(fileUrl(f.picturePath)) + "\">" + name + "</a>";
    } else {
      out += "<span class=\"name\">" + name + "</span>";
    }
    if (f.missing) out += " <span class=\"note\">" + htmlEscape(texts.missing) + "</span>";
    out += " <span class=\"added\">" + htmlEscape(f.added) + "</span></li>\n";
  }
  out += "</ol>\n</body>\n</html>\n";
  return out;
}
