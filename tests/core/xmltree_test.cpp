/*
 * Tests the XML document model and the functions that work on it: parsing, building, finding nodes
 * by path, walking siblings, reading single sections of a large source and dumping a tree. Parsed
 * text stays in the bytes of the declared encoding, except that UTF-16 becomes UTF-8, so callers
 * convert with XmlToCp852 and the document's encoding. A lookup that finds nothing gives an empty
 * node, false or a default, while malformed text and refused changes raise XmlError. The section
 * tests depend on the source keeping its position between calls.
 */
#include "core/xmltree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/xmlcodepage.h"
#include "core/xmldom.h"
#include "core/xmlwriter.h"
#include "platform/cp852.h"
#include "xml_test_dir.h"

namespace {

using Tree = XmlTestDir;

// --- The document model -------------------------------------------------------

TEST(XmlDom, NodeTypesNamesAndValuesOfAParsedFile) {
  // The byte order mark is skipped, the declaration ends up in fields of the document instead of a
  // node, and the blanks between tags produce no nodes at all.
  XmlDocument d = XmlDocument::Parse(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<!DOCTYPE r>\n<!-- top -->\n<r a=\"1\">\n  <e>t &amp; &lt;</e>\n  <![CDATA[x<y]]>\n"
      "  <?go now?>\n</r>\n");
  EXPECT_EQ(d.version, "1.0");
  EXPECT_EQ(d.encoding, "UTF-8");
  EXPECT_EQ(d.standalone, "yes");

  XmlNode doc = d.Node();
  EXPECT_EQ(doc.Type(), kXmlDocumentNode);
  EXPECT_EQ(doc.Name(), "#document");
  std::vector<std::tuple<int, std::string, std::string>> got;
  // The document's own children come first in the list, then those of the root element, without
  // going deeper.
  for (XmlNode n = doc.FirstChild(); n; n = n.NextSibling()) got.emplace_back(n.Type(), n.Name(), n.Value());
  for (XmlNode n = d.DocumentElement().FirstChild(); n; n = n.NextSibling())
    got.emplace_back(n.Type(), n.Name(), n.Value());
  std::vector<std::tuple<int, std::string, std::string>> want = {
      {kXmlDocumentType, "r", ""},   {kXmlComment, "#comment", " top "},
      {kXmlElement, "r", ""},        {kXmlElement, "e", ""},
      {kXmlCData, "#cdata-section", "x<y"}, {kXmlProcessingInstruction, "go", "now"}};
  EXPECT_EQ(got, want);
  // An element has an empty value of its own. Its text sits in a #text child.
  XmlNode e = d.DocumentElement().Child("e");
  EXPECT_EQ(e.FirstChild().Name(), "#text");
  EXPECT_EQ(e.FirstChild().Value(), "t & <");
  EXPECT_EQ(e.Parent(), d.DocumentElement());
}

TEST(XmlDom, BytesStayAsReadAndTheEncodingIsDeclared) {
  XmlDocument d = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?><r n=\"\xF5\">\xE1</r>");
  EXPECT_EQ(d.encoding, "windows-1250");
  EXPECT_EQ(d.DocumentElement().Attribute("n"), "\xF5");
  EXPECT_EQ(XmlToCp852(d.DocumentElement().FirstChild().Value(), d.encoding), "á"_852);
  EXPECT_EQ(XmlToCp852(d.DocumentElement().Attribute("n"), d.encoding), "ő"_852);
  EXPECT_EQ(Cp852ToXml("ő"_852, "UTF-8"), "ő");
  // The declared code page is already 852, so the bytes pass through unchanged.
  EXPECT_EQ(Cp852ToXml("ő"_852, "IBM852"), "ő"_852);
}

