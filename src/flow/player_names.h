// player_names.h — what becomes of a name typed into the player setup.
//
// `CleanPlayerName`: control characters (line breaks, tabs, the direction
// marks of right-to-left text stay) become spaces; blanks at both ends go
// (also the no-break space and the ideographic space); runs of blanks inside
// become one space; the name is cut to `limit` characters (code points),
// never inside an emoji sequence's joiner or variation selector, and never
// leaving a blank at the end. An empty result means "use the default name".
//
// `MakeNamesDistinct`: two players of one game never share a name: the
// second "Anna" becomes "Anna 2", the third "Anna 3" (compared without
// regard to case), each still within `limit` characters (the name is cut
// before the number).
#pragma once
#include <string>
#include <vector>

namespace spl {

std::string CleanPlayerName(const std::string& typed, int limit);
void MakeNamesDistinct(std::vector<std::string>& names, int limit);

}  // namespace spl
