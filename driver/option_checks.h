// The consistency checks of the command-line options: reports the output formats asked for, stops on
// combinations that cannot be served, repairs those it can, and asks for the usage text when there is
// no output format or more than one.
#pragma once

struct Options;

void checkInputFlags(Options& options);
