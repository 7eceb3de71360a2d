/*
 * Checks how the values and placement of two fake windows travel to an INI file and back. A form
 * storage gets a TAppIniFileStorage, a section prefix and the window's accessors, and the tests
 * call WindowShown, WindowClosed and WindowDestroying in place of a real window. Saved values
 * first land in the storage's memory and reach the disk when it is destroyed, so tests that
 * compare file bytes keep it in an inner block and read the file after that. Tests of a restore
 * put the file in place before the storage is opened.
 */
#include "app/settings/formstorage.h"
#include "tests/app/settings_fakewindow.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace settings {
namespace {

using testing::TFakeWindow;
using testsupport::TestTree;
using Strings = std::vector<std::string>;

const std::string ExampleFile = std::string(BRINDLE_TEST_DATA) + "/settings/brindle.ini";

// The section of an INI text that starts with "[name]", up to the next section.
std::string SectionText(const std::string& text, const std::string& name)
{
    // The closing bracket and the line break belong to the search, so "frmMain" does not match the
    // header of "frmMain\edtURL_Items". Text with bare LF line ends matches nothing and gives an
    // empty result.
    const auto start = text.find("[" + name + "]\r\n");
    if (start == std::string::npos)
        return {};
    const auto end = text.find("\r\n[", start);
    // The match starts at the CR LF right before the next "[", and adding 2 keeps that line break.
    // A section in the middle thus ends with its empty line, just as the last one in the file
    // does.
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

class FormStorageTest : public ::testing::Test {
protected:
    std::string CopyExample()
    {
        // copy_file throws when the target exists, so this has to run before anything else creates
        // the file.
        std::filesystem::copy_file(ExampleFile, file);
        return testsupport::ReadBytes(file);
    }

    TestTree dir;
    // Has to stay below dir, because members are initialized in the order of declaration and this
    // one asks dir for the path.
    std::string file = dir.PathOf("brindle.ini");
    TFakeWindow main = testing::MainWindowAtDesign();
    TFakeWindow dialog = testing::FindDialogAtDesign();
};

TEST_F(FormStorageTest, ExampleFileRestoresBothWindows)
{
    CopyExample();
    TAppIniFileStorage storage(file);
    TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());
    TFormStorage dialogStorage(storage, "MainForm\\", dialog, dialog.KeptValues());
    mainStorage.WindowShown();
    dialogStorage.WindowShown();

    EXPECT_EQ(main.Get<Strings>("edtURL.Items"), Strings{"http://www.example.com/"});
    EXPECT_TRUE(main.Get<bool>("chkLastMod.Checked"));
    EXPECT_EQ(main.Get<double>("edtTimeZone.Value"), 2.0);
    EXPECT_EQ(main.Get<int>("grpMapType.ItemIndex"), 2);
    EXPECT_EQ(main.Get<int>("edtURL.ItemIndex"), 0);
    EXPECT_EQ(main.Get<std::string>("edtLocalFolder.Text"), "C:\\Sites\\Shop");
    ASSERT_EQ(main.restores.size(), 1u);
    EXPECT_EQ(main.restores[0].NormalRect, (TRect{280, 391, 827, 790}));
    EXPECT_EQ(main.restores[0].State, TWindowShowState::Normal);
    EXPECT_EQ(main.restores[0].MinPosition, (TPoint{-1, -1}));

    EXPECT_EQ(dialog.Get<std::string>("Phrase.Text"), "");
    EXPECT_TRUE(dialog.Get<bool>("IgnoreCase.Checked"));
    EXPECT_EQ(dialog.Get<double>("AfterDate.Date"), 39448.0);
    EXPECT_EQ(dialog.Get<double>("BeforeDate.Date"), -5.0);
    EXPECT_EQ(dialog.Get<double>("BeforeTime.Time"), 2.0);
    EXPECT_EQ(dialog.Get<int>("DateRangeChoice.ItemIndex"), 1);
    EXPECT_TRUE(dialog.Get<bool>("Archive.Checked"));
    EXPECT_TRUE(mainStorage.Restored());
}

TEST_F(FormStorageTest, SavingBothWindowsWritesTheExampleByteForByte)
{
    // Replaced before KeptValues runs, which looks up each design name with at() and would throw
    // if one were missing here. The order of this list does not matter, since KeptValues follows
    // the design order.
    main.values = {{"edtURL.Items", Strings{"http://www.example.com/"}}, {"chkLastMod.Checked", true},
                   {"edtTimeZone.Value", 2.0}, {"grpMapType.ItemIndex", 2}, {"edtURL.ItemIndex", 0},
                   {"edtLocalFolder.Text", std::string("C:\\Sites\\Shop")}};
    main.placement.NormalRect = {280, 391, 827, 790};
    dialog.values["IgnoreCase.Checked"] = true;
    dialog.values["AfterDate.Date"] = 39448.0;
    dialog.values["BD.Checked"] = true;
    dialog.values["BeforeDate.Date"] = -5.0;
    dialog.values["BeforeTime.Time"] = 2.0;
    dialog.values["DateRangeChoice.ItemIndex"] = 1;
    dialog.values["Readonly.Checked"] = true;
    dialog.values["Archive.Checked"] = true;
    dialog.placement.NormalRect = {400, 200, 896, 620};
    {
        // The example is not copied here, so every byte of the file comes from the two saves
        // below.
        TAppIniFileStorage storage(file);
        TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());
        TFormStorage dialogStorage(storage, "MainForm\\", dialog, dialog.KeptValues());
        // Sections are written in the order in which they were first seen, so the order of these
        // two calls decides whose sections come first in the file.
        mainStorage.WindowClosed();
        dialogStorage.WindowClosed();
    }
    EXPECT_EQ(testsupport::ReadBytes(file), testsupport::ReadBytes(ExampleFile));
}

