#include "inidata.h"

#include <algorithm>

namespace settings {
namespace {

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

template <class Keys>
auto FindKey(Keys& keys, std::string_view name)
{
    return std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return SameName(k.Name, name); });
}

}  // namespace

bool SameName(std::string_view a, std::string_view b)
{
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

TIniData TIniData::Parse(std::string_view text)
{
    TIniData data;
    TSection* current = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, end));  // the trim takes a CR too
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            line.remove_prefix(1);
            if (!line.empty() && line.back() == ']')
                line.remove_suffix(1);
            current = data.FindSection(line);
            if (!current)
                current = &data.sections_.emplace_back(TSection{std::string(line), {}});
            continue;
        }
        const auto eq = line.find('=');
        if (!current || eq == std::string_view::npos)
            continue;
        const auto name = TrimBlanks(line.substr(0, eq));
        if (FindKey(current->Keys, name) == current->Keys.end())
            current->Keys.push_back({std::string(name), std::string(TrimBlanks(line.substr(eq + 1)))});
    }
    return data;
}

std::string TIniData::Serialize() const
{
    std::string out;
    for (const auto& section : sections_) {
        out += '[';
        out += section.Name;
        out += "]\r\n";
        for (const auto& key : section.Keys) {
            out += key.Name;
            out += '=';
            out += key.Value;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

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
