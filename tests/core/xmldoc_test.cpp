/*
 * Drives TXMLDOC, which keeps a document together with a current element and its path, and creates
 * missing elements as it is told to go to them. Texts go in as code page 852 and are converted to
 * the document's encoding. Save then writes the tree, and the tests compare the file byte by byte
 * or the text from XmlDocumentText. The indentation and declaration switches are set through
 * global functions, so tests that change them put them back at the end.
 */
#include "core/xmldoc.h"

#include <gtest/gtest.h>

#include "core/xmlcodepage.h"
#include "core/xmllines.h"
#include "core/xmltree.h"
#include "core/xmlwriter.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "xml_test_dir.h"

namespace {

using Doc = XmlTestDir;

TEST_F(Doc, GoToPathCreatesBelowTheRootElement) {
  TXMLDOC x("", false);
  // The document is still empty, so the first name becomes the root element and the second its
  // child.
  x.GoToPath("a/b");
  EXPECT_EQ(x.CurrentPath(), "a/b");
  EXPECT_EQ(x.CurrentNode().Name(), "b");
  x.GoToPath("a/c");  // paths start below an existing root: a inside a
  // An object made without a file name declares no encoding. With a file name the default is
  // windows-1250.
  EXPECT_EQ(XmlDocumentText(x.Document()),
            "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n  <a>\n    <c/>\n  </a>\n</a>\n");
  x.GoToPath("/a");  // one leading '/' is dropped
  EXPECT_EQ(x.CurrentNode(), FindXmlPath(x.Document().Node(), "a/a"));
  // An empty path leaves the current element and path as they were.
  x.GoToNonEmptyPath("");
  EXPECT_EQ(x.CurrentPath(), "/a");
}

TEST_F(Doc, ChildrenParentsAndElements) {
  TXMLDOC x("", false);
  x.AddChild("r");  // no current element: GoToNonEmptyPath
  EXPECT_EQ(x.CurrentPath(), "r");
  x.AddChild("s");
  EXPECT_EQ(x.CurrentPath(), "r/s");
  x.GoToParent();
  EXPECT_EQ(x.CurrentPath(), "r");
  EXPECT_EQ(x.CurrentNode(), x.Document().DocumentElement());
  x.EnterChild("s");  // the existing child
  x.GoToParent();
  x.EnterChild("t");  // created
  x.GoToParent();
  // Attribute names and values are two lists split at '&' and paired by position, giving a="1" and
  // b="2". The angle brackets in the text are stored as square ones. The new element does not
  // become the current one.
  x.AddElement("sor", "a&b", "1&2", "t<x>");
  EXPECT_EQ(x.CurrentPath(), "r");
  // Without an element name nothing is added, neither the attribute nor the text.
  x.AddElement("", "a", "1", "never");
  x.SetNodeAttribute("k", "v");
  EXPECT_EQ(XmlDocumentText(x.Document()),
            "<?xml version=\"1.0\"?>\n<r k=\"v\">\n  <s/>\n  <t/>\n  <sor a=\"1\" b=\"2\">t[x]</sor>\n</r>\n");

  // These three calls need a current element and raise an error without one, unlike AddChild
  // above, which then creates the root.
  TXMLDOC empty("", false);
  EXPECT_THROW(empty.EnterChild("x"), XmlError);
  EXPECT_THROW(empty.AddText("x"), XmlError);
  EXPECT_THROW(empty.SetNodeAttribute("a", "1"), XmlError);
}

TEST_F(Doc, ValuesByPath) {
  TXMLDOC x("", false);
  x.GoToPath("root");
  // The last name is an attribute and the ones before it are elements below the root, created when
  // missing.
  x.SetValue("x/y/z", "1");
  EXPECT_EQ(x.GetValue("x/y/z", "d"), "1");
  EXPECT_EQ(x.GetValue("x/q/z", "d"), "d");
  EXPECT_EQ(x.GetValue("x/y/w", "d"), "d");
  EXPECT_EQ(FindXmlPath(x.Document().Node(), "root/x/y").Attribute("z"), "1");
  x.SetValue("top", "t");  // no '/': an attribute of the root element
  EXPECT_EQ(x.Document().DocumentElement().Attribute("top"), "t");

  // From here paths start at the current element, so "y/z" means root/x/y once x is current.
  x.SetRelativePaths(true);
  x.GoToPath("x");
  EXPECT_EQ(x.GetValue("y/z", "d"), "1");
  x.SetValue("y/n", "2");
  EXPECT_EQ(FindXmlPath(x.Document().Node(), "root/x/y").Attribute("n"), "2");
  x.SetRelativePaths(false);

  x.DeleteValue("x/y/z");  // three names: nothing
  EXPECT_EQ(x.GetValue("x/y/z", "d"), "1");
  x.SetValue("x/k", "v");
  x.DeleteValue("x/k");
  EXPECT_EQ(x.GetValue("x/k", "d"), "d");
  EXPECT_EQ(x.CurrentPath(), "x");
  // The one attribute really removed is reported by name. The call with three names printed
  // nothing.
  EXPECT_EQ(console_, std::vector<std::string>{"k"});

  // Without a root element reading gives the default and deleting does nothing, but writing raises
  // an error.
  TXMLDOC none("", false);  // no root element
  EXPECT_EQ(none.GetValue("a/b", "d"), "d");
  EXPECT_THROW(none.SetValue("a/b", "1"), XmlError);
  none.DeleteValue("a/b");
}

TEST_F(Doc, TypedValues) {
  TXMLDOC x("", false);
  x.GoToPath("r");
  // A stored text that is no 32-bit whole number reads as 0, not as the default 9. 2147483648 is
  // one past the limit. The default is for a missing attribute.
  struct IntCase {
    const char* stored;
    std::int32_t want;
  } ints[] = {{"70000", 70000},       {"-70000", -70000}, {" 12 ", 12},      {"+5", 5},
              {"2147483647", 2147483647}, {"2147483648", 0},  {"abc", 0},       {"", 0},
              {"1.5", 0}};
  for (const IntCase& c : ints) {
    x.SetValue("v/i", c.stored);
    EXPECT_EQ(x.GetIntValue("v/i", 9), c.want) << c.stored;
  }
  EXPECT_EQ(x.GetIntValue("v/missing", 70000), 70000);
  x.SetIntValue("v/j", -123456);
  EXPECT_EQ(x.GetValue("v/j", ""), "-123456");

  for (const char* t : {"true", "TRUE", "True", "tRuE"}) {
    x.SetValue("v/b", t);
    EXPECT_TRUE(x.GetBoolValue("v/b", false)) << t;
  }
  x.SetValue("v/b", "yes");
  // A text that is neither true nor false gives the default, so "yes" follows whatever the caller
  // passes.
  EXPECT_TRUE(x.GetBoolValue("v/b", true));
  EXPECT_FALSE(x.GetBoolValue("v/b", false));
  x.SetBoolValue("v/b", false);
  EXPECT_EQ(x.GetValue("v/b", ""), "False");
  EXPECT_FALSE(x.GetBoolValue("v/b", true));

  // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3. A result that rounds to
  // zero loses its minus sign.
  struct FloatCase {
    double value;
    int decimals;
    const char* stored;
  } floats[] = {{2.5, 0, "3"}, {-2.5, 0, "-3"}, {1.25, 1, "1.3"}, {1234.5678, 2, "1234.57"},
                {-0.001, 2, "0.00"}, {0, 0, "0"}};
  for (const FloatCase& c : floats) {
    x.SetFloatValue("v/f", c.value, c.decimals);
    EXPECT_EQ(x.GetValue("v/f", ""), c.stored) << c.value;
  }
  x.SetValue("v/f", "12.345");
  // Reading rounds to the given decimals too, and accepts a comma as decimal sign. The default is
  // rounded the same way: 7.25 gives 7.3 at the end.
  EXPECT_DOUBLE_EQ(x.GetFloatValue("v/f", 0, 2), 12.35);
  x.SetValue("v/f", "12,5");
  EXPECT_DOUBLE_EQ(x.GetFloatValue("v/f", 0, 1), 12.5);
  x.SetValue("v/f", "x");
  EXPECT_DOUBLE_EQ(x.GetFloatValue("v/f", 7, 0), 0);
  x.SetValue("v/f", "");
  EXPECT_DOUBLE_EQ(x.GetFloatValue("v/f", 7, 0), 0);
  EXPECT_DOUBLE_EQ(x.GetFloatValue("v/none", 7.25, 1), 7.3);
}

TEST_F(Doc, TextsAreConvertedToTheDocumentsEncoding) {
  {
    TXMLDOC x(Path("w.xml"), false);
    x.GoToPath("bérek"_852);
    x.AddChild("név"_852);
    x.SetNodeAttribute("cím"_852, "Győr"_852);
    x.AddText("Árvíztűrő"_852);
    x.Save();
  }
  const std::string bytes = Read("w.xml");
  EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<b\xE9rek>\n"
                   "  <n\xE9v c\xEDm=\"Gy\xF5r\">\xC1rv\xEDzt\xFBr\xF5</n\xE9v>\n</b\xE9rek>\n");
  XmlDocument back = XmlDocument::Parse(bytes);
  // Parsing keeps the file's bytes, so the declared encoding is needed to get the original text
  // back.
  EXPECT_EQ(XmlToCp852(back.DocumentElement().FirstChild().FirstChild().Value(), back.encoding),
            "Árvíztűrő"_852);

