// tests/unit/movelist_test.cpp: the pseudo-legal move lists, their exact order, castling,
// promotions and the 256-entry cap.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/movelist.h"
#include "movegen/tables.h"
#include "tests/support/board_setup.h"

namespace {

// Copies just the filled part, the first count entries, so that the unused tail of the fixed array
// stays out of comparisons and failure messages.
std::vector<Move> moves_of(const MoveList& list) {
    return std::vector<Move>(list.moves, list.moves + list.count);
}

// Prints from and to as raw numbers, so promotion and castling codes appear in a failure message
// as they are stored: b7b8r reads (54,70).
std::string text_of(const std::vector<Move>& moves) {
    std::string out;
    for (const Move& m : moves) {
        out += '(';
        out += std::to_string(m.from);
        out += ',';
        out += std::to_string(m.to);
        out += ')';
    }
    return out;
}

// Compares length, order and the from and to of each entry. The other four fields of a Move are
// ignored, which is why the reference generator and mv can leave them at 0.
bool same(const std::vector<Move>& a, const std::vector<Move>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (a[i].from != b[i].from || a[i].to != b[i].to) return false;
    return true;
}

Move mv(const char* from, const char* to) { return Move{sq(from), sq(to), 0, 0, 0, 0}; }

// Moves written as "e2e4 b7b8q ...": a promotion letter r, n, b or q moves the target by 8
// squares per step of the letter, upward for white, downward for black.
std::vector<Move> moves_in(const char* text, int side) {
    std::vector<Move> moves;
    for (const char* p = text; *p;) {
        // Each square name is cut out into its own terminated string, because text runs straight
        // on from the from-square to the target.
        char from[3] = {p[0], p[1], 0}, to[3] = {p[2], p[3], 0};
        Move m = mv(from, to);
        p += 4;
        // A character that is neither the end nor a space is a promotion letter. For white, b7b8r
        // gives 62 + 8 = 70; for black, g2g1q gives 1 - 32 = -31.
        if (*p && *p != ' ') {
            int k = *p == 'r' ? 1 : *p == 'n' ? 2 : *p == 'b' ? 3 : 4;
            m.to += (side == 0 ? 8 : -8) * k;
            p++;
        }
        if (*p == ' ') p++;
        moves.push_back(m);
    }
    return moves;
}

// ---- A reference generator written from the rules, square by square. ----

int file_of(int s) { return 7 - s % 8; }
// Squares count from h1 = 0 to a1 = 7, then up a rank at a time to a8 = 63, while files here count
// from a = 0. Hence the 7 - x in file_of, which at undoes: e4 is file 4, rank 3, and 3 * 8 + 3 =
// 27.
int rank_of(int s) { return s / 8; }
int at(int f, int r) { return r * 8 + (7 - f); }
bool on_board(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Walks from s along each direction until the edge or the first occupied square, which is included
// whatever its colour. Callers that want moves must therefore drop own pieces themselves, while
// the attack map needs them in. With slide false the walk ends after one step, which serves knight
// and king.
Bitboard ray_set(int s, std::initializer_list<std::pair<int, int>> dirs, bool slide) {
    Bitboard set = 0;
    for (auto [df, dr] : dirs) {
        int f = file_of(s) + df, r = rank_of(s) + dr;
        while (on_board(f, r)) {
            set |= singleBit[at(f, r)];
            if (!slide || board.currBoard[at(f, r)] != 0) break;
            f += df;
            r += dr;
        }
    }
    return set;
}

// Works for either colour from the sign of the piece code: positive is white, negative black. Pawn
// targets are finished moves, whereas the sets of the other kinds may still hold squares of the
// piece's own side. An empty square falls through the switch and gives 0.
Bitboard reference_targets(int s) {
    int code = board.currBoard[s];
    int kind = code < 0 ? -code : code;
    int f = file_of(s), r = rank_of(s);
    switch (kind) {
    case 1: {
        int dir = code > 0 ? 1 : -1;
        Bitboard set = 0;
        if (on_board(f, r + dir) && board.currBoard[at(f, r + dir)] == 0) {
            set |= singleBit[at(f, r + dir)];
            // The double push is tested inside the single push, so a piece directly in front
            // blocks both. Being on the start rank also keeps the square two ahead on the board.
            int startRank = code > 0 ? 1 : 6;
            if (r == startRank && board.currBoard[at(f, r + 2 * dir)] == 0)
                set |= singleBit[at(f, r + 2 * dir)];
        }
        for (int df : {-1, 1})
            if (on_board(f + df, r + dir)) {
                // A diagonal counts here when an enemy stands on it. Attack maps need the
                // diagonals whatever stands there, so reference_attacked works out pawns by
                // itself.
                int victim = board.currBoard[at(f + df, r + dir)];
                if ((code > 0 && victim < 0) || (code < 0 && victim > 0))
                    set |= singleBit[at(f + df, r + dir)];
            }
        return set;
    }
    case 2: return ray_set(s, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, true);
    case 3: return ray_set(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}, false);
    case 4: return ray_set(s, {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}, true);
    case 5: return ray_set(s, {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}, true);
    case 6: return ray_set(s, {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}, false);
    }
    return 0;
}

// Squares attacked or occupied by the opponent of side.
Bitboard reference_attacked(int side) {
    Bitboard set = 0;
    for (int s = 0; s < 64; s++) {
        int code = board.currBoard[s];
        // Skips empty squares and side's own pieces, leaving the opponent's. Side 0 is white, so
        // for it the black pieces are kept.
        if (code == 0 || (code > 0) == (side == 0)) continue;
        set |= singleBit[s];
        if (code == PAWN || code == -PAWN) {
            int dir = code > 0 ? 1 : -1;
            for (int df : {-1, 1})
                if (on_board(file_of(s) + df, rank_of(s) + dir))
                    set |= singleBit[at(file_of(s) + df, rank_of(s) + dir)];
        } else {
            // The set ends on the first piece met, own or not, so a piece guarded by its own side
            // counts as attacked.
            set |= reference_targets(s);
        }
    }
    return set;
}

// The three nested loops, by kind, then from-square, then target, produce the order that get_moves
// has to match entry by entry. The castling entries follow at the end, long before short.
std::vector<Move> reference_moves(int side) {
    std::vector<Move> out;
    int sign = side == 0 ? 1 : -1;
    for (int kind = 1; kind <= 6; kind++)
        for (int s = 0; s < 64; s++) {
            if (board.currBoard[s] != sign * kind) continue;
            Bitboard targets = reference_targets(s);
            for (int t = 0; t < 64; t++) {
                if (!(targets & singleBit[t])) continue;
                int victim = board.currBoard[t];
                // reference_targets leaves in the first own piece met by a ray or step; it is
                // removed here. An enemy king is an ordinary victim and stays in.
                if (victim != 0 && (victim > 0) == (side == 0)) continue;
                bool promotes = kind == 1 && rank_of(t) == (side == 0 ? 7 : 0);
                if (promotes)
                    for (int k = 1; k <= 4; k++) out.push_back(Move{s, t + sign * 8 * k, 0, 0, 0, 0});
                else
                    out.push_back(Move{s, t, 0, 0, 0, 0});
            }
        }
    // Castling: king and rook unmoved and home, path clear of own pieces, and none of the
    // king's squares nor the long side's b-square attacked or held by the opponent.
    int kingMoves = side == 0 ? wKingMoves : bKingMoves;
    if (kingMoves != 0) return out;
    // Black's back rank is white's shifted by 56, so the same column offsets serve both: g is 1, f
    // 2, e 3, d 4, c 5 and b 6.
    int base = side == 0 ? 0 : 56;
    Bitboard attacked = reference_attacked(side);
    // Enemy pieces on the path are not looked for here. reference_attacked includes the squares
    // the opponent stands on, so the unsafe test below rejects most of them, b-square included for
    // the long side.
    auto own = [&](int s) { int c = board.currBoard[s]; return c != 0 && (c > 0) == (side == 0); };
    auto unsafe = [&](std::initializer_list<int> cols) {
        for (int c : cols)
            if (attacked & singleBit[base + c]) return true;
        return false;
    };
    bool longOk = (side == 0 ? wQRookMoves == 0 && wQRookSq == 7 : bQRookMoves == 0 && bQRookSq == 63) &&
                  !own(base + 4) && !own(base + 5) && !own(base + 6);
    bool shortOk = (side == 0 ? wKRookMoves == 0 && wKRookSq == 0 : bKRookMoves == 0 && bKRookSq == 56) &&
                   !own(base + 1) && !own(base + 2);
    // With both castlings open, the whole span b to g is tested first and then narrowed to the
    // side that fails. A bishop on a2 attacks b1 alone: columns 3 to 6 fail, 1 to 3 pass, so long
    // is dropped and short stays. An attack on the king's own column 3 fails both sets and drops
    // both.
    if (longOk && shortOk && unsafe({1, 2, 3, 4, 5, 6})) {
        if (!unsafe({3, 4, 5, 6})) shortOk = false;
        else if (!unsafe({1, 2, 3})) longOk = false;
        else longOk = shortOk = false;
    } else {
        if (longOk && unsafe({3, 4, 5, 6})) longOk = false;
        if (shortOk && unsafe({1, 2, 3})) shortOk = false;
    }
    // Castling uses codes instead of squares: from is 10000, and to is 20000 or 50000 for long,
    // 30000 or 60000 for short, for white and black in that order.
    if (longOk) out.push_back(Move{10000, side == 0 ? 20000 : 50000, 0, 0, 0, 0});
    if (shortOk) out.push_back(Move{10000, side == 0 ? 30000 : 60000, 0, 0, 0, 0});
    return out;
}

// A random placement: kings anywhere, up to `extra` other pieces, pawns off the end ranks.
void random_position(std::mt19937& rng, int extra) {
    place_pieces("8/8/8/8/8/8/8/8");
    // Pawns are listed three times per colour so that they are drawn more often. No king code is
    // in the list, so a side has at most the one king placed on its home square below, and may
    // have none.
    const int codes[] = {1, 1, 1, 2, 3, 4, 5, -1, -1, -1, -2, -3, -4, -5};
    // Sets the mailbox and the piece's own bitboard together. It does not clear what was there
    // before, so the square must be empty.
    auto put = [&](int s, int code) {
        board.currBoard[s] = code;
        *piece_board(code) |= singleBit[s];
    };
    // Kings and rooks on their start squares often, so that castling comes up.
    if (rng() % 2) put(3, 6);
    if (rng() % 2) put(59, -6);
    if (rng() % 2) put(7, 2);
    if (rng() % 2) put(0, 2);
    if (rng() % 2) put(63, -2);
    if (rng() % 2) put(56, -2);
    int n = int(rng() % (extra + 1));
    for (int i = 0; i < n; i++) {
        int s = int(rng() % 64);
        int code = codes[rng() % 14];
        // An occupied square is passed over instead of overwritten, which would leave the old
        // piece in its bitboard. The number of pieces added can therefore be less than n.
        if (board.currBoard[s] != 0) continue;
        if ((code == PAWN || code == -PAWN) && (s < 8 || s >= 56)) continue;
        put(s, code);
    }
    // put touches the single piece boards alone, so the colour boards and the full occupancy have
    // to be rebuilt once all pieces stand.
    board.w = board.wP | board.wR | board.wN | board.wB | board.wQ | board.wK;
    board.b = board.bP | board.bR | board.bN | board.bB | board.bQ | board.bK;
    board.occupied = board.w | board.b;
    // The move counters follow the final placement: 0 when the right piece is on its home square,
    // 1 otherwise. They are set last because a rook drawn at random may also have landed in a
    // corner.
    wKingMoves = board.currBoard[3] == 6 ? 0 : 1;
    bKingMoves = board.currBoard[59] == -6 ? 0 : 1;
    wQRookMoves = board.currBoard[7] == 2 ? 0 : 1;
    wKRookMoves = board.currBoard[0] == 2 ? 0 : 1;
    bQRookMoves = board.currBoard[63] == -2 ? 0 : 1;
    bKRookMoves = board.currBoard[56] == -2 ? 0 : 1;
}

}  // namespace

