// The program's text files are written in GB18030 (which reads every GBK file) with CR LF
// line ends, and read back the same way. Strings inside the program are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumor {

// What an undecodable byte becomes in decoded text: U+FFFD.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// UTF-8 to GB18030. GB18030 holds every Unicode character; a byte that is not part of
// well-formed UTF-8 is written as '?'.
std::string utf8ToGb18030(std::string_view utf8);

// The text of a text file's bytes, as UTF-8: the one rule by which every reader of the
// program's text files decodes them. The bytes are GB18030 (or GBK), each undecodable byte
// becoming U+FFFD; only a file that begins with the UTF-8 byte-order mark is read as UTF-8
// (the mark dropped, ill-formed bytes becoming U+FFFD). The encoding is never guessed from
// the bytes: GB18030 text is often valid UTF-8 too ("猫" is C3 A8, "è" in UTF-8).
std::string decodeTextFile(std::string_view bytes);

// Splits text into lines ended by CR LF or LF. A final line without an end counts;
// nothing follows the last line end.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace lumor
