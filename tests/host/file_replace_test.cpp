/*
 * Tests replaceWholeFile. It writes the new bytes to a temporary file beside the target, flushes
 * and closes it, then swaps it in by a replace, or by a move when there is no earlier file. It
 * also cleans up after a failed step, retries a file in use, steps guarding attributes aside, and
 * writes the target in place when refused. FakeFileSteps logs each step into a CallLog and applies
 * it to a map of files, failing steps by scripted log-line prefixes, so each test compares the
 * exact step order and the files left. SteppedFiles sends applySettings' writes through the same
 * sequence, so its messages and advice are checked too.
 */
#include "file_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "core_fakes.h"
#include "oem_profile.h"

namespace {

using Lines = std::vector<std::string>;
using namespace step_error;
using file_attribute::kHidden;
using file_attribute::kNoFile;
using file_attribute::kReadOnly;
using file_attribute::kSystem;
// attributes() reports this for any existing file without an entry in attributesOf, so logged
// values such as 20 and 21 are this bit alone and with the read-only bit added.
constexpr uint32_t kArchive = 0x20;  // what Windows gives a new file

// A step whose log line starts with `prefix` fails with `error`, `times` times (-1: every time).
struct Failure {
    // Compared with the start of the logged line, so "create" matches every create while "replace
    // " + kLogo matches only the logo's swap; a prefix naming a target also matches lines for its
    // ".oemdiy.tmp" temporary.
    std::string prefix;
    StepError error;
    // step() lowers a positive count on each match and skips a Failure at 0, so 1 fails once and
    // then lets the step succeed; -1 never reaches 0.
    int times = -1;
};

// File steps over a map of files, one log line per step that changes something, with Windows' rules for
// what each step does: creating over a read-only, hidden or system file is refused, and so is replacing
// or renaming over a read-only one; ReplaceFile gives the new file the target's attributes, and its 1176
// and 1177 take the target away. A failing write first stores half its bytes, as a disk that fills up
// part-way does.
class FakeFileSteps : public FileSteps {
public:
    // The map is held by reference and belongs to the caller (Steps or FakeFiles), so tests read
    // the files straight from it after a run.
    FakeFileSteps(CallLog& log, std::map<std::string, ByteBuffer>& files) : log_(log), files_(files) {}
    std::vector<Failure> failures;
    // create() erases the entry, so a newly created file reads as kArchive again.
    std::map<std::string, uint32_t> attributesOf;  // of the files that have other than kArchive
    // Where a 1177 put the earlier target: under a name nobody is told.
    static constexpr const char* kElsewhere = "C:\\info\\~unknown";

