/*
 * Turns INI text into ordered sections and keys, looks them up and changes them, and writes them
 * out again. Parse and FirstForeignLine share one line walker and one line classifier, so the
 * lines one skips as foreign are those the other reports. Lookups and changes go through the same
 * linear, case-folding search, which keeps names unique within their list. Comments and foreign
 * lines are not stored, so text written by Serialize after Parse no longer has them.
 */
#include "app/settings/inidata.h"

#include <algorithm>

namespace settings {
namespace {

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as blank
    // and be trimmed off UTF-8 text.
    return static_cast<unsigned char>(c) <= ' ';
}

template <class Keys>
auto FindKey(Keys& keys, std::string_view name)
{
    return std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return SameName(k.Name, name); });
}

enum class TLineKind { Blank, Comment, Section, Key, Foreign };

// What a trimmed line is.
TLineKind KindOfLine(std::string_view line)
{
    // Order decides mixed lines: ";a=b" is a comment and "[a=b]" a section, though both hold "=".
    if (line.empty())
        return TLineKind::Blank;
    if (line.front() == ';')
        return TLineKind::Comment;
    if (line.front() == '[')
        return TLineKind::Section;
    return line.find('=') == std::string_view::npos ? TLineKind::Foreign : TLineKind::Key;
}

// Calls take(line) for every line of text, trimmed, with CR LF or LF line ends.
template <class Take>
void ForEachLine(std::string_view text, Take take)
{
    // A final line feed adds no empty line: "a\n" gives one call, as "a" does.
    while (!text.empty()) {
        const auto end = text.find('\n');
        take(TrimBlanks(text.substr(0, end)));  // the trim takes a CR too
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

constexpr std::string_view kEscapedLf = "\xC0\x8A";
constexpr std::string_view kEscapedCr = "\xC0\x8D";

void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        if (c == '\n')
            out += kEscapedLf;
        else if (c == '\r')
            out += kEscapedCr;
        else
            out += c;
    }
}

std::string Unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        if (text.starts_with(kEscapedLf) || text.starts_with(kEscapedCr)) {
            // Both forms start with C0, so the second byte tells them apart.
            out += text[1] == kEscapedLf[1] ? '\n' : '\r';
            text.remove_prefix(2);
        } else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::size_t> FirstForeignLine(std::string_view text)
{
    std::size_t number = 0;
    std::optional<std::size_t> first;
    ForEachLine(text, [&](std::string_view line) {
        // Blank lines count too, so "[a]\n\nhello" gives 3.
        ++number;
        if (!first && KindOfLine(line) == TLineKind::Foreign)
            first = number;
    });
    return first;
}

TIniData TIniData::Parse(std::string_view text)
{
    TIniData data;
    TSection* current = nullptr;
    ForEachLine(text, [&](std::string_view line) {
        switch (KindOfLine(line)) {
        case TLineKind::Section: {
            line.remove_prefix(1);
            // The closing bracket is optional: "[abc" names the section abc.
            if (!line.empty() && line.back() == ']')
                line.remove_suffix(1);
            const std::string name = Unescaped(line);
            current = data.FindSection(name);
            // Growing sections_ may move every section, but current is set afresh here and nothing
            // else adds one while parsing.
            if (!current)
                current = &data.sections_.emplace_back(TSection{name, {}});
            break;
        }
        case TLineKind::Key: {
            if (!current)
                break;
            const auto eq = line.find('=');
            // Trimming comes before unescaping, so a line break at the end of a name or value,
            // still in its escaped form, is not cut off.
            const std::string name = Unescaped(TrimBlanks(line.substr(0, eq)));
            if (FindKey(current->Keys, name) == current->Keys.end())
                current->Keys.push_back({name, Unescaped(TrimBlanks(line.substr(eq + 1)))});
            break;
        }
        case TLineKind::Blank:
        case TLineKind::Comment:
        case TLineKind::Foreign:
            break;
        }
    });
    return data;
}

std::string TIniData::Serialize() const
{
    std::string out;
    for (const auto& section : sections_) {
        out += '[';
        AppendEscaped(out, section.Name);
        out += "]\r\n";
        for (const auto& key : section.Keys) {
            AppendEscaped(out, key.Name);
            out += '=';
            AppendEscaped(out, key.Value);
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

// The pointer leads into the stored data, so it must not be used after a later Set or Erase.
const std::string* TIniData::Find(std::string_view section, std::string_view key) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto k = FindKey(s->Keys, key);
    return k == s->Keys.end() ? nullptr : &k->Value;
}

bool TIniData::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

void TIniData::Set(std::string_view section, std::string_view key, std::string_view value)
{
    TSection* s = FindSection(section);
    if (!s)
        s = &sections_.emplace_back(TSection{std::string(section), {}});
    // A match keeps its place and spelling: setting "count" where "Count" exists changes only the
    // value.
    const auto k = FindKey(s->Keys, key);
    if (k == s->Keys.end())
        s->Keys.push_back({std::string(key), std::string(value)});
    else
        k->Value = value;
}

bool TIniData::Erase(std::string_view section, std::string_view key)
{
    TSection* s = FindSection(section);
    if (!s)
        return false;
    const auto k = FindKey(s->Keys, key);
    if (k == s->Keys.end())
        return false;
    // The section stays even when this was its last key, so Serialize still writes its header.
    s->Keys.erase(k);
    return true;
}

TIniData::TSection* TIniData::FindSection(std::string_view name)
{
    const auto s = FindKey(sections_, name);
    return s == sections_.end() ? nullptr : &*s;
}

const TIniData::TSection* TIniData::FindSection(std::string_view name) const
{
    const auto s = FindKey(sections_, name);
    return s == sections_.end() ? nullptr : &*s;
}

}  // namespace settings
