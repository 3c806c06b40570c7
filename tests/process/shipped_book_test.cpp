// tests/process/shipped_book_test.cpp: the engine started beside the book that ships with it
// loads it and answers from it, with either colour.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/engine_process.h"

// A file that cannot be opened yields an empty string, because the first getline fails; the first
// test asserts on that before it starts the engine.
static std::string shipped_book() {
    std::ifstream in(ZEMUR_SHIPPED_BOOK);
    std::string text, line;
    while (std::getline(in, line)) text += line + "\n";
    return text;
}

// The moves of the book lines whose moves begin with `path`, at the ply after it.
static std::set<std::string> book_moves_after(const std::string& book, const std::string& path) {
    std::set<std::string> moves;
    std::istringstream lines(book);
    // The first character of a book line is not part of its moves, hence the offset 1: with path
    // "e2e4", the line "1e2e4e7e5" gives the four characters from index 5, "e7e5".
    for (std::string line; std::getline(lines, line);)
        if (line.compare(1, path.size(), path) == 0) moves.insert(line.substr(1 + path.size(), 4));
    return moves;
}

static std::string engine_move(const std::string& out) {
    std::smatch m;
    // The line after the move is part of the pattern, so a move found by searching does not match.
    static const std::regex bookMove("\nmove ([a-h][1-8][a-h][1-8]) \nzthat was a book move\n");
    return std::regex_search(out, m, bookMove) ? m[1].str() : "";
}

TEST(ShippedBook, EngineOpensWithAFirstMoveOfTheBook) {
    const std::string book = shipped_book();
    ASSERT_FALSE(book.empty()) << "cannot read " << ZEMUR_SHIPPED_BOOK;
    EngineSetup setup;
    setup.files["zemurbook.txt"] = book;
    auto run = run_engine({}, "xboard\ngo\nquit\n", setup);
    EXPECT_EQ(run.exitStatus, 0);
    // rfind with position 0 is a prefix test: the book must be loaded before anything else is
    // printed.
    EXPECT_EQ(run.out.rfind("building book...done\n", 0), 0u) << run.out.substr(0, 200);
    const std::string move = engine_move(run.out);
    // An empty path matches at the start of every line's moves, so the set holds all first moves
    // and whichever one the engine picks passes.
    EXPECT_EQ(book_moves_after(book, "").count(move), 1u) << "played '" << move << "'";
}

TEST(ShippedBook, EngineAnswersOneFourWithAReplyOfTheBook) {
    const std::string book = shipped_book();
    ASSERT_FALSE(book_moves_after(book, "e2e4").empty()) << "the book should answer 1. e4";
    EngineSetup setup;
    setup.files["zemurbook.txt"] = book;
    // Without "force" or "go", the move sent for White is itself what makes the engine reply as
    // Black.
    auto run = run_engine({}, "xboard\ne2e4\nquit\n", setup);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string move = engine_move(run.out);
    EXPECT_EQ(book_moves_after(book, "e2e4").count(move), 1u) << "played '" << move << "'";
}
