// The encoding an input layer declares for its texts, as the number of the Windows code page that holds
// it (65001 UTF-8, 1252, 1251, 28591 ISO-8859-1, 437, ...), by which a name made from the text is given
// its letters (osNameOfText) and the text is cut (textCutToLetters). A shapefile's .cpg names it, else
// its .dbf language-driver byte; a MapInfo layer's Charset names it. kOsTextUndeclared where none names a
// known one (no .cpg and language driver 0, Charset "Neutral" or no Charset line): the bytes as they are.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct DbfLayer;

// The code page of a .cpg file's text ("UTF-8", "1252", "ANSI 1251", "8859-1", "LDID/87", "Shift_JIS",
// "GBK", "Big5", ...), its blanks and line ends aside.
unsigned cpgTextCodePage(std::string_view cpg);
// The code page of a .dbf language-driver byte (byte 29 of the header).
unsigned dbfLanguageDriverCodePage(int languageDriver);
// The code page of a MapInfo Charset ("WindowsLatin1", "WindowsCyrillic", "CodePage850", "ISO8859_1",
// "UTF-8", "Neutral", ...).
unsigned mifCharsetCodePage(std::string_view charset);
// The code page an open input layer declares for its texts.
unsigned gisTextCodePage(int gisID);
// The code page a .dbf table declares: its .cpg where that names one, else its language-driver byte.
unsigned dbfTextCodePage(const DbfLayer& table);

// The text cut to at most maxBytes bytes at the end of the last whole letter that fits, in the encoding
// codePage names: UTF-8 (kOsTextUtf8, or undeclared bytes that are well-formed UTF-8) and the double-byte
// code pages keep their letters whole; single-byte code pages, and undeclared bytes that are no UTF-8,
// are cut at maxBytes. A byte that starts no letter of the encoding counts as one letter.
std::string textCutToLetters(std::string_view text, std::size_t maxBytes, unsigned codePage);

// The encoding in which the letters of text are read: codePage where it names one; for undeclared text,
// UTF-8 where the bytes are well formed, else the system's code page (Windows; bytes on Linux).
unsigned lettersCodePage(std::string_view text, unsigned codePage);
// A column name of text in the encoding codePage names: the letters (of any script), digits and "_" it
// holds, each letter kept whole or dropped whole (a sign, a space, a half letter), cut to at most
// maxBytes bytes on a whole letter; "X" when nothing is left. Bytes of an encoding the system does not
// know, and undeclared bytes that are no UTF-8 on Linux, keep only a-z, A-Z, 0-9 and "_".
std::string cleanAttributeNameIn(std::string_view text, unsigned codePage, std::size_t maxBytes);
// A name of the run (an output name, in the run's form of names) as text of a layer whose texts are in
// codePage: its letters in that encoding, each letter the encoding cannot hold giving `missing` instead
// (empty: dropped). An undeclared encoding, or one the system does not know, takes the name as it is.
std::string textOfName(const std::string& name, unsigned codePage, std::string_view missing);
// Whether two names are one for a table's readers: equal letter by letter in the encoding codePage names
// (as lettersCodePage reads it), where only ASCII letters fold; a letter of two bytes, whose second byte
// may be that of an ASCII letter, is compared as it stands.
bool sameNameIgnoringCase(std::string_view a, std::string_view b, unsigned codePage);
// The name of a table's next column: text as cleanAttributeNameIn makes it (at most maxBytes), made
// unique among the names taken, ignoring the case of ASCII letters, by a number after the name cut on a
// whole letter so that both still fit in maxBytes.
std::string uniqueAttributeNameIn(std::string_view text, unsigned codePage, std::size_t maxBytes,
                                  std::span<const std::string> taken);
