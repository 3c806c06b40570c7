// board/fault.cpp: the consistency stop.
#include "board/fault.h"

#include <cstdlib>

FaultHandler faultHandler;

void board_fault() {
    if (faultHandler != nullptr) faultHandler();
    std::exit(1);
}
