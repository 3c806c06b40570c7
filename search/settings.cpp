// search/settings.cpp: the search settings, all off until the front end sets them.
#include "search/settings.h"

int verbose;
int randomMode;
int preciseClock;
