// tests/process/startup_test.cpp: what the engine prints when it starts.
#include <gtest/gtest.h>

#include "tests/support/engine_process.h"

TEST(Startup, WithoutBookPrintsBoardAndQuits) {
    auto run = run_engine({"-xbook"}, "quit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, INITIAL_BOARD);
    EXPECT_EQ(run.err, "");
}
