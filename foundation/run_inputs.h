// The files a run reads, so that no output of the run is written over one of them, nor over another
// output of the run. Every file opened as
// an input through the file-unit manager is noted there; inputs opened another way (an .xmdf file, which
// the HDF5 library opens) are noted by their reader. An output is the same file as an input when its
// name leads to it, also under another spelling of the path (case, separators, "..", a link). The outputs
// a run plans are also checked against what stands at their names (a folder, a pipe).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Notes a file the run reads (as named; its operating-system name is taken now, or kept from when the name
// was first found: inputOsPath).
void noteRunInput(std::string_view name);
// A file to read is found once: the operating-system name that the run first found for a name (opening it,
// or looking for it beside a layer) stays that name's file for the rest of the run, at every time and
// dataset, whatever the run has written since (on Linux an output of the name in another case, or one
// that makes the match ignoring case ambiguous: osPath would find another file, or none). A name looked
// for beside a layer and not there stays missing: "". A name not found yet: osPath now. Names are taken as
// the run forms them, cleaned (CLEANPATH).
std::string inputOsPath(std::string_view name);
// A file to read as console lines name it: as it is on disk (osShownName), the file kept for the name
// (inputOsPath) where there is one; without the blanks, TABs and carriage returns around it, which a file
// named as typed (inputNameTyped) may have on disk.
std::string inputShownName(std::string_view name);
// A name typed for a file to read (an argument, an answer at a prompt) as the run goes on with it: without
// the blanks, TABs and carriage returns around it. Where a file has the name exactly as typed, those
// included (its folders found as any name's are), that file is the one read for the name from then on;
// otherwise the name is found as any other is (exactly, else ignoring case). A name already found in the
// run keeps its file.
std::string inputNameTyped(std::string_view typed);
// The name of a file to read beside a layer (its .mid, .shx, .dbf, .prj or .cpg; ext in lower case), made
// of the layer's name less its extension (stem): first in the case of the extension of the layer's file
// (g.MIF gives g.MID, g.Shp g.Dbf) where a file has that name exactly, then with ext where one has that;
// else the name in the layer's case, found as any name is (ignoring case). Chosen once for the run.
std::string inputBesideLayer(std::string_view stem, std::string_view ext, std::string_view layer);
// Whether a file to read beside a layer (its .prj, .shx or .cpg, which the layer is read without) is there:
// looked for once, the first answer kept for the run.
bool inputBesideThere(std::string_view name);
// The input of the run that an output of this name would replace, as the input was named; "" when none.
std::string runInputAt(std::string_view outputName);
// An output of this name that would replace an input of the run: an error naming both, and the end of
// the run (status 1) before anything is written to it. Returns when there is no such input. lineOpen: the
// console line that names the output being opened is still open.
void refuseOutputOverInput(std::string_view outputName, bool lineOpen = true);
// Whether the writer of an output of this name completes it by going back in it (by its extension, in any
// case): such an output cannot be written into a pipe, whose reader has taken the bytes already.
bool outputCompletedGoingBack(std::string_view outputName);
// A file the run will write, named before its first output, asking the disk once (osOutputKind): a folder
// at the name, a socket, a link that leads round in a loop, or a pipe where the output is completed by
// going back in it (outputCompletedGoingBack), also through a link, ends the run (status 1) with an error
// naming the output and what stands there; an input of the run there, with the refusal of
// refuseOutputOverInput (after a blank line). A link into a folder that is not there is asked about
// ("Press Enter to Continue") until the folder is there or the link gone, the end of input ending the run.
// Returns when the name can be written. A pipe at a .cpg is no refusal: a set writes its .cpg front to
// back, and removes a stale one whatever file it is.
void refusePlannedOutput(std::string_view outputName);
// The files a run will write, each named once: where two of them are one file (osSameName of their
// osOutputPath forms), the later would replace the earlier. An error naming it, and the end of the run
// (status 1), before anything is written; returns when every name is one output's.
void refuseOutputsSharingAFile(const std::vector<std::string>& outputs);
// A file to read that was not there and the name answered for it at the prompt: the answer stands for
// that name for the rest of the run, so that it is not asked for again (at a later time step), also once
// an output of the run has that name.
void noteAnsweredInput(std::string_view asked, std::string_view answered);
// The name answered for an input of this name that was not there; "" when none was.
std::string answeredInputFor(std::string_view name);
// Forgets every input, every file found for a name and every answer (a new run).
void forgetRunInputs();