TEST(XmlDom, CharacterReferencesBecomeBytesOfTheDeclaredEncoding) {
  // &#337; and &#x151; are the same character, one decimal and one hexadecimal. &#9552; is a
  // box-drawing character that windows-1250 lacks, so it becomes '?'. The unknown &x;, the
  // reference to character 0 and a lone '&' stay as literal text.
  struct Case {
    const char* encoding;
    std::string want;
  } cases[] = {
      {"windows-1250", "\xF5\xF5?<>&\"'&x;&#0;&"},
      {"UTF-8", "őő═<>&\"'&x;&#0;&"},
      {"IBM852", std::string("ő"_852) + std::string("ő"_852) + "\xCD<>&\"'&x;&#0;&"},
  };
  for (const Case& c : cases) {
    XmlDocument d = XmlDocument::Parse(std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                       "\"?><r a=\"&#337;&#x151;&#9552;&lt;&gt;&amp;&quot;&apos;&x;&#0;&\">"
                                       "&#337;&#x151;&#9552;&lt;&gt;&amp;&quot;&apos;&x;&#0;&</r>");
    EXPECT_EQ(d.DocumentElement().Attribute("a"), c.want) << c.encoding;
    EXPECT_EQ(d.DocumentElement().FirstChild().Value(), c.want) << c.encoding;
  }
}

TEST(XmlDom, Utf16FileIsReadAsUtf8) {
  // The mark FF FE announces the low byte first, and the loop writes each unit in that order.
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"<r>ő</r>")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  XmlDocument d = XmlDocument::Parse(utf16);
  // The encoding names what the stored bytes now are, not what the file was, so later conversions
  // work.
  EXPECT_EQ(d.encoding, "UTF-8");
  EXPECT_EQ(d.DocumentElement().FirstChild().Value(), "\xC5\x91");
}

TEST(XmlDom, MalformedTextRaisesXmlError) {
  // In turn: crossed tags, no text at all, an attribute value without its closing quote, a second
  // root element, and no root element.
  for (const char* bad : {"<a><b></a>", "", "<a x=\"1></a>", "<a></a><b/>", "<!-- c -->"}) {
    try {
      XmlDocument::Parse(bad);
      ADD_FAILURE() << bad;
    } catch (const XmlError& e) {
      // rfind with start 0 can match at the very beginning only, so this tests for the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("XML: ", 0), 0u) << e.what();
    }
  }
}

// Nesting past the stated limit is refused with a message, whether read (a
// 700 KB file of 100,000 nested elements) or built; up to the limit it is
// read, dumped and written.
TEST(XmlDom, NestingDeeperThanTheLimitIsRefused) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<e>";
    s += "x";
    for (int i = 0; i < depth; ++i) s += "</e>";
    return s;
  };
  try {
    XmlDocument::Parse(nested(100000));
    ADD_FAILURE() << "no error";
  } catch (const XmlError& e) {
    EXPECT_EQ(std::string(e.what()), "XML: elements nested deeper than 1000 levels");
  }
  XmlDocument d = XmlDocument::Parse(nested(kMaxXmlDepth));
  std::ostringstream out;
  DumpXmlTree(d.Node(), out);
  const std::string dump = out.str();
  // With a limit of 1000 that is 1 line for the document, 1000 for the elements and 1 for the
  // text.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), kMaxXmlDepth + 2);  // document, elements, text
  const std::string text = XmlDocumentText(d);
  // With a limit of 1000 that is 1 line for the declaration, 999 opening tags, the innermost
  // element on one line, and 999 closing tags.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * kMaxXmlDepth);  // declaration, e over lines, <e>x</e>

  XmlDocument built;
  XmlNode n = built.Node();
  for (int i = 0; i < kMaxXmlDepth; ++i) n = n.AppendElement("e");
  // The chain already holds as many elements as allowed, so a single further one is refused.
  EXPECT_THROW(n.AppendElement("e"), XmlError);
}

