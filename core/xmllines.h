// XML files as lines of text: tag nesting checks, inserting the lines of one
// XML file into another at an element, and expanding include lines.
//
// These tools do not parse the file; they assume the layout the XML writer
// produces: one tag a line, or an element with its text on one line.
//
// Element paths are element names joined by '/' from the outermost element
// on, without a leading or trailing '/'; '' is the level outside every
// element.
//
// Tags of a line: every '<' outside double quotes starts a tag (a '"'
// toggles the in-quotes state as the line is scanned, so a '<' inside an
// attribute value is no tag); a comment or CDATA section is one tag up to
// its end, whatever it holds. The tag text is what follows the '<' up to the
// next '<' or the end of the line; the tag name is its part before the first
// blank or '>'. "</name" closes an element. "<name ...>" opens one, except
// that these leave the path as it is: a tag ending in "/>" (an empty
// element), and tags beginning with '?' or '!' (declarations, processing
// instructions, comments, CDATA sections, document types).
#pragma once

#include <string>
#include <string_view>

// The path without its last name ('' when it has no '/').
std::string XmlParentPath(std::string_view path);
// The last name of the path (the path itself when it has no '/').
std::string XmlLastName(std::string_view path);

// The number of '<' characters outside double quotes.
int CountTags(std::string_view line);
// The tag text of the n-th tag of the line (n from 1); '' when the line has
// fewer than n tags.
std::string NthTagText(std::string_view line, int n);

// Applies the tags of the line to `path`: an opening tag appends its name, a
// closing tag of the path's last name removes it. Returns false (and stops
// at that tag) at a closing tag that does not match.
bool TrackXmlPath(std::string& path, std::string_view line);

// Prints the element path after every opening tag of the file on the
// console (XmlConsoleLine); a closing tag that does not match prints
// "*** error ***", path + " <> /" + name, "*************"; a file whose path
// is not empty at its end prints "*** ERROR! ***". A file that cannot be
// read prints nothing.
void CheckXmlNesting(std::string_view fileName);

// Inserts every line of `insertFile` into `targetFile` at the element `path`:
//   mode 0  before the element's opening line (as its preceding sibling),
//   mode 1  after the line that closes it (as its next sibling),
//   mode 2  after its opening line, one level deeper (as its first children),
//   mode 3  before the line that closes it, one level deeper (last children).
// The inserted lines get the leading blanks of that line, plus one
// indentation unit of the writer (SetXmlIndent) for modes 2 and 3.
// Returns true when the lines were inserted. Returns false and leaves the
// target unchanged when the path is empty, the mode is not 0 to 3, either
// file cannot be read, the tags of the target do not nest, or the element is
// not found as an element over several lines (for modes 1 and 3: opened and
// closed on different lines). The target is replaced whole; a failure to
// write it raises XmlIoError and leaves it as it was.
bool InsertXmlAtPath(std::string_view insertFile, std::string_view targetFile, int mode,
                     std::string_view path);

// Replaces every include line of the file, "<$load>name</$load>" with
// whatever precedes it (its indentation), by the lines of the file `name`
// (the name is in the encoding the file declares, windows-1250 when it has no
// declaration, and is converted to a name of the system), each given the text
// that preceded "<$load>"; lines of the included file holding "<?" are left
// out. An include line without "</", or whose file cannot be read, is
// dropped. Returns false when the file cannot be read (nothing changes);
// the file is replaced whole, and a failure to write it raises XmlIoError.
bool ExpandXmlLoads(std::string_view fileName);
