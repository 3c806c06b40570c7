// tests/support/fake_clock.h: the engine run under the stand-in clock of tools/fake_clock.c,
// which moves a fixed step forward at every reading. A search then depends only on the readings
// it takes: it spends no real seconds waiting for its budget, and the same input gives the same
// output on any machine, however loaded.
#pragma once
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

// run_engine under the stand-in clock, stepMs milliseconds a reading. The process tests name the
// library in ZEMUR_FAKE_CLOCK; where the platform cannot preload one (Windows), the run keeps
// the real clock.
inline EngineRun run_on_fake_clock(const std::vector<std::string>& args, const std::string& input, int stepMs = 20,
                                   EngineSetup setup = EngineSetup{}) {
#ifdef ZEMUR_FAKE_CLOCK
    setup.environment.push_back(std::string("LD_PRELOAD=") + ZEMUR_FAKE_CLOCK);
    setup.environment.push_back("ZEMUR_CLOCK_STEP_MS=" + std::to_string(stepMs));
    // The sanitizers' runtime wants to be the first library loaded; the clock has none of it.
    setup.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
#else
    (void)stepMs;
#endif
    return run_engine(args, input, setup);
}
