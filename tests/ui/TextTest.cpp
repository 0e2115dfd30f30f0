// The Windows-1250 converter and case tables against glibc, the reference-counted string and
// the number conversions.

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstring>
#include <cwctype>

#include "base/Cp1250.h"
#include "platform/Regional.h"
#include "ui/AnsiString.h"
#include "ui/SysUtils.h"

namespace {

// Converts with glibc's iconv; nullopt-like empty result and false when iconv refuses.
bool Iconv(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's value for a failure.
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv takes a pointer to non-const text and moves it forward as it reads, so it works on a
  // copy of `in`.
  std::string input = in;
  char* inPtr = input.data();
  size_t inLeft = input.size();
  // Four output bytes per input byte cover the widest case used here, an ASCII byte becoming four
  // bytes of UTF-32. The extra 16 keep the buffer non-empty for empty input.
  std::string buffer(16 + in.size() * 4, '\0');
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return false;
  // outLeft now counts the unused tail. For the byte 0xB9 the buffer has 20 bytes, "ą" takes 2 of
  // them, outLeft is 18 and the result is cut to 2.
  buffer.resize(buffer.size() - outLeft);
  out = buffer;
  return true;
}

// UTF-32LE carries no byte order mark, so one character is exactly 4 bytes; empty text, several
// characters or a refused conversion give 0. The bytes are copied as they lie, which yields the
// code point on a little-endian machine.
char32_t DecodeOne(const std::string& utf8) {
  std::string utf32;
  if (!Iconv("UTF-32LE", "UTF-8", utf8, utf32) || utf32.size() != 4) return 0;
  uint32_t c;
  std::memcpy(&c, utf32.data(), 4);
  return c;
}

// Switches the calling thread to C.UTF-8 for the object's lifetime, because towlower and towupper
// follow the current locale and would map just ASCII letters in the plain "C" one. Check ok()
// before relying on it: when newlocale fails, nothing is switched.
class Utf8Locale {
 public:
  Utf8Locale() : locale_(newlocale(LC_ALL_MASK, "C.UTF-8", nullptr)) {
    if (locale_ != nullptr) previous_ = uselocale(locale_);
  }
  ~Utf8Locale() {
    if (locale_ == nullptr) return;
    // The thread has to leave the locale before it is freed, since freeing one that is still in
    // use is undefined.
    uselocale(previous_);
    freelocale(locale_);
  }
  bool ok() const { return locale_ != nullptr; }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

// glibc decides which bytes are assigned. Where iconv refuses a byte the converters must give
// U+FFFD; elsewhere they must agree with it in both directions.
TEST(Cp1250, EveryByteConvertsBothWaysAsGlibcDoes) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    std::string expected;
    const bool assigned = Iconv("UTF-8", "WINDOWS-1250", byte, expected);
    if (assigned) {
      EXPECT_EQ(Cp1250ToUtf8(byte), expected);
      EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), DecodeOne(expected));
      EXPECT_EQ(Utf8ToCp1250(expected), byte);
      std::string back;
      ASSERT_TRUE(Iconv("WINDOWS-1250", "UTF-8", Cp1250ToUtf8(byte), back));
      EXPECT_EQ(back, byte);
    } else {
      EXPECT_EQ(Cp1250ToUtf8(byte), "\xEF\xBF\xBD");
      EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), U'\uFFFD');
    }
  }
}

TEST(Cp1250, CaseMappingMatchesTowlowerAndTowupper) {
  Utf8Locale locale;
  ASSERT_TRUE(locale.ok());
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto byte = static_cast<unsigned char>(b);
    const char32_t ch = Cp1250ToUnicode(byte);
    // An unassigned byte has no letter behind it, so both case tables must return it unchanged.
    if (ch == U'\uFFFD') {
      EXPECT_EQ(Cp1250ToLower(byte), byte);
      EXPECT_EQ(Cp1250ToUpper(byte), byte);
      continue;
    }
    // For 0xA5, "Ą", towlower gives U+0105, which the code page holds as 0xB9, so 0xB9 is the
    // expected lower case.
    const auto lower = static_cast<char32_t>(std::towlower(static_cast<wint_t>(ch)));
    const auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(ch)));
    unsigned char expectedLower = byte;
    unsigned char expectedUpper = byte;
    // A case partner outside the code page (micro sign -> capital mu) leaves the byte alone.
    if (!UnicodeToCp1250(lower, expectedLower)) expectedLower = byte;
    if (!UnicodeToCp1250(upper, expectedUpper)) expectedUpper = byte;
    EXPECT_EQ(Cp1250ToLower(byte), expectedLower);
    EXPECT_EQ(Cp1250ToUpper(byte), expectedUpper);
  }
}

