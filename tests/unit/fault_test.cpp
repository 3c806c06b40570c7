// tests/unit/fault_test.cpp: the consistency stop of the board, with and without the handler
// that the front end installs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "board/fault.h"
#include "board/history.h"
#include "tests/support/board_setup.h"

namespace {

// Runs a stop in a child whose standard output goes to a file of the test's own (tests run
// in parallel); returns what it printed.
std::string stdout_of_stop(FaultHandler handler) {
    const std::string path = testing::TempDir() + "zemur_fault_stop_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::exit(2);
            faultHandler = handler;
            history_remove(5, 12345);
        },
        testing::ExitedWithCode(1), "");
    std::ifstream in(path);
    std::stringstream written;
    written << in.rdbuf();
    std::remove(path.c_str());
    return written.str();
}

void report_and_return() { std::printf("handler ran\n"); }

}  // namespace

TEST(FaultDeathTest, WithoutAHandlerTheStopPrintsOnlyItsReason) {
    reset_engine_state();
    EXPECT_EQ(stdout_of_stop(nullptr),
              "Er I'm unvisiting somewhere I've never been I'm confused\n");
}

TEST(FaultDeathTest, AHandlerThatReturnsStillEndsWithStatusOne) {
    reset_engine_state();
    EXPECT_EQ(stdout_of_stop(report_and_return),
              "Er I'm unvisiting somewhere I've never been I'm confused\nhandler ran\n");
}