  TXMLDOC u(Path("u.xml"), false, "UTF-8");
  u.GoToPath("r");
  u.AddText("ő"_852);
  u.Save();
  EXPECT_EQ(Read("u.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>ő</r>\n");
}

TEST_F(Doc, SaveReplacesAppendsAndPreparesTheFile) {
  Write("old.xml", "old\n");
  {
    TXMLDOC x(Path("sub/dir/a.xml"), false);  // missing folders are created
    x.GoToPath("a");
    x.Save();
  }
  EXPECT_EQ(Read("sub/dir/a.xml"), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a/>\n");
  {
    TXMLDOC x(Path("old.xml"), false);
    x.SetAppendMode();
    x.GoToPath("a");
    x.Save();
    // In append mode a second Save adds the whole document again, behind the first copy.
    x.Save();
    EXPECT_EQ(Read("old.xml"), "old\n" + std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a/>\n") +
                                   "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a/>\n");
  }
  {
    TXMLDOC x(Path("old.xml"), true);  // deleted at once
    EXPECT_FALSE(XmlFileExists(Path("old.xml")));
    x.SetAppendMode();
    x.GoToPath("b");
    x.Clear();  // a new empty document; file name and switches stay
    EXPECT_FALSE(x.CurrentNode());
    x.GoToPath("c");
    x.Save();
    EXPECT_EQ(Read("old.xml"), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<c/>\n");
  }
  // Making an object resets the writer's switches.
  SetXmlDeclaration(false);
  SetXmlIndent("\t");
  {
    TXMLDOC x("", false);
    x.GoToPath("a/b");
    EXPECT_EQ(XmlDocumentText(x.Document()), "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n</a>\n");
  }
  SetXmlDeclaration(true);
  SetXmlIndent("");
  Write("file", "");
  // "file" is a regular file, so no folder of that name can be made, and the constructor itself
  // fails.
  EXPECT_THROW(TXMLDOC(Path("file/x.xml"), false), XmlIoError);
}

// The writer's switches of one object are not reset by making, clearing or
// destroying another: a switch set after an object was made applies to it.
TEST_F(Doc, WriterSwitchesBelongToEachDocument) {
  TXMLDOC a("", false);
  a.GoToPath("a/b");
  SetXmlIndent("\t");
  SetXmlDeclaration(false);
  { TXMLDOC b("", false); }
  TXMLDOC c("", false);
  c.GoToPath("c/d");
  c.Clear();
  c.GoToPath("c/d");
  // Document a keeps the tab and the missing declaration although b and c were made later, while c
  // has the defaults.
  EXPECT_EQ(XmlDocumentText(a.Document()), "<a>\n\t<b/>\n</a>\n");
  EXPECT_EQ(XmlDocumentText(c.Document()), "<?xml version=\"1.0\"?>\n<c>\n  <d/>\n</c>\n");
  XmlDocument plain = XmlDocument::Parse("<p><q/></p>");  // no object: the switches as set
  EXPECT_EQ(XmlDocumentText(plain), "<p>\n\t<q/>\n</p>\n");
  SetXmlIndent("");
  SetXmlDeclaration(true);
}

// The folders are made as ForceFileDir makes them: a drive whose folder is
// missing (a share not mounted) is never created in its place.
TEST_F(Doc, MissingDriveFolderIsNotCreated) {
  platform::ClearDriveMap();
  platform::MapDrive('D', Path("share/d"));
  EXPECT_THROW(TXMLDOC("D:\\lista\\x.xml", false), XmlIoError);
  EXPECT_TRUE(Names().empty());
  std::filesystem::create_directories(Path("share/d"));
  // The folder below the drive is made by the constructor, without any Save.
  TXMLDOC("D:\\lista\\x.xml", false);
  EXPECT_TRUE(std::filesystem::is_directory(Path("share/d/lista")));
  platform::ClearDriveMap();
}

TEST_F(Doc, IncludesAreExpandedAfterSaving) {
  Write("part.xml", "<?xml version=\"1.0\"?>\n<p>1</p>\n");
  TXMLDOC x(Path("main.xml"), false);
  x.GoToPath("r");
  x.AddInclude(Path("part.xml"));
  x.AddElement("s", "", "", "");
  x.Save();
  // The include line is replaced by the lines of part.xml without their declaration, indented like
  // the line they replace.
  ASSERT_TRUE(ExpandXmlLoads(Path("main.xml")));
  EXPECT_EQ(Read("main.xml"), "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<r>\n  <p>1</p>\n  <s></s>\n</r>\n");  // AddElement always adds its text
}

TEST_F(Doc, DumpStartsAtTheDocument) {
  TXMLDOC x("", false);
  x.GoToPath("a");
  // The empty file name sends the dump to the console. It begins at the document although the
  // current element is a.
  DumpXmlDocument(x, "");
  EXPECT_EQ(console_, (std::vector<std::string>{"Document", "  Element \"a\""}));
}

}  // namespace
