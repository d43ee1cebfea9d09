// The one place that talks with the console. Standard input and output by default; tests hand in their
// own streams to feed answers and capture everything the program prints.
//
// End of input: consoleReadLine returns false once input has ended (CI runs with no standard input).
// Callers that merely pause go on; callers that need an answer end the run (see units.h).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// Use these streams from now on (nullptr: the process's standard input or output).
void consoleSetStreams(std::istream* in, std::ostream* out);
// Back to the standard streams.
void consoleReset();
// Runs work with nothing printed and the input at its end (a pause goes on, a prompt ends the run); the
// streams in use before are in use again after, however work ended.
void consoleSilently(const std::function<void()>& work);

// Write text and leave the line open (a prompt, or a line completed later). Each write reaches the
// console, file or pipe before it returns, as the two below do.
void consoleWrite(std::string_view text);
// Write text and end the line.
void consoleWriteLine(std::string_view text = {});
// Read one line without its line end ("\n" or "\r\n"). False at the end of input: line is then empty.
bool consoleReadLine(std::string& line);
// Push buffered output to the console (before waiting for input, and at the end of the run).
void consoleFlush();

#ifndef _WIN32
// Writes every byte to the descriptor, as the standard output is written: a write refused because it
// would wait (a descriptor set non-blocking) waits for room and goes on; an interrupted one goes on. False
// when the descriptor fails for good (a pipe without a reader, a full disk), with errno saying why.
bool consoleWriteAll(int fd, std::string_view bytes);
#endif
