// board/fault.h: the stop for a position record that contradicts itself. The board cannot
// say how to report it: whoever runs the program installs a handler at start-up (the front
// end prints the whole record), and the stop then ends the program with status 1.
#pragma once

using FaultHandler = void (*)();

extern FaultHandler faultHandler;  // nullptr until installed: the stop reports nothing

[[noreturn]] void board_fault();
