// The message block and its routines: every numbered message ("ERROR 0201 - ...", "WARNING", "CHECK",
// "UNSTABLE") is written into the block by its caller and reported by DMESSAGE, which reads the level word
// and number, counts it, writes it to the console and, when their units are set, to a log file and a
// comma-separated message file, and clears the block. DMESSAGEXY also writes the message as a labelled Text
// object to a MapInfo message layer (.mif/.mid units opened by the caller).
//
// Arrays of the block are 0-based: msgText[0] is line 1 (the message), [1] and [2] continuation or hint
// lines, [3] built from msgAux; msgCount[0..2] count ERROR, WARNING, CHECK.
#pragma once

#include <array>
#include <string>

struct MessageBlock {
  double msgX = -99999.0;  // location of the message; -99999 when it has none
  double msgY = -99999.0;
  bool msgOneLine = false;  // lines joined on one output line
  int msgLogUnit = 0;       // 0 = no log
  int msgXyMifUnit = 0;     // messages layer (ERROR, WARNING, UNSTABLE)
  int msgXyMidUnit = 0;
  int msgChkMifUnit = 0;    // check layer (CHECK and unclassified)
  int msgChkMidUnit = 0;
  std::array<std::string, 4> msgText;
  std::string msgPrefix;    // printed before line 1 and one blank; "XY:" for located messages
  double msgBoxWidth = 0.0;   // text box of a located label, layer units
  double msgBoxHeight = 0.0;  // height of one text line
  std::array<int, 3> msgCount{};
  std::array<int, 3> msgCountXY{};
  int msgNumber = 0;
  int msgSeverity = 0;      // 1 ERROR, 2 WARNING, 3 CHECK, 4 UNSTABLE, 0 other
  std::array<std::string, 3> msgAux;  // extra CSV columns; joined into line 4
  int msgCsvUnit = 0;       // 0 = no message file
};

// The one message block of the run.
MessageBlock& DMESSAGES();
// Back to the state at program start (for tests).
void messagesReset();

// Reports the message in the block after nblank empty lines (console and log); -1: log only; -2 or
// less: neither (the CSV record only). Leaves the block cleared.
void DMESSAGE(int nblank);
// Reports the message at (x, y): a Text object and record on the message layer, then DMESSAGE.
void DMESSAGEXY(int nblank, double x, double y);
// Blank texts, no location, one-line mode off; counters, units and box sizes stay.
void DMESSAGECLEAR();
void DMESSAGERESETCOUNTERS();
// A line of 80 "_" on the console and, when unit > 0, on that unit.
void DLINE(int unit);
