// A data table: one table of the guide's database kept as an archive whose item 0 is the schema
// and whose further items are the records, each a plain list of values in schema order. Records
// come out as tables keyed by field name, and repeating groups (an album's tracks) as lists of
// such tables, so every screen reads a field by its name.
//
// A schema is a list; each element is a field name (a string) or a repeating group, a table with
// "Name" (the group's name) and "Fields" (the schema of its sub-records, by the same rule).
// Record n is archive item n + 1.
//
// A table opened read-only is read through a mapping of its file (MappedArchive), so opening it
// reads only the file's header, whatever the number of records; a file that cannot be mapped is
// read through the archive object as a table being written is.
#pragma once

#include <memory>
#include <string_view>

#include "discformat/ExternalObject.h"
#include "discformat/MappedArchive.h"

class DataTable final : public ExternalObject {
 public:
  static constexpr const char* kClassName = "Data Table";

  const char* className() const override { return kClassName; }
  // "get" (record number), "count", "getschema", "additem" (a record as a stored list or as a
  // table keyed by field name) and "flush".
  Value callMethod(std::string_view method, const Value& argument) override;

  bool isOpen() const { return open_ != 0; }
  // The record as a table, or nil when closed.
  Value get(KIVINT n);
  KIVINT count() const;
  Value schema();
  bool addItem(const Value& record);
  void flush();

  // Fills `table` from a stored record by the schema, groups becoming lists of tables. A group
  // whose stored value is not a list raises "Data Sync Error in DataTable::DataToTable()".
  static bool DataToTable(const Value& schema, const Value& record, const Value& table);
  // The stored form of a table keyed by field names, appended to `list`.
  static void TableToData(const Value& schema, const Value& table, const Value& list);

 private:
  friend Value OpenDataTable(std::string_view path);
  friend Value CreateDataTable(std::string_view path, const Value& schema, KIVINT capacity);

  // Item n of whichever holds the table.
  Value item(KIVINT n) const;

  Value archive_;
  std::unique_ptr<MappedArchive> mapped_;
  Value schema_;
  KIVINT open_ = 0;
};

// Opens the data table file at `path` read-only. A file that cannot be opened or holds no items
// gives a closed table, whose methods give their neutral results.
Value OpenDataTable(std::string_view path);
// Makes a new data table file with the schema as item 0, open for "additem" and "flush". Nil
// when the file cannot be created (after the report).
Value CreateDataTable(std::string_view path, const Value& schema, KIVINT capacity);
bool IsDataTable(const Value& v);
inline DataTable* asDataTable(const Value& v) { return static_cast<DataTable*>(externalObject(v, DataTable::kClassName)); }