// Pawns, knights by rising from-square, targets by rising square (so a black pawn's double
// push comes before its single push), promotions rook, knight, bishop, queen.
TEST(MoveList, ExactOrderForBothSides) {
    struct OrderCase {
        const char* name; const char* placement; int side; const char* moves;
        int firstTo, lastTo;  // the encoded targets of the first and the last move
    };
    const OrderCase cases[] = {
        {"start, white", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0,
         "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 "
         "g1h3 g1f3 b1c3 b1a3", 16, 23},
        {"start, black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 1,
         "h7h5 h7h6 g7g5 g7g6 f7f5 f7f6 e7e5 e7e6 d7d5 d7d6 c7c5 c7c6 b7b5 b7b6 a7a5 a7a6 "
         "g8h6 g8f6 b8c6 b8a6", 32, 47},
        {"white promotes straight on and by capture", "r7/1P6/8/8/8/8/8/8", 0,
         "b7b8r b7b8n b7b8b b7b8q b7a8r b7a8n b7a8b b7a8q", 70, 95},
        {"black promotes straight on", "8/8/8/8/8/8/6p1/8", 1, "g2g1r g2g1n g2g1b g2g1q", -7, -31},
        {"black promotes by capture on both sides", "8/8/8/8/8/8/6p1/5N1R", 1,
         "g2h1r g2h1n g2h1b g2h1q g2g1r g2g1n g2g1b g2g1q g2f1r g2f1n g2f1b g2f1q", -8, -30},
    };
    for (const auto& c : cases) {
        // Each case starts from a freshly placed board, so the order of the cases does not matter.
        place_pieces(c.placement);
        MoveList list = get_moves(c.side);
        std::vector<Move> expected = moves_in(c.moves, c.side);
        EXPECT_TRUE(same(moves_of(list), expected)) << c.name << ": " << text_of(moves_of(list));
        // The count must be positive before the first and last entries are read; with an empty
        // list the last index would be -1.
        ASSERT_GT(list.count, 0) << c.name;
        // These numbers check the target encoding without going through moves_in. For the white
        // promotion case, b7b8r is 62 + 8 = 70 and b7a8q is 63 + 32 = 95.
        EXPECT_EQ(list.moves[0].to, c.firstTo) << c.name;
        EXPECT_EQ(list.moves[list.count - 1].to, c.lastTo) << c.name;
    }
}

