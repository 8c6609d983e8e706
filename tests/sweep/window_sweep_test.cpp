// Every allocation on the roads through the windows, failed one at a time, in this process: the real main
// window, logo box and preview with the real registry, files and picture decoding behind them (only the
// message boxes and the open-file dialog are recording stand-ins). Each failure must end in exactly one
// of two ways:
// - the frame's barrier is reached once, with the memory message naming the failed allocation's size (the
//   program would show the fatal error box and end there);
// - nothing reaches the barrier: a silent answer (a file read or a decode that gives nothing). The road's
//   messages are then ones it may show, and the same program, walked along the road once more without a
//   failure, ends exactly as a walk without failures does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "allocation_faults.h"
#include "app_frame_win.h"
#include "core_fakes.h"
#include "fatal_error.h"
#include "file_store_win.h"
#include "main_window_win.h"
#include "oem_profile.h"
#include "pictures/picture_probe_win.h"
#include "preview_window_win.h"
#include "registry_writer_win.h"
#include "ui_test_support.h"

namespace {

// The frame the program has, except that its barrier records instead of ending the process. Like the
// program's, it lets no handler of ours run after a failure.
class SweepFrame : public AppFrame {
public:
    void handlerFailed(std::exception_ptr failure) noexcept override {
        ++failures;
        message = failureMessage(failure).data();
        stopHandlers();
    }
    int failures = 0;
    std::string message;
};

std::string picturePath(const char* name) { return std::string(OEMDIY_TEST_DATA) + "\\pictures\\" + name; }

// One run of the program's windows and services, made afresh for every failure point.
struct Session {
    SweepFrame frame;
    CallLog log;
    WinRegistryWriter registry{runningUnderWow64()};
    WinFileStore files{runningUnderWow64()};
    WinPictureProbe probe;
    FakeMessages messages{log};
    FakeDialog dialog{log};
    MainWindow window{frame, [] {}};
    PreviewWindows previews{frame, window, files};
    CoreServices services{window, registry, files, probe, messages, dialog, previews};

    Session() { window.setServices(services); }
    ~Session() {
        // Wine's X11 driver can lose track of a window that is unmapped right after it was mapped (an
        // X BadWindow error ends the process): let it take in the mapping first.
        if (previews.current()) pumpFor(20);
        if (PreviewWindow* open = previews.current()) DestroyWindow(open->hwnd());
        if (window.hwnd()) DestroyWindow(window.hwnd());
        pumpUntilIdle();
    }
    void click(ControlId id) {
        SendMessageA(window.hwnd(), WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window.control(id)));
    }
    void paintAll() {
        if (window.hwnd()) UpdateWindow(window.hwnd());
        if (PreviewWindow* open = previews.current()) UpdateWindow(open->hwnd());
        pumpUntilIdle();
    }
    // What the user could see of the road's result.
    std::string digest() {
        std::string d;
        for (ControlId id : {ControlId::编辑框1, ControlId::编辑框2, ControlId::编辑框3, ControlId::编辑框4,
                             ControlId::编辑框5, ControlId::编辑框6, ControlId::编辑框7}) {
            d += logText(window.text(id)) + "|";
        }
        d += "picture " + std::to_string(window.picture(ControlId::图片框2).count());
        if (window.pictureBox().hwnd()) {
            const Painted box = paintClient(window.pictureBox().hwnd());
            d += " shows " + std::to_string(box.at(0, 0));
        }
        if (PreviewWindow* open = previews.current()) {
            const Painted screen = paintClient(open->hwnd());
            d += " preview " + std::to_string(screen.at(screen.width / 2, screen.height / 2));
        }
        for (const std::string& line : log.lines) {
            if (line.compare(0, 8, "message ") == 0) d += "\n" + line;
        }
        return d;
    }
};

struct Road {
    const char* name;
    std::function<void(Session&)> prepare;  // not counted
    std::function<void(Session&)> walk;     // every allocation in here fails once, in turn
    // The messages a silent answer may bring besides the road's own (a picture measured as 0 is refused).
    std::set<std::string> silentMessages;
    // The road once more, in the same program after a silent answer; the walk itself when empty.
    std::function<void(Session&)> again = nullptr;
};

const std::string kLogoRefused = "message 64 [提示] 请选择宽小于176，高小于120的图片";

void created(Session& s) { ASSERT_TRUE(s.window.create()); }