TEST_F(FormStorageTest, UndecodableValuesLeaveTheirControlsAndTheRestIsRestored)
{
    testsupport::WriteBytes(file, "[frmMain]\n"
                              "chkLastMod_Checked=maybe\n"
                              "edtTimeZone_Value=0000000000800040\n"
                              "grpMapType_ItemIndex=1\n"
                              "edtURL_ItemIndex=first\n"
                              "edtLocalFolder_Text=  /srv/www  \n");
    // 3.0 and 4 differ from the design values 0.0 and -1, so the checks below can tell a control
    // left alone from one put back to its design value.
    main.values["edtTimeZone.Value"] = 3.0;
    main.values["edtURL.ItemIndex"] = 4;
    TAppIniFileStorage storage(file);
    TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowShown();

    // Checked by the count of sets, because "maybe" wrongly decoded as false would look the same
    // as the design value.
    EXPECT_EQ(main.setCalls.count("chkLastMod.Checked"), 0u);
    EXPECT_EQ(main.Get<double>("edtTimeZone.Value"), 3.0);
    EXPECT_EQ(main.Get<int>("edtURL.ItemIndex"), 4);
    EXPECT_EQ(main.Get<int>("grpMapType.ItemIndex"), 1);
    EXPECT_EQ(main.Get<std::string>("edtLocalFolder.Text"), "/srv/www");
    EXPECT_EQ(main.setCalls.count("edtURL.Items"), 0u) << "no Count: the list stays as designed";
}

TEST_F(FormStorageTest, AListThatShrankLeavesNoStaleItems)
{
    // item7 lies beyond the Count and is spelled in lower case, yet it has to go along with Item1
    // and Item2. Other is not named like an item and has to stay.
    testsupport::WriteBytes(file, "[frmMain\\edtURL_Items]\nCount=3\nItem0=a\nItem1=b\nItem2=c\nitem7=stray\nOther=kept\n");
    main.values["edtURL.Items"] = Strings{"z"};
    {
        TAppIniFileStorage storage(file);
        // Closing saves even though this window was never shown, unlike WindowDestroying, which
        // writes nothing for such a window.
        TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowClosed();
    }
    EXPECT_EQ(SectionText(testsupport::ReadBytes(file), "frmMain\\edtURL_Items"),
              "[frmMain\\edtURL_Items]\r\nCount=1\r\nItem0=z\r\nOther=kept\r\n\r\n");
}

// One stored list: section holds the key lines below the header, expected the list in the window
// after the restore.
struct ListCase {
    const char* name;
    const char* section;
    Strings expected;
};

class StoredLists : public FormStorageTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(StoredLists, RefillOrKeepTheList)
{
    testsupport::WriteBytes(file, std::string("[frmMain\\edtURL_Items]\n") + GetParam().section);
    // A starting item makes a list that was emptied, {}, differ from one that was left alone,
    // {"design"}.
    main.values["edtURL.Items"] = Strings{"design"};
    TAppIniFileStorage storage(file);
    TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowShown();
    EXPECT_EQ(main.Get<Strings>("edtURL.Items"), GetParam().expected);
}

