// Registers the guide's dialog classes with the class registry: GuideDlg, the select dialogs,
// the cascade menus and the message dialogs.
#pragma once

void registerGuideDialogs();
