#include "file_replace.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core_fakes.h"
#include "oem_profile.h"

namespace {

using Lines = std::vector<std::string>;

// File steps over a map of files, one log line per step. A step whose line starts with one of `failures`
// fails as told; a failing write first stores half its bytes, as a disk that fills up part-way does.
class FakeFileSteps : public FileSteps {
public:
    FakeFileSteps(CallLog& log, std::map<std::string, ByteBuffer>& files) : log_(log), files_(files) {}
    std::vector<std::pair<std::string, StepResult>> failures;

    StepResult create(const std::string& path) override {
        const StepResult r = step("create " + path);
        if (r == StepResult::Done) {
            files_[path] = ByteBuffer();
            open_ = path;
        }
        return r;
    }
    StepResult write(const ByteBuffer& bytes) override {
        const StepResult r = step("write " + open_ + " " + std::to_string(bytes.count()));
        std::vector<uint8_t> content = files_[open_].bytes();
        const size_t n = r == StepResult::Done ? bytes.bytes().size() : bytes.bytes().size() / 2;
        content.insert(content.end(), bytes.bytes().begin(), bytes.bytes().begin() + n);
        files_[open_] = ByteBuffer(std::move(content));
        return r;
    }
    StepResult flush() override { return step("flush " + open_); }
    void close() override { log_.add("close " + open_); }
    StepResult swap(const std::string& from, const std::string& target) override {
        const StepResult r = step("swap " + from + " -> " + target);
        if (r == StepResult::Done) {
            files_[target] = files_.at(from);
            files_.erase(from);
        }
        return r;
    }
    void remove(const std::string& path) override {
        log_.add("remove " + path);
        files_.erase(path);
    }

private:
    StepResult step(const std::string& line) {
        log_.add(line);
        for (const auto& [prefix, result] : failures) {
            if (line.rfind(prefix, 0) == 0) return result;
        }
        return StepResult::Done;
    }
    CallLog& log_;
    std::map<std::string, ByteBuffer>& files_;
    std::string open_;
};

const std::string kTarget = "C:\\info\\pic.jpg";
const std::string kTemp = "C:\\info\\pic.jpg.oemdiy.tmp";

struct Steps {
    CallLog log;
    std::map<std::string, ByteBuffer> files;
    FakeFileSteps steps{log, files};
};

WriteResult replaceWith(Steps& s, const std::string& target, const ByteBuffer& bytes) {
    return replaceWholeFile(s.steps, target, {&bytes});
}

TEST(ReplaceWholeFile, WritesBesideTheTargetThenSwapsItIn) {
    for (bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
        Steps s;
        if (earlier) s.files[kTarget] = ByteBuffer::fromString("old");
        const ByteBuffer a = ByteBuffer::fromString("new "), none, b = ByteBuffer::fromString("bytes");
        EXPECT_EQ(replaceWholeFile(s.steps, kTarget, {&a, &none, nullptr, &b}), WriteResult::Written);
        EXPECT_EQ(s.log.lines, (Lines{
            "create " + kTemp, "write " + kTemp + " 4", "write " + kTemp + " 5", "flush " + kTemp,
            "close " + kTemp, "swap " + kTemp + " -> " + kTarget,
        }));
        const std::map<std::string, ByteBuffer> want{{kTarget, ByteBuffer::fromString("new bytes")}};
        EXPECT_EQ(s.files, want);
    }
}

TEST(ReplaceWholeFile, NothingToWriteStillReplacesTheFile) {
    Steps s;
    s.files[kTarget] = ByteBuffer::fromString("old");
    EXPECT_EQ(replaceWith(s, kTarget, ByteBuffer()), WriteResult::Written);
    EXPECT_EQ(s.log.lines, (Lines{"create " + kTemp, "flush " + kTemp, "close " + kTemp,
                                  "swap " + kTemp + " -> " + kTarget}));
    EXPECT_EQ(s.files, (std::map<std::string, ByteBuffer>{{kTarget, ByteBuffer()}}));

    Steps none;
    EXPECT_EQ(replaceWith(none, "", ByteBuffer::fromString("x")), WriteResult::Failed);
    EXPECT_TRUE(none.log.lines.empty());
}

TEST(ReplaceWholeFile, AFailedStepKeepsTheEarlierFileAndRemovesTheTemporary) {
    const std::string created = "create " + kTemp, wrote = "write " + kTemp + " 9";
    const std::string flushed = "flush " + kTemp, closed = "close " + kTemp;
    const std::string swapped = "swap " + kTemp + " -> " + kTarget, removed = "remove " + kTemp;
    struct Case {
        const char* label;
        std::string failAt;
        StepResult failWith;
        WriteResult want;
        Lines log;
    };
    const Case cases[] = {
        {"create fails", created, StepResult::Failed, WriteResult::Failed, {created}},
        {"create finds the disk full", created, StepResult::DiskFull, WriteResult::DiskFull, {created}},
        {"write finds the disk full", wrote, StepResult::DiskFull, WriteResult::DiskFull,
         {created, wrote, closed, removed}},
        {"write fails", wrote, StepResult::Failed, WriteResult::Failed, {created, wrote, closed, removed}},
        {"write refused: no way around", wrote, StepResult::Denied, WriteResult::Failed,
         {created, wrote, closed, removed}},
        {"flush finds the disk full", flushed, StepResult::DiskFull, WriteResult::DiskFull,
         {created, wrote, flushed, closed, removed}},
        {"swap fails", swapped, StepResult::Failed, WriteResult::Failed,
         {created, wrote, flushed, closed, swapped, removed}},
        {"swap finds the disk full", swapped, StepResult::DiskFull, WriteResult::DiskFull,
         {created, wrote, flushed, closed, swapped, removed}},
    };
    for (bool earlier : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (earlier ? ", over an earlier file" : ", no earlier file"));
            Steps s;
            if (earlier) s.files[kTarget] = ByteBuffer::fromString("old");
            s.steps.failures = {{c.failAt, c.failWith}};
            EXPECT_EQ(replaceWith(s, kTarget, ByteBuffer::fromString("new bytes")), c.want);
            EXPECT_EQ(s.log.lines, c.log);
            std::map<std::string, ByteBuffer> untouched;
            if (earlier) untouched[kTarget] = ByteBuffer::fromString("old");
            EXPECT_EQ(s.files, untouched);
        }
    }
}

