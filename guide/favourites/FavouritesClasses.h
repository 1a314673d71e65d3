// Registers the favourites screen and its list viewer with the class registry.
#pragma once

void registerFavouritesClasses();
