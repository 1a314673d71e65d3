// The guide's form table: every screen and dialog by the short name of its resource file and
// its class. The application registers each as a named resource under its class name, which is
// how navigation and the dialog runner find it.
#pragma once

#include <span>
#include <string_view>

struct FormTableRow {
  const char* shortName;
  const char* className;
};

// In registration order.
std::span<const FormTableRow> formTable();
// The row of a class, or null.
const FormTableRow* findFormTableRow(std::string_view className);
