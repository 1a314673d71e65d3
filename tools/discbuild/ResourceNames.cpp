/*
 * Sorts file names into kinds by extension, checks that a name can become a relative path below
 * the disc, and walks a resource value to visit or replace the strings in it. Both walkers descend
 * through lists of values, tables, the property tables of forms and controls, and reference names.
 * forEachString only reads. renameStrings makes new strings and references and writes them back
 * into the list or table that held them.
 */
#include "tools/discbuild/ResourceNames.h"

#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/Reference.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"

namespace resourcenames {

namespace {

// The property table behind a form or control value, as the encoding reads it.
Value propertiesOf(const Value& v) {
  // When the matching factory hook is not set, nil comes back, and the walkers below find no
  // strings in it.
  const ValueFactories& f = valueFactories();
  if (v.type() == KIV_FORM_TYPE && f.form.properties) return f.form.properties(v);
  if (v.type() == KIV_CONTROL_TYPE && f.control.properties) return f.control.properties(v);
  return kivNil;
}

}  // namespace

Kind kindOf(std::string_view name) {
  // Only the last part of the name counts, and its extension is lowercased, so "art/Start.BMP" is
  // a picture.
  const std::string extension = toLowerText(extensionPart(filePart(name)));
  if (extension == "bmp" || extension == "dib" || extension == "rle" || extension == "jpg") return Kind::picture;
  if (extension == "wav") return Kind::sound;
  if (extension == "frm" || extension == "tbl" || extension == "lst" || extension == "txt" || extension == "kiv")
    return Kind::resource;
  return Kind::other;
}

std::optional<std::string> safeName(std::string_view name) {
  std::string out;
  std::string part;
  // Closes the part gathered so far, or gives false when it is empty, "." or "..". Empty parts
  // come from a leading, trailing or doubled separator, so "/a", "a/" and "a//b" are all refused,
  // and so is an empty name.
  const auto endPart = [&] {
    if (part.empty() || part == "." || part == "..") return false;
    if (!out.empty()) out += '/';
    out += part;
    part.clear();
    return true;
  };
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!endPart()) return std::nullopt;
    } else if (c == '\0' || c == ':') {
      // No drive letters, no bytes a file name cannot hold.
      return std::nullopt;
    } else {
      part += c;
    }
  }
  // The last part needs closing too; "a\b/c" comes out as "a/b/c".
  if (!endPart()) return std::nullopt;
  return out;
}

void forEachString(const Value& value, const std::function<void(std::string_view)>& each) {
  switch (value.type()) {
    case KIV_STRING_TYPE:
      each(stringView(value));
      break;
    case KIV_LIST_TYPE: {
      const kivList* list = asList(value);
      // Lists of any other element kind hold no Values and are passed over.
      if (list->elementKind() != KIV_VALUE_ELEMENTS) break;
      for (KIVINT i = 0; i < list->count(); ++i) forEachString(list->elements()[i], each);
      break;
    }
    case KIV_TABLE_TYPE: {
      const kivTableObject* table = asTable(value);
      for (KIVINT i = table->firstIndex(); i >= 0; i = table->nextIndex(i)) {
        forEachString(table->keyAt(i), each);
        forEachString(table->valueAt(i), each);
      }
      break;
    }
    case KIV_FORM_TYPE:
    case KIV_CONTROL_TYPE:
      forEachString(propertiesOf(value), each);
      break;
    case KIV_REFERENCE_TYPE:
      forEachString(referenceName(value), each);
      break;
    default:
      break;
  }
}

Value renameStrings(const Value& value, const std::function<std::optional<std::string>(std::string_view)>& rename) {
  switch (value.type()) {
    case KIV_STRING_TYPE:
      if (auto renamed = rename(stringView(value))) return makeString(*renamed);
      return value;
    case KIV_LIST_TYPE: {
      kivList* list = asList(value);
      if (list->elementKind() != KIV_VALUE_ELEMENTS) return value;
      for (KIVINT i = 0; i < list->count(); ++i) list->elements()[i] = renameStrings(list->elements()[i], rename);
      return value;
    }
    case KIV_TABLE_TYPE: {
      kivTableObject* table = asTable(value);
      // Only values are renamed here; keys, which forEachString visits, stay as they are.
      for (KIVINT i = table->firstIndex(); i >= 0; i = table->nextIndex(i))
        table->valueSlot(i) = renameStrings(table->valueAt(i), rename);
      return value;
    }
    case KIV_FORM_TYPE:
    case KIV_CONTROL_TYPE:
      // The property table is edited in place, so the form or control value itself comes back
      // unchanged.
      renameStrings(propertiesOf(value), rename);
      return value;
    case KIV_REFERENCE_TYPE: {
      const Value name = referenceName(value);
      if (!isString(name)) return value;
      // A renamed reference is a new reference around the new string; a reference whose name is
      // not a string is kept as it is.
      if (auto renamed = rename(stringView(name))) return makeReference(makeString(*renamed));
      return value;
    }
    default:
      return value;
  }
}

}  // namespace resourcenames
