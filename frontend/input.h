// frontend/input.h: standard input for the UCI mode, read with the system's own calls into a
// buffer kept here, so that a search can ask whether a line has arrived without waiting for
// one (stdio's buffer would hide lines it has already taken from the pipe). Lines are handed
// out without their line end (a carriage return before it is dropped too); a line longer than
// the buffer is cut, and its rest comes as further lines. The last line may lack its newline.
#pragma once

constexpr int INPUT_BUFFER_SIZE = 1 << 18;  // bytes kept; also the longest line handed out

// The next line into line (size at least INPUT_BUFFER_SIZE + 1): first the lines handed back
// with input_hold, then new ones, waiting for one if need be. False at the end of input.
bool input_read_line(char* line);
// A new line, waiting for one; held lines are not looked at. False at the end of input.
bool input_wait_line(char* line);
// A new line when a whole one has already arrived (or the last one before the end of
// input); never waits.
bool input_poll_line(char* line);
// Keeps a line to be handed out again by input_read_line, after those already held.
void input_hold(const char* line);
// The end of input has been met (lines may still be buffered).
bool input_ended();