TEST(Cp1250, PolishLettersAndStrings) {
  // The expected literal is split after \x9C because a hex escape swallows all hex digits that
  // follow it, and the "c" of "ci" is one. "Wyra\xBF" below is split before its "e" for the same
  // reason.
  EXPECT_EQ("Poziom trudności"_w,
            "Poziom trudno\x9C"
            "ci");
  EXPECT_EQ("ĄĆĘŁŃÓŚŹŻąćęłńóśźż"_w,
            "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF");
  EXPECT_EQ(LowerCase("MINĄŁ CZAS TRENINGU"_w), "minął czas treningu"_w);
  EXPECT_EQ(UpperCase("zażółć gęślą jaźń"_w), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_w);
  EXPECT_EQ(Cp1250ToUtf8("Wyra\xBF"
                         "enie"),
            "Wyrażenie");
}

// A well-formed character gives one mark however many bytes it has, so the six bytes of "日本" give
// two. In the malformed sequences each rejected byte gets its own mark: two for the overlong
// slash, three for the surrogate.
TEST(Cp1250, UnmappableAndInvalidUtf8BecomeQuestionMarks) {
  const struct {
    const char* utf8;
    const char* expected;
  } cases[] = {
      {"日本", "??"},               // characters outside the code page, one '?' each
      {"\xF0\x9F\x98\x80x", "?x"},  // a four-byte character
      {"a\xFFz", "a?z"},            // a byte that never starts UTF-8
      {"a\xC5", "a?"},              // a sequence cut short at the end
      {"\xC5z", "?z"},              // a lead byte followed by a non-continuation
      {"\xC0\xAF", "??"},           // an overlong slash
      {"\xED\xA0\x80", "???"},      // an encoded surrogate
      {"\xEF\xBF\xBD", "?"},        // the replacement character itself has no byte
      {"\x80", "?"},                // a stray continuation byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1250(c.utf8), c.expected);
  }
}

TEST(AnsiString, IsOnePointerNullWhenEmpty) {
  static_assert(sizeof(AnsiString) == sizeof(void*));
  static_assert(std::is_standard_layout_v<AnsiString>);
  const AnsiString empty;
  // data() exposes the null pointer of an empty string, while c_str() hides it behind "", so code
  // that needs a C string must use c_str().
  EXPECT_EQ(empty.data(), nullptr);
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(AnsiString("").data(), nullptr);
  EXPECT_EQ(AnsiString(std::string()).data(), nullptr);
  EXPECT_EQ(AnsiString(static_cast<const char*>(nullptr)).data(), nullptr);

  const AnsiString text("CkPoziom=1;");
  EXPECT_EQ(text.Length(), 11);
  EXPECT_STREQ(text.data(), "CkPoziom=1;");
  EXPECT_EQ(text.str(), "CkPoziom=1;");
  // The one member is the pointer to the text, as the record's readers expect.
  const char* raw;
  // NOLINTNEXTLINE(bugprone-undefined-memory-manipulation): reads the layout, as the readers do.
  std::memcpy(&raw, &text, sizeof raw);
  EXPECT_EQ(raw, text.data());
}

TEST(AnsiString, CopiesShareTextAndReleaseIt) {
  AnsiString a(std::string("abc\0def", 7));
  EXPECT_EQ(a.Length(), 7);
  {
    AnsiString b = a;  // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
    EXPECT_EQ(b.data(), a.data());
    EXPECT_EQ(a.RefCount(), 2);
    AnsiString c;
    c = b;
    EXPECT_EQ(a.RefCount(), 3);
    // Self-assignment keeps the text (through a reference, as it happens in real code).
    const AnsiString& same = c;
    c = same;
    EXPECT_EQ(c.str(), a.str());
    AnsiString d = std::move(c);
    EXPECT_TRUE(c.IsEmpty());  // NOLINT(bugprone-use-after-move): what a move leaves is tested
    EXPECT_EQ(a.RefCount(), 3);
  }
  EXPECT_EQ(a.RefCount(), 1);
  AnsiString other("xyz");
  other = a;
  EXPECT_EQ(a.RefCount(), 2);
  other = AnsiString();
  EXPECT_EQ(a.RefCount(), 1);
  EXPECT_TRUE(AnsiString("abc") == AnsiString(std::string_view("abc")));
  EXPECT_FALSE(AnsiString("abc") == AnsiString("abd"));
  EXPECT_FALSE(AnsiString("abc") == AnsiString());
  EXPECT_TRUE(AnsiString() == AnsiString(""));
}

