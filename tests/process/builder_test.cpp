// tests/process/builder_test.cpp: "-makebook" on small game files: the lines it writes to
// mbook.txt, its console lines, the start line, the fatal move texts, and a built book
// played back by the engine.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

static const char* const GAME_FILE = "../bookstuff/book.txt";
static const char* const OUTPUT = "mbook.txt";

static EngineRun build(const std::string& games, const char* startLine = "0") {
    EngineSetup setup;
    setup.files[GAME_FILE] = games;
    setup.collect = {OUTPUT};
    return run_engine({"-makebook", startLine, "-xbook"}, "quit\n", setup);
}

// Games of our own; every one is legal chess. The book lines below were checked move by
// move against an outside referee.

// Tags before the first move and a clock tag between two moves; Bb5+, Nbd7 (the f6 knight,
// generated first, could also go to d7), exd5, white O-O, black O-O-O; moves after the tenth
// pair are passed over on the way to the result.
static const char* const SCANDINAVIAN =
    "[Event \"Club game\"]\n"
    "[White \"Anna\"] [Black \"Ben\"]\n"
    "1. e4 d5 2. exd5 Nf6 3. Bb5+ Nbd7 4. c4 a6 5. Bxd7+ Bxd7 6. Nf3 e6 7. dxe6 [%clk 0:59] Bxe6\n"
    "8. O-O Qd7 9. d4 O-O-O 10. Re1 Bxc4 11. Nc3 Bb4 1-0\n";
static const char* const SCANDINAVIAN_LINE =
    "1e2e4d7d5 e4d5g8f6 f1b5b8d7 c2c4a7a6 b5d7c8d7 g1f3e7e6 d5e6d7e6 e1g1d8d7 d2d4e8c8 f1e1e6c4";

// Games that end with their result after the seventh pair, after the ninth, and after
// white's tenth move: none is written.
static const char* const SHORT_GAMES =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 1/2-1/2\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 0-1\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8\n"
    "10. d4 1-0\n";

// Black's O-O-O+ and white's Nbd2; a draw.
static const char* const QUEENS_GAMBIT =
    "1. d4 d5 2. c4 dxc4 3. e4 e5 4. dxe5 Qxd1+ 5. Kxd1 Nc6 6. f4 Be6 7. Nf3 O-O-O+\n"
    "8. Nbd2 f6 9. exf6 gxf6 10. Ke2 Nh6 1/2-1/2\n";
static const char* const QUEENS_GAMBIT_LINE =
    "0d2d4d7d5 c2c4d5c4 e2e4e7e5 d4e5d8d1 e1d1b8c6 f2f4c8e6 g1f3e8c8 b1d2f7f6 e5f6g7f6 d1e2g8h6";

// White's O-O+ on the open f-file; black wins.
static const char* const BIRD =
    "1. f4 e5 2. fxe5 f6 3. exf6 Nxf6 4. Nh3 Bc5 5. e3 Ne4 6. Be2 Kf8 7. O-O+ Nf6\n"
    "8. d4 Bb6 9. Nc3 d6 10. Nf4 Qe7 0-1\n";
static const char* const BIRD_LINE =
    "2f2f4e7e5 f4e5f7f6 e5f6g8f6 g1h3f8c5 e2e3f6e4 f1e2e8f8 e1g1e4f6 d2d4c5b6 b1c3d7d6 h3f4d8e7";

// White's O-O-O, black's O-O.
static const char* const CENTER_GAME =
    "1. e4 e5 2. d4 exd4 3. Qxd4 Nc6 4. Qe3 Nf6 5. Nc3 Bb4 6. Bd2 O-O 7. O-O-O Re8\n"
    "8. Bc4 d6 9. Nf3 Na5 10. Bd3 Be6 11. Kb1 c5 1-0\n";
static const char* const CENTER_GAME_LINE =
    "1e2e4e7e5 d2d4e5d4 d1d4b8c6 d4e3g8f6 b1c3f8b4 c1d2e8g8 e1c1f8e8 f1c4d7d6 g1f3c6a5 c4d3c8e6";

// 3. exd6 takes en passant, which no generated move matches; black castles later on a
// board that no longer has its f8 square free.
static const char* const EN_PASSANT_GAME =
    "1. e4 a6 2. e5 d5 3. exd6 exd6 4. d4 Be7 5. Nf3 Nf6 6. Bd3 O-O 7. O-O Nc6\n"
    "8. c3 Re8 9. h3 h6 10. Re1 Bf8 1-0\n";

