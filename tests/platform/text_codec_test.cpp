#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace lumor {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextCodec, DecodesGb18030Utf8AndByteOrderMark) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII", "3 \r\n 89 ", "3 \r\n 89 "},
        {"GBK two-byte characters", "\xD6\xD3\xC9\xF9.wav", "钟声.wav"},
        {"GB18030 four-byte character", "\x94\x32\xBE\x34", "𝄞"},
        {"GB18030 four-byte Latin", "\x81\x30\x81\x30", "\u0080"},
        {"UTF-8 without mark", "钟声.wav", "钟声.wav"},
        {"UTF-8 with mark", "\xEF\xBB\xBF钟声", "钟声"},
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
        {"without a mark, bytes that are not UTF-8 are GB18030", "\xED\xA0\x80", "頎" + kFffd},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeText(c.bytes), c.text) << c.what;
}

TEST(TextCodec, EncodesGb18030AndNeverFails) {
    EXPECT_EQ(utf8ToGb18030("钟声.wav "), "\xD6\xD3\xC9\xF9.wav ");
    EXPECT_EQ(utf8ToGb18030("𝄞"), "\x94\x32\xBE\x34");
    EXPECT_EQ(utf8ToGb18030("a\xFF"
                            "b"),
              "a?b");
    EXPECT_EQ(utf8ToGb18030(std::string("a\0b", 3)), std::string("a\0b", 3));
    // Every character survives the round trip through the file encoding.
    const std::string mixed = "拍手1.wav é € 𝄞 \u00A0 end";
    EXPECT_EQ(gb18030ToUtf8(utf8ToGb18030(mixed)), mixed);
    EXPECT_EQ(decodeText(utf8ToGb18030(mixed)), mixed);
}

TEST(TextCodec, Utf8Validity) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("钟声 𝄞"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(isValidUtf8("\xE4\xB8"));          // cut off
    EXPECT_FALSE(isValidUtf8("\xD6\xD3"));          // GBK
}

TEST(TextCodec, SplitsLinesOnCrLfAndLf) {
    using Lines = std::vector<std::string>;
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
