/*
 * Turns a line of text such as `seek song to 1500` into a MediaCommand. The text is first split
 * into words, with quotes resolved, and then a cursor walks over them, each verb taking the words
 * it expects. A word that is unknown, missing or left over makes the whole command fail.
 * quoteMediaPath() is the counterpart that writes a path so that the splitter gives it back as one
 * word.
 */
#include "platform/media_command.h"

#include <climits>
#include <vector>

namespace lumor {

namespace {

// The cast matters where char is signed: bytes of UTF-8 letters would be negative and count as
// blanks.
bool isBlank(char ch) { return static_cast<unsigned char>(ch) <= ' '; }

// The words of a command; false for a quote that is never closed.
bool splitWords(const std::string& text, std::vector<std::string>& words) {
    size_t i = 0;
    while (true) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) return true;
        std::string word;
        // A quote opens a quoted word just at the start of a word; inside an unquoted one it is an
        // ordinary character. An empty pair of quotes gives an empty word.
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size()) return false;
                if (text[i] == '"') {
                    // Two quotes in a row stand for one: "a ""b""" gives a "b".
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        word += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += text[i];
            }
            // A closing quote ends the word.
            if (i < text.size() && !isBlank(text[i])) return false;
        } else {
            while (i < text.size() && !isBlank(text[i])) word += text[i++];
        }
        words.push_back(std::move(word));
    }
}

// A decimal number of digits only, within 0..INT_MAX.
bool readNumber(const std::string& word, long& value) {
    // Ten digits are enough for INT_MAX, 2147483647, and cannot overflow the long long below.
    // 2147483648 passes here and is refused by the later check. `value` is written just on
    // success.
    if (word.empty() || word.size() > 10) return false;
    long long v = 0;
    for (const char ch : word) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    if (v > INT_MAX) return false;
    value = long(v);
    return true;
}

// A cursor over the split words. take() leaves a word that does not match where it is, so callers
// can try one keyword after another; next() and number() use the word up, even when it turns out
// not to be a number.
class Words {
  public:
    explicit Words(std::vector<std::string> w) : w_(std::move(w)) {}
    bool done() const { return i_ == w_.size(); }
    // The next word, if any.
    bool next(std::string& word) {
        if (done()) return false;
        word = w_[i_++];
        return true;
    }
    // True (and taken) when the next word is `keyword`.
    bool take(const char* keyword) {
        if (done() || !sameWord(w_[i_], keyword)) return false;
        ++i_;
        return true;
    }
    bool number(long& value) {
        std::string word;
        return next(word) && readNumber(word, value);
    }

  private:
    std::vector<std::string> w_;
    size_t i_ = 0;
};

bool parseOpen(Words& w, MediaCommand& c) {
    std::string target;
    if (!w.next(target)) return false;
    // An unquoted "new" is the new recording; a file of that name comes with its folder.
    if (sameWord(target, "new"))
        c.newRecording = true;
    else
        c.path = target;
    // Options may come in any order, and a repeated one overwrites the earlier value. `style
    // overlapped` is accepted but stores nothing.
    while (!w.done()) {
        if (w.take("alias")) {
            if (!w.next(c.alias)) return false;
        } else if (w.take("type")) {
            if (!w.next(c.type)) return false;
        } else if (w.take("style")) {
            if (!w.take("overlapped")) return false;
        } else {
            return false;
        }
    }
    // An alias is required, as the other verbs name their target by it.
    return !c.alias.empty();
}

bool parseSet(Words& w, MediaCommand& c) {
    if (w.take("time")) {
        c.verb = MediaCommand::Verb::SetTimeFormat;
        // Either spelling of the unit is accepted, and nothing may follow it.
        return w.take("format") && (w.take("milliseconds") || w.take("ms")) && w.done();
    }
    c.verb = MediaCommand::Verb::SetWaveFormat;
    MediaCommand::WaveFormat& f = c.format;
    // Pairs each keyword with the field it fills, so `channels 2 samplespersec 44100` can be given
    // in any order. Zero is refused, at least one pair is needed, and fields not named keep their
    // defaults.
    const struct {
        const char* keyword;
        long* value;
    } fields[] = {{"alignment", &f.alignment},
                  {"bitspersample", &f.bitsPerSample},
                  {"samplespersec", &f.samplesPerSec},
                  {"channels", &f.channels},
                  {"bytespersec", &f.bytesPerSec}};
    if (w.done()) return false;
    while (!w.done()) {
        bool known = false;
        for (const auto& field : fields)
            if (w.take(field.keyword)) {
                if (!w.number(*field.value) || *field.value == 0) return false;
                known = true;
                break;
            }
        if (!known) return false;
    }
    return true;
}

}  // namespace

bool sameWord(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both must end together, so `set` does not match `setaudio`. Only ASCII letters are folded;
    // other bytes must be equal.
    return i == a.size() && !b[i];
}

bool parseMediaCommand(const std::string& text, MediaCommand& c) {
    using Verb = MediaCommand::Verb;
    std::vector<std::string> split;
    if (!splitWords(text, split)) return false;
    Words w(std::move(split));
    // Clears whatever an earlier command left in `c`. After a false return it may be half filled,
    // so use it just when the result is true.
    c = MediaCommand{};
    std::string verb;
    if (!w.next(verb)) return false;
    if (sameWord(verb, "open")) {
        c.verb = Verb::Open;
        return parseOpen(w, c);
    }
    // For every verb but open, the second word is the alias.
    if (!w.next(c.alias)) return false;
    if (sameWord(verb, "play")) {
        c.verb = Verb::Play;
    } else if (sameWord(verb, "stop")) {
        c.verb = Verb::Stop;
    } else if (sameWord(verb, "close")) {
        c.verb = Verb::Close;
    } else if (sameWord(verb, "seek")) {
        c.verb = Verb::Seek;
        if (!w.take("to")) return false;
        // `to start` sets the flag and leaves `value` at its default; anything else must be a
        // number.
        c.toStart = w.take("start");
        if (!c.toStart && !w.number(c.value)) return false;
    } else if (sameWord(verb, "status")) {
        c.verb = Verb::Status;
        if (w.take("length"))
            c.item = MediaCommand::Item::Length;
        else if (w.take("position"))
            c.item = MediaCommand::Item::Position;
        else if (w.take("mode"))
            c.item = MediaCommand::Item::Mode;
        else
            return false;
    } else if (sameWord(verb, "setaudio")) {
        c.verb = Verb::SetVolume;
        if (!w.take("volume") || !w.take("to") || !w.number(c.value)) return false;
    } else if (sameWord(verb, "set")) {
        if (!parseSet(w, c)) return false;
    } else if (sameWord(verb, "record")) {
        c.verb = Verb::Record;
        c.overwrite = w.take("overwrite");
    } else if (sameWord(verb, "save")) {
        c.verb = Verb::Save;
        if (!w.next(c.path) || c.path.empty()) return false;
    } else {
        return false;
    }
    // Words left over make the command invalid: `play song twice` is refused.
    return w.done();
}

std::string quoteMediaPath(const std::string& path) {
    // An empty path is not plain: it has to become a pair of quotes, or the word would vanish from
    // the command.
    bool plain = !path.empty();
    for (const char ch : path)
        if (isBlank(ch) || ch == '"') plain = false;
    if (plain) return path;
    std::string quoted = "\"";
    for (const char ch : path) {
        quoted += ch;
        // Doubles a quote inside the path, the form splitWords() turns back into one.
        if (ch == '"') quoted += '"';
    }
    return quoted + '"';
}

}  // namespace lumor
