/*
 * Forwards the XML tools' file operations to the platform layer and returns its result codes
 * without throwing, so a caller that must not ignore a failure raises XmlIoError itself.
 */
#include "core/xmlfile.h"

#include "core/pathutil.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

// The base class is initialised before the members, so the message copies `name` before it is
// moved away: result 5 for A.XML reads "I/O error 5: A.XML".
XmlIoError::XmlIoError(int res, std::string name)
    : std::runtime_error("I/O error " + std::to_string(res) + ": " + name),
      result(res),
      fileName(std::move(name)) {}

int XmlReadFile(std::string_view fileName, std::string& bytes) {
  return platform::ReadWholeFile(fileName, bytes);
}

int XmlReplaceFile(std::string_view fileName, std::string_view bytes) {
  return platform::ReplaceWholeFile(fileName, bytes);
}

int XmlDeleteFile(std::string_view fileName) { return platform::DeleteOneFile(fileName); }

bool XmlFileExists(std::string_view fileName) { return platform::FileExists(fileName); }

// ForceFileDir reports only success or failure, so every failure comes back as kIoPathNotFound,
// whatever its cause.
int XmlForceFileDir(std::string_view fileName) {
  // The one folder-chain maker: a mapped drive's own folder is never made.
  return ForceFileDir(fileName) ? platform::kIoOk : platform::kIoPathNotFound;
}
