// The main program of the converter: command line, inputs, conversion loops, run end.
#pragma once

// Runs the whole conversion for the process arguments; returns the exit status of a normal end
// (ends through an error leave by RunEnd).
int converterMain(int argc, char** argv);
