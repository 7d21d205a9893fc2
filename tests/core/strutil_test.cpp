/*
 * Checks the string helpers and the program search path, with many inputs at their limits:
 * negative widths, texts over 255 characters, missing fields and unclosed quotes. Most cases are
 * independent calls. The scrambled strings are different: they pass through one file descriptor
 * and come back in the order they were written. The search path test changes the globals
 * ProgramDir and SearchPath step by step, so its lines depend on the ones before.
 */
#include "core/strutil.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <system_error>

#include "core/progpath.h"
#include "platform/cp852.h"

using namespace std::string_literals;

TEST(StrUtil, PaddingAndTrimming) {
  EXPECT_EQ(PadRight("AB", 4, '.'), "AB..");
  EXPECT_EQ(PadRight("ABCDE", 3, ' '), "ABC");
  EXPECT_EQ(PadRight("AB", 0, '.'), "");
  // Trailing blanks are dropped before the padding, so "12   " counts as two characters and gets
  // three zeros. A text that is too long keeps its first characters, not its last.
  EXPECT_EQ(PadLeft("12   ", 5, '0'), "00012");
  EXPECT_EQ(PadLeft("123456", 3, '0'), "123");
  EXPECT_EQ(PadLeft("1", -2, '0'), "");
  EXPECT_EQ(StringOfChar('x', 3), "xxx");
  EXPECT_EQ(StringOfChar('x', -1), "");
  EXPECT_EQ(StringOfChar('x', 300).size(), 255u);
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimRight("a\t"), "a\t");  // blanks only
  EXPECT_EQ(TrimBoth("  a b  "), "a b");
  EXPECT_EQ(TrimBoth("   "), "");
}

TEST(StrUtil, Centring) {
  // Of the 5 spare places 2 go before the text and 3 after it: the odd one falls on the right.
  EXPECT_EQ(CenterText("AB", 7), "  AB   ");
  EXPECT_EQ(CenterText("AB  ", 3), "AB ");  // 0 blanks before, 1 after
  // A text wider than the field loses its trailing blanks but is not cut.
  EXPECT_EQ(CenterText("ABCD  ", 3), "ABCD");
  EXPECT_EQ(CenterPad("AB", '-', 7), "--AB---");
  EXPECT_EQ(CenterPad("ABCDEFG", '-', 7), "ABCDEFG");
}

TEST(StrUtil, MasksAndFields) {
  EXPECT_EQ(FillMask("####.##.##", "20250131"), "2025.01.31");
  // The mask's own characters are copied through, and a placeholder with no input left becomes a
  // blank.
  EXPECT_EQ(FillMask("@@-@@", "123"), "12-3 ");

  char field[8];
  std::memset(field, 'x', sizeof field);
  StoreCharArray("ABC", field, 4);
  EXPECT_EQ(std::string(field, 6), "ABC  x");  // Len 4: five bytes written
  StoreCharArray("ABCDEFG", field, 4);
  EXPECT_EQ(std::string(field, 6), "ABCDEx");
  StoreCharArray("ABC", field, -1);
  EXPECT_EQ(field[0], 'A');
}

TEST(StrUtil, CharacterEdits) {
  EXPECT_EQ(DigitsOnly("12.345-6 Ft"), "123456");
  EXPECT_EQ(RemoveChar("a.b.c", '.'), "abc");
  // Characters are paired by position: '-' becomes '+', while '_' has no partner in the shorter
  // list and is removed.
  EXPECT_EQ(TranslateChars("a-b_c", "-_", "+"), "a+bc");
  EXPECT_EQ(TranslateChars("\xA0rv\xA1z"s, "\xA0\xA1", "ai"), "arviz");
  EXPECT_EQ(QuoteArg("a b"), "\"a b\"");
  EXPECT_EQ(QuoteArg(""), "\"\"");
  EXPECT_EQ(YesNoText(true), "Igen");
  EXPECT_EQ(YesNoText(false), "Nem");
}

TEST(StrUtil, BreakAtBlanks) {
  EXPECT_EQ(BreakAtBlanks("short text", 40), "short text");
  // 100 characters, width 40: spans 1-40 and 41-80 get a break each, 81-100 none.
  std::string s = std::string(10, 'a') + " " + std::string(19, 'b') + " " + std::string(19, 'c') +
                  " " + std::string(19, 'd') + " " + std::string(19, 'e') + " " + std::string(9, 'f');
  ASSERT_EQ(s.size(), 100u);
  std::string r = BreakAtBlanks(s, 40);
  // The last blank of each span becomes a NUL: index 30 in 0-39 and index 70 in 40-79. The blank
  // is replaced, since an inserted byte would have moved the second break to 71. The blank at 90
  // stays, because the remaining text fits the width.
  EXPECT_EQ(r.find('\0'), 30u);
  EXPECT_EQ(r.find('\0', 31), 70u);
  EXPECT_EQ(r.find('\0', 71), std::string::npos);
  // With no blank to break at, or with a width of 0, the text comes back unchanged.
  EXPECT_EQ(BreakAtBlanks(std::string(50, 'x'), 20), std::string(50, 'x'));
  EXPECT_EQ(BreakAtBlanks("a b c", 0), "a b c");
}