TEST(XmlDom, BuildingRefusesWhatCannotBeWritten) {
  XmlDocument d;
  XmlNode root = d.Node().AppendElement("r");
  // A document has one root element, and text cannot stand outside it.
  EXPECT_THROW(d.Node().AppendElement("second"), XmlError);
  EXPECT_THROW(d.Node().AppendText("x"), XmlError);
  for (const char* bad : {"", "a b", "a<b", "a/b", "a=b", "!x", "a\"b"})
    EXPECT_THROW(root.AppendElement(bad), XmlError) << bad;
  EXPECT_THROW(root.SetAttribute("a b", "1"), XmlError);
  // The explicit length 3 is needed: built from the plain literal, the string would end before the
  // NUL and be accepted.
  EXPECT_THROW(root.AppendText(std::string("a\0b", 3)), XmlError);
  EXPECT_TRUE(root.AppendElement("$load"));  // include elements use this name
  EXPECT_TRUE(root.AppendElement("b\xE9r"));  // 8-bit names are allowed

  root.SetAttribute("x", "1");
  root.SetAttribute("y", "2");
  root.SetAttribute("x", "3");  // changed in place, order kept
  ASSERT_EQ(root.AttributeCount(), 2u);
  EXPECT_EQ(root.AttributeName(0), "x");
  EXPECT_EQ(root.AttributeValue(0), "3");
  EXPECT_TRUE(root.RemoveAttribute("x"));
  EXPECT_FALSE(root.RemoveAttribute("x"));
  // Attributes are numbered without gaps, so y moves to index 0. Code that removes while counting
  // upwards would skip one.
  EXPECT_EQ(root.AttributeName(0), "y");
}

// --- Paths and the sibling walk ---------------------------------------------------

TEST(XmlTreeAccess, FindXmlPathCases) {
  // The siblings b and B differ in case alone, which shows that names are compared exactly.
  XmlDocument d = XmlDocument::Parse("<a><b><c/></b><B/></a>");
  XmlNode doc = d.Node();
  XmlNode b = d.DocumentElement().Child("b");
  struct Case {
    const char* path;
    XmlNode want;
  } cases[] = {
      {"", doc},           {"a", d.DocumentElement()}, {"a/b", b},       {"a/b/c", b.FirstChild()},
      {"a/x", {}},         {"A/b", {}},                {"a/b/", {}},     {"a//b", {}},
      {"/", doc},          {"/a", {}},                 {"a/b/c/d", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindXmlPath(doc, c.path), c.want) << c.path;
  EXPECT_FALSE(FindXmlPath(XmlNode(), "a"));
  // The path starts at the children of the given node, so the root's own name is left out here.
  EXPECT_EQ(FindXmlPath(d.DocumentElement(), "B").Name(), "B");
}

TEST(XmlTreeAccess, NextXmlNodeGivesEachSiblingThenFalse) {
  XmlDocument d = XmlDocument::Parse("<r><p x=\"1\" y=\"2&amp;3\">t</p><e/></r>");
  XmlNode node = FindXmlPath(d.Node(), "r/p");
  std::string name, value, an, av, cn, cv;
  // One call describes the current node in six strings, with attribute names and values each
  // joined by '&', and then moves node to the next sibling.
  ASSERT_TRUE(NextXmlNode(node, name, value, an, av, cn, cv));
  EXPECT_EQ(name, "p");
  EXPECT_EQ(value, "");
  EXPECT_EQ(an, "x&y");
  // Two attributes look like three values here, so splitting at '&' is reliable only when no value
  // contains one.
  EXPECT_EQ(av, "1&2&3");  // a '&' in a value is not escaped
  EXPECT_EQ(cn, "#text");
  EXPECT_EQ(cv, "t");
  ASSERT_TRUE(NextXmlNode(node, name, value, an, av, cn, cv));
  EXPECT_EQ(name, "e");
  EXPECT_EQ(an, "");
  EXPECT_EQ(av, "");
  EXPECT_EQ(cn, "");
  EXPECT_EQ(cv, "");
  // The last sibling is still reported with true. The node is empty afterwards, and the next call
  // returns false.
  EXPECT_FALSE(node);
  name = value = an = av = cn = cv = "old";
  EXPECT_FALSE(NextXmlNode(node, name, value, an, av, cn, cv));
  // The six strings are cleared on false as well, so nothing from an earlier node is left in them.
  EXPECT_EQ(name + value + an + av + cn + cv, "");
}

TEST(XmlTreeAccess, XmlPathTextGivesTextEmptyOrDefault) {
  XmlDocument d = XmlDocument::Parse("<r><a>12</a><e/></r>");
  EXPECT_EQ(XmlPathText(d.Node(), "r/a", "x"), "12");
  // An element that exists without text gives "", and the default is kept for a path that leads
  // nowhere.
  EXPECT_EQ(XmlPathText(d.Node(), "r/e", "x"), "");
  EXPECT_EQ(XmlPathText(d.Node(), "r/q", "x"), "x");
}

// The wage-parameter reader's walk over an indented file (CR LF, blank lines,
// windows-1250) meets the parameter elements only, never white space.
TEST(XmlTreeAccess, WageParameterWalkMeetsNoWhitespaceNodes) {
  XmlDocument d = XmlDocument::Parse(XmlFixture("wage_params_1250.xml"));
  XmlNode node = FindXmlPath(d.Node(), "parameterek/adatok");
  ASSERT_TRUE(node);
  std::string name, value, an, av, cn, cv;
  std::vector<std::string> names;
  std::string minberValue, allowanceTitle, contribution;
  // The walk begins with the node found, so "adatok" itself is the first name, followed by its
  // siblings.
  while (NextXmlNode(node, name, value, an, av, cn, cv)) {
    names.push_back(name);
    if (name == "minber") minberValue = av + "|" + cv;
    // The title starts behind the first "&&" of the joined values. Ten bytes are ten characters,
    // because windows-1250 uses one byte for each.
    if (name == "adokedvek") allowanceTitle = XmlToCp852(av.substr(av.find("&&") + 2, 10), d.encoding);
    if (name == "par_szochosza") contribution = cv;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"adatok", "adosavok", "adokedvek", "par_minber", "minber",
                                             "par_szochosza"}));
  EXPECT_EQ(minberValue, "7&12|290800");
  EXPECT_EQ(allowanceTitle, "Első házas"_852);
  EXPECT_EQ(contribution, "\n    13\n  ");  // text keeps its blanks; only blank-only text is dropped
}

