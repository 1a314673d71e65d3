// Checks the hot links of the catalogue's articles: every "=label=code=" in a biography, a
// review or a genre essay must lead somewhere. A code is a letter and a key: "A" (or "R") and
// an A_ID of albums.lst, "P" and a P_ID of artists.lst, "C" and the bit value of a genre of
// genres.lst. Each link that does not, and each text whose last link is left open, is reported
// with the file and line of the article, what the article is, the label and the code.
#pragma once

#include "tools/discbuild/Catalogue.h"
#include "tools/discbuild/Status.h"

// False when any link was wrong (all of them reported).
bool checkHotLinks(const Catalogue& catalogue, Status& diagnostics);
