/*
 * Checks INI text on its way into memory and back: what parse accepts, what find, set and erase_if
 * make of it, and the exact text serialise then writes. The usual path is a Document filled by set
 * or parse, perhaps changed, then serialised, and sometimes parsed again to see what a reader of
 * that text would get. Expected texts are compared whole, so key order and the blank line between
 * sections are pinned too. No test depends on another having run. The UTF-8 check works on bare
 * bytes, with no Document.
 */
#include "storage/ini_document.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_text.hpp"
#include "save_folder.hpp"

namespace dravelle::ini {
namespace {

// These values are easily lost in a key=value line: blanks at the ends can be trimmed, and quotes
// in the value can be taken for quotes around it.
TEST(IniDocument, StoredTextsReadBackUnchanged) {
  const char* texts[] = {"",       "plain", " leading", "trailing\t", "\"quoted\"", "\"",
                         "a\"b\"", "=",     "x=y",      "[not]",      "ünï ☃",      "  \"  "};
  Document document;
  // The index serves as the key, 0 to 11, so each text is looked up again under its own number.
  for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
    ASSERT_TRUE(document.set("Date", std::to_string(i), texts[i])) << texts[i];
  }
  const Document back = Document::parse(document.serialise());
  EXPECT_FALSE(back.damaged());
  for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
    SCOPED_TRACE(texts[i]);
    const std::string* text = back.find("Date", std::to_string(i));
    // An empty value is a pointer to an empty string, while a missing key is a null pointer; the
    // first text, "", depends on that difference.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, texts[i]);
  }
}

