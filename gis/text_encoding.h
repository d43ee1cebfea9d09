// The encoding an input layer declares for its texts, as the number of the Windows code page that holds
// it (65001 UTF-8, 1252, 1251, 28591 ISO-8859-1, 437, ...), which is what a name made from the text is
// converted by on Windows (osNameOfText). A shapefile's .cpg names it, else its .dbf language-driver
// byte; a MapInfo layer's Charset names it. kOsTextUndeclared where none names a known one (no .cpg and
// language driver 0, Charset "Neutral" or no Charset line): the bytes as they are.
#pragma once

#include <string_view>

// The code page of a .cpg file's text ("UTF-8", "1252", "ANSI 1251", "8859-1", "LDID/87", ...).
unsigned cpgTextCodePage(std::string_view cpg);
// The code page of a .dbf language-driver byte (byte 29 of the header).
unsigned dbfLanguageDriverCodePage(int languageDriver);
// The code page of a MapInfo Charset ("WindowsLatin1", "WindowsCyrillic", "CodePage850", "ISO8859_1",
// "UTF-8", "Neutral", ...).
unsigned mifCharsetCodePage(std::string_view charset);
// The code page an open input layer declares for its texts.
unsigned gisTextCodePage(int gisID);
