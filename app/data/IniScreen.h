#pragma once

// Screening of INI files before Qt's settings layer reads them.
//
// Qt's INI reader turns a value written as "@Variant(...)" (or "@DateTime(...)")
// into a QVariant through QDataStream, and QDataStream trusts the counts inside:
// a list that claims two billion items is reserved before a single item is read.
// Ten bytes in a profile file are enough to make the program allocate tens of
// gigabytes and abort. Every INI file a user could have touched is screened
// here first; a file that fails is treated as broken by the caller.
//
// The screen knows what this program and Qt write: a one-element list, a
// number or text stored as a binary value. Anything else in binary form (maps,
// pictures, colours, user types, dates) is refused, as is a count larger than
// the bytes that follow it. Legitimate files pass unchanged.
//
// Plain C++ (no Qt): the tests and the fuzz targets call it directly.

#include <cstddef>
#include <string>
#include <string_view>

namespace iniscreen {

struct Verdict
{
    bool safe = true;
    std::size_t line = 0; // 1-based line of the first value refused (0 when safe)
    std::string reason;   // what is wrong with it, for a message
};

// Screens the whole text of an INI file.
//
// It does not need to find values exactly where Qt does: every '=' and ','
// is taken as the possible start of a value and decoded with Qt's escapes
// from there. A start Qt would not use can only add a refusal, never hide a
// value Qt decodes. The work is bounded by a multiple of the file's size; a
// file that would need more is refused.
Verdict screenText(std::string_view text);

// Screens the bytes of one binary value (what follows "@Variant(" once
// unescaped, one byte per character), as QDataStream in the version Qt's
// settings layer uses would read them.
Verdict screenVariantBytes(std::string_view bytes);

} // namespace iniscreen
