/*
 * Carries a window's placement and control values between the shared settings copy and the window,
 * reaching the window through the host and the getters and setters it was given. Showing the
 * window reads the placement, then the values in list order; closing it writes both in the same
 * order, and destruction writes only if a restore has not been followed by a save. The flags
 * shown_, restored_ and saved_ steer this. A value that is missing or does not parse leaves its
 * control alone, and saving goes to the copy in memory, which the storage later writes to disk.
 */
#include "app/settings/formstorage.h"

#include "app/settings/valueforms.h"

#include <algorithm>
#include <charconv>

namespace settings {
namespace {

constexpr std::string_view ItemPrefix = "Item";

template <class... Ts>
struct TOverloaded : Ts... {
    using Ts::operator()...;
};

std::string JoinFour(int a, int b, int c, int d)
{
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
}

// Four decimal integers joined by ",".
std::optional<TRect> ParseFour(std::string_view text)
{
    int parts[4];
    for (int i = 0; i < 4; ++i) {
        const auto comma = text.find(',');
        // The first three parts need a comma after them and the fourth must have none, so "1,2,3"
        // fails at i = 2 and "1,2,3,4,5" at i = 3.
        if ((i < 3) == (comma == std::string_view::npos))
            return std::nullopt;
        const auto part = TrimBlanks(text.substr(0, comma));
        if (part.empty())
            return std::nullopt;
        const auto number = ParseInteger(part);
        if (!number)
            return std::nullopt;
        parts[i] = *number;
        // At the last part comma is npos and comma + 1 would wrap to 0, so the whole text is
        // dropped instead.
        text.remove_prefix(i < 3 ? comma + 1 : text.size());
    }
    return TRect{parts[0], parts[1], parts[2], parts[3]};
}

TWindowShowState ShowStateOf(int showCmd)
{
    switch (showCmd) {
    case SW_SHOWMAXIMIZED:
        return TWindowShowState::Maximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        return TWindowShowState::Minimized;
    // Also reached with 0, which RestorePlacement passes when ShowCmd is missing or unreadable.
    default:
        return TWindowShowState::Normal;
    }
}

// The index n of a key named "Item<n>", or -1.
long long ItemIndexOf(std::string_view key)
{
    if (key.size() <= ItemPrefix.size() || !SameName(key.substr(0, ItemPrefix.size()), ItemPrefix))
        return -1;
    key.remove_prefix(ItemPrefix.size());
    long long index = -1;
    // The digits must fill the rest of the name: "Item3x" and a number too large for long long
    // give -1. A minus sign is accepted, so "Item-5" gives -5, and callers test for index >= 0
    // rather than for -1.
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
    return (error != std::errc() || end != key.data() + key.size()) ? -1 : index;
}

// The key "Item<n>" as the list writes it: "Item07" is not item 7.
bool IsItemKey(std::string_view key, long long index)
{
    // Only for a key that ItemIndexOf has accepted, since a name shorter than the prefix would
    // wrap the subtraction. "Item07" has two digits where 7 needs one.
    return key.size() - ItemPrefix.size() == std::to_string(index).size();
}

}  // namespace

std::string KeptValueKey(std::string_view name)
{
    std::string key(name);
    // Only the first dot is replaced: "a.b.c" becomes "a_b.c".
    if (const auto dot = key.find('.'); dot != std::string::npos)
        key[dot] = '_';
    return key;
}

// Keeps references to storage and host, so both must outlive this object. Destroying the object
// saves nothing by itself; the window must call WindowDestroying while its controls can still be
// read.
TFormStorage::TFormStorage(TAppIniFileStorage& storage, std::string appStoragePath, TFormStorageHost& host,
                           std::vector<TKeptValue> keptValues)
    : storage_(storage), appStoragePath_(std::move(appStoragePath)), host_(host), keptValues_(std::move(keptValues))
{
}

void TFormStorage::WindowShown()
{
    if (shown_)
        return;
    // Set before the restore, so a showing caused by the host or a setter meanwhile returns above.
    shown_ = true;
    RestoreFormPlacement();
}

void TFormStorage::WindowClosed()
{
    SaveFormPlacement();
}

void TFormStorage::WindowDestroying()
{
    if (restored_ && !saved_)
        SaveFormPlacement();
}

void TFormStorage::RestoreFormPlacement()
{
    saved_ = false;
    // A missing or unreadable version counts as 0 and is restored; a negative one skips placement
    // and values, yet the window still counts as restored and is saved later.
    const auto version = ParseInteger(storage_.ReadString(Path("FormVersion"))).value_or(0);
    if (version >= 0) {
        RestorePlacement();
        for (const auto& value : keptValues_)
            RestoreValue(value);
    }
    restored_ = true;
}

void TFormStorage::SaveFormPlacement()
{
    storage_.WriteString(Path("FormVersion"), "0");
    SavePlacement();
    for (const auto& value : keptValues_)
        SaveValue(value);
    saved_ = true;
}

std::string TFormStorage::Path(std::string_view key) const
{
    return ConcatStoragePath(appStoragePath_, key);
}

std::string TFormStorage::ScreenKey(std::string_view key, const TScreenMetrics& screen) const
{
    return std::string(key) + "(" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + ")";
}

std::optional<std::string> TFormStorage::ReadPosition(std::string_view key, const TScreenMetrics& screen) const
{
    // Falls back on presence alone: a value for this screen size that is there but malformed is
    // not replaced by the plain one.
    if (auto value = storage_.ReadValue(Path(ScreenKey(key, screen))))
        return value;
    return storage_.ReadValue(Path(key));
}

void TFormStorage::RestorePlacement()
{
    const TScreenMetrics screen = host_.Screen();
    TPlacementRestore restore;
    restore.Flags = ParseInteger(storage_.ReadString(Path("Flags"))).value_or(0);

    if (const auto minMax = ReadPosition("MinMaxPos", screen))
        if (const auto four = ParseFour(*minMax)) {
            restore.MinPosition = TPoint{four->Left, four->Top};
            restore.MaxPosition = TPoint{four->Right, four->Bottom};
        }

    if (const auto normal = ReadPosition("NormPos", screen))
        if (const auto rect = ParseFour(*normal)) {
            const auto ppi = storage_.ReadValue(Path("PixelsPerInch"));
            // Without a stored density the place is taken to match this screen.
            const int storedPpi = ppi ? ParseInteger(*ppi).value_or(screen.PixelsPerInch) : screen.PixelsPerInch;
            // Another pixel density would put the window out of scale: keep the design place.
            if (storedPpi == screen.PixelsPerInch && rect->Left < rect->Right)
                restore.NormalRect = rect;
        }

    restore.State = ShowStateOf(ParseInteger(storage_.ReadString(Path("ShowCmd"))).value_or(0));
    host_.RestorePlacement(restore);
}

void TFormStorage::SavePlacement()
{
    const TScreenMetrics screen = host_.Screen();
    const TWindowPlacement placement = host_.Placement();
    storage_.WriteString(Path("ShowCmd"), FormatInteger(placement.ShowCmd));
    storage_.WriteString(Path("Flags"), FormatInteger(placement.Flags));
    storage_.WriteString(Path("PixelsPerInch"), FormatInteger(screen.PixelsPerInch));

    const std::string minMax = JoinFour(placement.MinPosition.X, placement.MinPosition.Y, placement.MaxPosition.X,
                                        placement.MaxPosition.Y);
    // Written twice: under a name such as "MinMaxPos(1920x1080)" for this screen size, and under
    // the plain name, which ReadPosition uses on a size with no entry of its own.
    storage_.WriteString(Path(ScreenKey("MinMaxPos", screen)), minMax);
    storage_.WriteString(Path("MinMaxPos"), minMax);

    const TRect& r = placement.NormalRect;
    const std::string normal = JoinFour(r.Left, r.Top, r.Right, r.Bottom);
    storage_.WriteString(Path(ScreenKey("NormPos", screen)), normal);
    storage_.WriteString(Path("NormPos"), normal);
}

void TFormStorage::RestoreValue(const TKeptValue& value)
{
    const std::string path = Path(KeptValueKey(value.Name));
    std::visit(TOverloaded{
                   [&](const TStringListProperty& list) {
                       // A list with no Count keeps the window's items, while a Count of 0 sets it
                       // empty.
                       const auto count = storage_.ReadValue(ConcatStoragePath(path, "Count"));
                       if (!count)
                           return;
                       if (const auto n = ParseInteger(*count))
                           list.Set(ReadItems(path, *n));
                   },
                   [&](const auto& property) {
                       const auto text = storage_.ReadValue(path);
                       if (!text)
                           return;
                       using T = std::decay_t<decltype(property.Get())>;
                       // A plain if would also compile the string branch for numbers, where Set
                       // cannot take text.
                       if constexpr (std::is_same_v<T, bool>) {
                           if (const auto v = ParseBoolean(*text))
                               property.Set(*v);
                       } else if constexpr (std::is_same_v<T, int>) {
                           if (const auto v = ParseInteger(*text))
                               property.Set(*v);
                       } else if constexpr (std::is_same_v<T, double>) {
                           if (const auto v = ParseFloat(*text))
                               property.Set(*v);
                       } else {
                           property.Set(*text);  // trimmed as the file was read
                       }
                   },
               },
               value.Access);
}

void TFormStorage::SaveValue(const TKeptValue& value)
{
    const std::string path = Path(KeptValueKey(value.Name));
    std::visit(TOverloaded{
                   [&](const TStringListProperty& list) {
                       const auto items = list.Get();
                       storage_.WriteString(ConcatStoragePath(path, "Count"), FormatInteger(static_cast<int>(items.size())));
                       for (std::size_t i = 0; i < items.size(); ++i)
                           storage_.WriteString(ConcatStoragePath(path, std::string(ItemPrefix) + std::to_string(i)),
                                                items[i]);
                       // After five saved items, a list of three overwrites Item0 to Item2 and
                       // this removes Item3 and Item4.
                       DeleteItemsFrom(path, items.size());
                   },
                   [&](const TBooleanProperty& property) { storage_.WriteString(path, FormatBoolean(property.Get())); },
                   [&](const TIntegerProperty& property) { storage_.WriteString(path, FormatInteger(property.Get())); },
                   [&](const TStringProperty& property) { storage_.WriteString(path, property.Get()); },
                   [&](const TFloatProperty& property) { storage_.WriteString(path, FormatFloat(property.Get())); },
               },
               value.Access);
}

std::vector<std::string> TFormStorage::ReadItems(const std::string& listPath, int count) const
{
    // Only the items that are there: a damaged count must neither conjure up empty ones
    // nor lose the real ones.
    std::vector<std::pair<long long, std::string>> found;
    // Splitting the path of Count yields the list's section name, with backslashes normalised as
    // in any storage path.
    const auto section = SplitStoragePath(ConcatStoragePath(listPath, "Count")).first;
    for (const auto& s : storage_.Data().Sections())
        if (SameName(s.Name, section))
            for (const auto& key : s.Keys)
                if (const auto index = ItemIndexOf(key.Name);
                    index >= 0 && index < count && IsItemKey(key.Name, index) && !key.Value.empty())
                    found.emplace_back(index, key.Value);
    // Sorted by number because keys stand in order of first appearance in the file, where Item10
    // may precede Item2.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> items;
    items.reserve(found.size());
    for (auto& item : found)
        items.push_back(std::move(item.second));
    return items;
}

void TFormStorage::DeleteItemsFrom(const std::string& listPath, std::size_t first)
{
    const auto section = SplitStoragePath(ConcatStoragePath(listPath, "Count")).first;
    // Names are collected first because deleting inside the loops would change the vector being
    // walked. Each is kept as the file spells it, so "Item07" goes too when first is 7 or less.
    std::vector<std::string> stale;
    for (const auto& s : storage_.Data().Sections())
        if (SameName(s.Name, section))
            for (const auto& key : s.Keys)
                if (const auto index = ItemIndexOf(key.Name); index >= 0 && static_cast<std::size_t>(index) >= first)
                    stale.push_back(key.Name);
    for (const auto& key : stale)
        storage_.DeleteValue(ConcatStoragePath(listPath, key));
}

}  // namespace settings
