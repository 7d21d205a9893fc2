#include "core/xmllines.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/xmlwriter.h"
#include "xml_test_dir.h"

namespace {

class Lines : public XmlTestDir {
 protected:
  void TearDown() override {
    SetXmlIndent("");
    XmlTestDir::TearDown();
  }
};

TEST(XmlLineTools, PathNames) {
  EXPECT_EQ(XmlParentPath("parameterek/adatok"), "parameterek");
  EXPECT_EQ(XmlLastName("parameterek/adatok"), "adatok");
  EXPECT_EQ(XmlParentPath("a/b/c"), "a/b");
  EXPECT_EQ(XmlParentPath("adatok"), "");
  EXPECT_EQ(XmlLastName("adatok"), "adatok");
  EXPECT_EQ(XmlParentPath(""), "");
}

TEST(XmlLineTools, TagsOfALine) {
  const std::string quoted = "<a x=\"1<2\">t</a>";
  EXPECT_EQ(CountTags(quoted), 2);  // the '<' inside the attribute value is no tag
  EXPECT_EQ(NthTagText(quoted, 1), "a x=\"1");
  EXPECT_EQ(NthTagText("<b>text</b>", 2), "/b>");
  EXPECT_EQ(NthTagText("<b>text</b>", 1), "b>text");
  EXPECT_EQ(NthTagText("<b>text</b>", 3), "");
  // A double quote in text does not hide the tags after it.
  EXPECT_EQ(CountTags("<n>Kft \"x</n>"), 2);
  EXPECT_EQ(CountTags("no tags"), 0);
}

TEST(XmlLineTools, TrackXmlPathCases) {
  struct Case {
    const char* before;
    const char* line;
    bool ok;
    const char* after;
  } cases[] = {
      {"", "<a>", true, "a"},
      {"a", "  <b x=\"1\">", true, "a/b"},
      {"a/b", "  </b>", true, "a"},
      {"a", "<b>text</b>", true, "a"},            // opened and closed on one line
      {"a", "<b/>", true, "a"},                   // an empty element
      {"a", "<b x=\"/>\" />", true, "a"},         // "/>" inside a value does not end it
      {"a", "<!-- <c> -->", true, "a"},            // a comment, whatever it holds
      {"", "<a><![CDATA[<x>]]></a>", true, ""},    // a CDATA section likewise
      {"", "<?xml version=\"1.0\"?>", true, ""},  // the declaration
      {"a", "<?pi x?>", true, "a"},
      {"a", "<!DOCTYPE a>", true, "a"},
      {"a", "<b><c/></b><d>", true, "a/d"},
      {"a/b", "</c>", false, "a/b"},              // a closing tag that does not match
      {"a/b", "</b></x>", false, "a"},
  };
  for (const Case& c : cases) {
    std::string path = c.before;
    EXPECT_EQ(TrackXmlPath(path, c.line), c.ok) << c.line;
    EXPECT_EQ(path, c.after) << c.line;
  }
}

TEST_F(Lines, CheckXmlNestingReportsPathsAndErrors) {
  Write("ok.xml", "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n  <c>x</c>\n</a>\n");
  CheckXmlNesting(Path("ok.xml"));
  EXPECT_EQ(console_, (std::vector<std::string>{"a", "a/c"}));

  console_.clear();
  Write("bad.xml", "<a>\n<b>\n</c>\n<d>\n");
  CheckXmlNesting(Path("bad.xml"));
  EXPECT_EQ(console_, (std::vector<std::string>{"a", "a/b", "*** error ***", "a/b <> /c", "*************",
                                                "a/d", "*** ERROR! ***"}));
  console_.clear();
  CheckXmlNesting(Path("none.xml"));
  EXPECT_TRUE(console_.empty());
}

// The target the insertion tests work on: the element a/b over several
// lines with an opening line indented by four blanks.
const std::string kTarget =
    "<?xml version=\"1.0\"?>\n"
    "<r>\n"
    "  <a>\n"
    "    <b>\n"
    "      <c>1</c>\n"
    "    </b>\n"
    "    <one>x</one>\n"
    "  </a>\n"
    "</r>\n";

TEST_F(Lines, InsertXmlAtPathModes) {
  Write("ins.xml", "<n>1</n>\n<m/>\n");
  struct Case {
    int mode;
    const char* want;
  } cases[] = {
      {0, "<r>\n  <a>\n    <n>1</n>\n    <m/>\n    <b>\n      <c>1</c>\n    </b>\n"},
      {1, "<r>\n  <a>\n    <b>\n      <c>1</c>\n    </b>\n    <n>1</n>\n    <m/>\n"},
      {2, "<r>\n  <a>\n    <b>\n      <n>1</n>\n      <m/>\n      <c>1</c>\n    </b>\n"},
      {3, "<r>\n  <a>\n    <b>\n      <c>1</c>\n      <n>1</n>\n      <m/>\n    </b>\n"},
  };
  for (const Case& c : cases) {
    Write("t.xml", kTarget);
    ASSERT_TRUE(InsertXmlAtPath(Path("ins.xml"), Path("t.xml"), c.mode, "r/a/b")) << c.mode;
    EXPECT_EQ(Read("t.xml"), std::string("<?xml version=\"1.0\"?>\n") + c.want +
                                 "    <one>x</one>\n  </a>\n</r>\n")
        << c.mode;
  }
  // The writer's indentation unit is the one added for modes 2 and 3.
  SetXmlIndent("\t");
  Write("t.xml", kTarget);
  ASSERT_TRUE(InsertXmlAtPath(Path("ins.xml"), Path("t.xml"), 2, "r/a/b"));
  EXPECT_NE(Read("t.xml").find("    <b>\n    \t<n>1</n>\n"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ins.xml", "t.xml"}));  // no temporary file left
}

TEST_F(Lines, InsertXmlAtPathLeavesTheTargetWhenThereIsNoPlace) {
  Write("ins.xml", "<n/>\n");
  struct Case {
    const char* target;
    int mode;
    const char* path;
  } cases[] = {
      {kTarget.c_str(), 0, "r/a/x"},      // the path is missing
      {kTarget.c_str(), 3, "r/a/x"},
      {kTarget.c_str(), 1, "r/a/one"},    // opened and closed on one line
      {kTarget.c_str(), 2, "r/a/one"},
      {kTarget.c_str(), 2, ""},
      {kTarget.c_str(), 4, "r/a/b"},      // no such mode
      {"<r>\n  <a>\n  </x>\n  <b>\n  </b>\n</r>\n", 0, "r/b"},  // the tags do not nest
      {"<r>\n  <a>\n    <b>\n", 1, "r/a/b"},                    // never closed
  };
  for (const Case& c : cases) {
    Write("t.xml", c.target);
    EXPECT_FALSE(InsertXmlAtPath(Path("ins.xml"), Path("t.xml"), c.mode, c.path)) << c.path;
    EXPECT_EQ(Read("t.xml"), c.target) << c.path;
  }
  EXPECT_FALSE(InsertXmlAtPath(Path("none.xml"), Path("t.xml"), 0, "r"));
  EXPECT_FALSE(InsertXmlAtPath(Path("ins.xml"), Path("none.xml"), 0, "r"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"ins.xml", "t.xml"}));
}

TEST_F(Lines, InsertKeepsCrLfLineEnds) {
  Write("ins.xml", "<n/>\r\n");
  Write("t.xml", "<r>\r\n  <a>\r\n  </a>\r\n</r>\r\n");
  ASSERT_TRUE(InsertXmlAtPath(Path("ins.xml"), Path("t.xml"), 3, "r/a"));
  EXPECT_EQ(Read("t.xml"), "<r>\r\n  <a>\r\n    <n/>\r\n  </a>\r\n</r>\r\n");
}

TEST_F(Lines, ExpandXmlLoadsReplacesIncludeLines) {
  Write("part.xml", "<?xml version=\"1.0\"?>\n<p>1</p>\n<q/>\n");
  Write("main.xml", "<r>\n  <$load>" + Path("PART.xml") + "</$load>\n  <$load>" + Path("none.xml") +
                        "</$load>\n  <$load>open\n  <s/>\n</r>\n");
  ASSERT_TRUE(ExpandXmlLoads(Path("main.xml")));
  EXPECT_EQ(Read("main.xml"), "<r>\n  <p>1</p>\n  <q/>\n  <s/>\n</r>\n");
  EXPECT_FALSE(ExpandXmlLoads(Path("none.xml")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"main.xml", "part.xml"}));

  // An include name is read in the file's declared encoding.
  Write("ő.xml", "<o/>\n");
  for (const std::string& head : {std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"),
                                  std::string()}) {
    Write("w.xml", head + "<r>\n <$load>" + Path("\xF5.xml") + "</$load>\n</r>\n");
    ASSERT_TRUE(ExpandXmlLoads(Path("w.xml")));
    EXPECT_EQ(Read("w.xml"), head + "<r>\n <o/>\n</r>\n");
  }
  Write("u.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n <$load>" + Path("ő.xml") + "</$load>\n</r>\n");
  ASSERT_TRUE(ExpandXmlLoads(Path("u.xml")));
  EXPECT_EQ(Read("u.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n <o/>\n</r>\n");

  // An include that names a FIFO or a device is not read (nothing waits for
  // a writer) and its line is dropped like that of a missing file.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  Write("f.xml", "<r>\n <$load>" + Path("pipe") + "</$load>\n <$load>/dev/zero</$load>\n</r>\n");
  ASSERT_TRUE(ExpandXmlLoads(Path("f.xml")));
  EXPECT_EQ(Read("f.xml"), "<r>\n</r>\n");
}

}  // namespace
