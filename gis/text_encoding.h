// The encoding an input layer declares for its texts, as the number of the Windows code page that holds
// it (65001 UTF-8, 1252, 1251, 28591 ISO-8859-1, 437, ...), by which a name made from the text is given
// its letters (osNameOfText) and the text is cut (textCutToLetters). A shapefile's .cpg names it, else
// its .dbf language-driver byte; a MapInfo layer's Charset names it. kOsTextUndeclared where none names a
// known one (no .cpg and language driver 0, Charset "Neutral" or no Charset line): the bytes as they are.
#pragma once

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