// Each row would read back as something else if it were written. The value "1\n[x]" would open a
// section x, and the key "a=b" with value 1 would become a=b=1, which no longer tells where the
// key ends.
TEST(IniDocument, RefusesWhatCannotBeStored) {
  struct Row {
    const char* name;
    std::string_view section, key, value;
  };
  // The NUL row gives its length of 2, because a view made from the bare literal would end at the
  // NUL and hold only "1", which can be stored.
  const Row rows[] = {
      {"line break in value", "save1", "Total", "1\n[x]"},
      {"CR in value", "save1", "Total", "1\r"},
      {"NUL in value", "save1", "Total", std::string_view("1\0", 2)},
      {"'=' in key", "save1", "a=b", "1"},
      {"key opening a section", "save1", "[a]", "1"},
      {"empty key", "save1", "", "1"},
      {"key with blanks around", "save1", " a", "1"},
      {"empty section", "", "a", "1"},
      {"']' in section", "a]b", "a", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Document document;
    EXPECT_FALSE(document.set(row.section, row.key, row.value));
    // A refused set must leave no trace, not even the header of a section it would have created.
    EXPECT_EQ(document.serialise(), "");
  }
}

TEST(IniDocument, NumbersRoundTripThroughText) {
  // 0.1 and 1e-7 have no exact binary form, 5e-324 is the smallest double above zero and DBL_MAX
  // the largest finite one, so a text with too few digits comes back as a neighbour or out of
  // range.
  const double values[] = {0.1, 1e-7, 5e-324, DBL_MAX, -DBL_MAX, 111.0, 0.0, -3.0};
  for (const double value : values) {
    SCOPED_TRACE(value);
    Document document;
    ASSERT_TRUE(document.set("save1", "Nextworkout", format_double(value)));
    const Document back = Document::parse(document.serialise());
    const std::string* text = back.find("save1", "Nextworkout");
    ASSERT_NE(text, nullptr);
    const std::optional<double> read = parse_double(*text);
    ASSERT_TRUE(read.has_value()) << *text;
    EXPECT_EQ(test::bits_of(*read), test::bits_of(value));
    // A whole number that fits a long long (casting a larger one is undefined).
    if (std::fabs(value) < 0x1p63 && value == std::trunc(value)) {
      // Only 111, 0 and -3 get here, and must be written without a decimal point, as "111" and not
      // "111.0".
      EXPECT_EQ(text->find('.'), std::string::npos) << *text;
    }
  }
}

// A repeated key keeps its first place but takes its last value, and a repeated section adds to
// the first. Here b starts as z=1, a=2; its second part appends m=4 and turns z into 5 in place,
// giving z, a, m.
TEST(IniDocument, KeepsOrderOfSectionsAndKeys) {
  const Document document = Document::parse("[b]\nz=1\na=2\n[a]\nk=3\n[b]\nm=4\nz=5\n");
  EXPECT_FALSE(document.damaged());
  EXPECT_EQ(document.serialise(), "[b]\nz=5\na=2\nm=4\n\n[a]\nk=3\n");
}

// A rewrite after a parse writes what the document holds, however the text wrote it: whether a
// section's lines can be copied from the text as they were or must be written anew.
TEST(IniDocument, ARewriteAfterAParseWritesWhatIsHeld) {
  struct Row {
    const char* name;
    const char* text;
    const char* rewritten;  // after [s] k9=new and [t] a=changed
  };
  // The rows spell nearly the same content in different ways, so they share one expected text. The
  // exception is the quoted row: k1 loses quotes it does not need, while k2 keeps them for its
  // leading blank.
  const Row rows[] = {
      {"as the app writes it", "[s]\nk1=a\nk2=b\n\n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"CR LF", "[s]\r\nk1=a\r\nk2=b\r\n[t]\r\na=1\r\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"blanks around the sign", "[s]\nk1 = a\n k2=b \n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"a blank line among the keys", "[s]\nk1=a\n\nk2=b\n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"a damaged line among the keys", "[s]\nk1=a\nnoequals\nk2=b\n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"a key twice", "[s]\nk1=a\nk2=b\nk1=a\n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"a key twice, the second value kept", "[s]\nk1=x\nk2=b\nk1=a\n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"a section twice", "[s]\nk1=a\n[t]\na=1\n[s]\nk2=b\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"quoted values", "[s]\nk1=\"a\"\nk2=\" b\"\n[t]\na=1\n",
       "[s]\nk1=a\nk2=\" b\"\nk9=new\n\n[t]\na=changed\n"},
      {"a byte order mark and a spaced name", "\xEF\xBB\xBF[ s ]\nk1=a\nk2=b\n[t]\na=1\n",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
      {"no line break at the end", "[s]\nk1=a\nk2=b\n[t]\na=1",
       "[s]\nk1=a\nk2=b\nk9=new\n\n[t]\na=changed\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Document document = Document::parse(row.text);
    // Taken before the changes, to show that a copy shares no later edits with the document it
    // came from.
    const Document untouched = document;
    // The two edits differ in kind: k9 is new and goes to the end of its section, while a exists
    // already and is replaced where it stands.
    ASSERT_TRUE(document.set("s", "k9", "new"));
    ASSERT_TRUE(document.set("t", "a", "changed"));
    EXPECT_EQ(document.serialise(), row.rewritten);
    // Twice over, and in a copy: what was copied stays right.
    EXPECT_EQ(document.serialise(), row.rewritten);
    EXPECT_EQ(Document(document).serialise(), row.rewritten);
    // The copy taken before the changes still writes the text as parsed.
    const Document again = Document::parse(untouched.serialise());
    // Compared with its own second pass and not with the row's text, since a rewrite may tidy line
    // ends or blanks; what matters is that the output is stable.
    EXPECT_EQ(again.serialise(), untouched.serialise());
    EXPECT_EQ(*again.find("s", "k1"), "a");
  }
}

// A key given twice loses all but its last value on a rewrite; a section given twice loses
// nothing.
TEST(IniDocument, TellsDuplicateKeys) {
  struct Row {
    const char* name;
    const char* text;
    bool duplicates;
  };
  // A duplicate is the same key in the same section, compared by case, even when both lines give
  // the same value, as in the second row. It does not count as damage.
  const Row rows[] = {
      {"one key twice", "[s]\nk=1\nk=2\n", true},
      {"one key twice across a repeated section", "[s]\nk=1\n[t]\n[s]\nk=1\n", true},
      {"a section twice, its keys once", "[s]\nk=1\n[t]\nk=2\n[s]\nm=3\n", false},
      {"one key in two sections", "[s]\nk=1\n[t]\nk=1\n", false},
      {"keys that differ only in case", "[s]\nk=1\nK=2\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Document document = Document::parse(row.text);
    EXPECT_EQ(document.had_duplicate_keys(), row.duplicates);
    EXPECT_FALSE(document.damaged());
  }
}

// A history's keys are their own positions, and are found without a table; any other order
// or spelling of numbers must be found, and told apart, all the same.
TEST(IniDocument, NumberedKeysAreFoundWhateverTheirOrder) {
  struct Row {
    const char* name;
    const char* text;
    bool duplicates;
    std::vector<std::pair<const char*, const char*>> found;  // key, value or nullptr
  };
  // The rows break the rule that a key equals its position. In "a gap" the entry at position 1 is
  // key 2, so looking up "1" by position alone would return c instead of b. "01" and "-0" are keys
  // of their own and must not match 1 and 0.
  const Row rows[] = {
      {"in order",
       "[s]\n0=a\n1=b\n2=c\n",
       false,
       {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", nullptr}, {"01", nullptr}, {"-0", nullptr}}},
      {"a position twice", "[s]\n0=a\n1=b\n0=c\n", true, {{"0", "c"}, {"1", "b"}}},
      {"a gap", "[s]\n0=a\n2=c\n1=b\n", false, {{"0", "a"}, {"1", "b"}, {"2", "c"}}},
      {"a leading zero",
       "[s]\n0=a\n01=b\n1=c\n",
       false,
       {{"0", "a"}, {"01", "b"}, {"1", "c"}, {"2", nullptr}}},
      {"a word among numbers",
       "[s]\n0=a\nk=b\n1=c\n1=d\n",
       true,
       {{"0", "a"}, {"k", "b"}, {"1", "d"}, {"2", nullptr}}},
      {"beyond nine digits",
       "[s]\n0=a\n1234567890=b\n",
       false,
       {{"0", "a"}, {"1234567890", "b"}, {"1", nullptr}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Document document = Document::parse(row.text);
    EXPECT_EQ(document.had_duplicate_keys(), row.duplicates);
    EXPECT_FALSE(document.damaged());
    for (const auto& [key, value] : row.found) {
      SCOPED_TRACE(key);
      const std::string* got = document.find("s", key);
      if (value == nullptr) {
        EXPECT_EQ(got, nullptr);
      } else {
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(*got, value);
      }
    }
    // Dropping entries and adding the next ones keep every key findable.
    const std::string first = *document.find("s", "0");
    // The predicate returns true for what is to go, so only key 0 stays. Its value was copied
    // beforehand, because the pointer from find may not outlive the change.
    document.erase_if(
        [](const std::string&, const std::string& key, const std::string&) { return key != "0"; });
    EXPECT_TRUE(document.set("s", "1", "x"));
    // Key 5 lands at position 2, so the keys no longer match their positions; setting 1 again must
    // still change the existing entry and not add a second.
    EXPECT_TRUE(document.set("s", "5", "y"));
    EXPECT_TRUE(document.set("s", "1", "z"));
    EXPECT_EQ(*document.find("s", "0"), first);
    EXPECT_EQ(*document.find("s", "1"), "z");
    EXPECT_EQ(*document.find("s", "5"), "y");
    // Position 2 is now taken by key 5, and some rows held a key 2 before the erase; neither may
    // make "2" appear.
    EXPECT_EQ(document.find("s", "2"), nullptr);
    EXPECT_EQ(document.serialise(), "[s]\n0=" + first + "\n1=z\n5=y\n");
  }
}

TEST(IniDocument, Utf8Validation) {
  struct Row {
    const char* name;
    std::string_view text;
    bool valid;
  };
  // C0 AF and E0 80 AF are longer spellings of the slash, 2F. ED A0 80 would be the surrogate
  // U+D800, F4 90 80 80 would be U+110000, one past the end, and E2 98 is a three-byte character
  // without its last byte.
  const Row rows[] = {
      {"ASCII", "23/12/2025", true},
      {"two, three and four bytes", "\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80", true},
      {"lone continuation", "\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut short", "\xE2\x98", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(is_valid_utf8(row.text), row.valid);
  }
}

}  // namespace
}  // namespace dravelle::ini
