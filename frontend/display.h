// frontend/display.h: printers of the board record, and the panic dump that start-up
// installs as the board's fault handler.
#pragma once
#include "board/bitboard.h"

void print_board(const int cells[64]);  // diagram, rank 8 first, a to h
void print_bitboard(Bitboard set);      // grid of 0 and 1 in the same orientation
[[noreturn]] void panic_dump();          // prints the whole record and exits with status 1