TEST(MoveList, GetMovesLeavesTheBoardAndZeroFills) {
    reset_engine_state();
    // A full copy taken beforehand, compared byte by byte after the call, shows a change to any
    // field of the board and not just to the pieces.
    Board before = board;
    MoveList list = get_moves(0);
    EXPECT_EQ(list.count, 20);
    // The first entry is h2h3 (8 to 16) and the twentieth b1a3 (6 to 23): sixteen pawn moves, then
    // four knight moves.
    EXPECT_EQ(list.moves[0].from, 8);
    EXPECT_EQ(list.moves[0].to, 16);
    EXPECT_EQ(list.moves[19].from, 6);
    EXPECT_EQ(list.moves[19].to, 23);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
    // Entries beyond count must read as zero, so a list can be copied or compared whole without
    // picking up leftovers.
    for (int i = list.count; i < MAX_MOVES; i++) {
        ASSERT_EQ(list.moves[i].from, 0) << i;
        ASSERT_EQ(list.moves[i].to, 0) << i;
    }
}

TEST(MoveList, OrderByKindThenSquare) {
    // Pawns, rooks, knights, bishops, queens, king, whatever the squares.
    place_pieces("7k/8/8/8/8/8/P7/KQBNR3");
    MoveList list = get_moves(0);
    int lastKind = 0, lastFrom = -1, lastTo = -1;
    for (int i = 0; i < list.count; i++) {
        int from = list.moves[i].from;
        int kind = board.currBoard[from];
        ASSERT_GE(kind, lastKind) << i;
        // Squares are compared within one kind, and targets within one piece, because both start
        // again from a low number when the kind or the piece changes.
        if (kind == lastKind) {
            ASSERT_GE(from, lastFrom) << i;
            if (from == lastFrom) {
                ASSERT_GT(list.moves[i].to, lastTo) << i;
            }
        }
        lastKind = kind;
        lastFrom = from;
        lastTo = list.moves[i].to;
    }
    EXPECT_EQ(board.currBoard[list.moves[list.count - 1].from], 6);
}

