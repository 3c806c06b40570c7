// frontend/main.cpp: the zemur program.
#include "frontend/face.h"

int main(int argc, char** argv) { return engine_main(argc, argv); }
