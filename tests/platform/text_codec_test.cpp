/*
 * Checks the conversion between the program's UTF-8 strings and text files in GB18030, and the
 * splitting of text into lines. Decoding picks the encoding from the first three bytes alone: a
 * UTF-8 byte order mark selects UTF-8 and is dropped, and anything else is read as GB18030. Bad
 * input never stops a conversion; it leaves a replacement character when decoding and a question
 * mark when encoding.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace lumor {
namespace {

// U+FFFD in UTF-8. Malformed UTF-8 gives one for each bad byte: the cut-off E4 B8 gives two, the
// surrogate ED A0 80 three.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextCodec, ReadsGb18030UnlessTheFileBeginsWithAByteOrderMark) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\xFF"
    // directly followed by b would be read as one longer escape.
    const Case cases[] = {
        {"ASCII", "3 \r\n 89 ", "3 \r\n 89 "},
        {"GBK two-byte characters", "\xD6\xD3\xC9\xF9.wav", "钟声.wav"},
        {"GB18030 four-byte character", "\x94\x32\xBE\x34", "𝄞"},
        {"GB18030 four-byte Latin", "\x81\x30\x81\x30", "\u0080"},
        // GB18030 bytes that are valid UTF-8 too stay GB18030: "猫" is not "è".
        {"GB18030 that looks like UTF-8", "\xC3\xA8.wav", "猫.wav"},
        {"GB18030 that looks like UTF-8, longer", "\xC4\xE3\xBA\xC3\xC3\xA8", "你好猫"},
        {"UTF-8 without mark is read as GB18030", "\xE9\x92\x9F", "閽" + kFffd},
        {"UTF-8 with mark", "\xEF\xBB\xBF钟声", "钟声"},
        {"a mark later in the file is GB18030", "a\xEF\xBB\xBF", "a锘" + kFffd},
        {"only a mark", "\xEF\xBB\xBF", ""},
        {"mark, then a byte that is not UTF-8",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"invalid GB18030 byte",
         "a\x80"
         "b",
         "a" + kFffd + "b"},
        {"0xFF among GBK characters", "\xD6\xD3\xFF\xC9\xF9", "钟" + kFffd + "声"},
        {"lead byte cut off at the end", "ab\x81", "ab" + kFffd},
        {"lead byte followed by a line end", "\x81\r\nx", kFffd + "\r\nx"},
        {"mark, then an encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"mark, then an overlong '/'", "\xEF\xBB\xBF\xC0\xAF", kFffd + kFffd},
        {"mark, then a value past U+10FFFF", "\xEF\xBB\xBF\xF4\x90\x80\x80",
         kFffd + kFffd + kFffd + kFffd},
        {"mark, then a cut-off sequence", "\xEF\xBB\xBFx\xE4\xB8", "x" + kFffd + kFffd},
        {"mark, then GBK", "\xEF\xBB\xBF\xD6\xD3", kFffd + kFffd},
        {"without a mark, an encoded surrogate is GB18030", "\xED\xA0\x80", "頎" + kFffd},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeTextFile(c.bytes), c.text) << c.what;
}

TEST(TextCodec, EncodesGb18030AndNeverFails) {
    EXPECT_EQ(utf8ToGb18030("钟声.wav "), "\xD6\xD3\xC9\xF9.wav ");
    EXPECT_EQ(utf8ToGb18030("𝄞"), "\x94\x32\xBE\x34");
    EXPECT_EQ(utf8ToGb18030("a\xFF"
                            "b"),
              "a?b");
    // The length is given because a plain C string would end at the NUL. The encoder must carry
    // the NUL through and go on to the b.
    EXPECT_EQ(utf8ToGb18030(std::string("a\0b", 3)), std::string("a\0b", 3));
    // Every character survives the round trip through the file encoding.
    const std::string mixed = "拍手1.wav é € 𝄞 \u00A0 end";
    EXPECT_EQ(decodeTextFile(utf8ToGb18030(mixed)), mixed);
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF" + mixed), mixed);
    // Names whose GB18030 bytes are valid UTF-8 as well come back as they were.
    for (const char* name : {"猫.wav", "你好", "猫猫猫", "钟声 è"})
        EXPECT_EQ(decodeTextFile(utf8ToGb18030(name)), name) << name;
}

TEST(TextCodec, SplitsLinesOnCrLfAndLf) {
    using Lines = std::vector<std::string>;
    // A line end closes a line and does not open another, so "a\r\n" is one line and "a\r\n\r\n"
    // is two, the second empty. A lone \r stays in the text.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\nb\r\nc", {"a", "b", "c"}},
        {"\r\n\n", {"", ""}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(splitLines(text), lines) << text;
}

}  // namespace
}  // namespace lumor