TEST(MoveList, AttackedSquaresInTheStartPosition) {
    reset_engine_state();
    // The argument is the side under attack, so 0 asks for Black's squares: ranks 7 and 8 are
    // occupied by Black and rank 6 is covered by its pawns and knights.
    EXPECT_EQ(attacked_squares(0), 0xFFFFFF0000000000ull);  // ranks 6 to 8
    EXPECT_EQ(attacked_squares(1), 0x0000000000FFFFFFull);  // ranks 1 to 3
}

TEST(MoveList, AttackedSquaresDetails) {
    // Pawn capture squares count whether occupied or not, pushes do not; sliders see the
    // current occupancy; the opponent's own squares are included.
    place_pieces("4k3/8/8/8/8/8/3p4/R3K3");
    // The d2 pawn covers c1 and e1, which are empty and occupied in turn, so both halves of the
    // pawn rule are seen.
    Bitboard a = attacked_squares(0);
    EXPECT_TRUE(a & singleBit[sq("c1")]);
    EXPECT_TRUE(a & singleBit[sq("e1")]);
    EXPECT_FALSE(a & singleBit[sq("d1")]) << "a pawn push is no attack";
    EXPECT_TRUE(a & singleBit[sq("d2")]) << "occupied by the opponent";
    EXPECT_TRUE(a & singleBit[sq("d7")]) << "black king";
    EXPECT_FALSE(a & singleBit[sq("a1")]);
    place_pieces("4k3/8/8/8/8/8/8/r3K3");
    a = attacked_squares(0);
    // The rook's ray takes in the king on e1 and stops there: f1 stays out of the set although it
    // lies on the same rank.
    EXPECT_EQ(a & rank1Mask, squares({"a1", "b1", "c1", "d1", "e1"}));
}

// castle_rights packs the answer into one number: for white 20000 long, 30000 short, 40000 both,
// for black 50000, 60000 and 70000, and 0 for none. It looks at move counters, rook squares and
// own pieces on the path, not at attacks. A side other than 0 or 1 gives 0.
TEST(MoveList, CastleRightsCodes) {
    struct RightsCase { const char* placement; int side; int expected; };
    const RightsCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", 0, 40000},
        {"r3k2r/8/8/8/8/8/8/R3K2R", 1, 70000},
        {"r3k2r/8/8/8/8/8/8/RN2K2R", 0, 30000},  // own knight on b1
        {"r3k2r/8/8/8/8/8/8/R2QK2R", 0, 30000},
        {"r3k2r/8/8/8/8/8/8/R3K1NR", 0, 20000},
        {"r3k2r/8/8/8/8/8/8/R3KB1R", 0, 20000},
        {"r3k2r/8/8/8/8/8/8/R1B1KB1R", 0, 0},
        {"rn2k2r/8/8/8/8/8/8/R3K2R", 1, 60000},
        {"r3k1nr/8/8/8/8/8/8/R3K2R", 1, 50000},
        {"r3k2r/8/8/8/8/8/8/Rn2K2R", 0, 40000},  // enemy pieces are left to the safety test
        {"r3k2r/8/8/8/8/8/8/4K2R", 0, 30000},
        {"r3k2r/8/8/8/8/8/8/R3K3", 0, 20000},
        {"r3k2r/8/8/8/8/8/8/R4K1R", 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R", 2, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R", -1, 0},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        EXPECT_EQ(castle_rights(c.side), c.expected) << c.placement << " side " << c.side;
    }
}

// The pieces never move here; the bookkeeping fields are changed one at a time. White's are put
// back between checks so that each result has a single cause.
TEST(MoveList, CastleRightsFollowTheFields) {
    place_pieces("r3k2r/8/8/8/8/8/8/R3K2R");
    wKingMoves = 2;
    EXPECT_EQ(castle_rights(0), 0);
    // Any value other than 0 denies the right, negative ones too, so a test for "greater than 0"
    // would not do.
    wKingMoves = -1;  // while the king is captured
    EXPECT_EQ(castle_rights(0), 0);
    wKingMoves = 0;
    wQRookMoves = 2;  // moved away and back
    EXPECT_EQ(castle_rights(0), 30000);
    wQRookMoves = 0;
    wKRookSq = ~0;    // captured on h1
    EXPECT_EQ(castle_rights(0), 20000);
    wKRookSq = 0;
    // Black's long side is lost through the rook's recorded square although its counter still
    // reads 0. That field is left changed, so the next step, which takes away the short side, ends
    // at 0.
    bQRookSq = 60;
    EXPECT_EQ(castle_rights(1), 60000);
    bKRookMoves = 1;
    EXPECT_EQ(castle_rights(1), 0);
}

