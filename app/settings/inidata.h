// The in-memory form of an INI file: sections of "name=value" keys, both kept in the order in
// which they first appeared, names compared without regard to ASCII letter case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Section and key names match when they differ only in the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b);

// Drops the bytes up to and including the blank (control characters and space) at both ends.
std::string_view TrimBlanks(std::string_view text);

// The number (from 1) of the first line of an INI text that is neither a section, a key line,
// a comment nor empty: a file holding one is something else, which must not be overwritten.
// Nothing when every line is a settings line.
std::optional<std::size_t> FirstForeignLine(std::string_view text);

class TIniData {
public:
    struct TKey {
        std::string Name;
        std::string Value;
        bool operator==(const TKey&) const = default;
    };
    struct TSection {
        std::string Name;
        std::vector<TKey> Keys;
        bool operator==(const TSection&) const = default;
    };

    // Lines end in LF or CR LF and are trimmed; empty lines, lines starting with ";", key lines
    // before the first section and lines without "=" are ignored. A key line splits at its first
    // "=" with both sides trimmed. A repeated section gathers into the first; of a repeated key
    // the first value counts. Escaped line breaks (see Serialize) come back as they were.
    static TIniData Parse(std::string_view text);

    // CR LF line ends and one empty line after each section. A line break inside a name or a
    // value is written as its overlong two-byte UTF-8 form (C0 8A for LF, C0 8D for CR), which
    // no valid UTF-8 text holds, so no file written without one changes by a byte.
    std::string Serialize() const;

    // The value of a key, or null when the section or the key does not exist.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;

    // Replaces the value, or appends the key (and its section) after those already there.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Returns whether the key existed.
    bool Erase(std::string_view section, std::string_view key);

    const std::vector<TSection>& Sections() const { return sections_; }
    bool operator==(const TIniData&) const = default;

private:
    TSection* FindSection(std::string_view name);
    const TSection* FindSection(std::string_view name) const;

    std::vector<TSection> sections_;
};

}  // namespace settings
