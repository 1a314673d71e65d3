// Registers the shopping list's screen, dialog and list viewer with the class registry.
#pragma once

void registerShoppingClasses();
