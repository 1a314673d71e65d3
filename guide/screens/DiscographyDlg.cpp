/*
 * Fills the list viewer "Discography List" with one row per album record named in the open data,
 * and ends the dialog when a row is chosen. open reads each record from the guide's database and
 * formats it with RowFor. chooseAlbum ends the dialog only when the list has a current row. result
 * adds that row's index, or -1 when there is no viewer.
 */
#include "guide/screens/DiscographyDlg.h"

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/ListViewer.h"
#include "guide/shell/GuideApplication.h"

std::string DiscographyDlg::RowFor(const Value& album) {
  const kivTableObject* a = asTable(album);
  // A value that is not a table gives "?" as its row.
  if (!a) return "?";
  std::string row;
  // The year comes from DATE split into a table. A missing or non-date DATE gives four blanks
  // instead, so titles stay in one column: with article "The" and title "Early Songs", a 1975
  // album reads "1975  The Early Songs" and an undated one reads "      The Early Songs".
  Value parts = a->get("DATE").type() == KIV_DATE_TYPE ? dateToTable(a->get("DATE")) : kivNil;
  Value year = asTable(parts) ? asTable(parts)->get("Year") : kivNil;
  row = year.is(KIV_INT_TYPE) ? std::to_string(year.asInt()) : std::string("    ");
  row += "  ";
  Value article = a->get("T_ARTICLE");
  // An article that is empty or a single space is left out, so no extra blank comes before the
  // title.
  if (isString(article) && !stringView(article).empty() && stringView(article) != " ") {
    row += std::string(stringView(article)) + " ";
  }
  Value title = a->get("TITLE");
  if (isString(title)) row += stringView(title);
  return row;
}

kivListViewer* DiscographyDlg::viewer() {
  return dynamic_cast<kivListViewer*>(asControl(resolve(lookup("Discography List"))));
}

void DiscographyDlg::open(const Value& data) {
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  const kivList* numbers = t ? asList(t->get("Rec Num List")) : nullptr;
  GuideApplication* app = theGuide();
  Database* db = app ? asDatabase(app->database()) : nullptr;
  Value rows = makeList();
  for (KIVINT i = 0; numbers && i < numbers->count(); ++i) {
    // Rows keep the order of the record numbers. Without a database, each row is built from nil
    // and shows "?".
    asList(rows)->append(makeString(RowFor(db ? db->GetRecord("ALBUM", numbers->getInt(i)) : kivNil)));
  }
  kivListViewer* list = viewer();
  if (!list) return;
  list->setList(rows, false);
  // The first row is selected, so "Goto" has an album to end on without a click.
  if (asList(rows)->count() > 0) list->selectIndex(0, false, false);
  list->draw();
  setControlActive(resolve(lookup("Discography List")), true);
}

void DiscographyDlg::chooseAlbum() {
  kivListViewer* list = viewer();
  // With no row selected the command does nothing and the dialog stays open.
  if (list && list->currentIndex() >= 0) endDialog();
}

const FormCommands* DiscographyDlg::commands() const {
  using D = DiscographyDlg;
  static const FormCommands table = FormCommands::of<D>("DiscographyDlg", GuideDlg::commands(), {
      {"Discography", &D::chooseAlbum},
      {"Goto", &D::chooseAlbum},
  });
  return &table;
}

Value DiscographyDlg::result() {
  Value r = GuideDlg::result();
  kivListViewer* list = viewer();
  if (kivTableObject* t = asTable(r)) t->put("Selected Index", makeInt(list ? list->currentIndex() : -1));
  return r;
}

