// Names that are one name ignoring case, as Windows file systems match them: each letter compared by its
// upper case, one letter for one (ö/Ö, é/É, Greek, Cyrillic; ß stays ß). The Linux program finds a file
// named in another case by this rule (platform/os.h, osPath), whatever the process's locale.
#pragma once

#include <string>
#include <string_view>

// The form two names share exactly when they are one name ignoring case: a name of well-formed UTF-8 with
// every letter upper-cased (the table of platform/name_case_table.py); a name that is not well-formed
// UTF-8 is one only with itself, byte for byte.
std::string nameCaseKey(std::string_view name);