    // Not logged and never scripted to fail, so tests can query it afterwards without changing the
    // log; a path missing from the map gives kNoFile.
    uint32_t attributes(const std::string& path) override {
        if (files_.count(path) == 0) return kNoFile;
        auto it = attributesOf.find(path);
        return it == attributesOf.end() ? kArchive : it->second;
    }
    // The new attributes are stored only when the scripted step succeeds, so a refused change
    // leaves the earlier ones in place.
    StepError setAttributes(const std::string& path, uint32_t attributes) override {
        const StepError e = step("attrib " + path + " " + hex(attributes));
        if (e == kNone) attributesOf[path] = attributes;
        return e;
    }
    // A scripted error wins; otherwise an existing file with read-only, hidden or system set
    // refuses with kAccessDenied. On success the file is emptied, its attributes drop back to
    // kArchive, and it becomes the file that write, flush and close act on.
    StepError create(const std::string& path) override {
        StepError e = step("create " + path);
        if (e == kNone && guardedBy(path, kReadOnly | kHidden | kSystem)) e = kAccessDenied;
        if (e == kNone) {
            files_[path] = ByteBuffer();
            attributesOf.erase(path);
            open_ = path;
        }
        return e;
    }
    // Logged and applied even on failure: a failing write appends half its bytes, rounded down, so
    // "new bytes" (9) meeting kDiskFull leaves "new " (4) in the file.
    StepError write(const ByteBuffer& bytes) override {
        const StepError e = step("write " + open_ + " " + std::to_string(bytes.count()));
        std::vector<uint8_t> content = files_[open_].bytes();
        const size_t n = e == kNone ? bytes.bytes().size() : bytes.bytes().size() / 2;
        content.insert(content.end(), bytes.bytes().begin(), bytes.bytes().begin() + n);
        files_[open_] = ByteBuffer(std::move(content));
        return e;
    }
    // close() goes to the log directly, not through step(), so no Failure can make it fail.
    StepError flush() override { return step("flush " + open_); }
    void close() override { log_.add("close " + open_); }
    // Only a read-only target refuses a replace. On success the new file takes the target's
    // earlier attributes. kUnableToMoveReplacement deletes the target and leaves the temporary;
    // kUnableToMoveReplacement2 moves the target to kElsewhere and gives the temporary its
    // attributes. Any other error changes nothing.
    StepError replace(const std::string& target, const std::string& from) override {
        StepError e = step("replace " + target + " with " + from);
        if (e == kNone && guardedBy(target, kReadOnly)) e = kAccessDenied;
        if (e == kNone) {
            // Read before rename(), which overwrites the target's entry with the temporary's
            // attributes.
            const uint32_t kept = attributes(target);
            rename(from, target);
            attributesOf[target] = kept;
        } else if (e == kUnableToMoveReplacement) {
            files_.erase(target);
        } else if (e == kUnableToMoveReplacement2) {
            // Taken before the rename below carries the target's attributes off to kElsewhere.
            attributesOf[from] = attributes(target);
            rename(target, kElsewhere);
        }
        return e;
    }
    // Unlike create, a hidden or system target does not refuse a move; only a read-only one does.
    StepError move(const std::string& from, const std::string& target) override {
        StepError e = step("move " + from + " -> " + target);
        if (e == kNone && guardedBy(target, kReadOnly)) e = kAccessDenied;
        if (e == kNone) rename(from, target);
        return e;
    }
    // Unscripted, and erasing a path that is not in the map does nothing.
    void remove(const std::string& path) override {
        log_.add("remove " + path);
        files_.erase(path);
    }
    // Only logged; tests add up the logged milliseconds to check how long a file in use was waited
    // for.
    void pause(int milliseconds) override { log_.add("pause " + std::to_string(milliseconds)); }

private:
    // Lowercase hex without a prefix, so 0x80 logs as "80" and 0x21 as "21".
    static std::string hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", v);
        return text;
    }
    // A missing path is never guarded, whatever bits kNoFile holds.
    bool guardedBy(const std::string& path, uint32_t mask) {
        const uint32_t a = attributes(path);
        return a != kNoFile && (a & mask) != 0;
    }
    // at() throws std::out_of_range when from is missing. The attributes are read before the erase
    // and follow the bytes, stored explicitly even when they are the kArchive default.
    void rename(const std::string& from, const std::string& to) {
        files_[to] = files_.at(from);
        const uint32_t a = attributes(from);
        files_.erase(from);
        attributesOf.erase(from);
        attributesOf[to] = a;
    }
    // Logs first, so a failed step still shows in the log. The first Failure in vector order that
    // matches and is not used up decides the error.
    StepError step(const std::string& line) {
        log_.add(line);
        for (Failure& f : failures) {
            if (f.times == 0 || line.rfind(f.prefix, 0) != 0) continue;
            if (f.times > 0) --f.times;
            return f.error;
        }
        return kNone;
    }
    CallLog& log_;
    std::map<std::string, ByteBuffer>& files_;
    std::string open_;
};

