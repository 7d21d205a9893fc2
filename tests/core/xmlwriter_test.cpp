/*
 * Pins the exact text the XML writer produces. Trees are built node by node or parsed from text,
 * written to a string, a stream or a file, and the result is compared byte for byte or parsed
 * again and compared. The indent, declaration and UTF-8 switches belong to no document, so a value
 * set in one test would still hold in the next. The file tests work in the fixture's own folder
 * through Path, Read and Names.
 */
#include "core/xmlwriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/xmltree.h"
#include "platform/cp852.h"
#include "xml_test_dir.h"

namespace {

class Writer : public XmlTestDir {
 protected:
  void TearDown() override {
    SetXmlIndent("");
    SetXmlDeclaration(true);
    SetXmlUtf8Output(false);
    XmlTestDir::TearDown();
  }
};

XmlDocument Sample() {
  XmlDocument d;
  d.encoding = "windows-1250";
  XmlNode r = d.Node().AppendElement("r");
  XmlNode p = r.AppendElement("p");
  // The same specials go into an attribute and a text because the rules differ: the attribute
  // escapes the quote and leaves > alone, the text does the opposite.
  p.SetAttribute("a", "say \"x\" & <y>");
  p.AppendText("1 < 2 > 0 & \"q\"");
  r.AppendElement("empty");
  XmlNode list = r.AppendElement("list");
  list.AppendComment(" note ");
  list.AppendElement("i").AppendText("1");
  list.AppendProcessingInstruction("target", "data here");
  // Text among the children puts the whole element on one line, since an added line break or
  // indent would become part of its text.
  XmlNode mixed = r.AppendElement("mixed");
  mixed.AppendText("a");
  mixed.AppendElement("b");
  mixed.AppendCData("c<d");
  mixed.AppendElement("e").AppendText("f");
  return d;
}

TEST_F(Writer, DocumentLayoutAndEscapes) {
  const std::string want =
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
      "<r>\n"
      "  <p a=\"say &quot;x&quot; &amp; &lt;y>\">1 &lt; 2 &gt; 0 &amp; \"q\"</p>\n"
      "  <empty/>\n"
      "  <list>\n"
      "    <!-- note -->\n"
      "    <i>1</i>\n"
      "    <?target data here?>\n"
      "  </list>\n"
      "  <mixed>a<b/><![CDATA[c<d]]><e>f</e></mixed>\n"
      "</r>\n";
  XmlDocument d = Sample();
  EXPECT_EQ(XmlDocumentText(d), want);

  // What the writer writes reads back as the same tree.
  XmlDocument back = XmlDocument::Parse(want);
  EXPECT_EQ(XmlDocumentText(back), want);
  // Equal text alone would miss a mistake that the parser and the writer both make, so the
  // unescaped values are checked too.
  EXPECT_EQ(FindXmlPath(back.Node(), "r/p").Attribute("a"), "say \"x\" & <y>");
  EXPECT_EQ(XmlPathText(back.Node(), "r/p", ""), "1 < 2 > 0 & \"q\"");
}

// Attribute values and texts with line breaks, tabs and the escaped
// characters read back as they were written, and write the same again.
TEST_F(Writer, WhitespaceAndSpecialsReadBackUnchanged) {
  // By the XML standard a parser turns a raw CR LF into LF, and a raw tab or line break in an
  // attribute into a space. These values survive only if the writer does not leave such characters
  // raw.
  const std::string values[] = {"a\nb", "a\tb", "a\rb", "a\r\nb", "\nx", "x\t \ty", "x\r", "a\r\n\r\nb",
                                "<&>\"'", " lead and trail ", "a\n\tb\r<c>&"};
  for (const std::string& v : values) {
    SCOPED_TRACE(::testing::PrintToString(v));
    XmlDocument d;
    XmlNode p = d.Node().AppendElement("r").AppendElement("p");
    p.SetAttribute("a", v);
    p.AppendText(v);
    const std::string text = XmlDocumentText(d);
    XmlDocument back = XmlDocument::Parse(text);
    EXPECT_EQ(FindXmlPath(back.Node(), "r/p").Attribute("a"), v);
    EXPECT_EQ(XmlPathText(back.Node(), "r/p", ""), v);
    EXPECT_EQ(XmlDocumentText(back), text);
  }
}

// Text after an element or a comment (a hand-edited or damaged file) is
// written where it stands: read, written, read and written again gives the
// same text, and the second reading the same tree as the first.
TEST_F(Writer, MixedContentReadWrittenAndReadBackIsTheSameDocument) {
  const std::string input =
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
      "<r>\n"
      "  <a><b/>text</a>\n"
      "  <c><!-- note -->after<d>in</d>tail</c>\n"
      "  <e>\n    <f/>\n  last</e>\n"
      "</r>\n";
  const std::string first = XmlDocumentText(XmlDocument::Parse(input));
  const std::string second = XmlDocumentText(XmlDocument::Parse(first));
  // The first output is compared with the second, not with the input, whose layout need not be
  // kept.
  EXPECT_EQ(second, first);
  EXPECT_NE(first.find("<a><b/>text</a>"), std::string::npos);
  // The tree: every node's type, name and value, depth first.
  std::function<std::string(XmlNode)> tree = [&](XmlNode n) {
    std::string out = std::to_string(n.Type()) + n.Name() + "[" + n.Value() + "](";
    // The brackets record depth: b inside a ends up within a's parentheses, while a sibling b
    // follows them.
    for (XmlNode c = n.FirstChild(); c; c = c.NextSibling()) out += tree(c);
    return out + ")";
  };
  const XmlDocument read = XmlDocument::Parse(input), readBack = XmlDocument::Parse(first);
  EXPECT_EQ(tree(readBack.Node()), tree(read.Node()));
}

TEST_F(Writer, DeclarationAndIndentSwitches) {
  XmlDocument d;
  d.Node().AppendElement("a").AppendElement("b");
  EXPECT_EQ(XmlDocumentText(d), "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n</a>\n");
  d.version = "1.1";
  d.stylesheetType = "text/xsl";
  d.stylesheetHref = "s.xsl";
  SetXmlIndent("\t");
  EXPECT_EQ(XmlDocumentText(d),
            "<?xml version=\"1.1\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<a>\n\t<b/>\n</a>\n");
  SetXmlIndent("");
  SetXmlDeclaration(false);
  // The href stays set, yet with the type empty and the declaration off no stylesheet line is
  // written.
  d.stylesheetType.clear();
  EXPECT_EQ(XmlDocumentText(d), "<a>\n  <b/>\n</a>\n");
  // An element written by itself starts without the indent it has inside its document.
  EXPECT_EQ(XmlElementText(FindXmlPath(d.Node(), "a/b")), "<b/>\n");
}

TEST_F(Writer, NodesThatAreNotWrittenAreNotedOnTheConsole) {
  XmlDocument d = XmlDocument::Parse("<!DOCTYPE a><a/>");
  SetXmlDeclaration(false);
  EXPECT_EQ(XmlDocumentText(d), "<a/>\n");
  // The comparison is with the full list, so parsing must note nothing and the single write
  // exactly one line.
  EXPECT_EQ(console_, std::vector<std::string>{"WriteDocumentType"});
}

TEST_F(Writer, TextFileTargetEndsLinesCrLfAndConvertsToUtf8) {
  XmlDocument d;
  // The encoding only labels the output here: the byte F5 stays as it is until the UTF-8 switch is
  // on.
  d.encoding = "UTF-8";
  d.Node().AppendElement("a").AppendText("\xF5");  // windows-1250 ő
  std::ostringstream plain;
  SaveXmlDocument(d, XmlTextFile{plain});
  EXPECT_EQ(plain.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xF5</a>\r\n");
  SetXmlUtf8Output(true);
  std::ostringstream utf8;
  SaveXmlDocument(d, XmlTextFile{utf8});
  EXPECT_EQ(utf8.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>ő</a>\r\n");
  std::ostringstream stream;  // the byte stream is never converted
  SaveXmlDocument(d, stream);
  EXPECT_EQ(stream.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xF5</a>\n");
}

TEST_F(Writer, SaveReplacesAndAppendAddsAfterTheEnd) {
  XmlDocument d;
  d.Node().AppendElement("a");
  SaveXmlDocument(d, Path("x.xml"));
  const std::string one = "<?xml version=\"1.0\"?>\n<a/>\n";
  EXPECT_EQ(Read("x.xml"), one);
  AppendXmlDocument(d, Path("X.XML"));  // the existing name is found without regard to case
  // Appending adds a whole second document, declaration included.
  EXPECT_EQ(Read("x.xml"), one + one);
  AppendXmlDocument(d, Path("new.xml"));
  EXPECT_EQ(Read("new.xml"), one);
  SaveXmlElement(FindXmlPath(d.Node(), "a"), Path("x.xml"));
  EXPECT_EQ(Read("x.xml"), "<a/>\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"new.xml", "x.xml"}));  // no temporary files left

  EXPECT_THROW(SaveXmlDocument(d, Path("missing/x.xml")), XmlIoError);
  // A name that exists but cannot be read (a folder) is never replaced.
  ASSERT_EQ(mkdir(Path("dir.xml").c_str(), 0700), 0);
  // A plain try lets the test look at the error's result as well as its type.
  try {
    AppendXmlDocument(d, Path("dir.xml"));
    ADD_FAILURE();
  } catch (const XmlIoError& e) {
    EXPECT_EQ(e.result, 5);
  }
}

// A process killed while it replaces a file leaves the old or the new file,
// never a truncated one.
TEST_F(Writer, FileReplacedWhileTheProcessIsKilledIsOldOrNew) {
  auto document = [](char fill) {
    XmlDocument d;
    XmlNode r = d.Node().AppendElement("r");
    // Each element takes 26 bytes with its indent and line break, so a file is about 520,000 bytes
    // and takes a while to write. Both fills give the same length, so only the content tells old
    // from new.
    for (int i = 0; i < 20000; ++i) r.AppendElement("e").AppendText(std::string(16, fill));
    return d;
  };
  const std::string textA = XmlDocumentText(document('a'));
  const std::string textB = XmlDocumentText(document('b'));
  SaveXmlDocument(document('a'), Path("big.xml"));

  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      XmlDocument a = document('a'), b = document('b');
      // The child never leaves this loop, so it cannot return into the test framework. Round 0
      // reports after one replacement, round 4 after five, and saving goes on until the kill.
      for (int i = 0;; ++i) {
        SaveXmlDocument(i % 2 ? a : b, Path("big.xml"));
        if (i == round) (void)!write(ready[1], "x", 1);  // after a few whole replacements
      }
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking for ever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting first makes sure the child has stopped writing before the file is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string now = Read("big.xml");
    EXPECT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