// Compares the castling entries of the finished list, where attacks count, unlike in
// castle_rights. The expected codes are in list order, long first.
TEST(MoveList, CastlingEntriesAndTheirConditions) {
    struct CastleCase { const char* placement; int side; std::vector<int> codes; const char* why; };
    const CastleCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", 0, {20000, 30000}, "both ways, long first"},
        {"r3k2r/8/8/8/8/8/8/R3K2R", 1, {50000, 60000}, "black both ways"},
        {"r3k2r/8/8/8/8/8/8/R1n1K2R", 0, {30000}, "enemy knight on c1"},
        {"r3k2r/8/8/8/8/8/8/Rn2K2R", 0, {30000}, "enemy knight on b1, unattacked"},
        {"r3k2r/8/8/8/8/3b4/8/R3K2R", 0, {}, "bishop d3 attacks b1 and f1"},
        {"r3k2r/8/8/8/8/8/b7/R3K2R", 0, {30000}, "bishop a2 attacks b1 alone"},
        {"r3k2r/8/8/8/8/8/5b2/R3K2R", 0, {}, "bishop f2 gives check: no castling"},
        {"r3kr2/8/8/8/8/8/8/R3K2R", 0, {20000}, "f1 attacked: no short"},
        {"r3k1r1/8/8/8/8/8/8/R3K2R", 0, {20000}, "g1 attacked: no short"},
        {"r2rk3/8/8/8/8/8/8/R3K2R", 0, {30000}, "d1 attacked: no long"},
        {"r1r1k3/8/8/8/8/8/8/R3K2R", 0, {30000}, "c1 attacked: no long"},
        {"rr2k3/8/8/8/8/8/8/R3K2R", 0, {30000}, "b1 attacked: no long"},
        {"4k3/8/8/8/8/8/8/R3K2R", 0, {20000, 30000}, "black rooks irrelevant"},
        {"4k3/8/8/8/8/8/6n1/R3K2R", 0, {}, "knight g2 gives check"},
        {"4k3/8/8/8/8/8/8/R3K1nr", 0, {20000}, "knight g1 and black rook h1 (not tracked)"},
        {"4k3/8/8/8/8/8/8/R3K1Nr", 0, {20000}, "black rook on h1: short not offered"},
        {"4k3/8/8/8/8/8/8/R3Kn1R", 0, {20000}, "enemy knight on f1, unattacked"},
        {"r3k2r/1P6/8/8/8/8/8/4K3", 1, {60000}, "white pawn b7 attacks c8 (and a8)"},
        {"r3k2r/6P1/8/8/8/8/8/4K3", 1, {50000}, "pawn g7 attacks f8 and h8"},
        {"r3k2r/8/8/8/8/8/8/1R2K3", 1, {60000}, "rook b1 attacks b8 alone"},
        {"r3k2r/8/8/8/8/8/1P6/1R2K3", 1, {50000, 60000}, "its own pawn blocks the b-file"},
        {"r3k2r/8/8/8/8/8/8/4K3", 1, {50000, 60000}, "black both"},
        {"r3k2r/8/8/8/8/8/8/3RK3", 1, {60000}, "rook d1 attacks d8"},
        {"r3k2r/8/8/8/8/8/8/2R1K3", 1, {60000}, "rook c1 attacks c8"},
        {"r3k2r/8/8/8/8/8/8/5RK1", 1, {50000}, "rook f1 attacks f8"},
        {"r3k2r/8/8/8/8/8/8/4R1K1", 1, {}, "rook e1 gives check"},
        {"r3k2r/8/8/8/8/8/8/6R1", 1, {50000}, "rook g1 attacks g8"},
        {"r3k2r/8/8/8/8/8/8/1R4R1", 1, {}, "both sides attacked"},
        {"r3k2r/8/8/8/8/8/8/R6R", 1, {50000, 60000}, "a8 and h8 attacked squares are not on the path"},
    };
    for (const auto& c : cases) {
        place_pieces(c.placement);
        MoveList list = get_moves(c.side);
        std::vector<int> codes;
        for (int i = 0; i < list.count; i++)
            if (list.moves[i].from == 10000) {
                codes.push_back(list.moves[i].to);
                EXPECT_GE(i, list.count - 2) << "castling comes last: " << c.placement;
            }
        EXPECT_EQ(codes, c.codes) << c.placement << ": " << c.why;
    }
}