// Mate on black's tenth move: "Qh4#" keeps its mark and matches nothing.
static const char* const MATE_GAME =
    "1. a3 a6 2. b3 b6 3. c3 c6 4. d3 d6 5. h3 h6 6. Nd2 Nd7 7. Bb2 Bb7 8. f3 e5\n"
    "9. Rc1 Rc8 10. g4 Qh4# 0-1\n";

// A Ruy Lopez that needs the f8 bishop and both castlings where they belong.
static const char* const RUY_LOPEZ =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n"
    "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 1-0\n";
static const char* const RUY_LOPEZ_LINE =
    "1e2e4e7e5 g1f3b8c6 f1b5a7a6 b5a4g8f6 e1g1f8e7 f1e1b7b5 a4b3d7d6 c2c3e8g8 h2h3c6b8 d2d4b8d7";

TEST(Builder, WritesEachGameOfTenMovePairsExactly) {
    const std::string games = std::string(SCANDINAVIAN) + "\n" + SHORT_GAMES + "\n" +
                              QUEENS_GAMBIT + "\n" + BIRD + "\n" + CENTER_GAME;
    auto run = build(games);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.files[OUTPUT], std::string(SCANDINAVIAN_LINE) + "\n" + QUEENS_GAMBIT_LINE +
                                     "\n" + BIRD_LINE + "\n" + CENTER_GAME_LINE + "\n");
    // Lines written so far, then the game file lines read so far (each game's result ends
    // its line, so the newline after it has been read).
    EXPECT_EQ(run.out, std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n" +
                           "2, 12: " + QUEENS_GAMBIT_LINE + "\n" +
                           "3, 15: " + BIRD_LINE + "\n" +
                           "4, 18: " + CENTER_GAME_LINE + "\n" +
                           "donemakebook\n" + INITIAL_BOARD);
}

TEST(Builder, GameWithAnUnmatchedMoveIsNotWritten) {
    // Both games are read to their ends; the board comes back to the start position, so the
    // game after them is written right and the start-up board is the initial one.
    auto run = build(std::string(EN_PASSANT_GAME) + MATE_GAME + RUY_LOPEZ);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.files[OUTPUT], std::string(RUY_LOPEZ_LINE) + "\n");
    EXPECT_EQ(run.out, std::string("1, 6: ") + RUY_LOPEZ_LINE + "\n" + "donemakebook\n" +
                           INITIAL_BOARD);
}

