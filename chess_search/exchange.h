// chess_search/exchange.h: the static exchange on a move's target square: the material the
// side to move wins when both sides go on capturing there with their least valuable piece
// (pins are not looked at), so that the quiescence search can drop captures that lose.
#pragma once
#include "board/chess_position.h"

// Whether move m wins at least threshold pawns (1 pawn, 3 knight or bishop, 5 rook, 9 queen).
bool exchange_holds(const ChessPosition& p, ChessMove m, int threshold);