TEST(SysUtils, StrToIntAcceptsOnlyPlainDecimalIn32Bits) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"007", true, 7},
      {"-15", true, -15},
      {"+3", true, 3},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {" 7", false, 0},
      {"7 ", false, 0},
      {"abc", false, 0},
      {"1.5", false, 0},
      {"12a", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The value is compared just on success, so this test does not settle what a failed call
    // leaves in it.
    int value = 12345;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        // The message quotes the rejected text as given, so empty input yields "'' is not a valid
        // integer value".
        EXPECT_EQ(e.Message, std::string("'") + c.text + "' is not a valid integer value");
        EXPECT_STREQ(e.what(), e.Message.c_str());
      }
    }
  }
  EXPECT_EQ(IntToStr(-42), "-42");
  // This number does not fit in 32 bits: IntToStr must accept wider values than StrToInt can read
  // back.
  EXPECT_EQ(IntToStr(9000000000LL), "9000000000");
}

TEST(SysUtils, TrimRemovesControlBytesAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t 7 \r\n"), "7");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(Trim("   "), "");
  // The no-break space is a character of the text, not white space.
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
}

// A "0" forces a digit and a "#" shows one where needed, so 0.5 under "#.##" is ",5" and 1.0 under
// "0.##" loses even its separator. Rounding comes before grouping and before the choice of
// section: 999.999 becomes 1000,00 and then gains its separator, and 0.01 rounds to zero under
// "0.0" and so takes the third section.
TEST(SysUtils, FormatFloatWithPolishSeparators) {
  const struct {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"0", 99.0, "99"},
      {"0", 2.5, "3"},  // halves round away from zero
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"0", -0.4, "0"},  // no "-0"
      {"0.00", 3.14159, "3,14"},
      {"0.00", 2.675, "2,68"},  // rounded as written, not as stored
      {"0.00", 0.005, "0,01"},
      {"0.00", -1.0, "-1,00"},
      {"#0.0", 0.04, "0,0"},
      {"#0.0", 66.666, "66,7"},
      {"#.##", 0.5, ",5"},
      {"0.##", 1.0, "1"},
      {"0.0#", 1.25, "1,25"},
      {"#,##0.00", 1234567.891,
       "1\xA0"
       "234\xA0"
       "567,89"},
      {"#,##0.00", 999.999,
       "1\xA0"
       "000,00"},
      {"#,##0", -1234.0,
       "-1\xA0"
       "234"},
      {"00", 5.0, "05"},
      {"0 %", 42.0, "42 %"},
      {"0;(0)", -5.0, "(5)"},
      {"0.0;-0.0;'zero'", 0.01, "zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected);
  }
}

// Fifteen significant digits are kept: 1/3 ends after fifteen threes, and 0.1 + 0.2, stored
// slightly above 0.3, rounds back to "0,3".
TEST(SysUtils, FloatToStrIsShortestWithRegionalPoint) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {99.0, "99"},
      {0.5, "0,5"},
      {-12.25, "-12,25"},
      {0.0, "0"},
      {1.0 / 3, "0,333333333333333"},
      {0.1 + 0.2, "0,3"},
      {1e20, "1E20"},
      {1.5e-7, "1,5E-7"},
      {0.0001, "0,0001"},
      {123456789012345.0, "123456789012345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FloatToStr(c.value), c.expected);
  }
  // Regional() hands out shared settings, so they are put back at the end for the tests that
  // expect a comma. EXPECT does not leave the function, so the restore also runs after a failed
  // check.
  platform::RegionalSettings saved = platform::Regional();
  platform::Regional().decimalSeparator = '.';
  EXPECT_EQ(FloatToStr(2.5), "2.5");
  EXPECT_EQ(FormatFloat("0.0", 2.5), "2.5");
  platform::Regional() = saved;
}

}  // namespace
