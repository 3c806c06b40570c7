// tools/find_magics.cpp: prints the rook and bishop multipliers of movegen/magic.cpp, found by
// its seeded search, in the form the source holds them. Run only to regenerate them.
#include <cinttypes>
#include <cstdio>

#include "movegen/magic.h"

static void print_table(const char* name, Bitboard (*find)(int)) {
    std::printf("static constexpr Bitboard %s[64] = {\n", name);
    for (int s = 0; s < 64; s++)
        std::printf("%s0x%016" PRIx64 "ull,%s", s % 4 == 0 ? "    " : " ", find(s),
                    s % 4 == 3 ? "\n" : "");
    std::printf("};\n");
}

int main() {
    print_table("rookFactors", find_rook_factor);
    print_table("bishopFactors", find_bishop_factor);
    return 0;
}
