// frontend/uci_chess_search.h: a UCI "go" answered by the UCI mode's own search
// (chess_search/) on the game by the rules of chess (frontend/uci_game): the go's limits and
// the clock plan turned into the search's limits, the game's positions since its last
// irreversible move for the repetition rule, the table sized by Hash, and the info lines.
#pragma once
#include "board/chess_position.h"
#include "search/limits.h"

// Searches the game's position as go asks (its own root moves, searchMoves, when
// searchMoveCount is above 0); the answer and the reply it expects in UCI text (ponder empty
// when there is none, the answer "0000" when there is no legal move).
void chess_go(const GoLimits& limits, const ChessMove* searchMoves, int searchMoveCount, const TimeOptions& options,
              bool (*interrupted)(), char answer[6], char ponder[6]);

// "ponderhit" during chess_go: the go's clock applies from now.
void chess_ponder_hit();

// The Hash option (megabytes) and Clear Hash, for the search's own table.
void set_chess_table_size(int megabytes);
void clear_chess_table();

// The MultiPV option: how many root moves get a line of their own, each shown with its rank.
void set_chess_lines(int lines);

// The level to play at, as an Elo figure (chess_search/level.h); HIGHEST_ELO or more plays at
// full strength.
void set_chess_level(int elo);
