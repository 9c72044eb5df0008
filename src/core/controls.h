// Plain models of the controls of a window. A form owns them and sets their handlers;
// setting a control from code goes through the same setter that a user's action uses,
// so it runs the same handler. The Qt front end only renders them and forwards events.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumor {

// Shift state of a key event, as the key handlers receive it.
enum ShiftMask { kShift = 1, kCtrl = 2, kAlt = 4 };

// Colour values are 0x00BBGGRR, the way the system stores them (255 is red).
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kBlack = 0;

class JsonObject;
class Timer;

struct Control {
    enum class Kind {
        Label,
        Button,
        CheckBox,
        OptionButton,
        List,
        TextBox,
        Picture,
        FileList,
        Slider
    };

    Control(Kind k, std::string n) : kind(k), name(std::move(n)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const Kind kind;
    const std::string name;  // "ComSounds(0)", "SFYXYZ"
    bool visible = true;
    bool enabled = true;
    std::string tooltip;
    // Position and size in pixels, relative to the container.
    int left = 0, top = 0, width = 0, height = 0;

    std::function<void()> onClick;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void(int vk, int shift)> onKeyDown;
    std::function<void(int vk, int shift)> onKeyUp;
    std::function<void()> onDragOver;   // a drag passes over the control
    std::function<void()> onMouseMove;  // the mouse moves over the control

    // A user's click (for check boxes and option buttons this also changes the value).
    virtual void userClick() { fire(onClick); }
    // The fields shown by the headless session's "show".
    virtual void describe(JsonObject& out) const;

  protected:
    static void fire(const std::function<void()>& f) {
        if (f) f();
    }
};

struct Label : Control {
    explicit Label(std::string n, std::string c = {})
        : Control(Kind::Label, std::move(n)), caption(std::move(c)) {}
    std::string caption;
    std::int32_t foreColor = kBlack;
    std::int32_t backColor = kWhite;
    void describe(JsonObject& out) const override;
};

struct Button : Control {
    explicit Button(std::string n, std::string c = {})
        : Control(Kind::Button, std::move(n)), caption(std::move(c)) {}
    std::string caption;
    void describe(JsonObject& out) const override;
};

// A check box; push-style toggles (Check10, BzQd) are check boxes too.
struct CheckBox : Control {
    explicit CheckBox(std::string n, std::string c = {})
        : Control(Kind::CheckBox, std::move(n)), caption(std::move(c)) {}
    std::string caption;
    int value = 0;                // 0 clear, 1 ticked
    std::int32_t backColor = -1;  // -1: the design colour
    // Setting a different value from code runs the click handler, as a user's click does.
    void setValue(int v) {
        if (v == value) return;
        value = v;
        fire(onClick);
    }
    void userClick() override { setValue(value ? 0 : 1); }
    void describe(JsonObject& out) const override;
};

// One button of an option group; selecting it clears the others of its group.
struct OptionButton : Control {
    OptionButton(std::string n, std::string c = {})
        : Control(Kind::OptionButton, std::move(n)), caption(std::move(c)) {}
    std::string caption;
    bool value = false;
    std::vector<OptionButton*> group;  // all buttons of the group, this one included
    // Selecting runs the click handler, even when the button was already selected.
    void select() {
        for (auto* o : group) o->value = (o == this);
        value = true;
        fire(onClick);
    }
    void userClick() override { select(); }
    void describe(JsonObject& out) const override;
};

// A list box or combo box: items, the chosen position (-1 none) and the shown text.
struct ListBox : Control {
    explicit ListBox(std::string n, bool isEditable = false)
        : Control(Kind::List, std::move(n)), editable(isEditable) {}
    std::vector<std::string> items;
    std::vector<int> itemData;
    int position = -1;
    std::string text;
    bool editable;                   // a combo box with an editable text
    std::function<void()> onChange;  // the text was typed

    void clear() {
        items.clear();
        itemData.clear();
        position = -1;
        if (!editable) text.clear();
    }
    void add(std::string item, int data = 0) {
        items.push_back(std::move(item));
        itemData.push_back(data);
    }
    int count() const { return int(items.size()); }
    // Choosing a position, from code or by the user, runs the click handler.
    void choose(int p) {
        position = p;
        text = (p >= 0 && p < count()) ? items[size_t(p)] : std::string();
        fire(onClick);
    }
    // Typing replaces the text and runs the change handler.
    void type(std::string t) {
        text = std::move(t);
        position = -1;
        for (int i = 0; i < count(); ++i)
            if (items[size_t(i)] == text) position = i;
        fire(onChange);
    }
    void describe(JsonObject& out) const override;
};

struct TextBox : Control {
    explicit TextBox(std::string n, std::string t = {})
        : Control(Kind::TextBox, std::move(n)), text(std::move(t)) {}
    // Read it freely; change it only through setText or append, which keep the counts below.
    std::string text;
    int selStart = 0;  // in characters
    int selLength = 0;
    bool multiline = false;
    bool locked = false;
    std::function<void()> onChange;
    // Replacing the text runs the change handler when the text differs.
    void setText(std::string t) {
        if (t == text) return;
        text = std::move(t);
        rewrittenAt = ++version;
        countedBytes_ = kUncounted;
        fire(onChange);
    }
    // Adds to the end of the text and runs the change handler; costs only what it adds,
    // however long the text has grown.
    void append(std::string_view t);
    // The text's length in characters (UTF-8 code points).
    int length() const;
    void describe(JsonObject& out) const override;