// replaceWholeFile's temporary for this target, as the expected logs show, is the target's name
// with ".oemdiy.tmp" added, in the same folder.
const std::string kTarget = "C:\\info\\pic.jpg";
const std::string kTemp = "C:\\info\\pic.jpg.oemdiy.tmp";

// Members are constructed in declaration order, so log and files exist before steps takes
// references to them.
struct Steps {
    CallLog log;
    std::map<std::string, ByteBuffer> files;
    FakeFileSteps steps{log, files};
};

// A single buffer; tests with several or null buffers call replaceWholeFile directly.
WriteResult replaceWith(Steps& s, const std::string& target, const ByteBuffer& bytes) {
    return replaceWholeFile(s.steps, target, {&bytes});
}

TEST(ReplaceWholeFile, WritesBesideTheTargetThenSwapsItIn) {
    for (bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
        Steps s;
        if (earlier) s.files[kTarget] = ByteBuffer::fromString("old");
        const ByteBuffer a = ByteBuffer::fromString("new "), none, b = ByteBuffer::fromString("bytes");
        // The empty buffer and the null pointer add no write step: only the 4- and 5-byte writes
        // appear, and the target ends as their concatenation.
        const WriteResult r = replaceWholeFile(s.steps, kTarget, {&a, &none, nullptr, &b});
        EXPECT_EQ(r.status, WriteStatus::Written);
        EXPECT_EQ(r.savedAs, "");
        // With an earlier file the swap is a replace; without one, a move of the temporary onto
        // the free name.
        EXPECT_EQ(s.log.lines, (Lines{
            "create " + kTemp, "write " + kTemp + " 4", "write " + kTemp + " 5", "flush " + kTemp,
            "close " + kTemp,
            earlier ? "replace " + kTarget + " with " + kTemp : "move " + kTemp + " -> " + kTarget,
        }));
        // Only the target remains, since the swap took the temporary's place.
        const std::map<std::string, ByteBuffer> want{{kTarget, ByteBuffer::fromString("new bytes")}};
        EXPECT_EQ(s.files, want);
    }
}

// Zero bytes give no write step, yet create, flush, close and the swap still run, leaving an empty
// target.
TEST(ReplaceWholeFile, NothingToWriteStillReplacesTheFile) {
    Steps s;
    s.files[kTarget] = ByteBuffer::fromString("old");
    EXPECT_EQ(replaceWith(s, kTarget, ByteBuffer()).status, WriteStatus::Written);
    EXPECT_EQ(s.log.lines, (Lines{"create " + kTemp, "flush " + kTemp, "close " + kTemp,
                                  "replace " + kTarget + " with " + kTemp}));
    EXPECT_EQ(s.files, (std::map<std::string, ByteBuffer>{{kTarget, ByteBuffer()}}));

    Steps none;
    // An empty target path is refused before any step, so nothing is logged.
    EXPECT_EQ(replaceWith(none, "", ByteBuffer::fromString("x")).status, WriteStatus::Failed);
    EXPECT_TRUE(none.log.lines.empty());
}

