#include "discformat/MessagePresenter.h"

#include <cstdio>

void StderrMessagePresenter::ShowMessage(std::string_view text) {
  std::fprintf(stderr, "orvell: %.*s\n", static_cast<int>(text.size()), text.data());
}
