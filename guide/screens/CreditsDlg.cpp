/*
 * Reads the credits file named by the dialog's "Credits Text File" from below the "SourceDisk"
 * directory and shows it as the dialog's scrolled text when the dialog opens. The wait cursor
 * stays up while the file is read.
 */
#include "guide/screens/CreditsDlg.h"

#include <fstream>
#include <iterator>

#include "framework/forms/FormNavigation.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"

std::string CreditsDlg::CreditsText() {
  Value name = lookup("Credits Text File");
  if (!isString(name) || stringView(name).empty()) return {};
  // Only a plain file name below the disc: the property cannot lead elsewhere.
  std::string file(stringView(name));
  // A name containing ".." anywhere, or starting with a slash, gives empty text. The empty-name
  // check above means `file` is never empty here, so front() has a character to read.
  if (file.find("..") != std::string::npos || file.front() == '/') return {};
  std::ifstream in(joinDirectory(makeString(getTextSetting("SourceDisk", ".")), file), std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CreditsDlg::open(const Value& data) {
  // The previous cursor is kept and put back once the text is shown.
  Value previous = setCursor(waitCursor());
  GuideDlg::open(data);
  showText(lookup("Text Layout Parameters"), CreditsText());
  setCursor(previous);
}

