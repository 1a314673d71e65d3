// The words under which a text is indexed, cut and lower-cased exactly as the search cuts what
// the user types (discformat/KeywordText.h), so that every indexed word can be found.
//
// A piece between query delimiters is indexed as it stands, and so is each run of letters and
// digits inside it, so that "r&b" is found as "r&b", "r" and "b", and "(live)" as "live". Pieces
// the search could never look up as they stand (beginning with "(", ending in "*", a lone "?")
// contribute only their runs, and pieces holding "_" only their runs too, so a text can never
// land under one of the search's own keys ("pid_12", "genre_rock"). The search's words "all",
// "qemglobal" and "qemlocal" are not taken from texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Appends the words of a plain text (a name, a title) to `words`.
void appendIndexWords(std::string_view text, std::vector<std::string>* words);
// Appends the words of rich text (articles, essays): control words such as "\par " and braces are
// left out, and of each "=label=code=" link the label counts and the code does not.
void appendRichTextWords(std::string_view text, std::vector<std::string>* words);
// A description's keys: its keyword (descriptionKeyword, lower-cased) cut as the search cuts it.
// Countries and instruments also get the form the structured search builds from their display
// text (an apostrophe kept), so both find them.
void appendDescriptionKeys(std::string_view text, int type, std::vector<std::string>* keys);
