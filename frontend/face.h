// frontend/face.h: the program's entry, its options and command loop, and the front end's
// globals. Flags are ints: 0 false, -1 true.
#pragma once

constexpr int INPUT_SIZE = 512;        // characters of one command line
constexpr int SERVER_NAME_SIZE = 256;  // 255 characters and the zero
constexpr int SERVER_PORT = 39993;

extern char inputLine[INPUT_SIZE + 1];  // the line as read, newline included; always terminated
extern int inputLength;                 // characters stored minus one: 0 for a blank line
extern int inputEnded;                  // the last read_command met the end of input
extern int running;
extern int sideToMove;                  // 0 white, 1 black
extern int interfaceMode;               // 0 console, 1 xboard, 2 robofics
extern int forceMode;
extern int serverMode;
extern int clientMode;
extern char serverName[SERVER_NAME_SIZE];
extern int bookEnabled;
extern int bookStartLine;
extern int timeLeft;                    // engine's clock in centiseconds, from "time"

int engine_main(int argc, char** argv);
void parse_options(int argc, char** argv);
extern bool buildBook;  // "-makebook" was given
void start_interface();
void read_command();
void start_server();

// Reads a decimal integer the way "%d" does (leading white space, a sign), clamped to the
// int range; false when no digit follows.
bool read_decimal(const char* text, int* value);
