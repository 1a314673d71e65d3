#include "framework/object/Error.h"

#include <cstdlib>

#include "framework/object/String.h"

namespace {
KivErrorHandler& errorHandlerSlot() {
  static KivErrorHandler handler;
  return handler;
}
KivExitHandler& exitHandlerSlot() {
  static KivExitHandler handler;
  return handler;
}
}  // namespace

void setErrorHandler(KivErrorHandler handler) { errorHandlerSlot() = std::move(handler); }
void setExitHandler(KivExitHandler handler) { exitHandlerSlot() = std::move(handler); }
const KivErrorHandler& errorHandler() { return errorHandlerSlot(); }
const KivExitHandler& exitHandler() { return exitHandlerSlot(); }

int kivError(const Value& message) {
  if (const KivErrorHandler& handler = errorHandlerSlot()) {
    // The handler may be replaced while it runs; call a copy.
    KivErrorHandler call = handler;
    int answer = isString(message) ? call(message.as<kivString>()->data())
                                   : call("Bogus argument passed to kivError()");
    if (answer == 0) return 0;
  }
  if (const KivExitHandler& exit = exitHandlerSlot()) {
    KivExitHandler call = exit;
    return call(-1);
  }
  return 0;
}

int kivError(std::string_view message) { return kivError(makeString(message)); }

int kivTypeError(std::string_view signature, int argument) {
  std::string text = "Bad type for argument ";
  text += std::to_string(argument);
  text += " of ";
  text += signature;
  text += ".";
  return kivError(text);
}

void kivOutOfMemory() {
  if (const KivExitHandler& exit = exitHandlerSlot()) exit(-1);
  std::abort();
}

std::string messageWith(std::string_view text, const Value& value) {
  std::string message(text);
  message += stringView(valueToText(value, false));
  return message;
}

ScopedErrorHandler::ScopedErrorHandler(KivErrorHandler handler) : previous_(errorHandler()) {
  setErrorHandler(std::move(handler));
}

ScopedErrorHandler::~ScopedErrorHandler() { setErrorHandler(std::move(previous_)); }