// Count limits the item numbers, not how many items are found: with Count=3, Item0 and Item2 give
// a and c. Items are ordered by number, so Item2 comes before Item10, which sorting by text would
// reverse. Item01, Item-1 and Item+2 are not the way an item number is written and are passed
// over, while the case of "ITEM0" does not matter. A huge Count yields just the items present.
// Zero or a negative Count empties the list, but a Count that is no number leaves it alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLists,
    ::testing::Values(ListCase{"MissingItemIsSkipped", "Count=3\nItem0=a\nItem2=c\n", {"a", "c"}},
                      ListCase{"EmptyItemsAreSkipped", "Count=3\nItem0=\nItem1=b\nItem2=  \n", {"b"}},
                      ListCase{"ItemsInTheOrderOfTheirNumbers", "Count=11\nItem10=k\nItem2=c\nITEM0=a\n", {"a", "c", "k"}},
                      ListCase{"ItemsUpToTheCount", "Count=2\nItem0=a\nItem1=b\nItem2=c\n", {"a", "b"}},
                      ListCase{"OnlyItemKeysAsWritten", "Count=9\nItem01=x\nItem-1=y\nItem+2=z\nItem3=d\n", {"d"}},
                      ListCase{"LargeCountReadsTheItemsThere", "Count=65536\nItem0=a\nItem1=b\n", {"a", "b"}},
                      ListCase{"ImpossibleCountReadsTheItemsThere", "Count=999999999\nItem0=a\nItem1=b\nItem2=c\n",
                               {"a", "b", "c"}},
                      ListCase{"ZeroCountEmpties", "Count=0\nItem0=a\n", {}},
                      ListCase{"NegativeCountEmpties", "Count=-2\n", {}},
                      ListCase{"UnreadableCountKeeps", "Count=two\nItem0=a\n", {"design"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormStorageTest, ADamagedCountIsWrittenBackAsTheItemsThatExist)
{
    // The restore skips the empty Item1 and leaves a and c in the window. The save then numbers
    // them anew, so c moves from Item2 to Item1, Item2 is removed and Count becomes 2.
    testsupport::WriteBytes(file, "[frmMain\\edtURL_Items]\nCount=999999999\nItem0=a\nItem1=\nItem2=c\n");
    {
        TAppIniFileStorage storage(file);
        TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());
        mainStorage.WindowShown();
        mainStorage.WindowClosed();
    }
    EXPECT_EQ(SectionText(testsupport::ReadBytes(file), "frmMain\\edtURL_Items"),
              "[frmMain\\edtURL_Items]\r\nCount=2\r\nItem0=a\r\nItem1=c\r\n\r\n");
}

TEST_F(FormStorageTest, TextsWithLineBreaksComeBackAsTheyWere)
{
    // The line break at the very end matters, because blanks around a value are trimmed on reading
    // and a raw break would start a new line in the file.
    const std::string folder = "/srv/odd\nname\n";
    const Strings urls{"http://a.example/", "http://b.example/\r\nx"};
    main.values["edtLocalFolder.Text"] = folder;
    main.values["edtURL.Items"] = urls;
    {
        TAppIniFileStorage storage(file);
        TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowClosed();
    }
    // Clears the window first, so that the checks cannot pass on the values set before the save.
    main.values["edtLocalFolder.Text"] = std::string();
    main.values["edtURL.Items"] = Strings{};
    // A second storage reads the file anew; the first one could have answered from its memory.
    TAppIniFileStorage storage(file);
    TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowShown();
    EXPECT_EQ(main.Get<std::string>("edtLocalFolder.Text"), folder);
    EXPECT_EQ(main.Get<Strings>("edtURL.Items"), urls);
}

TEST_F(FormStorageTest, ADialogNeverShownKeepsItsStoredSection)
{
    const std::string before = CopyExample();
    {
        TAppIniFileStorage storage(file);
        TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());
        TFormStorage dialogStorage(storage, "MainForm\\", dialog, dialog.KeptValues());
        mainStorage.WindowShown();
        // Changes the restored 2 to 0 so that the main window has something new to save. Without a
        // real write the test would not show that the dialog's section survives one.
        main.values["grpMapType.ItemIndex"] = 0;
        mainStorage.WindowClosed();
        // The dialog still holds its design values here, such as IgnoreCase false where the file
        // has true. Saving them would overwrite the user's stored search settings.
        dialogStorage.WindowDestroying();
        mainStorage.WindowDestroying();
        EXPECT_FALSE(dialogStorage.Restored());
    }
    const std::string after = testsupport::ReadBytes(file);
    EXPECT_NE(after, before);
    EXPECT_EQ(SectionText(after, "MainForm"), SectionText(before, "MainForm"));
    EXPECT_NE(after.find("grpMapType_ItemIndex=0\r\n"), std::string::npos);
}

