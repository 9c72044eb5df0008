// The program's text files are written in GB18030 (which reads every GBK file) with CR LF
// line ends; reading also accepts UTF-8. Strings inside the program are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumor {

// What an undecodable byte becomes in decoded text: U+FFFD.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// UTF-8 to GB18030. GB18030 holds every Unicode character; a byte that is not part of
// well-formed UTF-8 is written as '?'.
std::string utf8ToGb18030(std::string_view utf8);

// GB18030 (or GBK) to UTF-8; each undecodable byte becomes U+FFFD.
std::string gb18030ToUtf8(std::string_view bytes);

// The text of a file's bytes as UTF-8: a byte-order mark means UTF-8 (the mark is
// dropped, ill-formed bytes become U+FFFD); otherwise bytes that are valid UTF-8 are
// taken as they are, and anything else is read as GB18030.
std::string decodeText(std::string_view bytes);

// Splits text into lines ended by CR LF or LF. A final line without an end counts;
// nothing follows the last line end.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace lumor
