// A window's share of "brindle.ini": its placement and a fixed list of its control values,
// restored when the window is first shown and saved when it closes. The storage knows no widget:
// the window hands it a host for the placement and a getter and setter for every kept value.
#pragma once

#include "app/settings/appinifilestorage.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace settings {

struct TPoint {
    int X = -1;
    int Y = -1;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
};

struct TScreenMetrics {
    int Width = 0;
    int Height = 0;
    int PixelsPerInch = 96;
};

// Values of ShowCmd. A stored file may also hold the minimized forms that do not activate the
// window.
enum : int {
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
};
// Bits of Flags.
enum : int { WPF_SETMINPOSITION = 1, WPF_RESTORETOMAXIMIZED = 2 };

// Where a window is, as it is saved.
struct TWindowPlacement {
    int ShowCmd = SW_SHOWNORMAL;
    int Flags = 0;
    TPoint MinPosition;
    TPoint MaxPosition;
    TRect NormalRect;  // left, top, right, bottom in screen pixels
};

enum class TWindowShowState { Normal, Minimized, Maximized };

// What a restore asks of a window.
struct TPlacementRestore {
    // Present when a stored place fits this screen: a window with a sizeable border takes the
    // whole rectangle, one with a fixed border only its left and top, and either stops placing
    // itself automatically.
    std::optional<TRect> NormalRect;
    int Flags = 0;
    std::optional<TPoint> MinPosition;
    std::optional<TPoint> MaxPosition;
    // Minimized, for the main window, means: open normal and minimize the whole program.
    TWindowShowState State = TWindowShowState::Normal;
};

class TFormStorageHost {
public:
    virtual ~TFormStorageHost() = default;
    virtual TScreenMetrics Screen() const = 0;
    virtual TWindowPlacement Placement() const = 0;
    virtual void RestorePlacement(const TPlacementRestore& restore) = 0;
};

// Access to one control property. A setter must act as the user would: a check box set to a
// new value runs its click handler.
template <class T>
struct TPropertyAccess {
    std::function<T()> Get;
    std::function<void(const T&)> Set;
};

using TBooleanProperty = TPropertyAccess<bool>;
using TIntegerProperty = TPropertyAccess<int>;
using TStringProperty = TPropertyAccess<std::string>;
using TFloatProperty = TPropertyAccess<double>;  // floats, dates and times as day numbers
using TStringListProperty = TPropertyAccess<std::vector<std::string>>;

// A kept value: "component.Property" and how to reach it. Stored under "component_Property";
// a string list gets a section of its own below the window's.
struct TKeptValue {
    std::string Name;
    std::variant<TBooleanProperty, TIntegerProperty, TStringProperty, TFloatProperty, TStringListProperty> Access;
};

// "chkLastMod.Checked" -> "chkLastMod_Checked".
std::string KeptValueKey(std::string_view name);

class TFormStorage {
public:
    // `appStoragePath` is the window's path in the file, "frmMain\" for the main window.
    TFormStorage(TAppIniFileStorage& storage, std::string appStoragePath, TFormStorageHost& host,
                 std::vector<TKeptValue> keptValues);

    // The lifecycle: the first showing restores, every allowed close saves, and destruction saves
    // a window restored and not saved since, so a window never shown writes nothing.
    void WindowShown();
    void WindowClosed();
    void WindowDestroying();

    void RestoreFormPlacement();
    void SaveFormPlacement();

    bool Restored() const { return restored_; }
    bool Saved() const { return saved_; }

private:
    std::string Path(std::string_view key) const;
    std::string ScreenKey(std::string_view key, const TScreenMetrics& screen) const;
    std::optional<std::string> ReadPosition(std::string_view key, const TScreenMetrics& screen) const;

    void RestorePlacement();
    void SavePlacement();
    void RestoreValue(const TKeptValue& value);
    void SaveValue(const TKeptValue& value);
    // The list's non-empty "Item<n>" values with n below count, in the order of n.
    std::vector<std::string> ReadItems(const std::string& listPath, int count) const;
    // Deletes the list's "Item<n>" keys from n = first on, left over from a longer list.
    void DeleteItemsFrom(const std::string& listPath, std::size_t first);

    TAppIniFileStorage& storage_;
    std::string appStoragePath_;
    TFormStorageHost& host_;
    std::vector<TKeptValue> keptValues_;
    bool shown_ = false;
    bool restored_ = false;
    bool saved_ = false;
};

}  // namespace settings
