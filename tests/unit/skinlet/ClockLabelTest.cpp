// The main dialog's acceleration clock (a plain static that asks the dialog for no background)
// after real ticks of its timer, with the default skin and without a skin file: it shows one
// text, exactly as a full repaint of the dialog draws it.
#include "SkinletFixture.h"
#include "dialog/VelmoraDlg.h"
#include "acceleration/CaptureRun.h"
#include <string>
#include <vector>

namespace skintest {
namespace {

struct SkinCase {
    const char* name;
    bool skinFilePresent;
};

void PrintTo(const SkinCase& c, std::ostream* out) { *out << c.name; }

class ClockLabel : public SkinletTest, public ::testing::WithParamInterface<SkinCase> {
protected:
    void TearDown() override
    {
        // The run that the dialog started is not the next test's.
        if (g_bAccelerating.load() && dialog.m_hWnd) dialog.OnAccelerate();
        if (dialog.m_hWnd) dialog.DestroyWindow();
        SkinletTest::TearDown();
    }

    qvtest::RegistrySandbox registry;
    CVelmoraDlg dialog;
};

// A size x height block of a device context's pixels, from (x, y) on, row by row.
std::vector<COLORREF> Pixels(HDC source, POINT from, SIZE size)
{
    MemoryPicture picture(size.cx, size.cy);
    ::BitBlt(picture.Dc(), 0, 0, size.cx, size.cy, source, from.x, from.y, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) pixels.push_back(picture.At(x, y));
    return pixels;
}

// The label's client area as it is on the screen.
std::vector<COLORREF> LabelPixels(HWND label)
{
    HDC dc = ::GetDC(label);
    std::vector<COLORREF> pixels = Pixels(dc, {0, 0}, ClientSize(label));
    ::ReleaseDC(label, dc);
    return pixels;
}

// What the dialog paints under the label's client area when it erases its background.
std::vector<COLORREF> DialogBackgroundUnder(HWND dialog, HWND label)
{
    const SIZE whole = ClientSize(dialog);
    MemoryPicture picture(whole.cx, whole.cy);
    ::SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture.Dc()), 0);
    POINT at{0, 0};
    ::MapWindowPoints(label, dialog, &at, 1);
    return Pixels(picture.Dc(), at, ClientSize(label));
}

TEST_P(ClockLabel, ShowsOneTextAfterSeveralTicks)
{
    const Skinlet& library = Library();
    const std::string skinFile = GetParam().skinFilePresent ? DefaultSkinPath() : BinFolder() + "\\no-such-skin.smf";
    // The program's own three calls; without the file only the start succeeds.
    ASSERT_TRUE(library.start(::GetModuleHandleA(nullptr), "Quorvex", nullptr, nullptr));
    EXPECT_EQ(GetParam().skinFilePresent, library.load(skinFile.c_str()) != FALSE);
    EXPECT_EQ(GetParam().skinFilePresent, library.useForDialogs("Dialog") != FALSE);

    ASSERT_TRUE(dialog.Create());
    ::SetWindowPos(dialog.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND label = dialog.GetDlgItem(IDC_ACCELERATION_TIME);
    ASSERT_NE(label, nullptr);
    // Only the skin takes the label over; the program leaves it to the system.
    ASSERT_EQ(GetParam().skinFilePresent, IsSubclassed(label));

    // Three ticks: every digit cell of the text has held something else before.
    const char* const third = "  0 hrs :  0 mins :  3 secs";
    ASSERT_TRUE(qvtest::PumpUntil([&] { return qvtest::ItemText(dialog.m_hWnd, IDC_ACCELERATION_TIME) == third; },
                                  15000, dialog.m_hWnd))
        << qvtest::ItemText(dialog.m_hWnd, IDC_ACCELERATION_TIME).GetString();
    dialog.KillTimer(IDT_ACCELERATION_CLOCK);
    ::UpdateWindow(dialog.m_hWnd);
    const std::vector<COLORREF> shown = LabelPixels(label);

    ::RedrawWindow(dialog.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<COLORREF> repainted = LabelPixels(label);
    ASSERT_EQ(qvtest::ItemText(dialog.m_hWnd, IDC_ACCELERATION_TIME), third);

    // The text in its default colour over the dialog's background, nothing else: the label has
    // no background of its own, with the skin or without.
    const std::vector<COLORREF> background = DialogBackgroundUnder(dialog.m_hWnd, label);
    ASSERT_EQ(background.size(), repainted.size());
    size_t text = 0, foreign = 0;
    for (size_t i = 0; i < repainted.size(); ++i) {
        if (repainted[i] == background[i]) continue;
        ++(repainted[i] == RGB(0, 0, 0) ? text : foreign);
    }
    EXPECT_GT(text, 20u) << "the label shows no text";
    EXPECT_EQ(foreign, 0u) << "pixels that are neither text nor the dialog's background";

    // And exactly one text: what the ticks left is what a full repaint draws.
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != repainted[i];
    EXPECT_EQ(differing, 0u) << "of " << shown.size() << " pixels, " << text << " of them text";
}

const SkinCase kSkinCases[] = {
    {"SkinFileMissing", false},
    {"DefaultSkin", true},
};

INSTANTIATE_TEST_SUITE_P(Skins, ClockLabel, ::testing::ValuesIn(kSkinCases),
                         [](const ::testing::TestParamInfo<SkinCase>& info) { return info.param.name; });

} // namespace
} // namespace skintest