TEST(MoveList, BAttackedAloneForbidsLongCastlingOnly) {
    // A black bishop on a2 attacks b1 and nothing else of the path.
    place_pieces("4k3/8/8/8/8/8/b7/R3K2R");
    Bitboard attacked = attacked_squares(0);
    EXPECT_TRUE(attacked & singleBit[sq("b1")]);
    EXPECT_FALSE(attacked & squares({"c1", "d1", "e1", "f1", "g1"}));
    MoveList list = get_moves(0);
    ASSERT_GT(list.count, 0);
    EXPECT_EQ(list.moves[list.count - 1].from, 10000);
    EXPECT_EQ(list.moves[list.count - 1].to, 30000);
    // The entry before the last must be an ordinary move; together with the short code at the end
    // this shows that long castling is absent.
    EXPECT_NE(list.moves[list.count - 2].from, 10000);
    // The same for black with b8.
    place_pieces("r3k2r/B7/8/8/8/8/8/4K3");
    list = get_moves(1);
    EXPECT_EQ(list.moves[list.count - 1].to, 60000);
    EXPECT_NE(list.moves[list.count - 2].from, 10000);
}

TEST(MoveList, CastlingAfterRookOrKingMovedAndBack) {
    reset_engine_state();
    place_pieces("r3k2r/8/8/8/8/8/8/R3K2R");
    // Four half-moves bring every rook home again, so the position looks untouched and the
    // counters alone tell that a rook has moved. White is to move again.
    int side = play_moves({"h1h2", "a8a7", "h2h1", "a7a8"});
    ASSERT_EQ(side, 0);
    EXPECT_EQ(wKRookMoves, 2);
    EXPECT_EQ(wKRookSq, 0);
    MoveList list = get_moves(0);
    EXPECT_EQ(list.moves[list.count - 1].to, 20000) << "short castling gone";
    EXPECT_NE(list.moves[list.count - 2].from, 10000);
    list = get_moves(1);
    EXPECT_EQ(list.moves[list.count - 1].to, 60000) << "black long castling gone";
    EXPECT_NE(list.moves[list.count - 2].from, 10000);
    // The kings now go out and back as well, which removes the one castling each side had left.
    play_moves({"e1e2", "e8e7", "e2e1", "e7e8"});
    EXPECT_EQ(wKingMoves, 2);
    EXPECT_EQ(castle_rights(0), 0);
    EXPECT_EQ(castle_rights(1), 0);
    list = get_moves(0);
    for (int i = 0; i < list.count; i++) EXPECT_NE(list.moves[i].from, 10000);
}

TEST(MoveList, InCheckStillListsEveryPseudoLegalMove) {
    place_pieces("4r1k1/8/8/8/8/8/P7/4K3");
    MoveList list = get_moves(0);
    // The rook on e8 checks the king, yet the pawn moves that ignore the check are listed, and so
    // is e1e2, which stays on the attacked file. The king's targets rise by square: f1 2, d1 4, f2
    // 10, e2 11, d2 12.
    std::vector<Move> expected = {mv("a2", "a3"), mv("a2", "a4"), mv("e1", "f1"), mv("e1", "d1"),
                                  mv("e1", "f2"), mv("e1", "e2"), mv("e1", "d2")};
    EXPECT_TRUE(same(moves_of(list), expected)) << text_of(moves_of(list));
}

TEST(MoveList, KingCaptureIsListed) {
    place_pieces("4k3/8/8/8/8/8/8/4QK2");
    MoveList list = get_moves(0);
    bool found = false;
    // The queen's ray up the open e-file ends on the black king, which is taken like any other
    // enemy piece.
    for (int i = 0; i < list.count; i++)
        found |= list.moves[i].from == sq("e1") && list.moves[i].to == sq("e8");
    EXPECT_TRUE(found);
}

TEST(MoveList, NoEnPassantEvenAfterADoublePush) {
    reset_engine_state();
    // d7d5 lands beside the pawn on e5, the very situation in which en passant would apply.
    play_moves({"e2e4", "a7a6", "e4e5", "d7d5"});
    // The e5 pawn's entries are exactly its push: no capture onto d6, and the push is there.
    MoveList list = get_moves(0);
    std::vector<int> targets;
    for (int i = 0; i < list.count; i++)
        if (list.moves[i].from == sq("e5")) targets.push_back(list.moves[i].to);
    EXPECT_EQ(targets, std::vector<int>{sq("e6")});
}

TEST(MoveList, StopsAt256Entries) {
    // A ring of 28 white queens round an empty centre with the black king in it: 269
    // pseudo-legal entries (those capturing the king included).
    place_pieces("QQQQQQQQ/Q6Q/Q6Q/Q2k3Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ");
    // The uncapped reference supplies both the true total and the order, so the test can say which
    // entries survive the cap and not just how many.
    std::vector<Move> all = reference_moves(0);
    ASSERT_EQ(all.size(), 269u);
    // The two arrays lie on either side of the list within one object and are filled with a known
    // pattern, which must still stand once the list has been assigned.
    struct Guarded { int before[64]; MoveList list; int after[64]; };
    static Guarded g;
    for (int& v : g.before) v = 0x5A5A5A5A;
    for (int& v : g.after) v = 0x5A5A5A5A;
    g.list = get_moves(0);
    EXPECT_EQ(g.list.count, 256);
    // The cap cuts from the end: of 269 entries the first 256 stay and the last 13 are lost.
    std::vector<Move> first(all.begin(), all.begin() + 256);
    EXPECT_TRUE(same(moves_of(g.list), first));
    for (int v : g.before) EXPECT_EQ(v, 0x5A5A5A5A);
    for (int v : g.after) EXPECT_EQ(v, 0x5A5A5A5A);
    // Without the king: 288.
    place_pieces("QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ");
    ASSERT_EQ(reference_moves(0).size(), 288u);
    EXPECT_EQ(get_moves(0).count, 256);
    // The same for black.
    place_pieces("qqqqqqqq/q6q/q6q/q2K3q/q6q/q6q/q6q/qqqqqqqq");
    all = reference_moves(1);
    ASSERT_EQ(all.size(), 269u);
    MoveList list = get_moves(1);
    EXPECT_EQ(list.count, 256);
    EXPECT_TRUE(same(moves_of(list), std::vector<Move>(all.begin(), all.begin() + 256)));
}