TEST(StrUtil, HeapCopies) {
  ShortStringRef p = NewShortString(std::string(300, 'x'));
  EXPECT_EQ(p->size(), 255u);
  // The pointer is set to null through the argument, which is why a second call on it does no
  // harm.
  DisposeShortString(p);
  EXPECT_EQ(p, nullptr);
  DisposeShortString(p);  // none is ignored
  EXPECT_EQ(PCharToShort(nullptr), "");
  EXPECT_EQ(PCharToShort(std::string(300, 'y').c_str()).size(), 255u);
  auto z = NewPChar("abc");
  EXPECT_STREQ(z.get(), "abc");
}

TEST(StrUtil, SeparatedFields) {
  // Two separators in a row enclose an empty field that keeps its number. A field past the end
  // also gives "", so FieldCount is needed to tell the two apart.
  EXPECT_EQ(NthField("a;b;;d", ';', 3), "");
  EXPECT_EQ(NthField("a;b;;d", ';', 4), "d");
  EXPECT_EQ(NthField("a;b;;d", ';', 5), "");
  EXPECT_EQ(NthField("a;b", ';', 0), "a");
  EXPECT_EQ(NthFieldAnsi("x,y", ',', 2), "y");
  EXPECT_EQ(FieldCount("", ';'), 0);
  EXPECT_EQ(FieldCount("a", ';'), 1);
  EXPECT_EQ(FieldCountAnsi("a;b;;d", ';'), 4);
}

TEST(StrUtil, Words) {
  std::string text = "a \"b c\" d";
  EXPECT_EQ(NthWord(text, 1), "a");
  EXPECT_EQ(NthWord(text, 2), "b c");
  EXPECT_EQ(NthWord(text, 3), "d");
  EXPECT_EQ(NthWord(text, 4), "");
  EXPECT_EQ(NthWord(text, 0), "");
  EXPECT_EQ(WordCount(text), 3);
  EXPECT_EQ(WordCount("     "), 0);
  EXPECT_EQ(NthWord("  \"open quote  x", 1), "open");  // no closing quote: up to the blank
  // A quoted part joins the word it touches, but the closing quote ends that word, so the "e"
  // right after it begins word 2.
  EXPECT_EQ(NthWord("ab\"c d\"e f", 1), "abc d");
  EXPECT_EQ(NthWord("ab\"c d\"e f", 2), "e");
  EXPECT_EQ(NthWord(std::string(254, ' ') + "xyz", 1), "x");  // first 255 characters only
}

TEST(StrUtil, FindWordPos) {
  EXPECT_EQ(FindWordPos("NEV", "NEV KOD"), 1);
  EXPECT_EQ(FindWordPos("KOD", "NEV KOD"), 5);
  EXPECT_EQ(FindWordPos("NEV", "NEVE NEV"), 6);
  // Not a whole word: the next occurrence is taken as it is, and only one more.
  EXPECT_EQ(FindWordPos("AB", "XAB ABC AB"), 5);
  EXPECT_EQ(FindWordPos("AB", "XAB ABC"), 5);
  EXPECT_EQ(FindWordPos("AB", "XAB"), 0);
  // "AA" at 1 is followed by another A and so is not a whole word. The search goes on at 3, where
  // a single A is left.
  EXPECT_EQ(FindWordPos("AA", "AAA"), 0);  // the search goes on after the occurrence, not inside it
  EXPECT_EQ(FindWordPos("", "A"), 0);
}

TEST(StrUtil, Columns) {
  // The header sets the columns: each starts at a title and runs to the next one, here at
  // positions 1, 6 and 17. The first column is therefore 5 wide, and "123456" is cut to "12345"
  // below.
  std::string header = "KOD  NEV        OSSZEG";
  std::string line = "12   Kiss Anna  1500  ";
  EXPECT_EQ(ExtractColumn(header, line, 1), "12");
  EXPECT_EQ(ExtractColumn(header, line, 2), "Kiss Anna");
  EXPECT_EQ(ExtractColumn(header, line, 3), "1500");
  EXPECT_EQ(ExtractColumn(header, line, 4), "");
  EXPECT_EQ(ExtractColumn(header, "12", 2), "");  // line shorter than the column
  EXPECT_EQ(ColumnsToFields(header, ';', line), "12;Kiss Anna;1500");
  EXPECT_EQ(FieldsToColumns(header, ';', "12;Kiss Anna;1500"), "12   Kiss Anna  1500");
  EXPECT_EQ(FieldsToColumns(header, ';', "123456;X;9"), "12345X          9");
}

