// tests/process/book_test.cpp: the opening book as a GUI sees it: which book move the engine
// plays, the usrpath messages, leaving the book, and the book's limits.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

// Start-up output when "zemurbook.txt" opened.
static const std::string LOADED = std::string("building book...done\n") + INITIAL_BOARD;

// A search with "time 5000": the budget line, any remarks for the log ("z ..."), one or
// more thinking lines, the move.
static const std::string SEARCH =
    R"(z I've got 5000 so I'll stop after 0 csec\n(z [^\n]*\n)*)"
    R"((-?\d+ -?\d+ -?\d+ \d+ from -?\d+ to -?\d+\n)+)"
    R"(move [a-h][1-8][a-h][1-8] \n)";

static EngineRun run_with_book(const std::string& book, const std::string& input) {
    EngineSetup setup;
    setup.files["zemurbook.txt"] = book;
    return run_engine({}, input, setup);
}

// The two lines add_to_usrpath prints for the opponent's move text `move` (sent with its
// newline), with usrpath `before` it; a space follows a black move.
static std::string adding(const std::string& move, const std::string& before, int side) {
    std::string after = before + move + (side == 1 ? " " : "");
    return "\nadding '" + move + "\n' to usrpath '" + before + "' \n\n'" + after + "'\n";
}

static std::string book_reply(const std::string& move) {
    return "move " + move + " \nzthat was a book move\n";
}

static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

static bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(BookMove, EngineMovingFirstTakesTheOnlyLine) {
    auto run = run_with_book("1e2e4e7e5 g1f3b8c6\n", "xboard\ngo\ne7e5\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, LOADED + "\n" + book_reply("e2e4") + adding("e7e5", "e2e4", 1) +
                           book_reply("g1f3"));
}

TEST(BookMove, FirstMoveComesFromOneOfTheLines) {
    // Every line fits an empty usrpath; which comes first depends on the second of start-up.
    auto run = run_with_book("1e2e4e7e5\n0d2d4d7d5\n2c2c4e7e5\n", "xboard\ngo\nquit\n");
    const std::vector<std::string> allowed = {"e2e4", "d2d4", "c2c4"};
    bool found = false;
    for (const auto& move : allowed)
        if (run.out == LOADED + "\n" + book_reply(move)) found = true;
    EXPECT_TRUE(found) << run.out;
}

