/*
 * Keeps a table of records in an archive whose item 0 is the schema and whose later items are
 * records stored as lists. Opening prefers a memory-mapped archive, which is read-only, and
 * otherwise uses a regular archive, which can also be added to and then flushed. get turns a
 * stored list into a table keyed by the schema's field names, and addItem turns a table back into
 * a list in schema order. A schema entry that is itself a table describes a group: its "Fields"
 * list is a nested schema and its "Name" is the key for a list of sub-records, converted
 * recursively.
 */
#include "discformat/DataTable.h"

#include <algorithm>
#include <string>

#include "framework/object/Archive.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// One message for every case where the schema, record or target is not of the expected kind.
constexpr const char* kSyncError = "Data Sync Error in DataTable::DataToTable()";

// At least 1, so an empty or non-list record still gets a valid table to fill.
Value newTable(KIVINT size) { return makeTable(std::max<KIVINT>(size, 1), 100, 75); }

}  // namespace

// Returns a DataTable even when nothing could be opened; open_ is set to 1 only where a schema
// item was found, and count, schema, get, addItem and flush all check it.
Value OpenDataTable(std::string_view path) {
  auto* table = new DataTable;
  Value result = Value::wrap(KIV_OBJECT_TYPE, table);
  if (auto mapped = MappedArchive::open(std::string(path)); mapped && mapped->itemCount() >= 1) {
    table->mapped_ = std::move(mapped);
    // mapped_ must be set before this call, since item reads from mapped_ whenever it is set.
    table->schema_ = table->item(0);
    table->open_ = 1;
    return result;
  }
  Value archive = openArchive(makeString(path), false);
  if (kivArchiveObject* a = asArchive(archive)) {
    table->archive_ = archive;
    if (a->itemCount() >= 1) {
      table->schema_ = a->getItem(0);
      table->open_ = 1;
    }
  }
  return result;
}

Value CreateDataTable(std::string_view path, const Value& schema, KIVINT capacity) {
  // Capacity 0 or 1 becomes 2; the schema is added at once as item 0.
  Value archive = createArchive(makeString(path), std::max<KIVINT>(capacity, 2));
  kivArchiveObject* a = asArchive(archive);
  if (!a) return kivNil;
  a->addItem(schema);
  auto* table = new DataTable;
  table->archive_ = archive;
  table->schema_ = schema;
  table->open_ = 1;
  return Value::wrap(KIV_OBJECT_TYPE, table);
}

bool IsDataTable(const Value& v) { return asDataTable(v) != nullptr; }

// Dispatch by method name. flush and any unknown name give nil; additem gives whether the record
// was stored.
Value DataTable::callMethod(std::string_view method, const Value& argument) {
  if (method == "get") return get(kivIntValue(argument));
  if (method == "count") return makeInt(count());
  if (method == "getschema") return schema();
  if (method == "additem") return makeBool(addItem(argument));
  if (method == "flush") flush();
  return kivNil;
}

// The mapped archive takes precedence over archive_.
Value DataTable::item(KIVINT n) const {
  return mapped_ ? mapped_->item(n) : asArchive(archive_)->getItem(n);
}

KIVINT DataTable::count() const {
  if (!open_) return 0;
  // One item less for the schema: an archive of 5 items holds 4 records.
  return (mapped_ ? mapped_->itemCount() : asArchive(archive_)->itemCount()) - 1;
}

Value DataTable::schema() {
  return open_ ? item(0) : kivNil;
}

Value DataTable::get(KIVINT n) {
  if (!open_) return kivNil;
  // Record n is item n + 1, past the schema, so get(0) reads item 1.
  Value record = item(n + 1);
  if (record.isNil()) return kivNil;  // the archive reported a bad number or damaged item
  kivList* list = asList(record);
  Value table = newTable(list ? list->count() : 1);
  if (!DataToTable(schema_, record, table)) return kivNil;
  return table;
}

// Walks the schema's fields in order, so values past the schema's length are ignored. Example:
// schema ("Title" group{Name "Tracks", Fields ("No" "Len")}) with record ("X" ((1 200) (2 180)))
// gives Title "X" and Tracks as a list of two tables, {No 1, Len 200} and {No 2, Len 180}.
bool DataTable::DataToTable(const Value& schema, const Value& record, const Value& table) {
  kivList* fields = asList(schema);
  kivList* values = asList(record);
  kivTableObject* out = asTable(table);
  if (!fields || !values || !out) {
    kivError(kSyncError);
    return false;
  }
  for (KIVINT i = 0; i < fields->count(); ++i) {
    Value descriptor = fields->get(i);
    // A record shorter than its schema fails with the list's own index error.
    if (i >= values->count()) {
      values->get(i);
      return false;
    }
    Value stored = values->get(i);
    kivTableObject* group = asTable(descriptor);
    if (!group) {
      out->put(descriptor, stored);
      continue;
    }
    kivList* subRecords = asList(stored);
    if (!subRecords) {
      kivError(kSyncError);
      return false;
    }
    Value groupFields = group->get("Fields");
    Value list = makeList(subRecords->count(), 100);
    for (KIVINT j = 0; j < subRecords->count(); ++j) {
      Value sub = subRecords->get(j);
      kivList* subList = asList(sub);
      Value subTable = newTable(subList ? subList->count() : 1);
      // Any failing sub-record fails the whole record; get then returns nil and the partly filled
      // table is dropped.
      if (!DataToTable(groupFields, sub, subTable)) return false;
      list.as<kivList>()->append(subTable);
    }
    out->put(group->get("Name"), list);
  }
  return true;
}

// The reverse of DataToTable: fields are appended in schema order, so DataToTable reads back the
// same keys. When a table has no list under a group's name, an empty list is stored for that
// group.
void DataTable::TableToData(const Value& schema, const Value& table, const Value& list) {
  kivList* fields = asList(schema);
  kivTableObject* in = asTable(table);
  kivList* out = asList(list);
  if (!fields || !in || !out) return;
  for (KIVINT i = 0; i < fields->count(); ++i) {
    Value descriptor = fields->get(i);
    kivTableObject* group = asTable(descriptor);
    if (!group) {
      out->append(in->get(descriptor));
      continue;
    }
    Value groupFields = group->get("Fields");
    Value subTables = in->get(group->get("Name"));
    kivList* subs = asList(subTables);
    Value stored = makeList(subs ? subs->count() : 4, 100);
    for (KIVINT j = 0; subs && j < subs->count(); ++j) {
      Value sub = makeList(asList(groupFields) ? asList(groupFields)->count() : 4, 100);
      TableToData(groupFields, subs->get(j), sub);
      stored.as<kivList>()->append(sub);
    }
    out->append(stored);
  }
}

// Tables are converted to lists in schema order before storing; lists are stored as given; any
// other value is refused with false.
bool DataTable::addItem(const Value& record) {
  if (!open_) return false;
  if (mapped_) {
    kivError("Cannot add item to read-only archive");
    return false;
  }
  if (asTable(record)) {
    Value list = makeList(asList(schema_) ? asList(schema_)->count() : 4, 100);
    TableToData(schema_, record, list);
    asArchive(archive_)->addItem(list);
    return true;
  }
  if (asList(record)) {
    asArchive(archive_)->addItem(record);
    return true;
  }
  return false;
}

void DataTable::flush() {
  // Only a regular archive is closed; a mapped or unopened table does nothing here.
  if (open_ && !mapped_) asArchive(archive_)->close();
}
