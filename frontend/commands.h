// frontend/commands.h: acting on one command line, and making the engine play.
#pragma once

void dispatch_command();
int detect_move();      // -1 when inputLine holds a move (castling shorthand rewritten)
void computer_move();   // plays for sideToMove, then flips it
void send_features();

// Reads a decimal integer the way "%d" does (leading white space, a sign), clamped to the
// int range; false when no digit follows.
bool read_decimal(const char* text, int* value);

// Server and client mode: start_server switches server mode on; the network calls are
// placeholders that do nothing.
void start_server();
void connect_to_server();
void stop_server();
int server_move(int side);
void network_listen(int port);
void network_connect(const char* name, int port);