TEST(ReplaceWholeFile, AFailedStepKeepsTheEarlierFileAndRemovesTheTemporary) {
    const std::string created = "create " + kTemp, wrote = "write " + kTemp + " 9";
    const std::string flushed = "flush " + kTemp, closed = "close " + kTemp, removed = "remove " + kTemp;
    struct Case {
        const char* label;
        std::string failAt;
        StepError failWith;
        WriteStatus want;
        Lines log;
    };
    // Codes with no named meaning, 3 and 1784, give Failed, and so does kAccessDenied from a
    // write, with no direct write tried. A failed create leaves nothing to clean up; after a
    // failed write or flush the temporary is closed and removed, and a failed write skips the
    // flush.
    const Case cases[] = {
        {"create fails", created, 3, WriteStatus::Failed, {created}},
        {"create finds the disk full", created, kDiskFull, WriteStatus::DiskFull, {created}},
        {"create finds the temporary file in use", created, kSharingViolation, WriteStatus::InUse, {created}},
        {"write finds the disk full", wrote, kHandleDiskFull, WriteStatus::DiskFull,
         {created, wrote, closed, removed}},
        {"write fails", wrote, kUnexplained, WriteStatus::Failed, {created, wrote, closed, removed}},
        {"write refused: no way around", wrote, kAccessDenied, WriteStatus::Failed,
         {created, wrote, closed, removed}},
        {"flush finds the disk full", flushed, kDiskFull, WriteStatus::DiskFull,
         {created, wrote, flushed, closed, removed}},
        {"swap fails", "replace", 1784, WriteStatus::Failed,
         {created, wrote, flushed, closed, "swap", removed}},
        {"swap finds the disk full", "replace", kDiskFull, WriteStatus::DiskFull,
         {created, wrote, flushed, closed, "swap", removed}},
    };
    for (bool earlier : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (earlier ? ", over an earlier file" : ", no earlier file"));
            Steps s;
            if (earlier) s.files[kTarget] = ByteBuffer::fromString("old");
            // Without an earlier file there is nothing to replace: the temporary file is renamed.
            const std::string swapped =
                earlier ? "replace " + kTarget + " with " + kTemp : "move " + kTemp + " -> " + kTarget;
            // The table's "replace" entry is resolved to the swap this run makes, replace or move.
            s.steps.failures = {{c.failAt == "replace" ? swapped : c.failAt, c.failWith}};
            const WriteResult r = replaceWith(s, kTarget, ByteBuffer::fromString("new bytes"));
            EXPECT_EQ(r.status, c.want);
            EXPECT_EQ(r.savedAs, "");
            // Lines reading "swap" become that same replace or move, so one table serves runs with
            // and without an earlier file.
            Lines log = c.log;
            for (std::string& line : log) {
                if (line == "swap") line = swapped;
            }
            EXPECT_EQ(s.log.lines, log);
            // The earlier file keeps its bytes, or stays absent, and no temporary is left.
            std::map<std::string, ByteBuffer> untouched;
            if (earlier) untouched[kTarget] = ByteBuffer::fromString("old");
            EXPECT_EQ(s.files, untouched);
        }
    }
}

TEST(ReplaceWholeFile, WithoutTheRightToAddOrSwapAFileWritesTheTargetDirectly) {
    const std::string direct[] = {"create " + kTarget, "write " + kTarget + " 9", "flush " + kTarget,
                                  "close " + kTarget};
    const std::string replaced = "replace " + kTarget + " with " + kTemp;
    struct Case {
        const char* label;
        std::vector<Failure> failures;
        WriteStatus want;
        Lines log;
        std::string target;  // afterwards
    };
    // A refused create of the temporary, or a refused replace, leads to the plain overwrite; after
    // a refused replace the temporary is removed first. A disk-full direct write skips flush but
    // still closes, leaving the half-written "new ". With "create" refused everywhere the direct
    // create fails too and "old" stays.
    const Case cases[] = {
        {"the folder refuses a new file", {{"create " + kTemp, kAccessDenied}}, WriteStatus::Written,
         {"create " + kTemp, direct[0], direct[1], direct[2], direct[3]}, "new bytes"},
        {"the target refuses to be replaced", {{"replace", kAccessDenied}}, WriteStatus::Written,
         {"create " + kTemp, "write " + kTemp + " 9", "flush " + kTemp, "close " + kTemp, replaced,
          "remove " + kTemp, direct[0], direct[1], direct[2], direct[3]},
         "new bytes"},
        // The plain overwrite has the old weakness: it is the one road that can cut the file short.
        {"the direct write finds the disk full",
         {{"create " + kTemp, kAccessDenied}, {"write " + kTarget, kDiskFull}}, WriteStatus::DiskFull,
         {"create " + kTemp, direct[0], direct[1], direct[3]}, "new "},
        {"the direct write is refused too", {{"create", kAccessDenied}}, WriteStatus::Failed,
         {"create " + kTemp, direct[0]}, "old"},
    };
    // The prefix "write " + kTarget would also match the temporary's writes; that is harmless here
    // only because the temporary's create fails first in that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Steps s;
        s.files[kTarget] = ByteBuffer::fromString("old");
        s.steps.failures = c.failures;
        EXPECT_EQ(replaceWith(s, kTarget, ByteBuffer::fromString("new bytes")).status, c.want);
        EXPECT_EQ(s.log.lines, c.log);
        EXPECT_EQ(s.files, (std::map<std::string, ByteBuffer>{{kTarget, ByteBuffer::fromString(c.target)}}));
    }
}

