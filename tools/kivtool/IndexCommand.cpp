// kivtool index FILE [PREFIX]: every key of a keyword index (or those beginning with PREFIX) in
// key order, each followed by a tab and its value in the text notation. The index is opened
// read-only, as on a disc, and never changed.
#include <cstdio>
#include <string>

#include "framework/object/BTree.h"
#include "framework/object/Encoding.h"
#include "framework/object/KeywordIndex.h"
#include "tools/kivtool/Commands.h"
#include "tools/kivtool/ErrorCapture.h"
#include "tools/kivtool/ResourceFiles.h"

namespace kivtool {

int runIndex(const Arguments& arguments) {
  const std::string& path = arguments[0];
  const std::string prefix = arguments.size() > 1 ? arguments[1] : std::string();
  BTree tree;
  if (tree.open(path, BTree::kFileKind, BTree::kModeRead) != BTree::kOk) {
    reportError(tree.lastError().empty() ? path + ": cannot open index" : tree.lastError());
    return kFailed;
  }
  ErrorCapture errors;
  bool damaged = false;
  int rc = tree.forEachWithPrefix(BTree::kKeyNumber, prefix, [&](std::string_view key, auto data) {
    Value value = data.empty() ? kivNil : decodeFromBytes(data.data(), data.size());
    if (errors.any()) {
      std::fflush(stdout);
      reportError(path + ": key " + std::string(key) + ": " + oneLine(errors.message()));
      damaged = true;
      return false;
    }
    std::printf("%.*s\t%s\n", static_cast<int>(key.size()), key.data(), printed(value).c_str());
    return true;
  });
  if (damaged) return kFailed;
  if (rc == BTree::kFailed) {
    std::fflush(stdout);
    reportError(tree.lastError());
    return kFailed;
  }
  return std::fflush(stdout) == 0 ? kOk : kFailed;
}

}  // namespace kivtool