// --- Sections of a large file -----------------------------------------------------

TEST(XmlTreeAccess, LoadXmlSectionWrapsTheElementInItsAncestors) {
  XmlTextSource src(
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>\n <b>\n  <c n=\"1\">\n   <d>\xF5</d>\n"
      "  </c>\n  <c n=\"2\"><d>x</d></c>\n </b>\n</a>\n");
  std::optional<XmlDocument> doc;
  // The source is read forward to the first matching element, which is then parsed inside new a
  // and b elements, so its full path still works.
  ASSERT_TRUE(LoadXmlSection(src, doc, "a/b/c"));
  ASSERT_TRUE(doc);
  // The declaration came along: the section is read as windows-1250.
  EXPECT_EQ(doc->encoding, "windows-1250");
  XmlNode c = FindXmlPath(doc->Node(), "a/b/c");
  ASSERT_TRUE(c);
  EXPECT_EQ(c.Attribute("n"), "1");
  // The second c of the source is not part of this section.
  EXPECT_FALSE(c.NextSibling());
  EXPECT_EQ(XmlToCp852(XmlPathText(c, "d", ""), doc->encoding), "ő"_852);

  // The next section is found further on; an element on one line is just that line.
  ASSERT_TRUE(LoadXmlSection(src, doc, "a/b/c"));
  EXPECT_EQ(FindXmlPath(doc->Node(), "a/b/c").Attribute("n"), "2");
  EXPECT_FALSE(LoadXmlSection(src, doc, "a/b/c"));
  // A failed search also empties doc, so the section loaded before cannot be taken for a new one.
  EXPECT_FALSE(doc);
}

