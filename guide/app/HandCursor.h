// The guide's pointing hand, shown over what can be clicked: 32 by 32, hot spot 7, 16. The
// program hands it to the framework as program cursor kHandCursorId.
#pragma once

#include "platform/core/window/CursorImage.h"

platform::CursorImage handCursorImage();
