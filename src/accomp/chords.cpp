#include "accomp/chords.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "accomp/chord_model.h"
#include "accomp/chord_players.h"
#include "accomp/template_library.h"
#include "core/app_ports.h"

namespace lumor {

namespace {

constexpr int kTemplateLength = 16;   // eight two-letter codes
constexpr int kThreeFourLength = 12;  // six codes: the last twelve characters

// The last `count` characters of a text (all of it when shorter).
std::string lastCharacters(const std::string& text, int count) {
    const std::vector<std::string_view> chars = textCharacters(text);
    if (int(chars.size()) <= count) return text;
    const size_t from = size_t(chars[chars.size() - size_t(count)].data() - text.data());
    return text.substr(from);
}

// Template editing: upper case, "-" up to 16 characters, a blank among the first 16 as "-".
std::string editedTemplate(const std::string& text) {
    std::string out;
    int length = 0;
    for (std::string_view ch : textCharacters(text)) {
        ++length;
        if (ch == " " && length <= kTemplateLength)
            out += '-';
        else if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z')
            out += char(ch[0] - 'a' + 'A');
        else
            out.append(ch);
    }
    for (; length < kTemplateLength; ++length) out += '-';
    return out;
}

// The digits of a chord order, or nothing when it is not one: every character a digit 1..7,
// at least one digit and at most nine (the bars the order table holds).
std::optional<std::vector<int>> orderDigits(const std::string& text) {
    if (text.empty() || text.size() > size_t(kMaxOrderLength)) return std::nullopt;
    std::vector<int> digits;
    for (char ch : text) {
        if (ch < '1' || ch > '7') return std::nullopt;
        digits.push_back(ch - '0');
    }
    return digits;
}

}  // namespace

ChordPart::ChordPart(PartContext& context, VoicesPart& voices)
    : HXYS(context.ports.timers), c_(context), voices_(voices) {
    Text4.tooltip =
        "此处使用1和弦中最低到最高音里的任意 135 "
        "音符或 CC和弦音符！对其他和弦软件会自动计算给出！同时本处音符为每小节发声！";
    Text5.tooltip =
        "此处使用1和弦中最低到最高音里的任意 135 "
        "音符或 CC和弦音符！对其他和弦软件会自动计算给出！同时本处音符为每两小节发声一次！";
    Text7.tooltip = "设置音符将在和弦顺序的最后一小节发声！";
    Text6.tooltip = "在此输入17位以下 1_7之间数字可以改变和弦循环顺序！";
    Command3.tooltip = "在这里生成新的节奏模板和演奏顺序！";
    Command4.tooltip = "保存自己编辑的和弦";
    Check6.tooltip = "启动或停止和弦试听！";
    for (TextBox* box : templates_) box->onLostFocus = [this, box] { onTemplateEdited(*box); };
    Text6.onGotFocus = [this] { orderBeforeEdit_ = Text6.text; };
    Text6.onLostFocus = [this] { onOrderEdited(); };
    Command3.onClick = [this] { randomSetUp(); };
    Command4.onClick = [this] { saveTemplates(); };
    Check6.onClick = [this] { onAuditionClicked(); };
    HXYS.onTimer = [this] { auditionTick(); };
    keepTemplateCopies();
    // The voicing table is there from the start, so a chord sounds its notes even before
    // the chord tab has been shown.
    fillVoicingTable(c_.s.chords);
}

void ChordPart::registerControls(ControlRegistry& reg) {
    reg.addTimer("HXYS", HXYS);
    for (Control* c :
         std::initializer_list<Control*>{&Text4, &Text5, &Text7, &Text6, &Check4, &Check7, &Check9,
                                         &orderLabel, &volumeLabel, &Command3, &Command4, &Check6})
        reg.add(*c);
}

void ChordPart::HX1K() { releaseChordVoices(c_.s, c_.midi); }

void ChordPart::stepVoice(int voice) {
    const SharedState& s = c_.s;
    if (s.chordStep < 0 || s.chordStep >= kChordSteps) return;
    const ChordStep& e = s.chords.chordPattern[size_t(s.chordStep)];
    const int codes[3] = {e.voice1, e.voice2, e.voice3};
    stepChordVoice(c_.s, c_.midi, kChordChannels[voice], codes[voice],
                   lastVoiceCode[size_t(voice)]);
}

void ChordPart::BZHX() { stepVoice(0); }
void ChordPart::BZHX2() { stepVoice(1); }
void ChordPart::ZHHXJ() { stepVoice(2); }

void ChordPart::stepVoices() {
    if (voices_.Combo1.position > 0) BZHX();
    if (voices_.Combo2.position > 0) BZHX2();
    if (c_.s.chordBar == c_.s.chordBarCount && voices_.Combo3.position > 0) ZHHXJ();
}

void ChordPart::HXYPSB() { recogniseTemplates(c_.s.chords, Text4.text, Text5.text, Text7.text); }

void ChordPart::HXJS() {
    expandTemplates(c_.s);
    // A shorter pattern than before (a shorter order, 3/4) must not leave the step past its
    // end, where it would never come back to the first step.
    if (c_.s.chordStep >= c_.s.chordStepCount) c_.s.chordStep = 0;
}

void ChordPart::applyMeter(bool threeFour) {
    threeFour_ = threeFour;
    for (size_t k = 0; k < templates_.size(); ++k)
        templates_[k]->setText(threeFour ? lastCharacters(savedTemplates[k], kThreeFourLength)
                                         : savedTemplates[k]);
    c_.s.stepsPerBar = threeFour ? 6 : 8;
    HXYPSB();
    HXJS();
}

void ChordPart::showPanel() {
    fillVoicingTable(c_.s.chords);
    HXJS();
}

void ChordPart::keepTemplateCopies() {
    for (size_t k = 0; k < templates_.size(); ++k) savedTemplates[k] = templates_[k]->text;
}

std::string ChordPart::libraryPath() const {
    return c_.ports.env.programFolder + kTemplateLibraryName;
}

int ChordPart::drawLine(int count) {
    c_.ports.random.reseedFromClock();
    const double r = c_.ports.random.next();
    const int k = int(std::nearbyint(r * (count - 1) + 1));
    return std::clamp(k, 1, std::max(count, 1));
}

void ChordPart::HXCSH() {
    const std::string path = libraryPath();
    TemplateLibrary lib = readTemplateLibrary(path);
    if (lib.state == TemplateLibrary::State::Missing) {
        // A library that cannot be created leaves the templates as they are, as a new one does.
        std::string error;
        createTemplateLibrary(path, error);
        return;
    }
    // A file that cannot be read is left alone, and so are the templates.
    if (lib.state != TemplateLibrary::State::Read) return;
    if (lib.lines.size() > size_t(kMaxLibraryLines)) lib.lines.resize(size_t(kMaxLibraryLines));
    templateLibrary = std::move(lib.lines);
    const int n = int(templateLibrary.size());
    if (n == 0) return;
    const auto line = [this](int k) { return templateLibrary[size_t(k - 1)]; };
    const int first = drawLine(n);
    if (Check4.value == 0) Text4.setText(line(first));
    const int second = drawLine(n);
    if (Check7.value == 0) Text5.setText(line(second));
    drawLine(n);
    const int third = drawLine(n);
    if (Check9.value == 0) Text7.setText(line(third));
}

void ChordPart::setOrder(const std::vector<int>& digits) {
    SharedState& s = c_.s;
    s.chordBarCount = int(digits.size());
    for (size_t i = 0; i < digits.size(); ++i) s.chords.chordOrder[i + 1] = digits[i];
    s.chordBar = 1;
}

void ChordPart::randomSetUp() {
    c_.s.stepsPerBar = threeFour_ ? 6 : 8;
    Text6.setText(kBuiltInOrders[drawLine(13) - 1]);
    setOrder(*orderDigits(Text6.text));
    HXCSH();
    keepTemplateCopies();
    // In 3/4 the new templates play their last twelve characters, as a chosen 3/4 does.
    if (threeFour_)
        for (size_t k = 0; k < templates_.size(); ++k)
            templates_[k]->setText(lastCharacters(savedTemplates[k], kThreeFourLength));
    HXYPSB();
    HXJS();
}

void ChordPart::onOrderEdited() {
    const std::optional<std::vector<int>> digits = orderDigits(Text6.text);
    if (!digits) {
        Text6.setText(orderBeforeEdit_);
        return;
    }
    setOrder(*digits);
    HXYPSB();
    HXJS();
}

void ChordPart::onTemplateEdited(TextBox& box) {
    box.setText(editedTemplate(box.text));
    keepTemplateCopies();
}

void ChordPart::saveTemplates() {
    const TemplateSave saved =
        appendNewTemplates(libraryPath(), {Text4.text, Text5.text, Text7.text});
    if (saved.outcome != TemplateSave::Outcome::Failed) return;
    c_.ports.messageBox(kProgramCaption,
                        "无法保存和弦模板到 " + libraryPath() + "：" + saved.error + "。",
                        BoxIcon::Warning, 0);
}

void ChordPart::onAuditionClicked() {
    c_.s.restartAccompaniment(true);
    HXYPSB();
    HXJS();
    if (Check6.value == 1) {
        HXYS.setInterval(c_.s.TickMs);
        HXYS.start();
        Check6.caption = "停止";
        keepTemplateCopies();
    } else {
        HXYS.stop();
        HX1K();
        Check6.caption = "启动";
    }
}

void ChordPart::auditionTick() {
    SharedState& s = c_.s;
    if (s.BeatTick == 0) HX1K();
    if (s.BeatTick % 4 == 0) {
        stepVoices();
        ++s.chordStep;
        if (s.stepsPerBar > 0 && s.chordStep % s.stepsPerBar == 0) ++s.chordBar;
        // The order has played once.
        if (s.chordStep >= s.chordStepCount) {
            HX1K();
            HXYS.stop();
            Check6.setValue(0);
            s.chordStep = 0;
        }
    }
    ++s.BeatTick;
    if (s.BeatTick > 2 * s.lastDrumStep + 1) s.BeatTick = 0;
}

}  // namespace lumor