TEST(MoveList, StopsAt256WithCastlingRights) {
    // 262 piece moves and both castlings open: the castling entries are the ones dropped.
    place_pieces("QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ/R3K2R");
    std::vector<Move> all = reference_moves(0);
    ASSERT_EQ(all.size(), 264u);
    // The rights themselves are not affected by the cap. Indexes 262 and 263 hold the two
    // castlings, after the piece moves, so cutting at 256 drops both along with the last six piece
    // moves.
    EXPECT_EQ(castle_rights(0), 40000);
    EXPECT_EQ(all[262].to, 20000);
    EXPECT_EQ(all[263].to, 30000);
    MoveList list = get_moves(0);
    EXPECT_EQ(list.count, 256);
    EXPECT_TRUE(same(moves_of(list), std::vector<Move>(all.begin(), all.begin() + 256)));
    for (int i = 0; i < list.count; i++) EXPECT_NE(list.moves[i].from, 10000);
    place_pieces("r3k2r/qqqqqqqq/q6q/q6q/q6q/q6q/q6q/qqqqqqqq");
    all = reference_moves(1);
    ASSERT_EQ(all.size(), 264u);
    EXPECT_EQ(castle_rights(1), 70000);
    list = get_moves(1);
    EXPECT_EQ(list.count, 256);
    EXPECT_TRUE(same(moves_of(list), std::vector<Move>(all.begin(), all.begin() + 256)));
}

TEST(MoveList, MatchesReferenceOnRandomPlacements) {
    reset_engine_state();
    // A fixed seed, used through plain remainders, repeats the same positions on each run, so a
    // failure can be reproduced.
    std::mt19937 rng(12345);
    int castlingSeen = 0, promotionsSeen = 0;
    for (int round = 0; round < 3000; round++) {
        // Rounds alternate between up to 28 and up to 12 extra pieces, giving both crowded boards
        // and open ones with long rays.
        random_position(rng, round % 2 ? 12 : 28);
        for (int side = 0; side < 2; side++) {
            std::vector<Move> expected = reference_moves(side);
            // The reference has no limit of its own, so it is cut to the length get_moves can
            // return.
            if (expected.size() > 256) expected.resize(256);
            MoveList list = get_moves(side);
            ASSERT_TRUE(same(moves_of(list), expected))
                << placement_of_board() << " side " << side << "\n got " << text_of(moves_of(list))
                << "\n expected " << text_of(expected);
            ASSERT_EQ(attacked_squares(side), reference_attacked(side)) << placement_of_board();
            for (const Move& m : expected) {
                castlingSeen += m.from == 10000;
                promotionsSeen += m.to > 63 || (m.to < 0 && m.from != 10000);
            }
        }
    }
    // The comparison would also succeed if castling never came up. This floor makes sure that the
    // 6000 lists really contained it.
    EXPECT_GT(castlingSeen, 100);
    EXPECT_GT(promotionsSeen, 100);
}

// Here the positions come from make_move instead of a fresh placement, so the generator is checked
// against the board, counters and rook squares as play has updated them.
TEST(MoveList, MatchesReferenceAlongRandomGames) {
    reset_engine_state();
    std::mt19937 rng(99);
    for (int game = 0; game < 40; game++) {
        reset_engine_state();
        int side = 0;
        for (int ply = 0; ply < 120; ply++) {
            std::vector<Move> expected = reference_moves(side);
            MoveList list = get_moves(side);
            ASSERT_TRUE(same(moves_of(list), expected))
                << placement_of_board() << " game " << game << " ply " << ply;
            // Moves are pseudo-legal, so a king can be captured during a game; play stops there.
            // The check for an empty list also protects the remainder below from division by zero.
            if (list.count == 0 || board.wK == 0 || board.bK == 0) break;
            const Move& m = list.moves[rng() % list.count];
            ASSERT_TRUE(make_move(side, m.from, m.to));
            side = 1 - side;
        }
    }
}

