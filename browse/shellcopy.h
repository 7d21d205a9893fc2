// The command shell's `copy`, done natively.
//
// Programs of the system copied files by running the shell's copy command;
// here the same command is carried out by the program itself, so no command
// line is ever handed to a shell. Supported forms (names are code page 852
// system names, resolved by the file layer: '\' or '/' separators, drive
// map, letters found without regard to case):
//
//   copy [/b|/a|/y|/-y|/v|/d|/n|/z|/l] source [target]
//
//   switches only these words, anywhere on the line; any other word that
//            begins with '/' is a name (an absolute Linux path).
//   source   one file, a mask ('*' any run of characters, '?' one character,
//            in the last part of the name only), or several of these joined
//            by '+' (blanks around '+' allowed): "a+b c" concatenates a and b
//            into c; "a+b a" appends b to a.
//   target   a file name; an existing folder (the files keep their names); a
//            mask in an existing folder, which forms each target name from
//            its source name ("jelszo.*", "*.bak": '*' takes the rest of the
//            source's name or extension, '?' its character there); the
//            current folder when left out.
//
// One source that is a single file, or a mask copied into a folder (or onto
// a target mask), copies file by file; several sources joined by '+', or a
// mask copied to one file, are concatenated into the target. Copies are
// binary. With /a each source is
// read up to its first end-of-text byte (26) and the target gets one such byte
// at its end, as the shell's text mode did; without /a the bytes are copied
// as they are (the shell's text-mode default for concatenation corrupted
// binary parts, so it is not copied). Each target is written whole through a
// temporary file and a rename. A file is never copied onto itself.
#pragma once

#include <string>
#include <vector>

// Carries out copy with the given arguments (the words after "copy"). 0 when
// every file was copied, 1 when something failed or no source file matched.
int CopyCommand(const std::vector<std::string>& args852);

// Whether `name` (UTF-8) matches the mask ('*' and '?'), without regard to
// letter case; a mask ending in ".*" ("*.*", "fox*.*") also matches a name
// without a dot.
bool CopyMaskMatch(std::string_view name, std::string_view mask);
