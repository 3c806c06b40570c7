// tests/unit/shipped_book_test.cpp: the book that ships with the engine: it loads whole, its
// lines have the builder's shape, and every line plays from the start position through the
// engine's own lookup, each move legal where it is played.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "book/book.h"
#include "frontend/notation.h"
#include "frontend/session.h"
#include "tests/support/board_setup.h"

static std::vector<std::string> shipped_lines() {
    std::ifstream in(ZEMUR_SHIPPED_BOOK);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

TEST(ShippedBook, LoadsWithEveryLineInTheBuildersShape) {
    const auto lines = shipped_lines();
    ASSERT_FALSE(lines.empty()) << "cannot read " << ZEMUR_SHIPPED_BOOK;
    EXPECT_TRUE(load_book(ZEMUR_SHIPPED_BOOK));
    EXPECT_EQ(bookLineCount, int(lines.size()));

    // Result digit, then ten move pairs of 4-character moves with a space between pairs.
    const std::regex shape("[012]([a-h][1-8]){2}([a-h][1-8]){2}( ([a-h][1-8]){4}){9}\n");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
    const std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_GE(distinct.size(), 300u) << "the book should hold several hundred openings";
}

TEST(ShippedBook, EveryLinePlaysLegallyThroughTheBookLookup) {
    const auto lines = shipped_lines();
    ASSERT_FALSE(lines.empty()) << "cannot read " << ZEMUR_SHIPPED_BOOK;
    std::vector<char> text;
    for (const auto& line : lines) {
        // The line alone in the book: book_move must offer all twenty moves from it, and
        // play_book_move refuses any that is not legal in the position reached.
        reset_engine_state();
        text.assign(line.begin(), line.end());
        text.push_back('\0');
        bookLines[0] = BookLine{text.data(), 0};
        bookLineCount = 1;
        usrpath[0] = '\0';
        int played = 0;
        for (; played < 20; played++) {
            const char* move = book_move(sideToMove);
            if (move == nullptr || !play_book_move(move)) break;
            sideToMove ^= 1;
        }
        EXPECT_EQ(played, 20) << "move " << played + 1 << " of " << line;
        // usrpath now holds the line's moves, with the space after the last black move.
        EXPECT_EQ(std::string(usrpath), line.substr(1, line.size() - 2) + " ") << line;
    }
    bookLineCount = 0;
}