TEST(StrUtil, ValueInList) {
  struct Case { const char* value; const char* list; bool numeric, caseSensitive, want; };
  // Numeric lists compare values, so 2.5 lies in 1-3. Text lists compare by sort order, so CICA
  // lies between C and E. Without case sensitivity the value "a" matches the item "A".
  for (auto c : {
           Case{"5", "100,200-299,5", true, false, true},
           Case{"100", "100,200-299,5", true, false, true},
           Case{"250", "100,200-299,5", true, false, true},
           Case{"300", "100,200-299,5", true, false, false},
           Case{"2.5", "1-3", true, false, true},
           Case{"D", "A,C-E", false, false, true},
           Case{"CICA", "A,C-E", false, false, true},
           Case{"b", "A,C-E", false, false, false},
           Case{"F", "A,C-E", false, false, false},
           Case{"a", "A,C-E", false, false, true},
           Case{"a", "A,C-E", false, true, false},
           Case{"AL", "ALMA", false, true, true},  // matches an item it begins
           Case{"", "A", false, false, true},
           Case{"", "", true, false, true},
           Case{"X", "", false, false, false},
           Case{"X", "A,", false, false, true},  // an empty item begins every text
           Case{"0", "5,", true, false, true},   // and reads as 0
           Case{"1", "5,", true, false, false},
       })
    EXPECT_EQ(ValueInList(c.value, c.list, c.numeric, c.caseSensitive), c.want)
        << c.value << " in " << c.list;
  // Hungarian letters are upper-cased too.
  EXPECT_TRUE(ValueInList("\xA0rv\xA1z"s, "\xB5RV\xD6Z"s, false, false));
}

TEST(StrUtil, ScrambledStringsRoundTrip) {
  char path[] = "/tmp/mrv_scrambleXXXXXX";
  // The name is unlinked right after opening. The data stays reachable through the descriptor and
  // disappears when it is closed, even if an assertion ends the test early.
  int fd = ::mkostemp(path, O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  WriteScrambledString(fd, "titok");
  WriteScrambledString(fd, "");
  WriteScrambledString(fd, std::string(300, 'z'));
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  unsigned char raw[6];
  ASSERT_EQ(::read(fd, raw, 6), 6);
  // The comparison skips the first byte of the record and looks at the five that follow.
  EXPECT_NE(std::string(reinterpret_cast<char*>(raw) + 1, 5), "titok");  // not in the clear
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(ReadScrambledString(fd), "titok");
  EXPECT_EQ(ReadScrambledString(fd), "");
  EXPECT_EQ(ReadScrambledString(fd), std::string(255, 'z'));
  EXPECT_THROW(ReadScrambledString(fd), std::system_error);  // end of the file
  ::close(fd);
  // The descriptor is closed by now, so the write fails, and the failure arrives as an exception.
  EXPECT_THROW(WriteScrambledString(fd, "x"), std::system_error);
}

TEST(ProgramPath, SearchPathGrowsWithoutMovingTheProgramFolder) {
  // The trailing '/' is dropped, except for the root folder further down, where it is the whole
  // path.
  SetProgramDir("/opt/mrv/");
  EXPECT_EQ(ProgramDir, "/opt/mrv");
  EXPECT_EQ(SearchPath, "/opt/mrv");
  AppendSearchPath("/opt/tools");
  AppendSearchPath("");
  AppendSearchPath("/usr/local/mrv");
  EXPECT_EQ(ProgramDir, "/opt/mrv");
  EXPECT_EQ(SearchPath, "/opt/mrv;/opt/tools;/usr/local/mrv");
  SetProgramDir("/");  // the added folders stay behind the new program folder
  EXPECT_EQ(ProgramDir, "/");
  EXPECT_EQ(SearchPath, "/;/opt/tools;/usr/local/mrv");
  EXPECT_TRUE(StartProgramDir());
  EXPECT_FALSE(ProgramDir.empty());
  EXPECT_EQ(ProgramDir[0], '/');
  EXPECT_EQ(SearchPath, ProgramDir + ";/opt/tools;/usr/local/mrv");
  ProgramDir.clear();  // a search path begun before any program folder
  SearchPath = "/extra";
  // The old program folder is empty here, so nothing is taken off the head and "/extra" is kept
  // behind the new folder.
  SetProgramDir("/opt/mrv");
  EXPECT_EQ(SearchPath, "/opt/mrv;/extra");
  SetProgramDir("");  // no empty entry at the head
  EXPECT_EQ(SearchPath, "/extra");
  SetProgramDir("/opt/mrv");
  // Both globals outlive the test, so the extra folder is removed from the search path here.
  SearchPath = ProgramDir;
}
