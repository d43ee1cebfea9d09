// The usage text of the program.
#pragma once

// Writes the 150 lines of the usage text to the console (the caller ends the run).
void printUsage();
