// Path routines on text only (the file system is never touched). Both "\" and "/" count as separators
// when a path is split; REMOVEDOTDOT knows only "\", CLEANPATH reduces both "\\" and "//", ADDFOLDER joins
// with "\" (names reach the operating system through osPath, which maps "\" to "/"). Comparisons are
// exact; FILEEXT and FILE___EXT lower-case their result. Results are contents (no trailing blanks).
// The text is walked by the letters of codePage (the run's names, osNameCodePage): a separator, a dot or
// a "_" is only one that is a letter of its own, never the second byte of a double-byte letter (表 is
// 95 5C in 932).
#pragma once

#include <string>
#include <string_view>

#include "platform/os.h"

// Extension of the last component with its dot, lower-cased (".dat"); "" when none; "." for "name.".
std::string FILEEXT(std::string_view path, unsigned codePage = osNameCodePage());
// The same, case unchanged.
std::string FILEEXTKC(std::string_view path, unsigned codePage = osNameCodePage());
// File name without folder and extension (a leading dot of a name after a folder is no extension).
std::string FILENAME(std::string_view path, unsigned codePage = osNameCodePage());
// File name with its extension, without folder.
std::string FILENAMEEXT(std::string_view path, unsigned codePage = osNameCodePage());
// File name without folder, extension and last "_" suffix.
std::string FILENAMENO_(std::string_view path, unsigned codePage = osNameCodePage());
// The last "_" suffix of the file name with its "_", lower-cased ("_h", "_times"); "" when none.
std::string FILE___EXT(std::string_view path, unsigned codePage = osNameCodePage());
// The path without its extension (folder kept).
std::string FILENAMEPATH(std::string_view path, unsigned codePage = osNameCodePage());
// The path without its extension and without the last "_" suffix of its file name.
std::string FILENAMEPATHNO_(std::string_view path, unsigned codePage = osNameCodePage());
// An output name the user gave (-out) less its extension when that is ext, the output's own (".mif",
// ignoring case); any other dot stays part of the name: "run.v1" stays "run.v1", "x.MIF" gives "x". A leaf
// that begins with its only dot is all name, after a folder or not: ".mif" and "sub/.mif" stay as they are.
std::string outputNameStem(std::string_view name, std::string_view ext, unsigned codePage = osNameCodePage());
// That name as the output's file name: as given when it ends in ext (ignoring case), else with ext added.
std::string outputNameWithExtension(std::string_view name, std::string_view ext,
                                    unsigned codePage = osNameCodePage());
// The folder part with its closing separator; "" when none.
std::string FILEFOLDERPATH(std::string_view path, unsigned codePage = osNameCodePage());
// The file joined to the folder with "\" (a file holding ":" or "\\" is absolute and taken alone), then
// REMOVEDOTDOT. Two blanks give ".".
std::string ADDFOLDER(std::string_view folder, std::string_view file, unsigned codePage = osNameCodePage());
// Left-adjusted, with doubled "\" (not at the start), "folder\..\" and "\.\" reduced.
std::string REMOVEDOTDOT(std::string_view path, unsigned codePage = osNameCodePage());
// Rewrites path left-adjusted and trimmed with doubled separators of either kind collapsed (a pair at the
// very start, a network path, stays); returns the same text.
std::string CLEANPATH(std::string& path, unsigned codePage = osNameCodePage());
// Rewrites path as a relative folder name: "d:\x" becomes "D Drive\x", "\\srv\x" becomes "URL\srv\x".
void DRIVETOFOLDER(std::string& path);

// Text taken from inside an input file (a polyline name, an XMDF folder or dataset name) made safe to
// stand in an output file name: separators, the drive colon, the other characters that Windows refuses
// in a file name (" < > | ? *) and control characters become "_", a dot that follows a dot becomes "_"
// (no ".." component), outer blanks go; an empty result is "_". Other text, non-ASCII too, stays.
// The text is walked by the letters of codePage, the encoding the system reads the name in (the run's
// names, osNameCodePage): a letter of two bytes of a double-byte code page is kept whole, so its second
// byte is never taken for "\" or "|" (表 in 932 is 95 5C).
std::string safeNamePart(std::string_view text, unsigned codePage);
// The bytes of the letter at text[i] as safeNamePart walks a name in codePage: 2 for a letter of two
// bytes of a double-byte code page, else 1.
std::size_t nameLetterLength(std::string_view text, std::size_t i, unsigned codePage);
// The bytes of the letter at text[i] in codePage, the encoding of the run's names: a well-formed UTF-8
// sequence where the names are UTF-8 (Windows once they are, Linux always: its names are bytes, UTF-8
// where well formed), else as nameLetterLength.
std::size_t runLetterLength(std::string_view text, std::size_t i, unsigned codePage = osNameCodePage());
// The first n bytes of text at most, in whole letters (as runLetterLength walks them): a letter that the
// n-th byte would split is left out whole.
std::string cutToLetters(std::string_view text, std::size_t n, unsigned codePage = osNameCodePage());
