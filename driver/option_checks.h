// The consistency checks of the command-line options: reports the output formats asked for, stops on
// combinations that cannot be served, repairs those it can, and asks for the usage text when there is
// no output format or more than one.
#pragma once

struct Options;

void checkInputFlags(Options& options);

// The checks that need the kind of input as well: stops on outputs the input cannot give, and says
// which high-resolution options a grid of results does not use.
void checkInputKind(const Options& options, bool input2dm);