TEST(ReplaceWholeFile, GuardingAttributesStepAsideAndComeBack) {
    const std::string replaced = "replace " + kTarget + " with " + kTemp;
    const std::string written[] = {"create " + kTemp, "write " + kTemp + " 3", "flush " + kTemp,
                                   "close " + kTemp};
    struct Case {
        const char* label;
        uint32_t target;
        uint32_t leftover;  // of a temporary file a power cut left behind; kNoFile: none
        std::vector<Failure> failures;
        WriteStatus want;
        std::string bytes;  // of the target afterwards
        Lines log;
    };
    // A 0x21 target is set to 0x20 before the temporary is made and back to 0x21 after the swap;
    // when no bit is left after clearing, as for 6 (hidden and system), 1 or 2, it is set to 0x80.
    // The fake's replace hands the cleared attributes to the new file, so only the closing attrib
    // restores the original ones. A hidden leftover temporary is set to 0x80 so create can
    // overwrite it, with no remove.
    const Case cases[] = {
        {"read-only", kReadOnly | kArchive, kNoFile, {}, WriteStatus::Written, "new",
         {"attrib " + kTarget + " 20", written[0], written[1], written[2], written[3], replaced,
          "attrib " + kTarget + " 21"}},
        {"hidden and system", kHidden | kSystem, kNoFile, {}, WriteStatus::Written, "new",
         {"attrib " + kTarget + " 80", written[0], written[1], written[2], written[3], replaced,
          "attrib " + kTarget + " 6"}},
        {"a hidden leftover", kArchive, kHidden | kArchive, {}, WriteStatus::Written, "new",
         {"attrib " + kTemp + " 80", written[0], written[1], written[2], written[3], replaced}},
        {"read-only, in use throughout: the earlier file gets its attributes back", kReadOnly, kNoFile,
         {{"replace", kSharingViolation}}, WriteStatus::InUse, "old",
         {"attrib " + kTarget + " 80", written[0], written[1], written[2], written[3], replaced, "pause 100",
          replaced, "pause 200", replaced, "pause 300", replaced, "pause 400", replaced, "remove " + kTemp,
          "attrib " + kTarget + " 1"}},
        {"hidden, refused to be replaced: written directly", kHidden, kNoFile, {{"replace", kAccessDenied}},
         WriteStatus::Written, "new",
         {"attrib " + kTarget + " 80", written[0], written[1], written[2], written[3], replaced,
          "remove " + kTemp, "create " + kTarget, "write " + kTarget + " 3", "flush " + kTarget,
          "close " + kTarget, "attrib " + kTarget + " 2"}},
        {"read-only, and no right to change that", kReadOnly, kNoFile, {{"attrib", kAccessDenied}},
         WriteStatus::Failed, "old",
         {"attrib " + kTarget + " 80", written[0], written[1], written[2], written[3], replaced,
          "remove " + kTemp, "create " + kTarget}},
    };
    // In use throughout: five replaces with pauses of 100, 200, 300 and 400 ms between them, then
    // the temporary is removed and 1 restored. The hidden target's direct create succeeds because
    // the hidden bit was already cleared. When the attrib step itself is refused, the read-only
    // target stops both replace and direct create, and no restoring attrib is logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Steps s;
        s.files[kTarget] = ByteBuffer::fromString("old");
        s.steps.attributesOf[kTarget] = c.target;
        if (c.leftover != kNoFile) {
            s.files[kTemp] = ByteBuffer::fromString("half of an earlier write");
            s.steps.attributesOf[kTemp] = c.leftover;
        }
        s.steps.failures = c.failures;
        EXPECT_EQ(replaceWith(s, kTarget, ByteBuffer::fromString("new")).status, c.want);
        EXPECT_EQ(s.log.lines, c.log);
        EXPECT_EQ(s.files, (std::map<std::string, ByteBuffer>{{kTarget, ByteBuffer::fromString(c.bytes)}}));
        // The target ends with exactly the attributes it started with, in success and failure
        // alike.
        EXPECT_EQ(s.steps.attributes(kTarget), c.target) << "the attributes the target had";
    }
}

