// TXMLDOC: an XML document built in memory and saved into a file.
//
// A program makes the object with the output file name, moves the current
// element through the tree by '/'-separated paths (creating elements on the
// way), adds elements with attributes and text, stores and reads typed values
// as attributes addressed by paths, and saves the document, replacing the
// file or appending to it.
//
// Code pages: names and texts given to GoToPath, EnterChild, AddChild,
// SetNodeAttribute and AddText are code page 852 and are converted to the
// document's encoding (windows-1250 unless another is given) before they
// reach the tree. GetValue, SetValue and DeleteValue take paths and values as
// they are given.
//
// Values: a path a/b/name stores the value as the attribute `name` of the
// element a/b, below the root element (below the current element with
// relative paths). Booleans are stored "True" and "False", numbers as plain
// decimal text with '.' as the point. Without a root element (or current
// element, with relative paths) GetValue gives the default, DeleteValue does
// nothing and SetValue raises XmlError.
//
// Making and clearing an object reset the XML writer's switches for its own
// document (declaration on, two blanks; see xmlwriter.h): switches set
// afterwards apply to it, and no other document's switches change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xmldom.h"

class TXMLDOC {
 public:
  // An empty document saving into `fileName` (a name of the system; '' for
  // none). The file's missing folders are created; with `deleteExisting` an
  // existing file is deleted. `encoding` '' gives "windows-1250". A folder or
  // deletion that fails raises XmlIoError.
  TXMLDOC(std::string_view fileName, bool deleteExisting, std::string_view encoding = "");
  ~TXMLDOC();
  TXMLDOC(const TXMLDOC&) = delete;
  TXMLDOC& operator=(const TXMLDOC&) = delete;

  // A new empty document; the file name, encoding and both switches stay.
  void Clear();
  // From now on Save appends the document to the end of the file.
  void SetAppendMode();
  // Value paths start at the current element (true) or the root element.
  void SetRelativePaths(bool on);

  // Makes the element at `path` current, creating missing elements. The path
  // starts below the root element (a leading '/' is dropped); on a document
  // without a root element its first name becomes the root element.
  void GoToPath(std::string_view path);
  // GoToPath unless the path is empty.
  void GoToNonEmptyPath(std::string_view path);
  // Makes the first child element `name` of the current element current,
  // creating it when missing. Raises XmlError without a current element.
  void EnterChild(std::string_view name);
  // Appends a new child element `name` to the current element and makes it
  // current; without a current element: GoToNonEmptyPath(name).
  void AddChild(std::string_view name);
  // Makes the parent of the current element current.
  void GoToParent();
  // Sets an attribute of the current element (XmlError without one).
  void SetNodeAttribute(std::string_view name, std::string_view value);
  // Appends a text to the current element, '<' and '>' replaced by '[' and
  // ']' (XmlError without a current element).
  void AddText(std::string_view text);
  // An include element <$load>fileName</$load> (see ExpandXmlLoads).
  void AddInclude(std::string_view fileName);
  // Adds the child `name` with the '&'-joined attributes and the text, and
  // keeps the current element. Nothing when `name` is empty.
  void AddElement(std::string_view name, std::string_view attrNames, std::string_view attrValues,
                  std::string_view text);

  // Writes the document (declaring the object's encoding) into the file:
  // replacing it, or after its end in append mode. Nothing without a file
  // name. Raises XmlIoError when the file cannot be written.
  void Save();

  std::string GetValue(std::string_view path, std::string_view defaultValue) const;
  // The value read as a 32-bit decimal integer (blanks around it allowed, an
  // optional sign); 0 when it is not one.
  std::int32_t GetIntValue(std::string_view path, std::int32_t defaultValue) const;
  // True for "TRUE" and false for "FALSE" in any letter case; else the default.
  bool GetBoolValue(std::string_view path, bool defaultValue) const;
  // The value as a number rounded to `decimals` (half away from zero); 0 for
  // an empty text or one that is no number.
  double GetFloatValue(std::string_view path, double defaultValue, int decimals) const;
  void SetValue(std::string_view path, std::string_view value);
  void SetIntValue(std::string_view path, std::int32_t value);
  void SetBoolValue(std::string_view path, bool value);
  // Stored rounded to `decimals`, half away from zero (2.5 with 0 gives "3").
  void SetFloatValue(std::string_view path, double value, int decimals);
  // Removes the attribute of a two-name path a/name from the root's child a
  // (making a current); other paths change nothing.
  void DeleteValue(std::string_view path);

  const std::string& CurrentPath() const { return currentPath_; }
  XmlNode CurrentNode() const { return currentNode_; }
  void SetCurrentNode(XmlNode node) { currentNode_ = node; }
  const std::string& Encoding() const { return encoding_; }
  const std::string& FileName() const { return fileName_; }
  bool AppendMode() const { return appendMode_; }
  bool RelativePaths() const { return relativePaths_; }
  const XmlDocument& Document() const { return document_; }
  XmlDocument& Document() { return document_; }

 private:
  std::string ToDoc(std::string_view text852) const;
  XmlNode ValueStart() const;

  std::string currentPath_;
  XmlNode currentNode_;
  std::string encoding_;
  bool appendMode_ = false;
  bool relativePaths_ = false;
  XmlDocument document_;
  std::string fileName_;
};

// The tree dump of the object's whole document (see DumpXmlDocument).
void DumpXmlDocument(const TXMLDOC& doc, std::string_view fileName);
