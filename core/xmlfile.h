// File access of the XML tools: whole files read into memory, and whole-file
// replacement, so that a file the tools rewrite is at every moment either
// its old or its new contents.
//
// Names are names of the system (code page 852, '\' or '/' separators); they
// reach the file system through the platform's file layer. Results are the
// system's I/O result codes (0 success, 2 file not found, 3 path not found,
// 5 access denied, ...).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A file operation of the XML tools that failed where the caller must know:
// `result` is the I/O result code, `fileName` the name as given.
class XmlIoError : public std::runtime_error {
 public:
  XmlIoError(int result, std::string fileName);
  int result;
  std::string fileName;
};

// Reads the whole file into `bytes`. Returns the I/O result (bytes is empty
// unless it is 0).
int XmlReadFile(std::string_view fileName, std::string& bytes);

// Replaces the whole file by `bytes` (a temporary file in the same folder
// renamed over it; an existing name of another letter case is reused).
// Returns the I/O result.
int XmlReplaceFile(std::string_view fileName, std::string_view bytes);

// Deletes the file. Returns the I/O result (2 when there is none).
int XmlDeleteFile(std::string_view fileName);

// Whether a file of this name exists.
bool XmlFileExists(std::string_view fileName);

// Creates the missing folders of the file's folder (ForceFileDir: a mapped
// drive's own folder is never created). Returns 0, or 3 when the folder
// does not exist at the end.
int XmlForceFileDir(std::string_view fileName);
