// The board as a web page: every board's ranking, readable with no script, at a phone's
// width and a desktop's. Every text a player sent is escaped.
#pragma once

#include <string>
#include <vector>

#include "board/BoardStore.h"

namespace tc::board {

struct PageBoard {
    BoardSummary summary;
    std::vector<Entry> ranking;
};

std::string boardsPage(const std::vector<PageBoard>& boards);

// "2027-01-04 17:10 UTC" for a time on the server's clock.
std::string dateText(std::int64_t ms);
// What a category means, for a heading.
std::string categoryTitle(const std::string& category);

}  // namespace tc::board