TEST(Builder, StartLineSkipsTheLinesBeforeIt) {
    // The Scandinavian takes lines 1 to 4, blank lines follow, the Ruy Lopez takes 40 and 41.
    std::string games = SCANDINAVIAN;
    for (int line = 5; line < 40; line++) games += "\n";
    games += RUY_LOPEZ;
    struct StartCase { const char* start; std::string mbook; std::string console; };
    const std::string both = std::string(SCANDINAVIAN_LINE) + "\n" + RUY_LOPEZ_LINE + "\n";
    const StartCase cases[] = {
        {"0", both, std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n2, 41: " + RUY_LOPEZ_LINE + "\n"},
        {"1", both, std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n2, 41: " + RUY_LOPEZ_LINE + "\n"},
        {"40", std::string(RUY_LOPEZ_LINE) + "\n", std::string("1, 41: ") + RUY_LOPEZ_LINE + "\n"},
        {"42", "", ""},
        {"500", "", ""},  // beyond the end of the file
        // A start before the first line starts there, down to the int range's end (and a
        // number past it, which stops at that end).
        {"-7", both, std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n2, 41: " + RUY_LOPEZ_LINE + "\n"},
        {"-2147483648", both,
         std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n2, 41: " + RUY_LOPEZ_LINE + "\n"},
        {"-99999999999999999999", both,
         std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n2, 41: " + RUY_LOPEZ_LINE + "\n"},
        {"2147483647", "", ""},
    };
    for (const auto& c : cases) {
        auto run = build(games, c.start);
        EXPECT_EQ(run.exitStatus, 0) << c.start;
        EXPECT_FALSE(run.timedOut) << c.start;
        EXPECT_EQ(run.files[OUTPUT], c.mbook) << c.start;
        EXPECT_EQ(run.out, c.console + "donemakebook\n" + INITIAL_BOARD) << c.start;
    }
}

TEST(Builder, UnreadableMoveTextEndsTheProgram) {
    struct FatalCase { const char* name; std::string secondGame; const char* err; };
    const FatalCase cases[] = {
        // 5. bxa8=Q: "ba8=Q" once "x" is dropped and the pawn is known from the letter.
        {"promotion", "1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=Q Nb6\n"
                      "6. Qxa7 e5 7. Nf3 Bd6 8. d4 O-O 9. dxe5 Bc5 10. Be2 Ne4 1-0\n",
         "4: error: unknown move type: 'ba8=Q'\n"},
        // The token is cut to 19 characters, and the knight's letter goes before the error.
        {"annotation", "1. Nf3!!!!!!!!!!!!!!!!!!!!! d5 2. g3 Nf6 1-0\n",
         "4: error: unknown move type: 'f3!!!!!!!!!!!!!!!!'\n"},
        {"black move after its own number", "1. e4 1... e5 2. Nf3 Nc6 1-0\n",
         "4: error: unknown move type: '1...'\n"},
    };
    for (const auto& c : cases) {
        auto run = build(std::string(SCANDINAVIAN) + c.secondGame);
        EXPECT_EQ(run.exitStatus, 1) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        // The line written before the error stays; nothing after the builder runs.
        EXPECT_EQ(run.files[OUTPUT], std::string(SCANDINAVIAN_LINE) + "\n") << c.name;
        EXPECT_EQ(run.out, std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n") << c.name;
    }
}

TEST(Builder, InputEndingEarlyEndsTheRun) {
    struct EndCase { const char* name; const char* tail; };
    const EndCase cases[] = {
        {"inside a tag", "[Event \"Unfinished"},
        {"inside a token", "[Event \"Last\"]\n1. e4 e5 2. Nf3 Nc"},
        {"result token without a newline",
         "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n"
         "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 1-0"},
        {"no result after ten pairs",
         "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n"
         "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7\n"},
    };
    for (const auto& c : cases) {
        auto run = build(std::string(SCANDINAVIAN) + c.tail);
        EXPECT_FALSE(run.timedOut) << c.name;
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.files[OUTPUT], std::string(SCANDINAVIAN_LINE) + "\n") << c.name;
        EXPECT_EQ(run.out, std::string("1, 4: ") + SCANDINAVIAN_LINE + "\n" + "donemakebook\n" +
                               INITIAL_BOARD)
            << c.name;
    }
}

TEST(Builder, MissingGameFileLeavesTheOutputAlone) {
    struct MissingCase { const char* name; bool oldOutput; };
    const MissingCase cases[] = {{"old output kept", true}, {"no output made", false}};
    for (const auto& c : cases) {
        EngineSetup setup;
        if (c.oldOutput) setup.files[OUTPUT] = "1e2e4e7e5\n";
        setup.collect = {OUTPUT};
        auto run = run_engine({"-makebook", "0", "-xbook"}, "quit\n", setup);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.out, std::string("donemakebook\n") + INITIAL_BOARD) << c.name;
        EXPECT_EQ(run.files.count(OUTPUT), c.oldOutput ? 1u : 0u) << c.name;
        if (c.oldOutput) {
            EXPECT_EQ(run.files[OUTPUT], "1e2e4e7e5\n") << c.name;
        }
    }
}

TEST(Builder, BuiltBookIsPlayedBack) {
    auto built = build(SCANDINAVIAN);
    ASSERT_EQ(built.files[OUTPUT], std::string(SCANDINAVIAN_LINE) + "\n");

    // Put in place as zemurbook.txt, the line gives the engine white's first five moves.
    EngineSetup setup;
    setup.files["zemurbook.txt"] = built.files[OUTPUT];
    auto run = run_engine({}, "xboard\ngo\nd7d5\ng8f6\nb8d7\na7a6\nquit\n", setup);
    EXPECT_EQ(run.exitStatus, 0);
    std::string expected = std::string("building book...done\n") + INITIAL_BOARD + "\n";
    const char* const white[] = {"e2e4", "e4d5", "f1b5", "c2c4", "b5d7"};
    const char* const black[] = {"d7d5", "g8f6", "b8d7", "a7a6"};
    std::string usrpath;
    for (int i = 0; i < 5; i++) {
        expected += std::string("move ") + white[i] + " \nzthat was a book move\n";
        usrpath += white[i];
        if (i == 4) break;
        expected += std::string("\nadding '") + black[i] + "\n' to usrpath '" + usrpath + "' \n";
        usrpath += std::string(black[i]) + " ";
        expected += "\n'" + usrpath + "'\n";
    }
    EXPECT_EQ(run.out, expected);
}
