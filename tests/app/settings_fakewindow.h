// A window without widgets for the form storage tests: named values of the five kinds, a
// placement to save and a record of what a restore asked of it.
#pragma once

#include "app/settings/formstorage.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace settings::testing {

using TValue = std::variant<bool, int, std::string, double, std::vector<std::string>>;

// The accessors that KeptValues hands out hold a pointer to this object, so the window must
// outlive them and must not be copied or moved while a form storage uses them.
class TFakeWindow : public TFormStorageHost {
public:
    // The kept values in order, each with its design-time value.
    explicit TFakeWindow(std::vector<std::pair<std::string, TValue>> design)
    {
        for (auto& [name, value] : design) {
            order_.push_back(name);
            values[name] = value;
        }
    }

    TScreenMetrics Screen() const override { return screen; }
    TWindowPlacement Placement() const override { return placement; }
    // The request is only recorded and placement stays as it was, so a later save writes what the
    // test put there, not what was restored.
    void RestorePlacement(const TPlacementRestore& restore) override { restores.push_back(restore); }

    template <class T>
    const T& Get(const std::string& name) const
    {
        // Throws when the name is unknown or the value is of another kind, so a test that asks for
        // the wrong type fails instead of getting a converted value.
        return std::get<T>(values.at(name));
    }

    std::vector<TKeptValue> KeptValues()
    {
        std::vector<TKeptValue> kept;
        // Goes by order_ because the map sorts by name and would lose the design order. The kind
        // held now fixes the type of each accessor; if a value is later replaced by one of another
        // kind, its getter throws.
        for (const auto& name : order_)
            std::visit([&](const auto& v) { kept.push_back(Access<std::decay_t<decltype(v)>>(name)); }, values.at(name));
        return kept;
    }

    TScreenMetrics screen{1280, 1024, 96};
    TWindowPlacement placement;
    std::vector<TPlacementRestore> restores;
    std::map<std::string, TValue> values;
    std::map<std::string, int> setCalls;

private:
    template <class T>
    TKeptValue Access(const std::string& name)
    {
        return {name, TPropertyAccess<T>{[this, name] { return std::get<T>(values.at(name)); },
                                         [this, name](const T& v) {
                                             values[name] = v;
                                             // Counts sets made through the accessor, not direct
                                             // writes to values, so a missing entry shows that a
                                             // restore left the control alone.
                                             ++setCalls[name];
                                         }}};
    }

    std::vector<std::string> order_;
};

inline TFakeWindow MainWindowAtDesign()
{
    // The type of each literal picks the kind: 0 is an int, 0.0 a double. Texts are spelled
    // std::string so that they cannot be taken for a bool.
    return TFakeWindow({{"edtURL.Items", std::vector<std::string>{}},
                        {"chkLastMod.Checked", false},
                        {"edtTimeZone.Value", 0.0},
                        {"grpMapType.ItemIndex", 0},
                        {"edtURL.ItemIndex", -1},
                        {"edtLocalFolder.Text", std::string()}});
}

inline TFakeWindow FindDialogAtDesign()
{
    return TFakeWindow({{"Filename.Text", std::string("*.htm?;*.php")},
                        {"Phrase.Text", std::string()},
                        {"WholeWord.Checked", false},
                        {"IgnoreCase.Checked", false},
                        {"AfterDate.Date", 0.0},
                        {"AfterTime.Time", 0.0},
                        {"AT.Checked", false},
                        {"BD.Checked", false},
                        {"BeforeDate.Date", 0.0},
                        {"BeforeTime.Time", 0.0},
                        {"BT.Checked", false},
                        {"DateRangeChoice.ItemIndex", 0},
                        {"ExactAttr.Checked", false},
                        {"Readonly.Checked", false},
                        {"System.Checked", false},
                        {"Archive.Checked", false},
                        {"Hidden.Checked", false}});
}

}  // namespace settings::testing