// A file store whose writes take the real replace sequence over the recording steps.
class SteppedFiles : public FakeFiles {
public:
    // The base is constructed first, so its files map exists before steps binds to it; reads,
    // sizes and folder listings from FakeFiles then see whatever the steps left. Only
    // writeWholeFile is overridden, so mkdir still comes from FakeFiles.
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
// The header of the warning after apply; each file that failed follows on its own line, then the
// advice lines.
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

// The text boxes stay empty, so the registry gets empty strings. An earlier logo and background
// exist, so both writes take the replace path. "BMxx" already starts with "BM", so no bmp
// conversion step appears in the logs.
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
    // "replace " + kBackground matches only the background's swap, not the logo's.
    f.files.steps.failures = {{"replace " + kBackground, kDiskFull}};
    applySettings(f.services);
    const std::string oem = "reg 4 SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\";
    // Both folders are made, the logo is swapped in, and the background is read and written to its
    // temporary. The failed replace is followed by removal of the temporary, the registry values
    // are still written, and the background's size and folder listing are checked before the
    // message names the file and asks for space. The 4- and 5-byte writes are "BMxx" and "jpeg!".
    EXPECT_EQ(f.log.lines, (Lines{
        "mkdir " + kInfo,
        "mkdir " + kInfo + "\\Backgrounds",
        "create " + kLogoTemp, "write " + kLogoTemp + " 4", "flush " + kLogoTemp, "close " + kLogoTemp,
        "replace " + kLogo + " with " + kLogoTemp,
        "read D:\\bg.jpg",
        "create " + kBackgroundTemp, "write " + kBackgroundTemp + " 5", "flush " + kBackgroundTemp,
        "close " + kBackgroundTemp, "replace " + kBackground + " with " + kBackgroundTemp,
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
        std::vector<Failure> failures;
        std::string message;
    };
    // Admin advice comes before space advice when both files fail. "create" matches all four
    // creates, temporary and direct, so neither file can be written. A 1784 at the logo's swap
    // gives only the admin advice.
    const Case cases[] = {
        {"logo write fails, background flush finds the disk full",
         {{"write " + kLogoTemp, kUnexplained}, {"flush " + kBackgroundTemp, kDiskFull}},
         kIncomplete + kLogo + "\r\n" + kBackground +
             "\r\n请以管理员身份运行本程序后重试。\r\n请清理系统盘空间后重试。"},
        {"both temporaries refused, and so are the files",
         {{"create", kAccessDenied}},
         kIncomplete + kLogo + "\r\n" + kBackground + "\r\n请以管理员身份运行本程序后重试。"},
        {"the logo cannot be swapped in", {{"replace " + kLogo, 1784}},
         kIncomplete + kLogo + "\r\n请以管理员身份运行本程序后重试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SteppedFixture f;
        fillSteppedProfile(f);
        f.files.steps.failures = c.failures;
        applySettings(f.services);
        EXPECT_EQ(f.log.lines.back(), c.message);
        // In every case no temporary is left behind.
        EXPECT_EQ(f.files.files.count(kLogoTemp) + f.files.files.count(kBackgroundTemp), 0u);
        EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer::fromString("old logo"));
        // A file the message names keeps its earlier bytes; otherwise the new background was
        // written.
        if (c.message.find(kBackground) != std::string::npos) {
            EXPECT_EQ(f.files.files.at(kBackground), ByteBuffer::fromString("old background"));
        } else {
            EXPECT_EQ(f.files.files.at(kBackground), ByteBuffer::fromString("jpeg!"));
        }
    }
}

// Whatever the swap of the background meets, a complete copy remains (the earlier background, the new
// one, or the temporary file the message names), and the closing lines give the advice that can help.
TEST(ApplyThroughFileSteps, EverySwapOutcomeLeavesACompleteCopyAndFittingAdvice) {
    const std::string admin = "请以管理员身份运行本程序后重试。";
    const std::string inUse = "请关闭正在使用该文件的程序后重试。";
    const std::string space = "请清理系统盘空间后重试。";
    const std::string savedAs = "新文件已保存为：" + kBackgroundTemp;
    const std::string replaced = "replace " + kBackground;
    const std::string moved = "move " + kBackgroundTemp;
    // Which complete copy of the background remains after the run.
    enum class Copy { Old, New, Temporary };
    struct Case {
        const char* label;
        std::vector<Failure> failures;
        Copy copy;
        Lines closing;  // after the header; none: the message of success
        bool triesInPlace = false;  // the plain overwrite, only for a refusal
    };
    // kUnableToMoveReplacement removes the earlier background, so when the rename also fails the
    // temporary is the only copy and the message names it. kUnableToMoveReplacement2 moves the
    // earlier one aside, after which the rename puts the new one in place. kUnableToRemoveReplaced
    // throughout keeps the old copy with in-use advice. A count of 1 or 2 lets the violation clear
    // before the retries run out.
    const Case cases[] = {
        {"done", {}, Copy::New, {}},
        {"denied, and so is the direct write",
         {{replaced, kAccessDenied}, {"create " + kBackground, kAccessDenied}}, Copy::Old,
         {kBackground, admin}, true},
        {"denied, then written directly", {{replaced, kAccessDenied}}, Copy::New, {}, true},
        {"the target cannot be deleted (1175) throughout", {{replaced, kUnableToRemoveReplaced}}, Copy::Old,
         {kBackground, inUse}},
        {"1176: the target gone, and the rename refused",
         {{replaced, kUnableToMoveReplacement}, {moved, kAccessDenied}}, Copy::Temporary,
         {kBackground, savedAs, admin}},
        {"1176: the target gone, and the new file in use throughout",
         {{replaced, kUnableToMoveReplacement}, {moved, kSharingViolation}}, Copy::Temporary,
         {kBackground, savedAs, inUse}},
        {"1176, then the rename", {{replaced, kUnableToMoveReplacement}}, Copy::New, {}},
        {"1177: the target under another name, then the rename", {{replaced, kUnableToMoveReplacement2}},
         Copy::New, {}},
        {"1177, and the rename finds the disk full",
         {{replaced, kUnableToMoveReplacement2}, {moved, kDiskFull}}, Copy::Temporary,
         {kBackground, savedAs, space}},
        {"a sharing violation, then success", {{replaced, kSharingViolation, 1}}, Copy::New, {}},
        {"a lock violation twice, then success", {{replaced, kLockViolation, 2}}, Copy::New, {}},
        {"a sharing violation throughout", {{replaced, kSharingViolation}}, Copy::Old, {kBackground, inUse}},
        {"the disk full", {{replaced, kDiskFull}}, Copy::Old, {kBackground, space}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SteppedFixture f;
        fillSteppedProfile(f);
        f.files.steps.failures = c.failures;
        applySettings(f.services);

        std::string want = "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。";
        if (!c.closing.empty()) {
            // The header loses its closing "\r\n" because each closing line is added with its own
            // leading one.
            want = kIncomplete.substr(0, kIncomplete.size() - 2);
            for (const std::string& line : c.closing) want += "\r\n" + line;
        }
        EXPECT_EQ(f.log.lines.back(), want);

        const auto bytesAt = [&f](const std::string& path) {
            const auto it = f.files.files.find(path);
            if (it == f.files.files.end()) return std::string("(none)");
            return std::string(it->second.bytes().begin(), it->second.bytes().end());
        };
        // The temporary may remain only when the message tells where it is.
        const bool named = want.find(kBackgroundTemp) != std::string::npos;
        EXPECT_EQ(f.files.files.count(kBackgroundTemp), named ? 1u : 0u)
            << "a temporary file stays only when named";
        switch (c.copy) {
            case Copy::Old: EXPECT_EQ(bytesAt(kBackground), "old background"); break;
            case Copy::New: EXPECT_EQ(bytesAt(kBackground), "jpeg!"); break;
            case Copy::Temporary:
                EXPECT_EQ(bytesAt(kBackground), "(none)");
                EXPECT_EQ(bytesAt(kBackgroundTemp), "jpeg!");
                break;
        }

        // A file in use is tried again over about a second, and never written over in place.
        std::vector<int> pauses;
        for (const std::string& line : f.log.lines) {
            if (line.rfind("pause ", 0) == 0) pauses.push_back(std::stoi(line.substr(6)));
        }
        int waited = 0;
        for (int p : pauses) waited += p;
        // Retrying a file in use throughout takes the full series, 100 + 200 + 300 + 400 = 1000
        // ms, and no case waits longer.
        const bool lockedThroughout = std::find(c.closing.begin(), c.closing.end(), inUse) != c.closing.end();
        if (lockedThroughout) {
            EXPECT_EQ(waited, 1000);
        }
        EXPECT_LE(waited, 1000);
        // A create of the background itself is the plain overwrite, which only the refusal cases
        // try.
        const bool directWrite =
            std::find(f.log.lines.begin(), f.log.lines.end(), "create " + kBackground) != f.log.lines.end();
        EXPECT_EQ(directWrite, c.triesInPlace);
    }
}

TEST(ApplyThroughFileSteps, TheAdviceForAFileInUseComesBetweenRightsAndSpace) {
    SteppedFixture f;
    fillSteppedProfile(f);
    // The failing registry brings the admin advice, the logo in use the in-use advice, and the
    // background's full disk the space advice, so all three closing lines appear together.
    f.registry.fail = true;
    f.files.steps.failures = {{"replace " + kLogo, kSharingViolation},
                              {"flush " + kBackgroundTemp, kDiskFull}};
    applySettings(f.services);
    const std::string closing =
        "请以管理员身份运行本程序后重试。\r\n请关闭正在使用该文件的程序后重试。\r\n请清理系统盘空间后重试。";
    const std::string& message = f.log.lines.back();
    ASSERT_GE(message.size(), closing.size());
    EXPECT_EQ(message.substr(message.size() - closing.size()), closing);
    // The failed files are listed logo first, then background, straight after the header.
    EXPECT_EQ(message.rfind(kIncomplete + kLogo + "\r\n" + kBackground + "\r\n", 0), 0u);
}

// Each name goes through ascii16 because isResolutionBackgroundName takes a UTF-16 name, as a
// folder listing gives it.
TEST(ReplacementPath, IsNeverAResolutionBackgroundName) {
    // LogonUI would take such a file before BackgroundDefault.jpg, and apply's note would list it.
    for (const char* name : {"background1024x768.jpg", "BackgroundDefault.jpg", "oemlogo.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isResolutionBackgroundName(ascii16(replacementPath(name))));
    }
}

}  // namespace
