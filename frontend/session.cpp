// frontend/session.cpp: the session state as start-up finds it.
#include "frontend/session.h"

char inputLine[INPUT_SIZE + 1];
int inputLength;
int inputEnded;
int running = -1;
int sideToMove;
int interfaceMode;
int forceMode;
int serverMode;
int clientMode;
char serverName[SERVER_NAME_SIZE];
int bookEnabled;
int timeLeft;
int positionsOption;
