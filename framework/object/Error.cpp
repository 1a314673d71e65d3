/*
 * Routes error reports to the current error layer. kivError passes the message text to the layer's
 * handler. Unless the handler answers 0, kivError returns what the exit handler returns for -1,
 * and with no layer it returns 0. ScopedErrorHandler swaps a handler into the current layer,
 * creating one when none is current, and swaps the old one back when destroyed.
 */
#include "framework/object/Error.h"

#include <cstdlib>

#include "framework/object/String.h"

KivErrorHandler ErrorLayer::exchangeHandler(KivErrorHandler handler) {
  std::swap(handler, handler_);
  return handler;
}

KivExitHandler ErrorLayer::exchangeExitHandler(KivExitHandler exit) {
  std::swap(exit, exit_);
  return exit;
}

int ErrorLayer::exit(int code) const {
  if (!exit_) return 0;
  // The handler may be replaced while it runs; call a copy.
  KivExitHandler call = exit_;
  return call(code);
}

int kivError(const Value& message) {
  const ErrorLayer* layer = currentLayers().errors;
  if (!layer) return 0;
  if (const KivErrorHandler& handler = layer->handler()) {
    // The handler may be replaced while it runs; call a copy.
    KivErrorHandler call = handler;
    int answer = isString(message) ? call(message.as<kivString>()->data())
                                   : call("Bogus argument passed to kivError()");
    if (answer == 0) return 0;
  }
  return layer->exit(-1);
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
  // An exit handler gets -1 before the abort, and the abort happens whatever it returns.
  if (const ErrorLayer* layer = currentLayers().errors; layer && layer->exitHandler()) layer->exit(-1);
  std::abort();
}

std::string messageWith(std::string_view text, const Value& value) {
  std::string message(text);
  message += stringView(valueToText(value, false));
  return message;
}

ScopedErrorHandler::ScopedErrorHandler(KivErrorHandler handler) {
  if (!currentLayers().errors) own_ = std::make_unique<ErrorLayer>();
  layer_ = currentLayers().errors;
  previous_ = layer_->exchangeHandler(std::move(handler));
}

// Swaps the previous handler back before releasing an owned layer, while layer_ still points at
// live memory.
ScopedErrorHandler::~ScopedErrorHandler() {
  layer_->exchangeHandler(std::move(previous_));
  own_.reset();
}