TEST(ReplaceWholeFile, WithoutTheRightToAddOrSwapAFileWritesTheTargetDirectly) {
    const std::string direct[] = {"create " + kTarget, "write " + kTarget + " 9", "flush " + kTarget,
                                  "close " + kTarget};
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, StepResult>> failures;
        WriteResult want;
        Lines log;
        std::string target;  // afterwards
    };
    const Case cases[] = {
        {"the folder refuses a new file", {{"create " + kTemp, StepResult::Denied}}, WriteResult::Written,
         {"create " + kTemp, direct[0], direct[1], direct[2], direct[3]}, "new bytes"},
        {"the target refuses to be replaced", {{"swap", StepResult::Denied}}, WriteResult::Written,
         {"create " + kTemp, "write " + kTemp + " 9", "flush " + kTemp, "close " + kTemp,
          "swap " + kTemp + " -> " + kTarget, "remove " + kTemp, direct[0], direct[1], direct[2], direct[3]},
         "new bytes"},
        // The plain overwrite has the old weakness: it is the one road that can cut the file short.
        {"the direct write finds the disk full",
         {{"create " + kTemp, StepResult::Denied}, {"write " + kTarget, StepResult::DiskFull}},
         WriteResult::DiskFull, {"create " + kTemp, direct[0], direct[1], direct[3]}, "new "},
        {"the direct write is refused too", {{"create", StepResult::Denied}}, WriteResult::Failed,
         {"create " + kTemp, direct[0]}, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Steps s;
        s.files[kTarget] = ByteBuffer::fromString("old");
        s.steps.failures = c.failures;
        EXPECT_EQ(replaceWith(s, kTarget, ByteBuffer::fromString("new bytes")), c.want);
        EXPECT_EQ(s.log.lines, c.log);
        EXPECT_EQ(s.files, (std::map<std::string, ByteBuffer>{{kTarget, ByteBuffer::fromString(c.target)}}));
    }
}

// A file store whose writes take the real replace sequence over the recording steps.
class SteppedFiles : public FakeFiles {
public:
    explicit SteppedFiles(CallLog& log) : FakeFiles(log), steps(log, files) {}
    FakeFileSteps steps;
    WriteResult writeWholeFile(const std::string& path,
                               const std::vector<const ByteBuffer*>& buffers) override {
        return replaceWholeFile(steps, path, buffers);
    }
};

const std::string kInfo = "C:\\Windows\\System32\\oobe\\info";
const std::string kLogo = kInfo + "\\oemlogo.bmp";
const std::string kLogoTemp = kLogo + ".oemdiy.tmp";
const std::string kBackground = kInfo + "\\Backgrounds\\BackgroundDefault.jpg";
const std::string kBackgroundTemp = kBackground + ".oemdiy.tmp";
const std::string kIncomplete = "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n";

