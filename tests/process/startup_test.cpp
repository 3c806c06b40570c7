// tests/process/startup_test.cpp: what the engine prints when it starts, how its options are
// read, and how it stops when its input runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/diagram.h"
#include "tests/support/engine_process.h"

namespace {

const std::string NO_BOOK = "Error: Can't Find the opening book\n";

// What client mode prints once the board is drawn: no command line has been read, so the
// name comes from "-c" or the default.
std::string client_ending(const std::string& name) {
    return "No server specified.\nConnecting to " + name + "\n";
}

}  // namespace

TEST(Startup, WithoutBookPrintsBoardAndQuits) {
    auto run = run_engine({"-xbook"}, "quit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, INITIAL_BOARD);
    EXPECT_EQ(run.err, "");
}

TEST(Startup, NoArgumentsAndNoBookFileReportsTheMissingBook) {
    auto run = run_engine({}, "quit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, NO_BOOK + INITIAL_BOARD);
    EXPECT_EQ(run.err, "");
}

TEST(Startup, NoArgumentsLoadsTheBookBeforeTheBoard) {
    EngineSetup setup;
    setup.files["zemurbook.txt"] = "1e2e4e7e5\n";
    auto run = run_engine({}, "quit\n", setup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, std::string("building book...done\n") + INITIAL_BOARD);
}

// Client mode draws the board and ends without reading a command: the "ping" below must go
// unanswered in every case.
TEST(Startup, ClientModeForms) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string expected;
    };
    const std::string longName(300, 'n');
    const std::string NO_NAME = "client mode\nNo server specified.\n";
    const Case cases[] = {
        {"-c followed by -d: the -d gets its own pass", {"-c", "-d"},
         NO_NAME + NO_BOOK + INITIAL_BOARD + client_ending("localhost")},
        {"-c followed by -xbook: the -xbook gets its own pass", {"-c", "-xbook"},
         NO_NAME + INITIAL_BOARD + client_ending("localhost")},
        {"-c as the last argument", {"-xbook", "-c"},
         NO_NAME + INITIAL_BOARD + client_ending("localhost")},
        {"-c with a name", {"-xbook", "-c", "deepthought"},
         "client mode\n" + std::string(INITIAL_BOARD) + client_ending("deepthought")},
        {"prefix -cx with a name", {"-xbook", "-cx", "deepthought"},
         "client mode\n" + std::string(INITIAL_BOARD) + client_ending("deepthought")},
        {"a second -c without a name keeps the first name", {"-xbook", "-c", "first", "-c"},
         "client mode\nclient mode\nNo server specified.\n" + std::string(INITIAL_BOARD) +
             client_ending("first")},
        {"a name longer than 255 characters is cut", {"-xbook", "-c", longName},
         "client mode\n" + std::string(INITIAL_BOARD) + client_ending(longName.substr(0, 255))},
    };
    for (const auto& c : cases) {
        auto run = run_engine(c.args, "ping 1\nquit\n");
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_FALSE(run.timedOut) << c.name;
        EXPECT_EQ(run.out, c.expected) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// Each option is shown by a command whose answer it changes.
TEST(Startup, OptionsChangeWhatCommandsDo) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* input;
        std::string afterBoard;
    };
    const std::string unknownXboard = "Error (unknown command): xboard\n";
    const std::string serverGo = "WHITE computer_move()\n" + std::string(INITIAL_BOARD);
    const Case cases[] = {
        {"-d: xboard is refused", {"-xbook", "-d"}, "xboard\nquit\n", unknownXboard},
        {"any argument beginning with -d", {"-xbook", "-debugging"}, "xboard\nquit\n",
         unknownXboard},
        {"without -d xboard is accepted", {"-xbook"}, "xboard\nquit\n", "\n"},
        {"-xb is -xbook", {"-xb"}, "quit\n", ""},
        {"-s: go plays nothing and keeps the side", {"-xbook", "-s"}, "go\ngo\nquit\n",
         serverGo + serverGo},
        {"unknown arguments are ignored", {"-xbook", "--zz", "plain", "-"}, "quit\n", ""},
        {"-b changes nothing visible here", {"-b", "-xbook"}, "quit\n", ""},
    };
    for (const auto& c : cases) {
        auto run = run_engine(c.args, c.input);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.out, INITIAL_BOARD + c.afterBoard) << c.name;
    }
}

// The builder runs on "../bookstuff/book.txt" and writes "mbook.txt"; the run goes on.
TEST(Startup, MakebookRunsTheBuilderAndGoesOn) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* input;
        std::string afterBoard;
    };
    const std::string serverGo = "WHITE computer_move()\n" + std::string(INITIAL_BOARD);
    const Case cases[] = {
        {"-makebook followed by -s: no number, and -s sets server mode",
         {"-xbook", "-makebook", "-s"}, "go\nquit\n", serverGo},
        {"-makebook as the last argument", {"-xbook", "-makebook"}, "ping 4\nquit\n", "pong 4\n"},
        {"-ma is -makebook, and its value is consumed", {"-xbook", "-ma", "3"}, "quit\n", ""},
        {"the value consumed by -makebook is tested as -xbook", {"-makebook", "-xbook"}, "quit\n",
         ""},
    };
    for (const auto& c : cases) {
        EngineSetup setup;
        setup.files["../bookstuff/book.txt"] = "";
        setup.collect = {"mbook.txt"};
        auto run = run_engine(c.args, c.input, setup);
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.out, "donemakebook\n" + std::string(INITIAL_BOARD) + c.afterBoard) << c.name;
        EXPECT_EQ(run.files.count("mbook.txt"), 1u) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// End of input ends the line being read like a newline; a line cut by it is still acted on,
// and then the loop ends as "quit" does. End of input at the start of a line ends the loop
// without a reply.
TEST(Startup, EndOfInputEndsTheRun) {
    struct Case {
        const char* name;
        const char* input;
        std::string afterBoard;
    };
    const Case cases[] = {
        {"no input at all", "", ""},
        {"input ends after a whole line", "force\n", ""},
        {"input ends after a blank line", "\n", "blank command\n"},
        {"quit without a newline", "quit", ""},
        {"a command without a newline is acted on", "ping 3", "pong 3\n"},
        {"the end of input is kept in the line as the byte 0xFF", "hello",
         "Error (unknown command): hello\xff"},
        {"a move without a newline is played", "force\ne2e4",
         "WHITE make_move(11,27)\n" +
             diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR")},
    };
    for (const auto& c : cases) {
        auto run = run_engine({"-xbook"}, c.input);
        EXPECT_FALSE(run.timedOut) << c.name;
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.out, INITIAL_BOARD + c.afterBoard) << c.name;
    }
}

// Words that look like the usual --help and --version pass none of the option tests and are
// ignored as every unknown argument is: the engine starts as without them.
TEST(Startup, HelpAndVersionWordsAreIgnoredAsOtherUnknownArguments) {
    for (const char* word : {"--help", "-h", "--version"}) {
        const auto run = run_engine({"-xbook", word}, "quit\n");
        EXPECT_EQ(run.exitStatus, 0) << word;
        EXPECT_EQ(run.out, INITIAL_BOARD) << word;
        EXPECT_EQ(run.err, "") << word;
    }
}