// As the user picks an entry of the list: the selection, then the confirmation the window acts on.
void choosePreset(Session& s, int index) {
    HWND list = s.window.control(ControlId::组合框1);
    SendMessageA(list, CB_SETCURSEL, index, 0);
    SendMessageA(s.window.hwnd(), WM_COMMAND, MAKEWPARAM(static_cast<int>(ControlId::组合框1), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(list));
    pumpUntilIdle();
}

void chooseLogoFile(Session& s, const char* name) {
    created(s);
    s.dialog.answer = picturePath(name);
}

enum class Ending { Passed, Fatal, Silent };

// Start-up runs outside any window procedure: the program's WinMain hands what escapes it to the frame.
void walkAsTheProgram(const std::function<void(Session&)>& walk, Session& s) {
    try {
        walk(s);
        s.paintAll();
    } catch (...) {
        s.frame.handlerFailed(std::current_exception());
    }
}

Ending walkFailing(const Road& road, long n, const std::string& baseline, long* counted) {
    Session s;
    road.prepare(s);
    allocation_faults::arm(n);
    walkAsTheProgram(road.walk, s);
    *counted = allocation_faults::disarm();
    const bool fired = allocation_faults::fired();
    if (!fired) {
        EXPECT_EQ(s.frame.failures, 0);
        return Ending::Passed;
    }
    if (s.frame.failures > 0) {
        EXPECT_EQ(s.frame.failures, 1) << "allocation " << n << ": the barrier was reached more than once";
        EXPECT_EQ(s.frame.message, outOfMemoryMessage(allocation_faults::failedBytes()).data())
            << "allocation " << n;
        return Ending::Fatal;
    }
    // Silent: only messages the road may show, and the same road walked again ends as without a failure.
    for (const std::string& line : s.log.lines) {
        if (line.compare(0, 8, "message ") != 0) continue;
        EXPECT_TRUE(baseline.find(line) != std::string::npos || road.silentMessages.count(line))
            << "allocation " << n << " brought " << line;
    }
    s.log.lines.clear();
    walkAsTheProgram(road.again ? road.again : road.walk, s);
    EXPECT_EQ(s.frame.failures, 0) << "allocation " << n << ": the road failed when walked again";
    EXPECT_EQ(s.digest(), baseline) << "allocation " << n << " left the program changed";
    return Ending::Silent;
}

TEST(AllocationSweep, EveryFailureOnTheWindowRoadsEndsAsWritten) {
    const Road roads[] = {
        // Once up, the program shows what start-up shows when the first preset is chosen again.
        {"start-up", [](Session&) {}, created, {}, [](Session& s) { choosePreset(s, 0); }},
        {"preset change",
         [](Session& s) {
             created(s);
             SendMessageA(s.window.control(ControlId::组合框1), CB_SETCURSEL, 6, 0);
         },
         [](Session& s) { choosePreset(s, 6); }, {}},
        {"choose a BMP logo", [](Session& s) { chooseLogoFile(s, "logo120x120.bmp"); },
         [](Session& s) { s.click(ControlId::按钮1); }, {kLogoRefused}},
        {"choose a PNG logo", [](Session& s) { chooseLogoFile(s, "alpha.png"); },
         [](Session& s) { s.click(ControlId::按钮1); }, {kLogoRefused}},
        {"choose a GIF logo", [](Session& s) { chooseLogoFile(s, "anim.gif"); },
         [](Session& s) { s.click(ControlId::按钮1); }, {kLogoRefused}},
        {"choose an icon logo", [](Session& s) { chooseLogoFile(s, "vista.ico"); },
         [](Session& s) { s.click(ControlId::按钮1); }, {kLogoRefused}},
        {"choose a background",
         [](Session& s) {
             created(s);
             s.dialog.answer = picturePath("colour.jpg");
         },
         [](Session& s) { s.click(ControlId::按钮2); }, {}},
        {"preview",
         [](Session& s) {
             created(s);
             s.window.setText(ControlId::编辑框7, picturePath("colour.jpg"));
         },
         [](Session& s) { s.click(ControlId::按钮3); }, {},
         // A preview decodes once, at its first paint; the next one starts afresh.
         [](Session& s) {
             if (PreviewWindow* open = s.previews.current()) DestroyWindow(open->hwnd());
             s.click(ControlId::按钮3);
         }},
        {"apply",
         [](Session& s) {
             created(s);
             s.window.setPicture(ControlId::图片框2, ByteBuffer(fileBytes(picturePath("logo120x120.bmp"))));
             s.window.setText(ControlId::编辑框7, picturePath("colour.jpg"));
         },
         [](Session& s) { s.click(ControlId::按钮6); },
         // The background's read buffer: an unreadable background, written as an empty file.
         {"message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n背景图片无法读取：" + picturePath("colour.jpg") +
          "\r\n请重新选择背景图片后重试。"}},
        {"clear", created, [](Session& s) { s.click(ControlId::按钮5); }, {}},
    };
    const char* only = std::getenv("SWEEP_ROAD");  // one road by its name, when looking into it
    for (const Road& road : roads) {
        if (only && std::strcmp(only, road.name) != 0) continue;
        SCOPED_TRACE(road.name);
        std::string baseline;
        {
            Session s;
            road.prepare(s);
            road.walk(s);
            s.paintAll();
            baseline = s.digest();
            ASSERT_EQ(s.frame.failures, 0) << "the road fails without any failed allocation";
        }
        long points = 0, fatal = 0, silent = 0, counted = 0;
        for (long n = 1;; ++n) {
            const Ending ending = walkFailing(road, n, baseline, &counted);
            if (ending == Ending::Passed) break;
            ++points;
            (ending == Ending::Fatal ? fatal : silent) += 1;
            if (::testing::Test::HasFailure()) break;  // one report per road is enough to go on from
        }
        EXPECT_GT(points, 0) << "a road that allocates nothing proves nothing";
        std::printf("  %-22s %4ld failure points: %4ld fatal box with the size, %4ld silent answers\n", road.name,
                    points, fatal, silent);
    }
}

}  // namespace
