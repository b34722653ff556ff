#pragma once
// Text as Jet compares, matches and writes it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace jet {

// The JETTEXT order: case-insensitive; blank < punctuation and symbols < digits < letters;
// an accented letter right after its plain letter. A consistent total preorder over UTF-8.
int CompareText(std::string_view a, std::string_view b);
// The same as SQLite's collation callback (JETTEXT), without a call between the two.
int CompareTextCollation(void*, int la, const void* a, int lb, const void* b);

// What a long call asks now and then: true ends it (the statement's deadline has passed, or
// its time on an I/O thread).
struct StopCheck {
    bool (*stopped)(void* data) = nullptr;
    void* data = nullptr;
    bool operator()() const { return stopped && stopped(data); }
};

// Jet's LIKE, case-insensitive: * or % any run, ? or _ one character, [abc], [!a-z].
// One pass over the value whatever the pattern (a set of pattern positions, 64 a word).
bool Like(std::string_view value, std::string_view pattern);
// The same, nullopt when stop said so (asked every few thousand characters).
std::optional<bool> Like(std::string_view value, std::string_view pattern, const StopCheck& stop);

// A LIKE pattern read once for the values of many rows; one thread at a time.
class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);
    ~LikePattern();
    LikePattern(const LikePattern&) = delete;
    LikePattern& operator=(const LikePattern&) = delete;
    std::optional<bool> matches(std::string_view value, const StopCheck& stop = {});

private:
    struct Machine;
    std::unique_ptr<Machine> m_machine;
};

// A number as Jet writes it in text: at most 15 significant digits, no trailing zeros.
std::string NumberText(double v);

std::string UpperText(std::string_view s);
std::string LowerText(std::string_view s);

// UTF-8 helpers for the character-counting functions.
size_t CharCount(std::string_view s);
// Byte offset of the character at position index (0-based); s.size() past the end.
size_t CharOffset(std::string_view s, size_t index);

} // namespace jet
