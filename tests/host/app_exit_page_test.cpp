#include "exit_page.h"

#include <gtest/gtest.h>

#include "core_fakes.h"

namespace {

TEST(ExitPage, OpensOnTheSecondsThatAreMultiplesOfThree) {
    // Every second of a minute: due exactly at 0, 3, ..., 57.
    const bool due[60] = {
        1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0,
        0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
        0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0,
    };
    int opened = 0;
    for (int s = 0; s < 60; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(exitPageDue(s), due[s]);
        opened += exitPageDue(s);
    }
    EXPECT_EQ(opened, 20);
}

TEST(ExitPage, AddressIsAFixedWebPage) {
    const std::string address = kExitPageAddress;
    // The stand-in browser of the end-to-end tests is registered for http: the scheme is part of the contract.
    EXPECT_EQ(address.rfind("http://", 0), 0u);
    EXPECT_GT(address.size(), std::string("http://").size());
}

class FakeShell : public ExitPageShell {
public:
    explicit FakeShell(CallLog& log) : log_(log) {}
    bool isElevated = false;
    bool desktopWorks = true;
    bool elevated() override {
        log_.add("elevated?");
        return isElevated;
    }
    bool openThroughDesktop(const char* address) override {
        log_.add(std::string("desktop ") + address);
        return desktopWorks;
    }
    void openHere(const char* address) override { log_.add(std::string("here ") + address); }

private:
    CallLog& log_;
};

TEST(ExitPage, ElevatedOpensThroughTheDesktopOrNotAtAll) {
    const std::string page = kExitPageAddress;
    struct Case {
        const char* label;
        int seconds;
        bool elevated, desktopWorks;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"elevated", 3, true, true, {"elevated?", "desktop " + page}},
        // Failed or not answering in time alike: never opened with the program's own (administrator's) token.
        {"elevated, the desktop's shell fails", 3, true, false, {"elevated?", "desktop " + page}},
        {"not elevated", 3, false, true, {"elevated?", "here " + page}},
        {"not due", 4, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CallLog log;
        FakeShell shell(log);
        shell.isElevated = c.elevated;
        shell.desktopWorks = c.desktopWorks;
        openExitPage(c.seconds, shell);
        EXPECT_EQ(log.lines, c.want);
    }
}

}  // namespace
