// frontend/worker_commands.h: the commands a testing framework's worker gives the engine as
// program arguments instead of on its input: "bench" (the search's signature, then its node
// count and speed as the worker reads them) and "genfens N seed S book None|FILE" (opening
// positions), each followed by anything, such as "quit", which is not read.
#pragma once

// When argv[1] is one of these commands, runs it, stores the program's exit status in
// *status and returns true; otherwise returns false and does nothing.
bool run_worker_command(int argc, char** argv, int* status);