TEST_F(FormStorageTest, ReadOnlyFileRestoresButIsNeverWritten)
{
    const std::string before = CopyExample();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    {
        TAppIniFileStorage storage(file);
        TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());
        mainStorage.WindowShown();
        EXPECT_EQ(main.Get<double>("edtTimeZone.Value"), 2.0);
        // Differs from the stored 2.0, so an unchanged file shows that the save was held back and
        // not merely that there was nothing to write.
        main.values["edtTimeZone.Value"] = -5.0;
        mainStorage.WindowClosed();
    }
    EXPECT_EQ(testsupport::ReadBytes(file), before);
}

TEST_F(FormStorageTest, OnlyTheFirstShowingRestoresAndDestructionSavesOnlyWhatCloseDidNot)
{
    testsupport::WriteBytes(file, "[frmMain]\ngrpMapType_ItemIndex=1\n");
    TAppIniFileStorage storage(file);
    TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());

    mainStorage.WindowShown();
    main.values["grpMapType.ItemIndex"] = 2;
    // A second restore would bring back the stored 1 and record another placement request.
    mainStorage.WindowShown();
    EXPECT_EQ(main.Get<int>("grpMapType.ItemIndex"), 2);
    EXPECT_EQ(main.restores.size(), 1u);

    mainStorage.WindowClosed();
    // Asks the storage and not the file, as the save is still only in memory at this point.
    EXPECT_EQ(storage.ReadString("frmMain\\grpMapType_ItemIndex"), "2");
    main.values["grpMapType.ItemIndex"] = 0;
    mainStorage.WindowDestroying();
    EXPECT_EQ(storage.ReadString("frmMain\\grpMapType_ItemIndex"), "2") << "already saved since the restore";

    // A new form storage on the same window starts without a restore or a save behind it. It
    // restores the 2, the window changes to 1, and since no close has saved that, destruction has
    // to.
    TFormStorage restoredOnly(storage, "frmMain\\", main, main.KeptValues());
    restoredOnly.WindowShown();
    main.values["grpMapType.ItemIndex"] = 1;
    restoredOnly.WindowDestroying();
    EXPECT_EQ(storage.ReadString("frmMain\\grpMapType_ItemIndex"), "1");
}

TEST_F(FormStorageTest, NegativeFormVersionSkipsTheRestore)
{
    // The other keys are valid on purpose: with a FormVersion of 0 or more they would be restored,
    // so only the negative version can be what holds them back.
    testsupport::WriteBytes(file, "[frmMain]\nFormVersion=-1\ngrpMapType_ItemIndex=1\nNormPos=1,2,300,400\n");
    TAppIniFileStorage storage(file);
    TFormStorage mainStorage(storage, "frmMain\\", main, main.KeptValues());
    mainStorage.WindowShown();
    // The window counts as restored although neither a value nor a placement was applied.
    EXPECT_TRUE(mainStorage.Restored());
    EXPECT_TRUE(main.restores.empty());
    EXPECT_EQ(main.Get<int>("grpMapType.ItemIndex"), 0);
}

// What the file holds, the screen it is restored on and the request expected from it. An empty
// rect means that the window keeps its design position and size.
struct PlacementCase {
    const char* name;
    const char* keys;
    TScreenMetrics screen;
    std::optional<TRect> rect;
    TWindowShowState state;
};

class Placements : public FormStorageTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placements, RestoreAsTheScreenAllows)
{
    testsupport::WriteBytes(file, std::string("[frmMain]\n") + GetParam().keys);
    main.screen = GetParam().screen;
    TAppIniFileStorage storage(file);
    TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowShown();
    // Exactly one request is expected in every case, even with nothing stored; it then carries no
    // rectangle and the state Normal.
    ASSERT_EQ(main.restores.size(), 1u);
    EXPECT_EQ(main.restores[0].NormalRect, GetParam().rect);
    EXPECT_EQ(main.restores[0].State, GetParam().state);
}

