/*
 * Passes each message on to the framework's notices, prefixed with "orvell: ".
 */
#include "discformat/MessagePresenter.h"

#include <string>

#include "framework/object/Notice.h"

void StderrMessagePresenter::ShowMessage(std::string_view text) { notice("orvell: " + std::string(text)); }