struct SteppedFixture {
    CallLog log;
    FakeControls controls{log};
    FakeRegistry registry{log};
    SteppedFiles files{log};
    FakeProbe probe{log};
    FakeMessages messages{log};
    FakeDialog dialog{log};
    FakePreview preview{log};
    CoreServices services{controls, registry, files, probe, messages, dialog, preview};
};

void fillSteppedProfile(SteppedFixture& f) {
    f.controls.texts[ControlId::编辑框7] = "D:\\bg.jpg";
    f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString("BMxx");
    f.files.files["D:\\bg.jpg"] = ByteBuffer::fromString("jpeg!");
    f.files.files[kLogo] = ByteBuffer::fromString("old logo");
    f.files.files[kBackground] = ByteBuffer::fromString("old background");
}

TEST(ApplyThroughFileSteps, AFullDiskAtTheSwapKeepsTheBackgroundAndAsksForSpace) {
    SteppedFixture f;
    fillSteppedProfile(f);
    f.files.steps.failures = {{"swap " + kBackgroundTemp, StepResult::DiskFull}};
    applySettings(f.services);
    const std::string oem = "reg 4 SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\";
    EXPECT_EQ(f.log.lines, (Lines{
        "mkdir " + kInfo,
        "mkdir " + kInfo + "\\Backgrounds",
        "create " + kLogoTemp, "write " + kLogoTemp + " 4", "flush " + kLogoTemp, "close " + kLogoTemp,
        "swap " + kLogoTemp + " -> " + kLogo,
        "read D:\\bg.jpg",
        "create " + kBackgroundTemp, "write " + kBackgroundTemp + " 5", "flush " + kBackgroundTemp,
        "close " + kBackgroundTemp, "swap " + kBackgroundTemp + " -> " + kBackground,
        "remove " + kBackgroundTemp,
        oem + "Manufacturer = sz \"\"", oem + "Model = sz \"\"", oem + "SupportHours = sz \"\"",
        oem + "SupportPhone = sz \"\"", oem + "SupportURL = sz \"\"", oem + "Logo = sz \"" + kLogo + "\"",
        "reg 4 SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background\\OEMBackground"
        " = dword 1",
        "size " + kBackground,
        "list " + kInfo + "\\Backgrounds",
        kIncomplete + kBackground + "\r\n请清理系统盘空间后重试。",
    }));
    EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer::fromString("BMxx"));
    EXPECT_EQ(f.files.files.at(kBackground), ByteBuffer::fromString("old background"));
    EXPECT_EQ(f.files.files.count(kBackgroundTemp), 0u);
}

TEST(ApplyThroughFileSteps, EachFailedStepNamesItsFileAndKeepsIt) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, StepResult>> failures;
        std::string message;
    };
    const Case cases[] = {
        {"logo write fails, background flush finds the disk full",
         {{"write " + kLogoTemp, StepResult::Failed}, {"flush " + kBackgroundTemp, StepResult::DiskFull}},
         kIncomplete + kLogo + "\r\n" + kBackground + "\r\n请以管理员身份运行本程序后重试。\r\n请清理系统盘空间后重试。"},
        {"both temporaries refused, and so are the files",
         {{"create", StepResult::Denied}},
         kIncomplete + kLogo + "\r\n" + kBackground + "\r\n请以管理员身份运行本程序后重试。"},
        {"the logo cannot be swapped in", {{"swap " + kLogoTemp, StepResult::Failed}},
         kIncomplete + kLogo + "\r\n请以管理员身份运行本程序后重试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SteppedFixture f;
        fillSteppedProfile(f);
        f.files.steps.failures = c.failures;
        applySettings(f.services);
        EXPECT_EQ(f.log.lines.back(), c.message);
        EXPECT_EQ(f.files.files.count(kLogoTemp) + f.files.files.count(kBackgroundTemp), 0u);
        EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer::fromString("old logo"));
        if (c.message.find(kBackground) != std::string::npos) {
            EXPECT_EQ(f.files.files.at(kBackground), ByteBuffer::fromString("old background"));
        } else {
            EXPECT_EQ(f.files.files.at(kBackground), ByteBuffer::fromString("jpeg!"));
        }
    }
}

TEST(ReplacementPath, IsNeverAResolutionBackgroundName) {
    // LogonUI would take such a file before BackgroundDefault.jpg, and apply's note would list it.
    for (const char* name : {"background1024x768.jpg", "BackgroundDefault.jpg", "oemlogo.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isResolutionBackgroundName(ascii16(replacementPath(name))));
    }
}

}  // namespace
