// tests/process/commands_test.cpp: every protocol command by its exact reply, the order in
// which the command words are tried, and lines longer than the input buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/diagram.h"
#include "tests/support/engine_process.h"
#include "tests/support/fake_clock.h"

namespace {

// The expected boards are built from the piece-placement field of a FEN string, rank 8 first.
// ECHO_E4 below is put together from AFTER_E4 during start-up, so AFTER_E4 has to stay above it:
// constants in one source file are initialised from top to bottom.
const std::string AFTER_E4 = diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
const std::string AFTER_E4_E5 = diagram("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR");
// The echo numbers squares from h1 = 0 leftwards to a1 = 7, then rank by rank upwards. So e2 is 8
// + 3 = 11 and e4 is 24 + 3 = 27; likewise e7e5 is echoed as 51,35 and d2d4 as 12,28.
const std::string ECHO_E4 = "WHITE make_move(11,27)\n" + AFTER_E4;

// Compared as one block, so a dropped, added or reordered line, or a changed name in myname, fails
// both protover cases. In the XBoard protocol done=0 asks the interface to wait and done=1 closes
// the list, which is why they stand at the two ends.
const std::string FEATURES =
    "feature done=0\n"
    "feature ping=1\n"
    "feature setboard=0\n"
    "feature playother=0\n"
    "feature san=0\n"
    "feature time=1\n"
    "feature draw=0\n"
    "feature sigint=0 sigterm=0\n"
    "feature reuse=0\n"
    "feature analyse=0\n"
    "feature myname=\"Zemur 0.6.3 Rev 2 QE\"\n"
    "feature variants=\"normal\"\n"
    "feature colors=1\n"
    "feature ics=0\n"
    "feature name=0\n"
    "feature pause=0\n"
    "feature done=1\n";

// One row is one engine run. The input may hold several commands, since the effect of a silent
// command shows only in the reply to a later one.
struct ReplyCase {
    const char* name;
    std::string input;       // sent after start-up; "quit\n" is added at the end
    std::string afterBoard;  // everything printed after the start-up board
};

// Starts a new engine for each case, so no clock, side or force mode carries over from one row to
// the next.
void expect_replies(const ReplyCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; i++) {
        const ReplyCase& c = cases[i];
        // "-xbook" keeps the opening book out: the output then begins directly with the board,
        // without the "building book" line, and no book move can replace a searched one.
        auto run = run_engine({"-xbook"}, c.input + "quit\n");
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_FALSE(run.timedOut) << c.name;
        // The whole output is compared, not searched, so a stray extra line fails the case too.
        // This is also how commands with an empty afterBoard are shown to be silent.
        EXPECT_EQ(run.out, INITIAL_BOARD + c.afterBoard) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

// Lines of the output that announce a move to the interface.
int count_move_lines(const std::string& out) {
    // The class at the end takes the one character after the squares: a blank for an ordinary
    // move, or a promotion letter. "move e2e4 " counts, while "move e2e4" without the blank does
    // not, because regex_match must cover the whole line. The regex is static so that it is
    // compiled once.
    static const std::regex moveLine("move [a-h][1-8][a-h][1-8][ rnbq]");
    int n = 0;
    for (const auto& line : lines_of(out))
        if (std::regex_match(line, moveLine)) n++;
    return n;
}

}  // namespace

// Silent commands are judged by the next move: after "new", e7e5 is still echoed as BLACK's on the
// board with the pawn on e4, so neither side nor position was reset. Rows that set the side send
// "force" again before moving, because "white" and "black" leave force mode and a searched answer
// has no fixed text to compare with.
TEST(Commands, DispatchTableReplies) {
    // In server mode "go" prints its header and the unchanged board but no move line. The row
    // sends it twice and expects WHITE both times, which shows that the side was not flipped.
    const std::string serverGo = "WHITE computer_move()\n" + std::string(INITIAL_BOARD);
    const ReplyCase cases[] = {
        {"time sets the clock", "time 300\n", "z Time left =300\n"},
        {"time with spaces and a sign", "time   -7\n", "z Time left =-7\n"},
        {"time past either end of the int range stops there",
         "time 99999999999999999999\ntime -99999999999999999999\ntime 2147483648\n",
         "z Time left =2147483647\nz Time left =-2147483648\nz Time left =2147483647\n"},
        {"time without a number is unknown", "time\n", "Error (unknown command): time\n"},
        {"time with a word is unknown", "time abc\n", "Error (unknown command): time abc\n"},
        {"otim is silent", "otim 4000\n", ""},
        {"otim matches by four characters", "otimx\n", ""},
        {"protover 2", "protover 2\n", "protover = 2\n\n" + FEATURES},
        {"protover without a digit prints the zero after the newline minus '0'", "protover\n",
         "protover = -48\n\n" + FEATURES},
        {"new does nothing", "new\n", ""},
        {"new keeps the position and the side", "force\ne2e4\nnew\ne7e5\n",
         ECHO_E4 + "BLACK make_move(51,35)\n" + AFTER_E4_E5},
        {"force: the move is not answered", "force\ne2e4\n", ECHO_E4},
        {"black sets the side", "black\nforce\ne7e5\n",
         "BLACK make_move(51,35)\n" + diagram("rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR")},
        {"white sets the side", "force\ne2e4\nwhite\nforce\nd2d4\n",
         ECHO_E4 + "WHITE make_move(12,28)\n" +
             diagram("rnbqkbnr/pppppppp/8/8/3PP3/8/PPP2PPP/RNBQKBNR")},
        {"undo with nothing to take back", "undo\n", "Error (no move to undo): undo\n"},
        {"remove with one move made", "force\ne2e4\nremove\n",
         ECHO_E4 + "Error (no move to undo): remove\n"},
        {"undo takes back one move, then has none", "force\ne2e4\nundo\nundo\n",
         ECHO_E4 + INITIAL_BOARD + "Error (no move to undo): undo\n"},
        {"remove takes back two moves", "force\ne2e4\ne7e5\nremove\nforce\nd2d4\n",
         ECHO_E4 + "BLACK make_move(51,35)\n" + AFTER_E4_E5 + INITIAL_BOARD +
             "WHITE make_move(12,28)\n" +
             diagram("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR")},
        {"undo and remove print no board outside console mode",
         "xboard\nforce\ne2e4\ne7e5\nremove\nundo\n", "\nError (no move to undo): undo\n"},
        {"hint", "hint\n", "Hint: ggTry_minesweeper\n"},
        {"hint matches by prefix", "hintplease\n", "Hint: ggTry_minesweeper\n"},
        {"xboard stops the echo and the diagrams", "xboard\nforce\ne2e4\n", "\n"},
        {"xboard after debug is unknown and diagrams go on", "debug\nxboard\nforce\ne2e4\n",
         "Error (unknown command): xboard\n" + ECHO_E4},
        {"debug matches by prefix", "debugging\nxboard\n", "Error (unknown command): xboard\n"},
        {"robofics", "robofics\nforce\ne2e4\n", "\n"},
        {"robofic is one letter short", "robofic\n", "Error (unknown command): robofic\n"},
        {"zemur_no_interface by its 14 characters returns to console mode",
         "xboard\nzemur_no_inter\nforce\ne2e4\n", "\n\n" + ECHO_E4},
        {"random", "random\n", ""},
        {"ping", "ping 7\n", "pong 7\n"},
        {"ping in force mode", "force\nping 12\n", "pong 12\n"},
        {"ping reads the number after its first word", "pingpong 5\n", "pong 5\n"},
        {"ping past either end of the int range stops there",
         "ping 99999999999999999999\nping -2147483649\n", "pong 2147483647\npong -2147483648\n"},
        {"ping without a number", "ping\n", "pong 0\n"},
        {"ping with a word", "ping x\n", "pong 0\n"},
        {"zemur_server: go plays nothing and keeps the side", "zemur_server\ngo\ngo\n",
         serverGo + serverGo},
        {"blank line", "\n", "blank command\n"},
        {"a line of spaces is not blank", "   \n", "Error (unknown command):    \n"},
        {"unknown protocol command", "level 40 5 0\n", "Error (unknown command): level 40 5 0\n"},
        {"capital castling is unknown", "O-O\n", "Error (unknown command): O-O\n"},
        {"the interface's answers are unknown commands", "accepted done\nresult 1-0 {x}\n",
         "Error (unknown command): accepted done\nError (unknown command): result 1-0 {x}\n"},
    };
    // The count comes from the array's own type, so rows can be added freely. It would be wrong
    // for a pointer, so the division has to stay where the array is declared.
    expect_replies(cases, sizeof cases / sizeof *cases);
}

// The clock at either end of the int range, or empty, still gives one move: the budget and
// the time limit are worked out without overflow (the sanitizer build stops on one).
TEST(Commands, ExtremeClocksStillGiveAMove) {
    for (const char* clock : {"2147483647", "-2147483648", "0"}) {
        auto run = run_on_fake_clock({"-xbook"}, std::string("xboard\ntime ") + clock + "\ngo\nquit\n");
        EXPECT_EQ(run.exitStatus, 0) << clock;
        EXPECT_EQ(run.err, "") << clock;
        EXPECT_EQ(count_move_lines(run.out), 1) << clock << "\n" << run.out;
    }
}

// "quit" and "zemur_client" end the run: nothing after them is read.
TEST(Commands, QuitAndClientEndTheRun) {
    const std::string longName(300, 'n');
    // The "ping 1" after each ending command is a probe: had the engine read on, "pong 1" would
    // follow and break the exact comparison.
    const ReplyCase cases[] = {
        {"quit", "quit\nping 1\n", ""},
        {"a line beginning with quit", "quitx\nping 1\n", ""},
        {"zemur_client with a name", "zemur_client deepthought ok\nping 1\n",
         "Connecting to deepthought\n"},
        {"zemur_client without ok", "zemur_client deepthought\nping 1\n",
         "Connecting to deepthought\n"},
        {"zemur_client without a name", "zemur_client\nping 1\n",
         "No server specified.\nConnecting to localhost\n"},
        {"zemur_client with a name longer than 255 characters",
         "zemur_client " + longName + "\nping 1\n",
         "Connecting to " + longName.substr(0, 255) + "\n"},
    };
    expect_replies(cases, sizeof cases / sizeof *cases);
}

// 512 characters are one command; the rest of a longer line is read as the next command.
TEST(Commands, LongLines) {
    // The newline counts towards the 512: 511 letters and their newline fit in one read. With 512
    // letters the newline is left for the next read, so the error text has no line end and "blank
    // command" follows it directly. In the last row 512 + 6 + 82 = 600 characters, and the second
    // read starts exactly at "ping 9".
    const std::string x511(511, 'x'), x512(512, 'x');
    const ReplyCase cases[] = {
        {"511 characters fit whole", x511 + "\n", "Error (unknown command): " + x511 + "\n"},
        {"512 characters: the newline is a blank line of its own", x512 + "\n",
         "Error (unknown command): " + x512 + "blank command\n"},
        {"600 characters are two commands", x512 + "ping 9" + std::string(82, ' ') + "\n",
         "Error (unknown command): " + x512 + "pong 9\n"},
    };
    expect_replies(cases, sizeof cases / sizeof *cases);
}

// The engine's own moves: checked by their shape, since the search decides what they are.
TEST(Commands, GoPlaysForTheSideToMoveAndFlipsIt) {
    auto run = run_engine({"-xbook"}, "time 5000\ngo\ngo\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    std::string start = std::string(INITIAL_BOARD) + "z Time left =5000\nWHITE computer_move()\n";
    ASSERT_EQ(run.out.substr(0, start.size()), start);
    std::size_t black = run.out.find("BLACK computer_move()\n");
    // This has to stop the test: with npos the substr calls below would not split the output, and
    // the second would throw.
    ASSERT_NE(black, std::string::npos);
    // Cutting the output at Black's header gives each "go" its own part, so two moves from one and
    // none from the other cannot pass as two.
    EXPECT_EQ(count_move_lines(run.out.substr(0, black)), 1);
    EXPECT_EQ(count_move_lines(run.out.substr(black)), 1);
    const std::string footer = "\na b c d e f g h\n\n";
    // Sizes are unsigned, so without this check a shorter output would make the subtraction wrap
    // round and substr throw.
    ASSERT_GE(run.out.size(), footer.size());
    EXPECT_EQ(run.out.substr(run.out.size() - footer.size()), footer);
}

TEST(Commands, GoMatchesByTwoCharacters) {
    // "gossip" starts with "go" and is played as such, header and move included.
    auto run = run_engine({"-xbook"}, "time 5000\ngossip\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.out.find("WHITE computer_move()\n"), std::string::npos);
    EXPECT_EQ(count_move_lines(run.out), 1);
}

// "white" and "black" leave force mode: the next move is answered.
TEST(Commands, SideCommandsEndForceMode) {
    auto run = run_engine({"-xbook"}, "force\nblack\ntime 5000\ne7e5\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    std::size_t echo = run.out.find("BLACK make_move(51,35)\n");
    ASSERT_NE(echo, std::string::npos);
    // The search starts at the echo, so White's header counts only if it comes after Black's move.
    // In force mode the move would be echoed and no header would follow.
    std::size_t answer = run.out.find("WHITE computer_move()\n", echo);
    ASSERT_NE(answer, std::string::npos);
    EXPECT_EQ(count_move_lines(run.out.substr(answer)), 1);
}

// At the length limit a move or "go" is refused and nothing else happens: no header, no
// board, force mode as it was, in server mode too. Below it, a move is answered as usual. The
// knight shuffle g1f3 g8f6 f3g1 f6g8 fills the game; 11,998 moves leave white to play f3g1.
TEST(Commands, GameLengthLimitOnlyRefuses) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int shuffled;        // moves of the shuffle sent in force mode after "xboard"
        std::string then;    // sent after them
        std::string output;  // pattern for everything printed after the start-up board
    };
    // How many lines the search prints, and their figures, vary from run to run, so the middle
    // part repeats any number of "z" lines or lines of figures. The budget line is fixed by "time
    // 100", and the pattern must end with one move line that has no promotion letter.
    const std::string search = R"(z I've got 100 so I'll stop after 30 csec\n)"
                               R"((z [^\n]*\n|-?\d+ -?\d+ \d+ \d+ from -?\d+ to -?\d+\n)*)"
                               R"(move [a-h][1-8][a-h][1-8] \n)";
    // In the first row f3g1 is the 11,999th move and is still answered, which makes 12,000; only
    // the "go" after it is refused. In the last row "undo" takes back the 11,999th move and f3g1
    // is played again: any answer to it would print lines the pattern does not allow, so force
    // mode must have survived the refusal.
    const Case cases[] = {
        {"a move accepted at 11,998 moves is answered", {"-xbook"}, 11998,
         "white\ntime 100\nf3g1\ngo\n",
         "\nz Time left =100\n" + search + R"(Error \(game too long\): go\n)"},
        {"console go at 11,999 moves", {"-xbook"}, 11999, "zemur_no_interface\ngo\n",
         R"(\n\nError \(game too long\): go\n)"},
        {"server mode go at 11,999 moves", {"-xbook", "-s"}, 11999, "go\n",
         R"(\nError \(game too long\): go\n)"},
        {"a refused go keeps force mode", {"-xbook"}, 11999, "go\nundo\nf3g1\n",
         R"(\nError \(game too long\): go\n)"},
    };
    const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (const auto& c : cases) {
        std::string input = "xboard\nforce\n";
        // Four moves bring both knights home, so i % 4 can repeat them without end, with White on
        // even i and Black on odd.
        for (int i = 0; i < c.shuffled; i++) input += std::string(shuffle[i % 4]) + "\n";
        auto run = run_engine(c.args, input + c.then + "quit\n");
        EXPECT_EQ(run.exitStatus, 0) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        ASSERT_EQ(run.out.substr(0, std::strlen(INITIAL_BOARD)), INITIAL_BOARD) << c.name;
        // regex_match has to cover everything after the start-up board, so a header or diagram
        // printed beside a refusal fails the case.
        EXPECT_TRUE(std::regex_match(run.out.substr(std::strlen(INITIAL_BOARD)),
                                     std::regex(c.output)))
            << c.name << "\n" << run.out.substr(std::strlen(INITIAL_BOARD));
    }
}

// A game takes 11,999 moves: past that, a move and "go" get one and the same refusal, naming
// the command line.
TEST(Commands, FullGameRefusesMovesAndGoAlike) {
    const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string input = "xboard\nforce\n";
    for (int i = 0; i < 11999; i++) input += std::string(shuffle[i % 4]) + "\n";
    // The last shuffle move has index 11,998, and 11,998 % 4 = 2 is f3g1. Black's f6g8 is
    // therefore the next move in turn and playable, so length is the only ground for refusing it.
    input += "f6g8\ngo\nquit\n";
    auto run = run_engine({"-xbook"}, input);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string tail = "\nError (game too long): f6g8\nError (game too long): go\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    // The first refusal in the output must be the one in the tail; the + 1 steps over the newline
    // that tail begins with. A refusal during the shuffle would be found earlier.
    EXPECT_EQ(run.out.find("Error (game too long)"), run.out.size() - tail.size() + 1)
        << "the 11,999 moves before are all played";
}
