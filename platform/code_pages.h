// The letters of text in a Windows code page (the number a layer declares: 1252, 1251, 850, 932, 28591
// for ISO-8859-1, ...), as UTF-8. Both programs read a code page with their system's own tables: the C
// library's converters (iconv) on Linux, MultiByteToWideChar on Windows, so that a name made from such
// text holds the same letters on both. A byte that a code page leaves undefined (0x81 of 1252, 0xFF of
// 1255, 0xA0 of 932), or a lead byte without its trail, reads as the letter of its own number (U+0081,
// U+00FF, U+00A0), where Windows' tables give some of them a private-use letter; no letter beside it is
// lost.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The letters of text in codePage as UTF-8; false, with utf8 untouched, where the system knows no such
// code page (and for 0 and 65001, which name no single code page's bytes).
bool codePageToUtf8(std::string_view text, unsigned codePage, std::string& utf8);
// The letters of a UTF-8 text in codePage, each converted alone: a letter the code page cannot hold (no
// near letter is put in its place), and a byte that starts no well-formed UTF-8 sequence, gives `missing`
// instead (empty: dropped). False, with text untouched, where codePageToUtf8 would be.
bool utf8ToCodePage(std::string_view utf8, unsigned codePage, std::string_view missing, std::string& text);
// The code page in which the system keeps texts that declare none: Windows' ANSI code page;
// kOsTextUndeclared on Linux, whose texts are bytes.
unsigned systemTextCodePage();

#ifdef _WIN32
// The letters of text in a code page the system knows as wide text, by the same rule as codePageToUtf8: a
// byte the code page leaves undefined, or a lead byte without its trail, is the letter of its own number.
std::wstring codePageToWide(std::string_view text, unsigned codePage);
#endif

// The length of the well-formed UTF-8 sequence at text[i] (as utf8SequenceLength) and its code point.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& cp);
// A code point (at most U+10FFFF) appended to out as UTF-8.
void utf8Append(std::string& out, char32_t cp);
// The length of the well-formed UTF-8 sequence at text[i] (shortest form, no surrogates, at most U+10FFFF);
// 0 where none starts there.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);
// The first n bytes of text, less the tail of a UTF-8 letter that n would split (bytes that are no UTF-8
// are cut where n falls).
std::string_view utf8CutToLetters(std::string_view text, std::size_t n);
// Whether every byte of text belongs to a well-formed UTF-8 sequence.
bool isWellFormedUtf8(std::string_view text);
// Whether a byte of text in codePage starts a letter of two bytes: the double-byte code pages 932, 936,
// 949, 950 and 1361; false for every other code page.
bool codePageLeadByte(unsigned codePage, unsigned char byte);