    // Counts every change; a front end that has shown version v and finds no rewrite after
    // it needs only to show what was appended since.
    std::uint64_t version = 0;
    std::uint64_t rewrittenAt = 0;

  private:
    static constexpr std::size_t kUncounted = std::size_t(-1);
    // The text's size when `counted_` was taken (a text changed in place has another size).
    mutable std::size_t countedBytes_ = kUncounted;
    mutable int counted_ = 0;
};

// A picture box or image; `image` names the picture it shows.
struct Picture : Control {
    explicit Picture(std::string n) : Control(Kind::Picture, std::move(n)) {}
    int image = 0;
    void describe(JsonObject& out) const override;
};

// A file list: the files of `path` that match `pattern` (";"-separated globs).
struct FileList : Control {
    explicit FileList(std::string n) : Control(Kind::FileList, std::move(n)) {}
    std::string path;
    std::string pattern = "*.*";
    std::vector<std::string> items;
    int position = -1;
    void refresh();  // re-reads the folder (file names sorted as the system lists them)
    void choose(int p) {
        position = p;
        fire(onClick);
    }
    std::string fileName() const {
        return position >= 0 && position < int(items.size()) ? items[size_t(position)]
                                                             : std::string();
    }
    void describe(JsonObject& out) const override;
};

struct Slider : Control {
    explicit Slider(std::string n) : Control(Kind::Slider, std::move(n)) {}
    int value = 0, min = 0, max = 100;
    std::function<void()> onChange;
    void setValue(int v) {
        if (v == value) return;
        value = v;
        fire(onChange);
    }
    void describe(JsonObject& out) const override;
};

// A control array: controls named "Base(i)" for the given indices.
template <class T>
class ControlArray {
  public:
    ControlArray(const std::string& base, int count, int first = 0) {
        for (int i = first; i < first + count; ++i) make(base, i);
    }
    ControlArray(const std::string& base, std::initializer_list<int> indices) {
        for (int i : indices) make(base, i);
    }
    T& operator[](int index) { return *items_.at(slot(index)); }
    const T& operator[](int index) const { return *items_.at(slot(index)); }
    int size() const { return int(items_.size()); }
    int indexAt(int n) const { return indices_[size_t(n)]; }
    template <class F>
    void forEach(F f) {
        for (auto& c : items_) f(*c);
    }

  private:
    void make(const std::string& base, int i) {
        items_.push_back(std::make_unique<T>(base + "(" + std::to_string(i) + ")"));
        indices_.push_back(i);
    }
    size_t slot(int index) const {
        for (size_t k = 0; k < indices_.size(); ++k)
            if (indices_[k] == index) return k;
        return items_.size();  // out of range: at() throws
    }
    std::vector<std::unique_ptr<T>> items_;
    std::vector<int> indices_;
};

// All controls of a window by name, plus which one holds the keyboard focus.
class ControlRegistry {
  public:
    void add(Control& c);
    template <class T>
    void add(ControlArray<T>& arr) {
        arr.forEach([this](T& c) { add(c); });
    }
    Control* find(const std::string& name) const;
    const std::vector<Control*>& all() const { return order_; }
    // Timers are found by name too, for "show".
    void addTimer(const std::string& name, Timer& t) { timers_[name] = &t; }
    Timer* findTimer(const std::string& name) const {
        auto it = timers_.find(name);
        return it == timers_.end() ? nullptr : it->second;
    }
    // Stops every timer of the window (it is unloading).
    void stopTimers();

    Control* focused() const { return focused_; }
    // Moves the focus: the holder's lost-focus handler runs, then the new one's got-focus.
    void setFocus(Control* c);

  private:
    std::map<std::string, Control*> byName_;
    std::map<std::string, Timer*> timers_;
    std::vector<Control*> order_;
    Control* focused_ = nullptr;
};

// A small ordered JSON object writer, enough for the session log.
class JsonObject {
  public:
    JsonObject& add(const std::string& key, const std::string& value);
    JsonObject& add(const std::string& key, const char* value) {
        return add(key, std::string(value));
    }
    JsonObject& add(const std::string& key, long long value);
    JsonObject& add(const std::string& key, int value) {
        return add(key, static_cast<long long>(value));
    }
    JsonObject& add(const std::string& key, bool value);
    JsonObject& addNull(const std::string& key);
    JsonObject& addRaw(const std::string& key, const std::string& json);
    std::string str() const { return "{" + body_ + "}"; }
    const std::string& body() const { return body_; }
    static std::string quote(const std::string& s);

  private:
    void key(const std::string& k);
    std::string body_;
};

}  // namespace lumor
