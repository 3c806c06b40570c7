// frontend/uci_during_search.h: the input while a go runs or its answer waits. The search looks
// at it where it looks at its clock: "isready" is answered at once, "stop", "ponderhit" and
// "quit" are acted on, and every other line is held until the answer is out.
#pragma once

// What the go in progress is, set by go before it searches and cleared after its answer.
extern bool stopRequested;
extern bool quitRequested;   // also by "quit" between searches: the loop ends
extern bool infiniteSearch;  // "go infinite": the answer waits for "stop"
extern bool endlessSearch;   // a search only "stop" or the end of input can end: "go mate N" alone
extern bool ponderSearch;    // "go ponder" before its "ponderhit": the answer waits too

// Asked by the search at its clock readings: true when the search is to stop. The end of input
// ends only a search that would otherwise never end.
bool input_interrupts();

// After "go infinite", and after "go ponder" until "ponderhit", the answer waits for "stop"
// even when the search is over.
void wait_for_stop();
