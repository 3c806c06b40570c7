// search/settings.h: how the search behaves, set by the front end from the options and the
// commands it receives. Flags are ints: 0 false, -1 true.
#pragma once

extern int verbose;       // report the root moves, their ordering and the node totals (-d, debug)
extern int randomMode;    // vary the first moves and charge random hundredths of a second (random)
extern int preciseClock;  // the millisecond clock decides when deepening stops (-b)
