// frontend/display.cpp: the console diagram and the panic dump.
#include "frontend/display.h"

#include <cstdio>
#include <cstdlib>

#include "board/position.h"

// Prints the board and its bitboards as text, walking squares from 63 down to 0 so that both kinds
// of grid line up; panic_dump runs the two printers over the whole global record and then ends the
// process.
void print_board(const int cells[64]) {
    static const char* const texts[CODE_ROWS] = {"k ", "q ", "b ", "n ", "r ", "p ", ". ",
                                          "P ", "R ", "N ", "B ", "Q ", "K "};
    for (int sq = 63; sq >= 0; sq--) {
        int code = cells[sq];
        // The range test comes before the lookup, so a corrupt code prints as an empty square
        // instead of indexing outside texts; panic_dump may be handed such a board.
        std::printf("%s", code >= -KING && code <= KING ? texts[code_row(code)] : ". ");
        // A multiple of 8 is the h-file square that closes a rank: 56 gives 56 / 8 + 1 = 8, and 0
        // gives 1.
        if (sq % 8 == 0) std::printf(" %d\n", sq / 8 + 1);
    }
    std::printf("\na b c d e f g h\n\n");
}

void print_bitboard(Bitboard set) {
    for (int bit = 63; bit >= 0; bit--) {
        std::printf("%i ", int((set >> bit) & 1));
        if (bit % 8 == 0) std::printf("\n");
    }
    std::printf("\n");
}

[[noreturn]] void panic_dump() {
    std::printf("PANIC FIXME \n");
    std::printf("board.currBoard is\n");
    print_board(board.currBoard);
    struct Field { const char* heading; const Bitboard* set; };
    const Field fields[15] = {
        {"board.occupied is\n", &board.occupied}, {"board.w is\n", &board.w},
        {"board.wP is\n", &board.wP}, {"board.wR is\n", &board.wR}, {"board.wN is\n", &board.wN},
        {"board.wB is\n", &board.wB}, {"board.wQ is\n", &board.wQ}, {"board.wK is\n", &board.wK},
        {"board.b is\n", &board.b}, {"board.bP is\n", &board.bP}, {"board.bR is\n", &board.bR},
        {"board.bN is\n", &board.bN}, {"board.bB is\n", &board.bB}, {"board.bQ is\n", &board.bQ},
        {"board.bK is\n", &board.bK},
    };
    for (const Field& f : fields) {
        std::printf("%s", f.heading);
        print_bitboard(*f.set);
    }
    // exit flushes stdout, so a buffered dump still appears.
    std::exit(1);
}
