// The list algebra of the watch-list synchronisation, over group file texts
// (ZxgFiles.h: CR LF-terminated lines). A set of lines is kept as such a
// text too (the lines the user removed since the last synchronisation).
// A last line without CR LF counts as a line here.
//
// Thread-safety: stateless; any thread.
#pragma once

#include <string>
#include <string_view>

// A downloaded server list laid over a local list that changed since the
// last synchronisation: the local lines the server lacks first (the user's
// additions, newest first as the file keeps them), then the server's lines
// in the server's order, except those in the removed set. Every line once,
// each with CR LF.
std::string MergeOntoServerList(std::string_view server, std::string_view local, std::string_view removed);

// The lines of the text that are not in the other text, in order, each
// once.
std::string LinesNotIn(std::string_view text, std::string_view other);
// The lines of the text that are also in the other text, in order, each once.
std::string LinesAlsoIn(std::string_view text, std::string_view other);
// The same lines in the same order.
bool SameLines(std::string_view a, std::string_view b);