// Every entry says what it moves, as the board and the move's own text tell it: the landing
// square, the piece leaving, the piece standing there and the piece arriving.
TEST(MoveList, EntriesCarryWhatTheMoveDoes) {
    reset_engine_state();
    std::mt19937 rng(777);
    int captures = 0, promotions = 0, castlings = 0;
    for (int round = 0; round < 1500; round++) {
        random_position(rng, round % 2 ? 12 : 28);
        for (int side = 0; side < 2; side++) {
            MoveList list = get_moves(side);
            for (int i = 0; i < list.count; i++) {
                const Move& m = list.moves[i];
                // Castling has no single landing square, so target is -1 and the piece fields are
                // 0. It must be handled first, because a from of 10000 cannot index the board.
                if (m.from == CASTLING) {
                    castlings++;
                    ASSERT_EQ(m.target, -1) << placement_of_board() << " " << m.to;
                    ASSERT_EQ(m.moved, 0);
                    ASSERT_EQ(m.captured, 0);
                    ASSERT_EQ(m.placed, 0);
                    continue;
                }
                // The encoded to may lie outside 0 to 63, so it is decoded before it is used as an
                // index: b7a8n is stored as 63 + 16 = 79 and lands on 63.
                int target = target_square(m.from, m.to);
                int promoted = promotion_code(m.from, m.to);
                ASSERT_EQ(m.target, target) << placement_of_board() << " " << m.from << "-" << m.to;
                ASSERT_EQ(m.moved, board.currBoard[m.from]);
                ASSERT_EQ(m.captured, board.currBoard[target]);
                // The arriving piece differs from the leaving one in a promotion alone; a
                // promotion code of 0 means the piece stays what it was.
                ASSERT_EQ(m.placed, promoted != 0 ? promoted : board.currBoard[m.from]);
                captures += m.captured != 0;
                promotions += promoted != 0;
            }
        }
    }
    EXPECT_GT(captures, 1000);
    EXPECT_GT(promotions, 100);
    EXPECT_GT(castlings, 100);

    // A known one: b7xa8 promoting to a knight.
    place_pieces("r3k3/1P6/8/8/8/8/8/4K3");
    MoveList list = get_moves(0);
    bool found = false;
    for (int i = 0; i < list.count; i++) {
        const Move& m = list.moves[i];
        // A knight is the second promotion step, hence a8 + 2 * 8. Matching the encoded target
        // keeps the other three promotions on a8, and those on b8, out of the check.
        if (m.from != sq("b7") || m.to != sq("a8") + 16) continue;
        found = true;
        EXPECT_EQ(m.target, sq("a8"));
        EXPECT_EQ(m.moved, PAWN);
        EXPECT_EQ(m.captured, -ROOK);
        EXPECT_EQ(m.placed, KNIGHT);
    }
    EXPECT_TRUE(found);
}

// Generation piece by piece: each step appends the entries of one piece (or the castlings),
// so that the list so far is always the start of the whole list, and a step past the end
// appends nothing and says so.
TEST(MoveList, GenerationStepsThroughTheListPieceByPiece) {
    reset_engine_state();
    std::mt19937 rng(31);
    int castlingSteps = 0;
    for (int round = 0; round < 400; round++) {
        random_position(rng, 28);
        int side = round % 2;
        // The list made in one go is the yardstick: the stepwise list must agree with it after
        // each step and be equal to it at the end.
        std::vector<Move> all = moves_of(get_moves(side));
        MoveList list;
        GenerationCursor cursor = start_generation(side, list);
        EXPECT_EQ(list.count, 0);
        int steps = 0;
        while (true) {
            int before = list.count;
            if (!generate_next(side, list, cursor)) {
                ASSERT_EQ(list.count, before);
                break;
            }
            // A bound against a loop that never ends. At most 34 pieces are placed, so even if all
            // were of one colour, 35 steps would do.
            ASSERT_LT(++steps, 40) << placement_of_board();
            // This has to come before the loop, which reads all at the same indexes and would
            // otherwise run past its end.
            ASSERT_LE(list.count, int(all.size())) << placement_of_board();
            for (int i = before; i < list.count; i++) {
                // Entries added by one step share their from, which is what makes it the step of a
                // single piece, or of the castlings.
                ASSERT_EQ(list.moves[i].from, list.moves[before].from) << placement_of_board();
                ASSERT_EQ(list.moves[i].to, all[i].to) << placement_of_board();
            }
            // The castling step takes place even when it adds nothing, so it is counted here only
            // if it appended an entry.
            castlingSteps += list.count > before && list.moves[before].from == CASTLING;
        }
        ASSERT_TRUE(same(moves_of(list), all)) << placement_of_board();
        EXPECT_FALSE(generate_next(side, list, cursor));
        EXPECT_EQ(list.count, int(all.size()));
        // One step per piece, and one for the castlings.
        Bitboard pieces = side == 0 ? board.w : board.b;
        // A piece without moves still takes a step of its own, so the number of steps depends on
        // the piece count and not on the length of the list.
        EXPECT_EQ(steps, count_bits(pieces) + 1) << placement_of_board();
    }
    EXPECT_GT(castlingSteps, 20);
    // A full list takes no more entries, while the steps go on to the end.
    place_pieces("QQQQQQQQ/Q6Q/Q6Q/Q2k3Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ");
    MoveList list;
    GenerationCursor cursor = start_generation(0, list);
    int steps = 0;
    while (generate_next(0, list, cursor)) steps++;
    // 28 queens and the castling step make 29, although the list is full before the last queens
    // are reached. The return value reports a step taken, not entries added.
    EXPECT_EQ(steps, 29);
    EXPECT_EQ(list.count, MAX_MOVES);
}