TEST(XmlTreeAccess, LoadXmlSectionEdgeCases) {
  std::optional<XmlDocument> doc;
  XmlTextSource noElement("<a>\n<b/>\n</a>\n");
  EXPECT_FALSE(LoadXmlSection(noElement, doc, "a/q"));

  // The element on the very last line, without a line end, is found.
  XmlTextSource lastLine("<a>\n<q>1</q>");
  // The source never closes a, yet parsing succeeds, because the closing tags of the ancestors are
  // supplied around the section.
  ASSERT_TRUE(LoadXmlSection(lastLine, doc, "a/q"));
  EXPECT_EQ(XmlPathText(doc->Node(), "a/q", ""), "1");

  // An empty path parses the rest of the source.
  XmlTextSource rest("<?xml version=\"1.0\"?>\n<r><s/></r>\n");
  ASSERT_TRUE(LoadXmlSection(rest, doc, ""));
  EXPECT_TRUE(FindXmlPath(doc->Node(), "r/s"));

  // A section that never closes cannot be parsed: the reader's error is raised.
  XmlTextSource unclosed("<a>\n<q>\n<z/>\n");
  // Here the element itself stays open to the end of the source. That raises an error, while an
  // element that is not there just gives false.
  EXPECT_THROW(LoadXmlSection(unclosed, doc, "a/q"), XmlError);
}

TEST_F(Tree, XmlTextSourceOpensAFileAndKeepsItsDeclaration) {
  Write("s.xml", "\xEF\xBB\xBF  <?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<a>\r\n</a>\r\n");
  XmlTextSource src;
  ASSERT_EQ(src.Open(Path("S.XML")), 0);  // found without regard to case
  // The mark, the blanks in front and the line end are not part of the declaration.
  EXPECT_EQ(src.Declaration(), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
  EXPECT_EQ(src.DeclaredEncoding(), "windows-1250");
  std::string line;
  // Opening has read the declaration but not used it up: the first line returned is still that
  // one, and the second is "<a>".
  ASSERT_TRUE(src.ReadLine(line));
  ASSERT_TRUE(src.ReadLine(line));
  EXPECT_EQ(line, "<a>");  // CR LF removed
  XmlTextSource missing;
  // Failure is reported as a number, 2 for a missing file, and the source then behaves as one
  // already read to its end.
  EXPECT_EQ(missing.Open(Path("none.xml")), 2);
  EXPECT_TRUE(missing.AtEnd());
}

// --- Tree dump ----------------------------------------------------------------------

TEST_F(Tree, DumpListsEveryNodeIndentedByLevel) {
  XmlDocument d = XmlDocument::Parse("<r a=\"1\" b=\"x y\"><!--c--><e>t</e><f/></r>");
  // Each level adds two blanks. Attributes follow the name after a comma and are separated by one
  // blank.
  const std::string want =
      "Document\n"
      "  Element \"r\", a = \"1\" b = \"x y\"\n"
      "    Comment \"c\"\n"
      "    Element \"e\"\n"
      "      Text \"t\"\n"
      "    Element \"f\"\n";
  DumpXmlDocument(d, Path("dump.txt"));
  EXPECT_EQ(Read("dump.txt"), want);

  // The comment before e is not listed, since the dump goes forward from the node given. The
  // console receives each line without its line end.
  DumpXmlTree(FindXmlPath(d.Node(), "r/e"), "");  // to the console: e and its following sibling f
  EXPECT_EQ(console_, (std::vector<std::string>{"Element \"e\"", "  Text \"t\"", "Element \"f\""}));

  // A missing folder is not created for a dump, unlike for a TXMLDOC file.
  EXPECT_THROW(DumpXmlDocument(d, Path("nofolder/dump.txt")), XmlIoError);
  EXPECT_EQ(XmlNodeTypeName(7), "Processing instruction");
  // Node types are numbered 1 to 12 as in the DOM, so 13 has no name and gives an empty text.
  EXPECT_EQ(XmlNodeTypeName(13), "");
}

}  // namespace
