// frontend/face.h: the program's entry, its options and command loop.
#pragma once

extern int bookStartLine;  // the number after "-makebook"

int engine_main(int argc, char** argv);
void parse_options(int argc, char** argv);
extern bool buildBook;  // "-makebook" was given
extern bool uciOption;  // "-uci": the UCI protocol from the start
void start_interface();
void read_command();
