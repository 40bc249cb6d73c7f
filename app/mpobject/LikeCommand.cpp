/*
 * Matches one text against one pattern and gives the answer both as a word and as the exit status.
 */
#include "LikeCommand.h"

#include "multiplayer/sync/SqlLike.h"

namespace Orvex::MP {

int RunLikeCommand(const std::vector<std::string>& arguments, std::ostream& out) {
    // The command word is arguments[0], hence three.
    if (arguments.size() != 3) {
        out << "usage: like PATTERN TEXT\n";
        return 2;
    }
    SqlLike matcher;
    const bool match = matcher.Match(arguments[1], arguments[2]);
    out << (match ? "match" : "no match") << "\n";
    return match ? 0 : 1;
}

}  // namespace Orvex::MP