constexpr TScreenMetrics Screen1280{1280, 1024, 96};
// The two rectangles differ so that the result shows which key was read. A screen of 1280x1024
// finds its own key and gets 10,20,300,400; one of 1920x1080 has none and falls back to the plain
// key, 50,60,700,800.
constexpr const char* TwoSizes = "NormPos(1280x1024)=10,20,300,400\nNormPos=50,60,700,800\n";

// A rectangle is dropped when it was stored at another pixel density (120 against 96), when it has
// no width (300 to 300) or when a number is missing. A missing PixelsPerInch counts as the current
// one. ShowCmd 2 and 7 both mean minimized, 3 maximized, and 9 or no ShowCmd at all normal.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placements,
    ::testing::Values(
        PlacementCase{"ThisScreenSize", TwoSizes, Screen1280, TRect{10, 20, 300, 400}, TWindowShowState::Normal},
        PlacementCase{"OtherScreenTakesPlainKey", TwoSizes, {1920, 1080, 96}, TRect{50, 60, 700, 800},
                      TWindowShowState::Normal},
        PlacementCase{"OtherPixelDensityKeepsDesign", "PixelsPerInch=120\nNormPos=1,2,300,400\n", Screen1280,
                      std::nullopt, TWindowShowState::Normal},
        PlacementCase{"NoPixelDensityStoredTakesCurrent", "NormPos=1,2,300,400\n", Screen1280, TRect{1, 2, 300, 400},
                      TWindowShowState::Normal},
        PlacementCase{"EmptyRectangleKeepsDesign", "NormPos=300,2,300,400\n", Screen1280, std::nullopt,
                      TWindowShowState::Normal},
        PlacementCase{"DamagedRectangleKeepsDesign", "NormPos=1,2,300\n", Screen1280, std::nullopt,
                      TWindowShowState::Normal},
        PlacementCase{"Maximized", "ShowCmd=3\n", Screen1280, std::nullopt, TWindowShowState::Maximized},
        PlacementCase{"Minimized", "ShowCmd=2\n", Screen1280, std::nullopt, TWindowShowState::Minimized},
        PlacementCase{"MinimizedNoActive", "ShowCmd=7\n", Screen1280, std::nullopt, TWindowShowState::Minimized},
        PlacementCase{"Restore", "ShowCmd=9\n", Screen1280, std::nullopt, TWindowShowState::Normal},
        PlacementCase{"NothingStored", "", Screen1280, std::nullopt, TWindowShowState::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormStorageTest, SavingOnAnotherScreenAddsItsOwnKeysAndKeepsTheOld)
{
    CopyExample();
    main.screen = {1920, 1080, 120};
    // The minimized and maximized points are saved together as MinMaxPos, here -1,-1,-8,-8, and
    // the last four numbers become NormPos.
    main.placement = {SW_SHOWMAXIMIZED, WPF_RESTORETOMAXIMIZED, {-1, -1}, {-8, -8}, {5, 6, 700, 800}};
    {
        TAppIniFileStorage storage(file);
        TFormStorage(storage, "frmMain\\", main, main.KeptValues()).WindowClosed();
    }
    const std::string section = SectionText(testsupport::ReadBytes(file), "frmMain");
    // Cuts off at the first kept value. Up to there the plain keys are replaced in place, while
    // those tagged 1280x1024 keep the numbers of the old screen.
    EXPECT_EQ(section.substr(0, section.find("chkLastMod")),
              "[frmMain]\r\nFormVersion=0\r\nShowCmd=3\r\nFlags=2\r\nPixelsPerInch=120\r\n"
              "MinMaxPos(1280x1024)=-1,-1,-1,-1\r\nMinMaxPos=-1,-1,-8,-8\r\n"
              "NormPos(1280x1024)=280,391,827,790\r\nNormPos=5,6,700,800\r\n");
    // Keys new to a section are added at its end, so the ones for 1920x1080 follow the last kept
    // value. The folder is empty because the window was saved with its design values, without a
    // restore.
    EXPECT_NE(section.find("edtLocalFolder_Text=\r\nMinMaxPos(1920x1080)=-1,-1,-8,-8\r\n"
                           "NormPos(1920x1080)=5,6,700,800\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace settings
