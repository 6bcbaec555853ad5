/*
 * Hands the command line to app::runProgram and returns its result.
 */
#include "app/entry.h"

int main(int argc, char** argv) { return app::runProgram(argc, argv); }
