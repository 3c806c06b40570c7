// frontend/session.h: the state of the session with the interface: the command line being
// handled, whose move it is, the modes the commands set, and the engine's clock. Flags are
// ints: 0 false, -1 true.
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
extern int bookEnabled;                 // the book is consulted (until it has no move)
extern int timeLeft;                    // engine's clock in centiseconds, from "time"
constexpr int DEFAULT_CLOCK = 12000;    // timeLeft at start-up and after "new": two minutes
extern int positionsOption;             // -fen: "setboard" and "new" start games in this process
