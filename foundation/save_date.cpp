/*
 * Compares the modification times of a .mif interchange file and the table it was exported from,
 * and reports the outcome on one console line that opens with "Checking save date..." and ends
 * with OK or NOT OK. A .mif older than its table is reported and passed in warning mode. In error
 * mode the layer's units are closed, the user is asked to re-export, and false is returned so that
 * the caller reopens the files and checks again. A date that cannot be read is reported; in error
 * mode it ends the run.
 */
#include "foundation/save_date.h"

#include <string>

#include "foundation/text.h"
#include "foundation/unit_file.h"
#include "foundation/units.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

// Finds the file through osPath from the name's content, with trailing blanks dropped. False when
// the time cannot be read.
bool modificationTime(std::string_view name, long long& seconds) {
  return osModificationTime(osPath(contentOf(name)), seconds);
}

// Quotes the content for messages: "g.tab  " gives "\"g.tab\"".
std::string quoted(std::string_view s) {
  std::string q(1, '"');
  q += contentOf(s);
  q += '"';
  return q;
}

}  // namespace

bool CHECKSAVEDATE(std::string_view mifName, std::string_view tableName, int& mifUnit, int& midUnit, bool isError,
                   int logUnit) {
  long long mifTime = 0;
  bool mifRead = modificationTime(mifName, mifTime);
  // The messages name both files as they are on disk.
  const std::string mifShown = osShownName(contentOf(mifName)), tableShown = osShownName(contentOf(tableName));
  // The line is left open here; each branch below ends it with OK or NOT OK.
  consoleWrite("Checking save date is later than that of " + tableShown + "...");
  long long tabTime = 0;
  bool tabRead = modificationTime(tableName, tabTime);
  std::string level = isError ? "ERROR 0004" : "WARNING 0004";

  // A .mif whose date cannot be read cannot be compared: it takes the path of an unreadable table.
  if (tabRead && mifRead) {
    // Only a strictly earlier .mif fails: mif 1000 and tab 1000 passes, mif 999 fails.
    if (mifTime < tabTime) {
      consoleWriteLine("NOT OK");
      consoleWriteLine();
      std::string report = level + " - Save date of " + quoted(tableShown) + " file is later than that of " +
                           quoted(mifShown);
      if (!isError) {
        consoleWriteLine(report);
        if (logUnit > 0) unitFile(logUnit).writeLine(report);
        return true;
      }
      // The layer's units are closed before the pause because the caller reopens the layer after
      // the re-export. A unit of 0 or less is taken as not open.
      if (mifUnit > 0) CLOSER(mifUnit);
      if (midUnit > 0) CLOSER(midUnit);
      consoleWriteLine(report);
      consoleWrite("Re-export mif file and press Enter, or close window.");
      std::string answer;
      // Nobody can re-export the file: checking again would repeat the same answer forever.
      if (!consoleReadLine(answer))
        noAnswer(quoted(tableShown) + " is newer than " + quoted(mifShown) + ", which was not re-exported.");
      // False whatever was typed, so the caller reopens and checks again until the dates pass.
      return false;
    }
    consoleWriteLine("OK");
    consoleWriteLine();
    return true;
  }
  consoleWriteLine("NOT OK");
  consoleWriteLine();
  std::string access = level + " - Could not access save date of " + quoted(mifShown) + " to check with " +
                       quoted(tableShown);
  consoleWriteLine(access);
  if (logUnit > 0) unitFile(logUnit).writeLine(access);
  // Only error mode stops here; warning mode has logged the report and returns true.
  if (isError) {
    consoleWriteLine();
    consoleWriteLine("NOTE - If using Orvane.exe, use CHECK MI SAVE DATE == WARNING or OFF to suppress check");
    consoleWriteLine();
    EXITS(kExitError);
  }
  return true;
}