TEST(BookMove, BlackAfterE2e4TakesTheSecondMoveOfTheFittingLine) {
    const std::string book = "1d2d4d7d5 c2c4e7e6\n2e2e4c7c5 g1f3d7d6\n0c2c4e7e5 b1c3g8f6\n";
    auto run = run_with_book(book, "xboard\ne2e4\ng1f3\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    // The space after the engine's black book move shows in the next usrpath message.
    EXPECT_EQ(run.out, LOADED + "\n" + adding("e2e4", "", 0) + book_reply("c7c5") +
                           adding("g1f3", "e2e4c7c5 ", 0) + book_reply("d7d6"));
}

TEST(Usrpath, MessagesArePrintedInEveryInterfaceMode) {
    struct ModeCase { const char* name; const char* modeCommand; };
    const ModeCase cases[] = {{"console", ""}, {"xboard", "xboard\n"}, {"robofics", "robofics\n"}};
    for (const auto& c : cases) {
        auto run = run_with_book("2e2e4c7c5 g1f3d7d6\n",
                                 std::string(c.modeCommand) + "e2e4\ng1f3\nquit\n");
        EXPECT_EQ(count_of(run.out, adding("e2e4", "", 0)), 1) << c.name << "\n" << run.out;
        EXPECT_EQ(count_of(run.out, adding("g1f3", "e2e4c7c5 ", 0)), 1) << c.name;
        EXPECT_EQ(count_of(run.out, "move c7c5 \nzthat was a book move\n"), 1) << c.name;
        EXPECT_EQ(count_of(run.out, "move d7d6 \nzthat was a book move\n"), 1) << c.name;
    }
}

TEST(LeavingBook, NothingFitsThenTheEngineSearchesForGood) {
    auto run = run_with_book("1d2d4d7d5 c2c4e7e6\n", "xboard\ntime 5000\ne2e4\nd2d4\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    // After leaving, the second move is neither added to usrpath nor looked up.
    const std::string head = LOADED + "\n" + "z Time left =5000\n" + adding("e2e4", "", 0);
    ASSERT_TRUE(starts_with(run.out, head)) << run.out;
    EXPECT_TRUE(std::regex_match(run.out.substr(head.size()),
                                 std::regex("leaving book\n" + SEARCH + SEARCH)))
        << run.out;
}

TEST(LeavingBook, EmptyOrMissingBookFile) {
    const std::string started = std::string(INITIAL_BOARD) + "\nz Time left =5000\n";
    struct FileCase { const char* name; bool present; std::string head; const char* tail; };
    const FileCase cases[] = {
        // An empty book loads; the first lookup finds nothing.
        {"empty", true, "building book...done\n" + started + adding("e2e4", "", 0),
         "leaving book\n"},
        // Without a book there is no lookup and no usrpath message.
        {"missing", false, "Error: Can't Find the opening book\n" + started, ""},
    };
    for (const auto& c : cases) {
        EngineSetup setup;
        if (c.present) setup.files["zemurbook.txt"] = "";
        auto run = run_engine({}, "xboard\ntime 5000\ne2e4\nquit\n", setup);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        ASSERT_TRUE(starts_with(run.out, c.head)) << c.name << "\n" << run.out;
        EXPECT_TRUE(std::regex_match(run.out.substr(c.head.size()),
                                     std::regex(c.tail + SEARCH)))
            << c.name << "\n" << run.out;
    }
}

TEST(BookMove, LineEndingWhereUsrpathEndsDoesNotFit) {
    struct PrefixCase { const char* name; const char* book; const char* reply; };
    const PrefixCase cases[] = {
        {"only the path", "1e2e4\n", nullptr},
        {"three characters after the path", "1e2e4e7e\n", nullptr},
        {"last line without newline", "1e2e4", nullptr},
        {"carriage return", "1e2e4\r\n", nullptr},
        // The short line is passed over, whichever order the shuffle gives.
        {"short line with a longer one", "1e2e4\n2e2e4c7c5\n", "c7c5"},
        {"longer line with a short one", "2e2e4c7c5\n1e2e4\n", "c7c5"},
    };
    for (const auto& c : cases) {
        auto run = run_with_book(c.book, "xboard\ntime 5000\ne2e4\nquit\n");
        const std::string head = LOADED + "\n" + "z Time left =5000\n" + adding("e2e4", "", 0);
        ASSERT_TRUE(starts_with(run.out, head)) << c.name << "\n" << run.out;
        std::string rest = run.out.substr(head.size());
        if (c.reply != nullptr)
            EXPECT_EQ(rest, book_reply(c.reply)) << c.name;
        else
            EXPECT_TRUE(std::regex_match(rest, std::regex("leaving book\n" + SEARCH)))
                << c.name << "\n" << run.out;
    }
}

TEST(BookMove, MoveThatCannotBePlayedLeavesTheBook) {
    struct BadCase { const char* name; const char* book; const char* errorLine; };
    const BadCase cases[] = {
        {"from-file off the board", "1i2e4\n", "Error (unrecognised move): i2e4\n"},
        {"from-rank off the board", "1e9e4\n", "Error (unrecognised move): e9e4\n"},
        {"to-file off the board", "1e2i4\n", "Error (unrecognised move): e2i4\n"},
        {"to-rank off the board", "1e2e9\n", "Error (unrecognised move): e2e9\n"},
        {"both squares off the board", "1i9a1\n", "Error (unrecognised move): i9a1\n"},
        {"letters only", "1abcd\n", "Error (unrecognised move): abcd\n"},
        // Decodable but not in white's move list: no error line.
        {"pawn three squares", "1e2e5\n", ""},
        {"the other side's pawn", "1e7e5\n", ""},
        {"empty from-square", "1e4e5\n", ""},
        {"castling through pieces", "1e1g1\n", ""},
    };
    for (const auto& c : cases) {
        auto run = run_with_book(c.book, "xboard\ntime 5000\ngo\nquit\n");
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        const std::string head = LOADED + "\n" + "z Time left =5000\n" + c.errorLine;
        ASSERT_TRUE(starts_with(run.out, head)) << c.name << "\n" << run.out;
        EXPECT_TRUE(std::regex_match(run.out.substr(head.size()),
                                     std::regex("leaving book\n" + SEARCH)))
            << c.name << "\n" << run.out;
    }
}

TEST(BookMove, MoveLeavingTheKingAttackedLeavesTheBook) {
    // After 1. e4 f6 2. Qh5+ the book's a7a6 is in black's list but ignores the check.
    auto run = run_with_book("1e2e4f7f6 d1h5a7a6\n", "xboard\ntime 5000\ne2e4\nd1h5\nquit\n");
    const std::string head = LOADED + "\n" + "z Time left =5000\n" + adding("e2e4", "", 0) +
                             book_reply("f7f6") + adding("d1h5", "e2e4f7f6 ", 0);
    ASSERT_TRUE(starts_with(run.out, head)) << run.out;
    std::string rest = run.out.substr(head.size());
    EXPECT_TRUE(std::regex_match(rest, std::regex("leaving book\n" + SEARCH))) << run.out;
    // g7g6 is black's only legal answer; the search finds it.
    EXPECT_TRUE(rest.ends_with("move g7g6 \n")) << run.out;
}

TEST(BookMove, AfterRemoveTheBookIsOutOfStep) {
    // "remove" takes back e4 e5 but not their text in usrpath: after d2d4 the line offers
    // e5d4, from a square that is empty now.
    auto run = run_with_book("1e2e4e7e5 d2d4e5d4\n",
                             "xboard\ntime 5000\ne2e4\nremove\nd2d4\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    const std::string head = LOADED + "\n" + "z Time left =5000\n" + adding("e2e4", "", 0) +
                             book_reply("e7e5") + adding("d2d4", "e2e4e7e5 ", 0);
    ASSERT_TRUE(starts_with(run.out, head)) << run.out;
    EXPECT_TRUE(std::regex_match(run.out.substr(head.size()),
                                 std::regex("leaving book\n" + SEARCH)))
        << run.out;
}

TEST(BookMove, NoLookupAfterTheTenthPly) {
    // 1. e4 e5 2. d4 exd4 3. Qxd4 Nc6 4. Qe3 Nf6 5. Nc3 Bb4 6. Bd2 O-O ...
    const std::vector<std::string> line = {"e2e4", "e7e5", "d2d4", "e5d4", "d1d4", "b8c6",
                                           "d4e3", "g8f6", "b1c3", "f8b4", "c1d2", "e8g8"};
    const std::string book =
        "1e2e4e7e5 d2d4e5d4 d1d4b8c6 d4e3g8f6 b1c3f8b4 c1d2e8g8 e1c1f8e8 f1c4d7d6 g1f3c6a5 "
        "c4d3c8e6\n";
    for (int engineSide = 0; engineSide < 2; engineSide++) {
        // The opponent plays its moves of the line; the engine answers from the book while
        // gamePly is at most 10, so five book moves each way, then it searches.
        std::string input = "xboard\ntime 5000\n";
        std::string expected = LOADED + "\n" + "z Time left =5000\n";
        std::string usrpath;
        int ply = 1;  // gamePly before the next move
        for (std::size_t i = 0; i < line.size(); i++, ply++) {
            int side = int(i % 2);
            if (side == engineSide) {
                if (i == 0) input += "go\n";
                if (ply > 10) break;
                expected += book_reply(line[i]);
            } else {
                input += line[i] + "\n";
                if (ply + 1 <= 10) expected += adding(line[i], usrpath, side);
            }
            usrpath += line[i] + (side == 1 ? " " : "");
        }
        input += "quit\n";
        auto run = run_with_book(book, input);
        ASSERT_TRUE(starts_with(run.out, expected)) << "engine side " << engineSide << "\n"
                                                    << run.out;
        EXPECT_EQ(count_of(run.out, "zthat was a book move"), 5) << engineSide;
        EXPECT_TRUE(std::regex_match(run.out.substr(expected.size()), std::regex(SEARCH)))
            << "engine side " << engineSide << "\n" << run.out;
    }
}

TEST(BookLoad, LinesBeyondTheCapacityAreIgnored) {
    struct CapacityCase { int linesBefore; bool taken; };
    // The fitting line is the 8360th (the last kept) or the 8361st (ignored).
    const CapacityCase cases[] = {{8359, true}, {8360, false}};
    for (const auto& c : cases) {
        std::string book;
        for (int i = 0; i < c.linesBefore; i++) book += "1d2d4d7d5 c2c4e7e6\n";
        book += "2e2e4c7c5 g1f3d7d6\n";
        auto run = run_with_book(book, "xboard\ntime 5000\ne2e4\nquit\n");
        const std::string head = LOADED + "\n" + "z Time left =5000\n" + adding("e2e4", "", 0);
        ASSERT_TRUE(starts_with(run.out, head)) << c.linesBefore << "\n" << run.out;
        std::string rest = run.out.substr(head.size());
        if (c.taken)
            EXPECT_EQ(rest, book_reply("c7c5")) << c.linesBefore;
        else
            EXPECT_TRUE(std::regex_match(rest, std::regex("leaving book\n" + SEARCH)))
                << c.linesBefore << "\n" << rest;
    }
}

// A book move leaves the budget the clock calls for, as a search would, and prints nothing of
// it: the first search after book moves from 6000 (xboard's 40 moves in 1 minute, charging a
// centisecond per book move) carries 250 over through the range 4900 to 5999. Without a book
// move before it, a first search in that range keeps the budget 0. The book line ends where
// the engine, playing black, mates in one (1. a3 e5 2. f3 a6 3. g4), so the search is short.
TEST(BookMove, BookMovesLeaveABudgetForTheFirstSearch) {
    struct Case { const char* name; bool book; int firstClock; int budget; };
    const Case cases[] = {
        {"book moves from 6000", true, 6000, 250},
        {"book moves from 5999", true, 5999, 0},
        {"no book, first search at 5999", false, 5999, 0},
    };
    const char* const opponentMoves[] = {"a2a3", "f2f3", "g2g4"};
    const char* const bookMoves[] = {"e7e5", "a7a6"};
    for (const auto& c : cases) {
        std::string first = std::to_string(c.firstClock);
        std::string input = "xboard\ntime " + first + "\n";
        std::string expected = (c.book ? LOADED : std::string(INITIAL_BOARD)) + "\n" +
                               "z Time left =" + first + "\n";
        int searchClock = c.firstClock;
        if (c.book) {
            std::string usrpath;
            for (int i = 0; i < 3; i++) {
                if (i > 0) {
                    input += "time 5999\n";
                    expected += "z Time left =5999\n";
                }
                input += std::string(opponentMoves[i]) + "\n";
                expected += adding(opponentMoves[i], usrpath, 0);
                usrpath += opponentMoves[i];
                if (i < 2) {
                    expected += book_reply(bookMoves[i]);
                    usrpath += std::string(bookMoves[i]) + " ";
                }
            }
            expected += "leaving book\n";
            searchClock = 5999;
        } else {
            input += "a2a3\n";
        }
        input += "quit\n";
        EngineSetup setup;
        if (c.book) setup.files["zemurbook.txt"] = "1a2a3e7e5 f2f3a7a6\n";
        std::vector<std::string> args;
        if (!c.book) args.push_back("-xbook");
        auto run = run_engine(args, input, setup);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        ASSERT_TRUE(starts_with(run.out, expected)) << c.name << "\n" << run.out;
        const std::string budgetLine = "z I've got " + std::to_string(searchClock) +
                                       " so I'll stop after " + std::to_string(c.budget) +
                                       " csec\n";
        std::string rest = run.out.substr(expected.size());
        EXPECT_TRUE(starts_with(rest, budgetLine)) << c.name << "\n" << run.out;
        EXPECT_TRUE(std::regex_search(rest, std::regex("\nmove [a-h][1-8][a-h][1-8] \n")))
            << c.name << "\n" << run.out;
    }
}
