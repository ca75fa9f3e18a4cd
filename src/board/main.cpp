// tumblecrag-board: a board of verified runs. Every submitted replay is played again by the
// game's own code before it is ranked.
#include <iostream>

#include "board/BoardServer.h"

int main(int argc, char** argv) {
    tc::board::BoardOptions o;
    const std::string problem = tc::board::parseBoardOptions(argc, argv, o);
    if (problem == "help") {
        std::cout << tc::board::kBoardUsage;
        return 0;
    }
    if (!problem.empty()) {
        std::cerr << "tumblecrag-board: " << problem << "\n" << tc::board::kBoardUsage;
        return 2;
    }
    return tc::board::runBoard(o);
}
