// Runs the real tonvela executable with --convert on files in a scratch folder, in an
// environment without any display or Qt platform setting.
#include <gtest/gtest.h>

#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchMount.h"
#include "support/TonvelaProcess.h"
#include "document/ScoreFileBytes.h"
#include "document/VantoDoc.h"

namespace tonvela {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::MakeScratchFolder("tonvela-convert");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Path(const std::string& name) const { return dir_ / name; }

    // Runs tonvela with `args` in the scratch folder; `extraEnv` adds NAME=VALUE entries.
    Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) const {
        return RunProgram(TONVELA_EXE, args, extraEnv);
    }

    // Runs `program` (found on PATH unless it names a path) the same way.
    Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& extraEnv = {}) const {
        const std::string outPath = (dir_ / ".stdout").string();
        const std::string errPath = (dir_ / ".stderr").string();
        Outcome outcome;
        const pid_t pid = testing::StartProgram(program, dir_, args, extraEnv, outPath, errPath);
        if (pid < 0) return outcome;
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = ReadText(outPath);
        outcome.err = ReadText(errPath);
        fs::remove(outPath);
        fs::remove(errPath);
        return outcome;
    }

    // The files in the folder, by name.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// A valid file in a form the writer would not produce: odd header word, non-zero reserved
// words, a DWORD class tag and trailing bytes.
FileBytes Unusual() {
    FileBytes f;
    f.Word(0x0042).Dword(2).Word(3);
    f.NewClass("CMuChar").Word(0x1111).Dword(0).Double(0.1).Double(0.1).Double(0.0125).Double(0.025);
    f.Word(0x2222).Word(u'1').UnicodeString(u"新宋体");
    f.Word(0x7FFF).Dword(0x80000001).CharPayload(0, 0.15, u'2', u"新宋体");
    f.NewClass("CMuBar").BarPayload(0.2);
    f.Raw("tail");
    return f;
}

FileBytes Canonical() {
    FileBytes f;
    f.Header(2, 3);
    f.NewClass("CMuChar").CharPayload(0, 0.1, u'1', u"新宋体");
    f.Word(0x8001).CharPayload(0, 0.15, u'2', u"新宋体");
    f.NewClass("CMuBar").BarPayload(0.2);
    return f;
}

TEST_F(ConvertCommand, ScoreFileIsWrittenAgainInCanonicalForm) {
    WriteText(Path("in.QR604"), AsText(Unusual().bytes));
    for (const std::string out : {"out.QR604", "lower.qr604", "Mixed.Qr604"}) {
        const Outcome run = Run({"--convert", "in.QR604", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadText(Path(out)), AsText(Canonical().bytes)) << out;
    }
}

TEST_F(ConvertCommand, EmptyFileBecomesTheEmptyScore) {
    WriteText(Path("zero.QR604"), "");
    const Outcome run = Run({"--convert", "zero.QR604", "out.QR604"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadText(Path("out.QR604")), AsText(FileBytes().Header(1, 0).bytes));
}

TEST_F(ConvertCommand, JsonToFileAndToStandardOutput) {
    WriteText(Path("in.QR604"), AsText(Unusual().bytes));
    const Outcome toFile = Run({"--convert", "in.QR604", "out.JSON"});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    const std::string json = ReadText(Path("out.JSON"));
    for (const char* part : {"\"pageCount\": 2", "\"class\": \"CMuChar\"", "\"x\": 0.15", "\"glyph\": 50",
                             "\"face\": \"新宋体\"", "\"class\": \"CMuBar\", \"kind\": 1, \"x\": 0.2"})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in\n" << json;
    EXPECT_LT(json.find("\"pageCount\""), json.find("\"objects\""));

    const Outcome toStdout = Run({"--convert", "in.QR604", "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, json);
    EXPECT_EQ(toStdout.err, "");
}

TEST_F(ConvertCommand, FailuresReportTheMessageAndLeaveOutAlone) {
    const std::vector<std::uint8_t> example = Canonical().bytes;
    WriteText(Path("short.QR604"), AsText({example.begin(), example.begin() + 100}));
    WriteText(Path("huge.QR604"), AsText(FileBytes().Header(1, 0xFFFFFFFF).NewClass("CMuBar").bytes));
    FileBytes longString;
    longString.Header(1, 1).NewClass("CMuChar").BasePart(0, 0, 0, 0, 0).Word(0).Word(0);
    longString.Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).Qword(0x80000000);
    WriteText(Path("long.QR604"), AsText(longString.bytes));
    WriteText(Path("good.QR604"), AsText(example));
    struct Case {
        std::string in;
        std::string out;
        std::string message;
    };
    const Case cases[] = {
        {"short.QR604", "kept.json", "Unexpected file format.\n"},
        {"short.QR604", "kept.QR604", "Unexpected file format.\n"},
        {"short.QR604", "-", "Unexpected file format.\n"},
        {"huge.QR604", "kept.json", "Unexpected file format.\n"},
        {"long.QR604", "kept.json", "Failed to open document.\n"},
        {"missing.QR604", "kept.json", "missing.QR604 was not found.\n"},
        {"no/such.QR604", "kept.json", "no/such.QR604 contains an invalid path.\n"},
        {"good.QR604", "no/out.json", "no/out.json contains an invalid path.\n"},
        {"good.QR604", "no/out.QR604", "no/out.QR604 contains an invalid path.\n"},
    };
    WriteText(Path("kept.json"), "keep me");
    WriteText(Path("kept.QR604"), "keep me too");
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        const Outcome run = Run({"--convert", c.in, c.out});
        EXPECT_EQ(run.exitCode, 1) << c.in << " -> " << c.out;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadText(Path("kept.json")), "keep me");
    EXPECT_EQ(ReadText(Path("kept.QR604")), "keep me too");
    EXPECT_EQ(Files(), before);
}

// The last line of `text`: the program's message after any the toolkit printed first.
std::string LastLine(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// Enough bar lines for a score file of about a megabyte.
FileBytes LargeScore() {
    constexpr std::uint32_t COUNT = 25000;
    FileBytes f;
    f.Header(3, COUNT).NewClass("CMuBar").BarPayload(0.0);
    for (std::uint32_t i = 1; i < COUNT; ++i) f.Word(0x8001).BarPayload(i / double(COUNT));
    return f;
}

// Every output format onto a file system that is full from the start (a small score) or
// fills up part-way through the output (a large one): the conversion fails with the
// disk-full message, the old file keeps its bytes and no temporary file is left.
TEST_F(ConvertCommand, FullDiskFailsTheConversionAndKeepsTheOldFile) {
    WriteText(Path("small.QR604"), AsText(Canonical().bytes));
    WriteText(Path("large.QR604"), AsText(LargeScore().bytes));
    struct Case {
        std::string in;
        std::size_t spare;  // bytes left free before the conversion
    };
    for (const Case& c : {Case{"small.QR604", 0}, Case{"large.QR604", 8 * 1024}}) {
        for (const std::string out : {"old.QR604", "old.json", "old.png"}) {
            testing::ScratchMount mount(2 * 1024 * 1024);
            TONVELA_REQUIRE_MOUNT(mount);
            const fs::path target = mount.Dir() / out;
            WriteText(target, "OLD bytes of " + out);
            mount.Fill(c.spare);
            const Outcome run = Run({"--convert", c.in, target.string()});
            EXPECT_EQ(run.exitCode, 1) << c.in << " -> " << out;
            EXPECT_EQ(LastLine(run.err), "Disk full while accessing " + target.string() + ".");
            EXPECT_TRUE(ReadText(target) == "OLD bytes of " + out) << "the old file changed: " << out;
            EXPECT_EQ(mount.Files(), (std::vector<std::string>{"filler", out}));
        }
    }
}

TEST_F(ConvertCommand, ReadOnlyFileSystemFailsTheConversionAndKeepsTheOldFile) {
    WriteText(Path("small.QR604"), AsText(Canonical().bytes));
    testing::ScratchMount mount(256 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const fs::path old = mount.Dir() / "old.QR604";
    WriteText(old, "OLD");
    mount.MakeReadOnly();
    for (const fs::path& target : {old, mount.Dir() / "new.json"}) {
        const Outcome run = Run({"--convert", "small.QR604", target.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Access to " + target.string() + " was denied.\n");
    }
    EXPECT_EQ(ReadText(old), "OLD");
    EXPECT_EQ(mount.Files(), std::vector<std::string>{"old.QR604"});
}

// A name with a byte that is not UTF-8 (a Latin-1 "é") cannot be turned into the name the
// program works with; neither it nor a look-alike is read or written.
TEST_F(ConvertCommand, NamesThatAreNotValidInTheFileNameEncodingAreRefused) {
    const std::string latin1 = "caf\xE9";
    WriteText(Path(latin1 + ".QR604"), AsText(Canonical().bytes));
    WriteText(Path("good.QR604"), AsText(Canonical().bytes));
    const std::vector<std::string> before = Files();
    for (const auto& [in, out] : {std::pair(latin1 + ".QR604", std::string("out.json")),
                                  std::pair(std::string("good.QR604"), latin1 + ".json")}) {
        const Outcome run = Run({"--convert", in, out});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("caf\\xE9"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("contains an invalid path"), std::string::npos) << run.err;
    }
    EXPECT_EQ(Files(), before);
}

// Input that never ends, or ends only after two gigabytes, is read only as far as the
// score goes: the conversion finishes at once with what those bytes say.
TEST_F(ConvertCommand, InputIsReadOnlyAsFarAsTheScoreGoes) {
    const fs::path huge = Path("huge.QR604");
    WriteText(huge, AsText(Canonical().bytes));
    fs::resize_file(huge, std::uintmax_t{2} << 30);  // sparse: no disk taken
    const Outcome fromHuge = Run({"--convert", "huge.QR604", "huge.json"});
    EXPECT_EQ(fromHuge.exitCode, 0) << fromHuge.err;
    EXPECT_NE(ReadText(Path("huge.json")).find("\"pageCount\": 2"), std::string::npos);

    // Zeros are a header, a page count of 0 (taken as 1) and no objects.
    const std::string emptyScore = "{\n  \"pageCount\": 1,\n  \"objects\": []\n}\n";
    const Outcome fromZero = Run({"--convert", "/dev/zero", "-"});
    EXPECT_EQ(fromZero.exitCode, 0) << fromZero.err;
    EXPECT_EQ(fromZero.out, emptyScore);

    // A pipe whose writer never stops.
    const fs::path fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const char zeros[4096] = {};
        while (fd >= 0 && ::write(fd, zeros, sizeof zeros) > 0) {
        }
        ::_exit(0);
    }
    const Outcome fromPipe = Run({"--convert", "pipe", "-"});
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, emptyScore);
}

TEST_F(ConvertCommand, UsageErrorsExitWithTwo) {
    WriteText(Path("good.QR604"), AsText(Canonical().bytes));
    WriteText(Path("kept.bmp"), "image");
    const std::vector<std::vector<std::string>> cases = {
        {"--convert"},
        {"--convert", "good.QR604"},
        {"--convert", "good.QR604", "a.json", "b.json"},
        {"--convert", "good.QR604", "kept.bmp"},
        {"--convert", "good.QR604", "no-extension"},
    };
    for (const auto& args : cases) {
        const Outcome run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadText(Path("kept.bmp")), "image");
    EXPECT_EQ(Files(), (std::vector<std::string>{"good.QR604", "kept.bmp"}));
}

// The pages as one picture, without a display: width and height from the PNG header.
TEST_F(ConvertCommand, PngHoldsEveryPageStacked) {
    WriteText(Path("in.QR604"), AsText(Canonical().bytes));
    const Outcome run = Run({"--convert", "in.QR604", "pages.PNG"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = ReadText(Path("pages.PNG"));
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{static_cast<unsigned char>(png[at])} << 24) |
               (std::uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
               (std::uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1024u) << "a 1280-pixel screen at zoom 0.8";
    EXPECT_EQ(be32(20), 2u * 1465u) << "both pages of the score";

    const std::vector<std::uint8_t> example = Canonical().bytes;
    WriteText(Path("short.QR604"), AsText({example.begin(), example.begin() + 50}));
    const Outcome failed = Run({"--convert", "short.QR604", "bad.png"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "Unexpected file format.\n");
    EXPECT_EQ(ReadText(Path("bad.png")), "<missing>");
}

// The lines of pdffonts' listing `listing` whose font is not embedded; "<no fonts>" when it
// lists none.
std::string UnembeddedFonts(const std::string& listing) {
    std::istringstream lines(listing);
    std::string heading;
    std::string rule;
    std::getline(lines, heading);
    std::getline(lines, rule);
    const std::size_t column = heading.find(" emb ");
    if (column == std::string::npos) return "<no listing>";
    std::string out;
    int fonts = 0;
    for (std::string line; std::getline(lines, line); ++fonts)
        if (line.compare(column + 1, 3, "yes") != 0) out += line + "\n";
    return fonts == 0 ? "<no fonts>" : out;
}

// The pages as printed, read back with the PDF tools: one A4 sheet per page, the footer and
// the score's characters as text, every font embedded.
TEST_F(ConvertCommand, PdfHoldsThePagesAsPrinted) {
    if (RunProgram("pdftotext", {"-v"}).exitCode != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    WriteText(Path("in.QR604"), AsText(Canonical().bytes));
    const Outcome run = Run({"--convert", "in.QR604", "score.PDF"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Outcome info = RunProgram("pdfinfo", {"score.PDF"});
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;

    Outcome text = RunProgram("pdftotext", {"-layout", "score.PDF", "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text tools guess spaces from gaps; compare without them.
    std::erase(text.out, ' ');
    const std::size_t sheetBreak = text.out.find('\f');
    ASSERT_NE(sheetBreak, std::string::npos) << text.out;
    const std::string first = text.out.substr(0, sheetBreak);
    const std::string second = text.out.substr(sheetBreak);
    for (const char* part : {"欢迎使用《Tonvela》", "1/2"}) EXPECT_NE(first.find(part), std::string::npos) << part;
    for (const char* part : {"欢迎使用《Tonvela》", "2/2"}) EXPECT_NE(second.find(part), std::string::npos) << part;
    // The score's two characters, on the first sheet above its footer.
    const std::string score = first.substr(0, first.find("欢迎使用"));
    EXPECT_NE(score.find('1'), std::string::npos) << first;
    EXPECT_NE(score.find('2'), std::string::npos) << first;

    EXPECT_EQ(UnembeddedFonts(RunProgram("pdffonts", {"score.PDF"}).out), "");
}

// Characters of the score come back from the PDF's text as the code points the score
// holds, read in content-stream order with no normalisation: among them the ideographs a
// font draws with the glyph of a radical (一 ⼀, 长 ⻓), in the default face and in others,
// the music marks a fallback font draws, and the footer.
TEST_F(ConvertCommand, PdfTextIsTheScoresText) {
    if (RunProgram("pdftotext", {"-v"}).exitCode != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Row {
        std::u16string face;
        std::u16string text;
    };
    const Row rows[] = {
        {u"新宋体", u"一人大小山日月心水口子工十二长门马见言走用"},
        {u"新宋体", u"龟齿飞风金鬼高黄黑鼻龙麦鱼鸟卤麻鼠鼓齐"},
        {u"新宋体", u"的是了我不在有这个上们来到时说要就出会"},
        {u"新宋体", u"1234567＃♯♭0.·,:|()《》、。—"},
        {u"新宋体", u"▼↘↗⊕∨╰╯♪"},
        {u"黑体", u"一人大小山日月心水口子工十二长门马见言走用"},
        {u"楷体", u"一长门马见"},
        {u"Arial", u"Am7Dsus4"},
    };
    FileBytes f;
    std::u16string want;
    std::uint32_t count = 0;
    for (const Row& row : rows) count += static_cast<std::uint32_t>(row.text.size());
    f.Header(1, count);
    int index = 0;
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        for (std::size_t i = 0; i < rows[r].text.size(); ++i, ++index) {
            index == 0 ? f.NewClass("CMuChar") : f.Word(0x8001);
            f.BasePart(0, 0.03 + static_cast<double>(i) * 0.04, 0.05 + r * 0.06, 0.03, 0.04);
            f.Word(0).Word(rows[r].text[i]).UnicodeString(rows[r].face);
        }
        want += rows[r].text;
    }
    want += u"欢迎使用《Tonvela》1/1";
    WriteText(Path("table.QR604"), AsText(f.bytes));
    const Outcome run = Run({"--convert", "table.QR604", "table.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Outcome text = RunProgram("pdftotext", {"-raw", "-enc", "UTF-8", "table.pdf", "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::erase_if(text.out, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    const std::u16string got = QString::fromStdString(text.out).toStdU16String();
    ASSERT_EQ(got.size(), want.size()) << text.out;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(static_cast<int>(got[i]), static_cast<int>(want[i]))
            << "character " << i << " of " << QString::fromStdU16String(want).toStdString();

    // Still small: the fonts hold only the glyphs drawn.
    EXPECT_LT(fs::file_size(Path("table.pdf")), 200u * 1024);
    EXPECT_EQ(UnembeddedFonts(RunProgram("pdffonts", {"table.pdf"}).out), "");
}

// The characters of `svg`'s text elements, in document order.
std::string SvgText(const std::string& svg) {
    std::string text;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::size_t start = svg.find('>', at) + 1;
        text += svg.substr(start, svg.find("</text>", start) - start);
    }
    return text;
}

// Each page an SVG picture as printed: a one-page score to OUT itself, a longer one to
// OUT-1, OUT-2, ... with OUT's extension as given; characters as text elements, lines as
// vector shapes, nothing as a picture.
TEST_F(ConvertCommand, SvgHoldsEachPageAsVectorsAndText) {
    FileBytes one;
    one.Header(1, 3).NewClass("CMuChar").CharPayload(0, 0.1, u'长', u"新宋体");
    one.Word(0x8001).CharPayload(0, 0.15, u'5', u"新宋体").NewClass("CMuBar").BarPayload(0.2);
    WriteText(Path("one.QR604"), AsText(one.bytes));
    const Outcome single = Run({"--convert", "one.QR604", "one.svg"});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    const std::string svg = ReadText(Path("one.svg"));
    EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 200);
    EXPECT_NE(svg.find("<svg width=\"209.889mm\" height=\"297.053mm\""), std::string::npos) << "A4 portrait";
    EXPECT_EQ(SvgText(svg), "长5欢迎使用《Tonvela》1 / 1");
    EXPECT_NE(svg.find("<rect"), std::string::npos) << "the bar line";
    EXPECT_EQ(svg.find("<image"), std::string::npos);
    EXPECT_EQ(svg.find("<path"), std::string::npos) << "no character drawn as an outline";

    WriteText(Path("two.QR604"), AsText(Canonical().bytes));  // two pages
    const Outcome multi = Run({"--convert", "two.QR604", "Pages.SVG"});
    ASSERT_EQ(multi.exitCode, 0) << multi.err;
    EXPECT_EQ(SvgText(ReadText(Path("Pages-1.SVG"))), "12欢迎使用《Tonvela》1 / 2");
    EXPECT_EQ(SvgText(ReadText(Path("Pages-2.SVG"))), "欢迎使用《Tonvela》2 / 2");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Pages-1.SVG", "Pages-2.SVG", "one.QR604", "one.svg", "two.QR604"}));
}

// The pages are written as one: when the disk fills part-way through, or a page's file
// cannot be replaced, no page file changes and no temporary file is left.
TEST_F(ConvertCommand, SvgPagesAreWrittenAsOne) {
    WriteText(Path("two.QR604"), AsText(Canonical().bytes));
    {
        testing::ScratchMount mount(1024 * 1024);
        TONVELA_REQUIRE_MOUNT(mount);
        WriteText(mount.Dir() / "out-1.svg", "OLD 1");
        WriteText(mount.Dir() / "out-2.svg", "OLD 2");
        mount.Fill(8 * 1024);  // room for the first page, not the second
        const Outcome run = Run({"--convert", "two.QR604", (mount.Dir() / "out.svg").string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(LastLine(run.err), "Disk full while accessing " + (mount.Dir() / "out-2.svg").string() + ".");
        EXPECT_EQ(ReadText(mount.Dir() / "out-1.svg"), "OLD 1");
        EXPECT_EQ(ReadText(mount.Dir() / "out-2.svg"), "OLD 2");
        EXPECT_EQ(mount.Files(), (std::vector<std::string>{"filler", "out-1.svg", "out-2.svg"}));
    }
    // The second page's name is taken by a folder.
    WriteText(Path("out-1.svg"), "OLD 1");
    fs::create_directory(Path("out-2.svg"));
    const Outcome run = Run({"--convert", "two.QR604", "out.svg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LastLine(run.err), "Access to out-2.svg was denied.");
    EXPECT_EQ(ReadText(Path("out-1.svg")), "OLD 1");
    EXPECT_EQ(Files(), (std::vector<std::string>{"out-1.svg", "out-2.svg", "two.QR604"}));
}

// A score of `pages` pages with one digit on each, 1 to 7 in turn.
FileBytes DigitPerPage(int pages) {
    FileBytes f;
    f.Header(pages, static_cast<std::uint32_t>(pages));
    for (int page = 0; page < pages; ++page) {
        if (page == 0) {
            f.NewClass("CMuChar");
        } else {
            f.Word(0x8001);
        }
        f.BasePart(0, 0.1, page * PAGE_ASPECT + 0.1, 0.0125, 0.025).Word(0).Word(static_cast<char16_t>(u'1' + page % 7));
        f.UnicodeString(u"新宋体");
    }
    return f;
}

// Sets the modification time of `path` to `seconds` ago.
void Age(const fs::path& path, std::time_t seconds) {
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

constexpr int MANY_PAGES = 3000;

// "stem-1.svg" to "stem-N.svg" and `others`, in the folder's order.
std::vector<std::string> PageFiles(const std::string& stem, std::vector<std::string> others) {
    for (int page = 1; page <= MANY_PAGES; ++page) others.push_back(stem + "-" + std::to_string(page) + ".svg");
    std::sort(others.begin(), others.end());
    return others;
}

// Makes every temporary file that appears in `folder`, but for those named in `spare`, look
// two hours old as soon as it is seen, until it is destroyed: an export seen this way lasts
// long enough for its first pages to look abandoned before its last ones are written.
class TemporaryAger {
public:
    TemporaryAger(fs::path folder, std::vector<std::string> spare)
        : folder_(std::move(folder)), spare_(std::move(spare)), thread_([this] { Run(); }) {}
    ~TemporaryAger() {
        stop_ = true;
        thread_.join();
    }
    TemporaryAger(const TemporaryAger&) = delete;
    TemporaryAger& operator=(const TemporaryAger&) = delete;
    int Aged() const { return aged_; }

private:
    void Run() {
        const std::time_t old = std::time(nullptr) - 2 * 3600;
        const timespec times[2] = {{old, 0}, {old, 0}};
        while (!stop_) {
            std::error_code error;
            for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
                const std::string name = it->path().filename().string();
                if (name.starts_with(".tonvela-save-") && std::find(spare_.begin(), spare_.end(), name) == spare_.end() &&
                    ::utimensat(AT_FDCWD, it->path().c_str(), times, 0) == 0)
                    ++aged_;  // a file renamed in between is simply missed
            }
        }
    }

    fs::path folder_;
    std::vector<std::string> spare_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> aged_ = 0;
    std::thread thread_;
};

// Thousands of pages in a folder where crashed saves left temporary files: every page is
// written, with its own content; the temporaries a crash left are removed, the one of a save
// that may still be going on is not, and none of the export's own goes astray, however old
// it looks before the export ends.
TEST_F(ConvertCommand, SvgOfThousandsOfPagesInAFolderOfOldTemporaries) {
    WriteText(Path("many.QR604"), AsText(DigitPerPage(MANY_PAGES).bytes));
    WriteText(Path("many-7.svg"), "OLD 7");
    std::vector<std::string> left;
    for (const auto& [name, age] : {std::pair{".tonvela-save-Crash1", 24 * 3600}, std::pair{".tonvela-save-Crash2", 90},
                                    std::pair{".tonvela-save-Young1", 10}}) {
        WriteText(Path(name), "a save's");
        Age(Path(name), age);
        left.push_back(name);
    }
    Outcome run;
    {
        const TemporaryAger ager(dir_, left);
        run = Run({"--convert", "many.QR604", "many.svg"});
        EXPECT_GT(ager.Aged(), 0) << "the export's files were never seen";
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Files(), PageFiles("many", {".tonvela-save-Young1", "many.QR604"}));
    for (int page = 1; page <= MANY_PAGES; ++page) {
        const std::string name = "many-" + std::to_string(page) + ".svg";
        ASSERT_EQ(SvgText(ReadText(Path(name))), std::string(1, static_cast<char>('1' + (page - 1) % 7)) +
                                                     "欢迎使用《Tonvela》" + std::to_string(page) + " / 3000")
            << name;
    }
}

// The disk fills up half-way through thousands of pages: every old page file keeps its
// bytes, and no new file is left.
TEST_F(ConvertCommand, SvgOfThousandsOfPagesOnAFillingDisk) {
    WriteText(Path("many.QR604"), AsText(DigitPerPage(MANY_PAGES).bytes));
    // A small file takes a page of 4 KB: room for the old files and about half the new ones.
    constexpr std::size_t BLOCK = 4096;
    testing::ScratchMount mount((MANY_PAGES * 2 + 256) * BLOCK);
    TONVELA_REQUIRE_MOUNT(mount);
    const auto old = [](int page) { return "OLD " + std::to_string(page); };
    for (int page = 1; page <= MANY_PAGES; ++page) WriteText(mount.Dir() / ("out-" + std::to_string(page) + ".svg"), old(page));
    mount.Fill(MANY_PAGES / 2 * BLOCK);
    const Outcome run = Run({"--convert", "many.QR604", (mount.Dir() / "out.svg").string()});
    EXPECT_EQ(run.exitCode, 1);
    const std::string prefix = "Disk full while accessing " + (mount.Dir() / "out-").string();
    const std::string message = LastLine(run.err);
    ASSERT_TRUE(message.starts_with(prefix) && message.ends_with(".svg.")) << message;
    const int failed = std::stoi(message.substr(prefix.size()));
    EXPECT_GT(failed, MANY_PAGES / 4);
    EXPECT_LT(failed, MANY_PAGES * 3 / 4);
    EXPECT_EQ(mount.Files(), PageFiles("out", {"filler"}));
    for (int page = 1; page <= MANY_PAGES; ++page)
        ASSERT_EQ(ReadText(mount.Dir() / ("out-" + std::to_string(page) + ".svg")), old(page)) << page;
}

// A file may claim any page count; the exports that write every page refuse a count no
// score reaches at once, instead of writing blank sheets for hours.
TEST_F(ConvertCommand, PageExportsRefuseAbsurdPageCounts) {
    WriteText(Path("many.QR604"), AsText(FileBytes().Header(2000000000, 0).bytes));
    for (const std::string out : {"many.pdf", "many.svg"}) {
        const Outcome run = Run({"--convert", "many.QR604", out});
        EXPECT_EQ(run.exitCode, 1) << out;
        EXPECT_EQ(LastLine(run.err),
                  "这份曲谱有 2000000000 页，超过了打印、打印预览和导出 PDF、SVG 所能处理的 10000 页，因此不能打印或导出。"
                  "曲谱文件中的页数可能已损坏。")
            << out;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"many.QR604"});
}

// Printing without a window: a file that cannot be opened, no printer, an unknown printer.
TEST_F(ConvertCommand, PrintVerbsReportWhatStopsThem) {
    WriteText(Path("good.QR604"), AsText(Canonical().bytes));
    // A print server that is not there: no printers at all.
    const std::vector<std::string> noServer{"CUPS_SERVER=" + Path("no-cups-here").string()};
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // a part of standard error
    };
    const Case cases[] = {
        {{"--print", "missing.QR604"}, 1, "missing.QR604 was not found."},
        {{"-p", "missing.QR604"}, 1, "missing.QR604 was not found."},
        {{"--print", "good.QR604"}, 1, "no printer is set up"},
        {{"--print-to", "Nowhere", "good.QR604"}, 1, "there is no printer named Nowhere"},
        {{"--print"}, 2, "--help"},
        {{"--print-to", "Nowhere"}, 2, "--help"},
    };
    for (const Case& c : cases) {
        const Outcome run = Run(c.args, noServer);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The desktop entry's print action runs a command the program understands: its Exec line,
// with the file put in for %f, prints (here it meets no printer, as --print reports).
TEST_F(ConvertCommand, DesktopEntryPrintActionPrintsTheFile) {
    std::istringstream entry(ReadText(TONVELA_DESKTOP_FILE));
    std::string group;
    std::string exec;
    for (std::string line; std::getline(entry, line);) {
        if (line.starts_with('[')) group = line;
        if (group == "[Desktop Action print]" && line.starts_with("Exec=")) exec = line.substr(5);
    }
    ASSERT_EQ(exec, "tonvela --print %f");
    WriteText(Path("good.QR604"), AsText(Canonical().bytes));
    std::istringstream words(exec);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word == "%f" ? "good.QR604" : word);
    args.erase(args.begin());  // the program itself
    const Outcome run = Run(args, {"CUPS_SERVER=" + Path("no-cups-here").string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("no printer is set up"), std::string::npos) << run.err;

    if (RunProgram("desktop-file-validate", {"--help"}).exitCode == 0) {
        const Outcome valid = RunProgram("desktop-file-validate", {TONVELA_DESKTOP_FILE});
        EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out, "");
    }
}

// The print verbs refuse a name that is not valid in the file-name encoding, as the
// conversion does: a look-alike that decodes to the same text is never printed instead.
TEST_F(ConvertCommand, PrintVerbsRefuseNamesTheEncodingCannotCarry) {
    const std::string latin1 = "caf\xE9.QR604";
    WriteText(Path(latin1), AsText(Canonical().bytes));
    WriteText(Path("caf\xEF\xBF\xBD.QR604"), AsText(Canonical().bytes));  // "caf\uFFFD.QR604"
    const std::vector<std::string> noServer{"CUPS_SERVER=" + Path("no-cups-here").string()};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--print", latin1}, std::vector<std::string>{"--print-to", "Nowhere", latin1}}) {
        const Outcome run = Run(args, noServer);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.err, "caf\\xE9.QR604 contains an invalid path: the name is not valid in this system's file-name "
                           "encoding.\n")
            << args[0];
    }
}

// Eight bytes may claim 2^31 - 1 pages. Such a file converts to a score file byte for byte
// and to JSON at once; PDF (one page after another) and printing refuse at once with the
// reason, and the PNG (one picture of every page) is too large to make: each ends within
// seconds, not days, and writes nothing.
TEST_F(ConvertCommand, AScoreClaimingBillionsOfPagesEndsAtOnce) {
    const std::string claim("\x03\x00\xFF\xFF\xFF\x7F\x00\x00", 8);
    WriteText(Path("huge.QR604"), claim);
    const std::string refusal =
        "这份曲谱有 2147483647 页，超过了打印、打印预览和导出 PDF、SVG 所能处理的 10000 页，因此不能打印或导出。"
        "曲谱文件中的页数可能已损坏。";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string lastLine;  // of standard error
    };
    const Case cases[] = {
        {{"--convert", "huge.QR604", "copy.QR604"}, 0, ""},
        {{"--convert", "huge.QR604", "huge.json"}, 0, ""},
        {{"--convert", "huge.QR604", "huge.pdf"}, 1, refusal},
        {{"--convert", "huge.QR604", "huge.png"}, 1, "The score is too large for one picture."},
        {{"--print", "huge.QR604"}, 1, refusal},
        {{"--print-to", "Nowhere", "huge.QR604"}, 1, refusal},
    };
    const std::vector<std::string> env{"CUPS_SERVER=" + Path("no-cups-here").string()};
    for (const Case& c : cases) {
        const std::string errPath = Path(".stderr").string();
        const pid_t pid = testing::StartProgram(TONVELA_EXE, dir_, c.args, env, Path(".stdout").string(), errPath);
        ASSERT_GT(pid, 0);
        // Seconds under the sanitizers; a run over the pages would take days.
        EXPECT_EQ(testing::WaitForExit(pid, std::chrono::seconds(60)), c.exitCode) << c.args[2];
        EXPECT_EQ(LastLine(ReadText(errPath)), c.lastLine) << c.args[2];
    }
    EXPECT_EQ(ReadText(Path("copy.QR604")), claim);
    EXPECT_NE(ReadText(Path("huge.json")).find("\"pageCount\": 2147483647"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("huge.pdf")));
    EXPECT_FALSE(fs::exists(Path("huge.png")));
}

// A two-part song: the first part has two voices (the lower one is left out, with a warning).
constexpr const char* TWO_PART_SONG =
    "<score-partwise><work><work-title>Song</work-title></work><part-list>"
    "<score-part id=\"P1\"><part-name>Voice</part-name></score-part><score-part id=\"P2\"><part-name>Bass</part-name></score-part>"
    "</part-list><part id=\"P1\"><measure><attributes><divisions>1</divisions><key><fifths>1</fifths></key>"
    "<time><beats>2</beats><beat-type>4</beat-type></time></attributes>"
    "<note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type>"
    "<lyric><text>你</text></lyric></note>"
    "<note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type>"
    "<lyric><text>好</text></lyric></note>"
    "<backup><duration>2</duration></backup>"
    "<note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration><voice>2</voice><type>half</type></note>"
    "</measure></part><part id=\"P2\"><measure><attributes><divisions>1</divisions></attributes>"
    "<note><pitch><step>G</step><octave>2</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>"
    "</measure></part></score-partwise>";

// The glyphs of the CMuChar objects in a JSON conversion, in drawing order.
std::u16string Glyphs(const std::string& json) {
    std::u16string glyphs;
    const std::string key = "\"glyph\": ";
    for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
        glyphs += char16_t(std::stoi(json.substr(at + key.size())));
    return glyphs;
}

TEST_F(ConvertCommand, MusicXmlIsSetAsJianpuInEveryFormat) {
    WriteText(Path("song.musicxml"), TWO_PART_SONG);
    const Outcome json = Run({"--convert", "song.musicxml", "-"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The first part: its digits, key, time and lyrics are there; the lower voice is not.
    const std::u16string glyphs = Glyphs(json.out);
    for (const std::u16string part : {u"Song", u"1=G", u"2/4", u"你", u"好"})
        EXPECT_NE(glyphs.find(part), std::u16string::npos) << ::testing::PrintToString(std::string(part.begin(), part.end()));
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), u'1') - 1, 1);  // the tonic, besides "1=G"
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), u'2') - 1, 1);  // the second degree, besides "2/4"
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), u'5'), 0);     // D of the second voice
    EXPECT_EQ(json.err, "song.musicxml：已略去其他声部的 1 个音符。\n");

    // Every format; the score file is a new score (the MusicXML file is only read).
    const std::string before = ReadText(Path("song.musicxml"));
    for (const std::string out : {"song.QR604", "song.json", "song.png", "song.pdf", "song.svg"}) {
        const Outcome run = Run({"--convert", "song.musicxml", out});
        EXPECT_EQ(run.exitCode, 0) << out << run.err;
        EXPECT_GT(fs::file_size(Path(out)), 0u) << out;
    }
    EXPECT_EQ(ReadText(Path("song.json")), json.out);
    EXPECT_EQ(ReadText(Path("song.musicxml")), before);
    const Outcome back = Run({"--convert", "song.QR604", "-"});
    EXPECT_EQ(back.out, json.out);
}

TEST_F(ConvertCommand, BadMusicXmlIsRefusedAndNothingIsWritten) {
    WriteText(Path("text.xml"), "1 2 3 |");
    WriteText(Path("page.xml"), "<html/>");
    WriteText(Path("rests.musicxml"), "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
                                     "<measure><note><rest/><duration>4</duration></note></measure></part></score-partwise>");
    WriteText(Path("cut.mxl"), std::string("PK\x03\x04\x14\x00", 6));
    const struct {
        const char* in;
        const char* message;
    } cases[] = {
        {"text.xml", "无法打开 MusicXML 文件“text.xml”：文件不是有效的 XML，无法作为 MusicXML 乐谱读取。（第 1 行第 1 列）\n"},
        {"page.xml", "无法打开 MusicXML 文件“page.xml”：文件不是 MusicXML 乐谱（应以 score-partwise 或 score-timewise 开始）。\n"},
        {"rests.musicxml", "无法打开 MusicXML 文件“rests.musicxml”：乐谱中没有音符。\n"},
        {"cut.mxl", "无法打开 MusicXML 文件“cut.mxl”：压缩的 MusicXML 文件（.mxl）已损坏或不完整。\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Run({"--convert", c.in, "out.json"});
        EXPECT_EQ(run.exitCode, 1) << c.in;
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(fs::exists(Path("out.json"))) << c.in;
    }
}

TEST_F(ConvertCommand, HelpListsTheOptions) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome run = Run({option});
        EXPECT_EQ(run.exitCode, 0);
        for (const char* part : {"--convert IN OUT", ".QR604", ".json", ".png", ".pdf", ".svg", "OUT-1.svg",
                                 "--print FILE", "-p, --print", "--print-to PRINTER FILE", "--help", "\"NaN\"",
                                 "\"-Infinity\"", "standard output", "10,000 pages", ".jianpu", "jianpu shorthand",
                                 "Example:", "title=小河淌水", "L: 月 亮", ".musicxml", ".mxl", "reference octave",
                                 ".jianpu the song as text", ".wav    the song as it is played", "TONVELA_SOUNDFONT", ".mid", "Standard MIDI File", "D.C., D.S.",
                                 "the song as MusicXML 4.0", "| 0*4 |",
                                 "from a score file, the songs read back", "the songs of a score file as for"})
            EXPECT_NE(run.out.find(part), std::string::npos) << part;
        EXPECT_EQ(run.err, "");
    }
}

// Songs in the shorthand ------------------------------------------------------------------

constexpr const char* SONG = "title=小河淌水\n1=bE 4/4 4=60\nq5, q6, | 1 q2 q3 5 q6 q5 | 3~ 3 - 0 |.\nL: 月 亮 出 来 亮 汪 汪 亮\n";

// How many times `part` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST_F(ConvertCommand, SongIsSetAsAScoreInEveryFormat) {
    WriteText(Path("song.jianpu"), SONG);
    WriteText(Path("song.TXT"), SONG);
    const Outcome json = Run({"--convert", "song.jianpu", "song.json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const std::string objects = ReadText(Path("song.json"));
    // Counted by class and by character: digits, the tie, the dash, the final bar, lyrics.
    EXPECT_EQ(Occurrences(objects, "\"glyph\": 53,"), 3u) << objects;  // 5: q5, 5, q5
    EXPECT_EQ(Occurrences(objects, "\"class\": \"CMuLegato\""), 1u);
    EXPECT_EQ(Occurrences(objects, "\"class\": \"CMuHoldline\""), 1u);
    EXPECT_EQ(Occurrences(objects, "\"class\": \"CMuEnd\""), 1u);
    EXPECT_EQ(Occurrences(objects, "\"glyph\": 28108,"), 1u);  // 淌
    EXPECT_EQ(Occurrences(objects, "\"glyph\": 27754,"), 2u);  // 汪

    // The score file reads back as the same objects; .txt is a song too; and standard output.
    const Outcome score = Run({"--convert", "song.TXT", "song.QR604"});
    ASSERT_EQ(score.exitCode, 0) << score.err;
    const Outcome back = Run({"--convert", "song.QR604", "-"});
    EXPECT_EQ(back.out, objects);
    const Outcome toStdout = Run({"--convert", "song.jianpu", "-"});
    EXPECT_EQ(toStdout.out, objects);

    for (const char* out : {"song.png", "song.pdf", "song.svg"}) {
        const Outcome image = Run({"--convert", "song.jianpu", out});
        EXPECT_EQ(image.exitCode, 0) << out << " " << image.err;
        EXPECT_GT(fs::file_size(Path(out)), 1000u) << out;
    }
    EXPECT_EQ(ReadText(Path("song.png")).substr(1, 3), "PNG");
    EXPECT_EQ(ReadText(Path("song.pdf")).substr(0, 5), "%PDF-");
    EXPECT_NE(ReadText(Path("song.svg")).find("<svg"), std::string::npos);
}

TEST_F(ConvertCommand, SongErrorsGoToStandardErrorAndNothingIsWritten) {
    WriteText(Path("bad.jianpu"), "title=x\n1 2 | 3 4\n  5 1z 3( |\n");
    WriteText(Path("kept.json"), "keep me");
    const std::vector<std::string> before = Files();
    for (const std::string out : {"kept.json", "new.QR604", "new.png", "-"}) {
        const Outcome run = Run({"--convert", "bad.jianpu", out});
        EXPECT_EQ(run.exitCode, 1) << out;
        EXPECT_EQ(run.err, "第 3 行第 5 列：无法识别的记号「1z」\n第 3 行第 8 列：连线没有结束：缺少「)」\n") << out;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadText(Path("kept.json")), "keep me");
    EXPECT_EQ(Files(), before);
}

TEST_F(ConvertCommand, SongWarningsArePrintedAndTheSongIsWritten) {
    WriteText(Path("long-bar.jianpu"), "1 2 3 4 | 1 2 3 4 5 | 1 2 3 4\n");
    const Outcome run = Run({"--convert", "long-bar.jianpu", "out.json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "第 1 行第 21 列：警告：这一小节有 5 拍，4/4 拍的小节应有 4 拍\n");
    EXPECT_EQ(Occurrences(ReadText(Path("out.json")), "\"class\": \"CMuBar\""), 2u);
}

TEST_F(ConvertCommand, SongSavedAsGbkIsReadToo) {
    // "title=小河\n1 2": 小 and 河 in GBK.
    WriteText(Path("gbk.jianpu"), "title=\xD0\xA1\xBA\xD3\n1 2\n");
    const Outcome run = Run({"--convert", "gbk.jianpu", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Occurrences(run.out, "\"glyph\": 23567,"), 1u);  // 小
}

}  // namespace
}  // namespace tonvela

// Songs written as shorthand ---------------------------------------------------------------

namespace tonvela {
namespace {

// A song and a MusicXML file written as shorthand: text that sets as the very objects the
// file itself sets as, over an old file, in any case of the extension.
TEST_F(ConvertCommand, SongsAndMusicXmlAreWrittenAsShorthand) {
    WriteText(Path("song.jianpu"), SONG);
    WriteText(Path("song.musicxml"), TWO_PART_SONG);
    WriteText(Path("old.jianpu"), "old text");
    struct Case {
        const char* in;
        const char* out;
        const char* err;
    };
    for (const Case& c : {Case{"song.jianpu", "old.jianpu", ""}, Case{"song.jianpu", "new.JIANPU", ""},
                          Case{"song.musicxml", "xml.jianpu", "song.musicxml：已略去其他声部的 1 个音符。\n"}}) {
        SCOPED_TRACE(std::string(c.in) + " -> " + c.out);
        const Outcome run = Run({"--convert", c.in, c.out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        const std::string text = ReadText(Path(c.out));
        EXPECT_NE(text.find("title="), std::string::npos) << text;
        EXPECT_EQ(text.back(), '\n');

        // Written out as its own file again, the text sets as the same objects.
        WriteText(Path("again.jianpu"), text);
        const Outcome direct = Run({"--convert", c.in, "-"});
        const Outcome fromText = Run({"--convert", "again.jianpu", "-"});
        ASSERT_EQ(fromText.exitCode, 0) << fromText.err;
        EXPECT_EQ(fromText.err, "");
        EXPECT_EQ(fromText.out, direct.out);
    }
    // The shorthand of a typed song is the song as the program writes it: the same text again.
    EXPECT_EQ(Run({"--convert", "old.jianpu", "twice.jianpu"}).exitCode, 0);
    EXPECT_EQ(ReadText(Path("twice.jianpu")), ReadText(Path("old.jianpu")));
    EXPECT_EQ(ReadText(Path("song.musicxml")), TWO_PART_SONG);
}

// What fails for the other formats fails here too, and a score with no song in it fails:
// the reason on standard error, exit status 1, the old file as it was and nothing new.
TEST_F(ConvertCommand, ShorthandFailuresLeaveOutAlone) {
    WriteText(Path("bad.jianpu"), "title=x\n1 2 | 3 4\n  5 1z 3( |\n");
    WriteText(Path("rests.musicxml"), "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
                                     "<measure><note><rest/><duration>4</duration></note></measure></part></score-partwise>");
    WriteText(Path("score.QR604"), AsText(Canonical().bytes));
    WriteText(Path("empty.QR604"), "");
    WriteText(Path("kept.jianpu"), "keep me");
    struct Case {
        const char* in;
        std::string err;
    };
    const Case cases[] = {
        {"bad.jianpu", "第 3 行第 5 列：无法识别的记号「1z」\n第 3 行第 8 列：连线没有结束：缺少「)」\n"},
        {"rests.musicxml", "无法打开 MusicXML 文件“rests.musicxml”：乐谱中没有音符。\n"},
        {"missing.txt", "missing.txt was not found.\n"},
        {"empty.QR604", "没有读出乐曲：乐谱中找不到简谱的音符行\n"},
        {"missing.QR604", "missing.QR604 was not found.\n"},
    };
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        for (const char* out : {"kept.jianpu", "new.jianpu"}) {
            const Outcome run = Run({"--convert", c.in, out});
            EXPECT_EQ(run.exitCode, 1) << c.in << " -> " << out;
            EXPECT_EQ(run.err, c.err) << c.in;
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(ReadText(Path("kept.jianpu")), "keep me");
    EXPECT_EQ(Files(), before);
}

// Songs written as MusicXML ----------------------------------------------------------------

// A song and a MusicXML file written as MusicXML, in any case of the extension, over an old
// file: the file reads back as the same song (its shorthand is the song's own).
TEST_F(ConvertCommand, SongsAndMusicXmlAreWrittenAsMusicXml) {
    WriteText(Path("song.jianpu"), SONG);
    WriteText(Path("song.musicxml"), TWO_PART_SONG);
    WriteText(Path("old.xml"), "old text");
    struct Case {
        const char* in;
        const char* out;
        const char* err;
    };
    for (const Case& c : {Case{"song.jianpu", "old.xml", ""}, Case{"song.jianpu", "new.MusicXML", ""},
                          Case{"song.musicxml", "again.musicxml", "song.musicxml：已略去其他声部的 1 个音符。\n"}}) {
        SCOPED_TRACE(std::string(c.in) + " -> " + c.out);
        const Outcome run = Run({"--convert", c.in, c.out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        const std::string xml = ReadText(Path(c.out));
        EXPECT_NE(xml.find("<score-partwise version=\"4.0\">"), std::string::npos) << xml;
        ASSERT_EQ(Run({"--convert", c.in, "direct.jianpu"}).exitCode, 0);
        const Outcome back = Run({"--convert", c.out, "back.jianpu"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(back.err, "");
        EXPECT_EQ(ReadText(Path("back.jianpu")), ReadText(Path("direct.jianpu")));
    }
}

TEST_F(ConvertCommand, MusicXmlFailuresLeaveOutAlone) {
    WriteText(Path("bad.jianpu"), "title=x\n1 2 | 3 4\n  5 1z 3( |\n");
    WriteText(Path("empty.QR604"), "");
    WriteText(Path("kept.musicxml"), "keep me");
    const std::vector<std::string> before = Files();
    struct Case {
        const char* in;
        std::string message;
    };
    const Case cases[] = {
        {"bad.jianpu", "第 3 行第 5 列：无法识别的记号「1z」\n第 3 行第 8 列：连线没有结束：缺少「)」\n"},
        {"empty.QR604", "没有读出乐曲：乐谱中找不到简谱的音符行\n"},
        {"missing.QR604", "missing.QR604 was not found.\n"},
    };
    for (const auto& c : cases) {
        for (const char* out : {"kept.musicxml", "new.xml"}) {
            const Outcome run = Run({"--convert", c.in, out});
            EXPECT_EQ(run.exitCode, 1) << c.in << " -> " << out;
            EXPECT_EQ(run.err, c.message) << c.in;
        }
    }
    EXPECT_EQ(ReadText(Path("kept.musicxml")), "keep me");
    EXPECT_EQ(Files(), before);
}

// A full file system: the write fails with the reason, the old file is as it was and no
// partial file is left.
TEST_F(ConvertCommand, MusicXmlOntoAFullFileSystemKeepsTheOldFile) {
    WriteText(Path("song.jianpu"), SONG);
    testing::ScratchMount mount(64 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const fs::path old = mount.Dir() / "old.musicxml";
    WriteText(old, "OLD");
    mount.Fill();
    const std::vector<std::string> before = mount.Files();
    const Outcome run = Run({"--convert", "song.jianpu", old.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(old.string()), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(old), "OLD");
    EXPECT_EQ(mount.Files(), before);
}

// A song set as a score reads back from the score's pages: the same shorthand again, for
// each song one after another.
TEST_F(ConvertCommand, ScoreFileGivesTheSongsReadFromItsPages) {
    WriteText(Path("song.jianpu"), SONG);
    ASSERT_EQ(Run({"--convert", "song.jianpu", "song.QR604"}).exitCode, 0);
    ASSERT_EQ(Run({"--convert", "song.jianpu", "direct.jianpu"}).exitCode, 0);
    const Outcome run = Run({"--convert", "song.QR604", "back.jianpu"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadText(Path("back.jianpu")), ReadText(Path("direct.jianpu")));
    const Outcome toStdout = Run({"--convert", "song.QR604", "-"});
    EXPECT_EQ(toStdout.exitCode, 0);
}

// Every format of the music takes a score file's songs as read back from its pages: the
// same file as from the song itself.
TEST_F(ConvertCommand, ScoreFileGivesItsSongsToEveryFormatOfTheMusic) {
    WriteText(Path("song.jianpu"), SONG);
    ASSERT_EQ(Run({"--convert", "song.jianpu", "song.QR604"}).exitCode, 0);
    const std::vector<std::string> soundFont = {"TONVELA_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2"};
    for (const std::string extension : {".mid", ".musicxml", ".xml", ".wav"}) {
        SCOPED_TRACE(extension);
        const Outcome direct = Run({"--convert", "song.jianpu", "direct" + extension}, soundFont);
        ASSERT_EQ(direct.exitCode, 0) << direct.err;
        const Outcome back = Run({"--convert", "song.QR604", "back" + extension}, soundFont);
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(back.err, "");
        EXPECT_EQ(ReadText(Path("back" + extension)), ReadText(Path("direct" + extension)));
    }
}

// Through the program's safe write: a file system that takes no file keeps the old one.
TEST_F(ConvertCommand, ShorthandOntoAReadOnlyFileSystemKeepsTheOldFile) {
    WriteText(Path("song.jianpu"), SONG);
    testing::ScratchMount mount(256 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const fs::path old = mount.Dir() / "old.jianpu";
    WriteText(old, "OLD");
    mount.MakeReadOnly();
    const Outcome run = Run({"--convert", "song.jianpu", old.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Access to " + old.string() + " was denied.\n");
    EXPECT_EQ(ReadText(old), "OLD");
    EXPECT_EQ(mount.Files(), std::vector<std::string>{"old.jianpu"});
}

// Songs written as MIDI -----------------------------------------------------------------------

// A song and a MusicXML file as Standard MIDI Files: two tracks, the title, a piano, the
// lyrics in UTF-8 (the bytes themselves are read back in the performance tests).
TEST_F(ConvertCommand, SongsAndMusicXmlAreWrittenAsMidi) {
    WriteText(Path("song.jianpu"), SONG);
    WriteText(Path("song.musicxml"), TWO_PART_SONG);
    WriteText(Path("old.mid"), "old bytes");
    struct Case {
        const char* in;
        const char* out;
        const char* err;
        const char* text;   // a title or syllable the file holds
    };
    for (const Case& c : {Case{"song.jianpu", "old.mid", "", "小河淌水"}, Case{"song.jianpu", "NEW.MID", "", "月"},
                          Case{"song.musicxml", "xml.mid", "song.musicxml：已略去其他声部的 1 个音符。\n", "Song"}}) {
        SCOPED_TRACE(std::string(c.in) + " -> " + c.out);
        const Outcome run = Run({"--convert", c.in, c.out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        const std::string bytes = ReadText(Path(c.out));
        EXPECT_EQ(bytes.substr(0, 14), std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14));
        EXPECT_EQ(Occurrences(bytes, "MTrk"), 2u);
        EXPECT_NE(bytes.find(c.text), std::string::npos);
        EXPECT_NE(bytes.find("\xC0\x00", 0, 2), std::string::npos) << "a piano";
    }
}

TEST_F(ConvertCommand, MidiFailuresLeaveOutAlone) {
    WriteText(Path("bad.jianpu"), "title=x\n1 2 | 3 4\n  5 1z 3( |\n");
    WriteText(Path("empty.QR604"), "");
    WriteText(Path("kept.mid"), "keep me");
    const std::vector<std::string> before = Files();
    const Outcome refused = Run({"--convert", "empty.QR604", "kept.mid"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "没有读出乐曲：乐谱中找不到简谱的音符行\n");
    const Outcome bad = Run({"--convert", "bad.jianpu", "new.mid"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "第 3 行第 5 列：无法识别的记号「1z」\n第 3 行第 8 列：连线没有结束：缺少「)」\n");
    EXPECT_EQ(ReadText(Path("kept.mid")), "keep me");
    EXPECT_EQ(Files(), before);
}

// Through the program's safe write: a full disk keeps the old file and leaves nothing behind.
TEST_F(ConvertCommand, MidiOntoAFullDiskKeepsTheOldFile) {
    WriteText(Path("song.jianpu"), SONG);
    testing::ScratchMount mount(256 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const fs::path old = mount.Dir() / "old.mid";
    WriteText(old, "OLD");
    mount.Fill();
    const Outcome run = Run({"--convert", "song.jianpu", old.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LastLine(run.err), "Disk full while accessing " + old.string() + ".");
    EXPECT_EQ(ReadText(old), "OLD");
    EXPECT_EQ(mount.Files(), (std::vector<std::string>{"filler", "old.mid"}));
}

// A book: the contents on the first sheet with each title's page, each song on the sheet
// the contents say, numbered in the footer; one bad input and no book is written at all.
TEST_F(ConvertCommand, BookOfSongsHasItsContentsAndEachSongOnItsPage) {
    if (RunProgram("pdftotext", {"-v"}).exitCode != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    WriteText(Path("a.jianpu"), "title=Alpha\n1 2 3 4 |");
    WriteText(Path("b.jianpu"), "title=Beta\n5 6 7 1' |");
    const Outcome run = Run({"--book", "book.pdf", "a.jianpu", "b.jianpu"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(RunProgram("pdfinfo", {"book.pdf"}).out.find("Pages:           3\n"), std::string::npos);
    Outcome text = RunProgram("pdftotext", {"-layout", "book.pdf", "-"});
    std::erase(text.out, ' ');
    std::vector<std::string> sheets;
    for (std::size_t from = 0, end; (end = text.out.find('\f', from)) != std::string::npos; from = end + 1)
        sheets.push_back(text.out.substr(from, end - from));
    ASSERT_EQ(sheets.size(), 3u) << text.out;
    EXPECT_NE(sheets[0].find("目录"), std::string::npos) << sheets[0];
    EXPECT_NE(sheets[0].find("Alpha....."), std::string::npos) << sheets[0];
    EXPECT_NE(sheets[0].find(".2\n"), std::string::npos) << sheets[0];
    EXPECT_NE(sheets[0].find(".3\n"), std::string::npos) << sheets[0];
    EXPECT_NE(sheets[1].find("Alpha"), std::string::npos) << sheets[1];
    EXPECT_NE(sheets[1].find("2/3"), std::string::npos) << sheets[1];
    EXPECT_NE(sheets[2].find("Beta"), std::string::npos) << sheets[2];

    WriteText(Path("bad.jianpu"), "1 2 zz |");
    const std::vector<std::string> before = Files();
    for (const char* bad : {"bad.jianpu", "missing.jianpu"}) {
        const Outcome failed = Run({"--book", "new.pdf", "a.jianpu", bad});
        EXPECT_EQ(failed.exitCode, 1) << bad;
        EXPECT_NE(failed.err.find(bad), std::string::npos) << failed.err;
        EXPECT_EQ(Files(), before) << bad;
    }
    EXPECT_EQ(Run({"--book", "new.pdf"}).exitCode, 2);
    EXPECT_EQ(Run({"--book", "new.mid", "a.jianpu"}).exitCode, 2);
}

// A score file goes into a book through the reader: each song on its pages is an entry of
// its own, in the order of its pages; a score with no song is named and no book written.
TEST_F(ConvertCommand, BookTakesTheSongsReadFromScoreFiles) {
    if (RunProgram("pdftotext", {"-v"}).exitCode != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    WriteText(Path("a.jianpu"), "title=Alpha\n1 2 3 4 |");
    WriteText(Path("b.jianpu"), "title=Beta\n5 6 7 1' |");
    WriteText(Path("c.jianpu"), "title=Gamma\n3 2 1 - |");
    ASSERT_EQ(Run({"--convert", "a.jianpu", "a.QR604"}).exitCode, 0);
    // Two songs on one score: the sheets of a book of them, read back.
    ASSERT_EQ(Run({"--book", "ab.QR604", "b.jianpu", "c.jianpu"}).exitCode, 0);
    const Outcome run = Run({"--book", "book.pdf", "a.QR604", "ab.QR604"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Outcome text = RunProgram("pdftotext", {"-layout", "book.pdf", "-"});
    std::erase(text.out, ' ');
    const std::string contents = text.out.substr(0, text.out.find('\f'));
    const std::size_t alpha = contents.find("Alpha"), beta = contents.find("Beta"), gamma = contents.find("Gamma");
    ASSERT_NE(alpha, std::string::npos) << contents;
    ASSERT_NE(beta, std::string::npos) << contents;
    ASSERT_NE(gamma, std::string::npos) << contents;
    EXPECT_LT(alpha, beta);
    EXPECT_LT(beta, gamma);
    EXPECT_NE(contents.find(".4\n"), std::string::npos) << contents;
    EXPECT_NE(RunProgram("pdfinfo", {"book.pdf"}).out.find("Pages:           4\n"), std::string::npos);

    WriteText(Path("empty.QR604"), "");
    const std::vector<std::string> before = Files();
    const Outcome failed = Run({"--book", "new.pdf", "a.QR604", "empty.QR604"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("empty.QR604"), std::string::npos) << failed.err;
    EXPECT_EQ(Files(), before);
}

// The song played through FluidSynth with the SoundFont named, or a clear failure that
// leaves OUT as it was.
TEST_F(ConvertCommand, SongToWavThroughTheSoundFontNamed) {
    WriteText(Path("song.jianpu"), "4=120\n1 3 5 1'\n");
    const Outcome run = Run({"--convert", "song.jianpu", "song.WAV"}, {"TONVELA_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string wav = ReadText(Path("song.WAV"));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    // Four quarters at 120 and the ring after them, four bytes a frame.
    EXPECT_EQ((wav.size() - 44) / 4, 2u * 44100 + 44100);

    WriteText(Path("old.wav"), "OLD");
    const Outcome missing = Run({"--convert", "song.jianpu", "old.wav"}, {"TONVELA_SOUNDFONT=/nonexistent/x.sf2"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("the SoundFont /nonexistent/x.sf2 could not be loaded"), std::string::npos) << missing.err;
    EXPECT_EQ(ReadText(Path("old.wav")), "OLD");
}

}  // namespace
}  // namespace tonvela

namespace tonvela {
namespace {

// --key and --capo --------------------------------------------------------------------------

constexpr const char* CHORD_SONG = "title=三和弦\n1=C 4/4\n\"C\" 1 2 3 4 | \"F\" 4 6 q1' q6 5 | \"G\" 5, 7, 2 - |.\n";

// A song, a MusicXML file and a score file moved by the options in either order: the key
// and the chords move, each spelled in the new key, the digits stay.
TEST_F(ConvertCommand, KeyAndCapoMoveTheSongsOfEveryInput) {
    WriteText(Path("c.jianpu"), CHORD_SONG);
    ASSERT_EQ(Run({"--convert", "c.jianpu", "c.QR604"}).exitCode, 0);
    ASSERT_EQ(Run({"--convert", "c.jianpu", "c.musicxml"}).exitCode, 0);
    const std::string inD = "title=三和弦\n1=D 4/4 \"D\" 1 2 3 4 | \"G\" 4 6 q1' q6 5 | \"A\" 5, 7, 2 - |.\n";
    const std::string inD2 = "title=三和弦\ncapo=2\n1=D 4/4 \"D\" 1 2 3 4 | \"G\" 4 6 q1' q6 5 | \"A\" 5, 7, 2 - |.\n";
    const std::string inBb = "title=三和弦\n1=bB3 4/4 \"B♭\" 1 2 3 4 | \"E♭\" 4 6 q1' q6 5 | \"F\" 5, 7, 2 - |.\n";
    struct Case {
        std::vector<std::string> args;
        std::string text;
    };
    const Case cases[] = {
        {{"c.jianpu", "out.jianpu", "--key", "D"}, inD},
        {{"c.jianpu", "out.jianpu", "--key", "D", "--capo", "2"}, inD2},
        {{"c.jianpu", "out.jianpu", "--capo", "2", "--key", "D"}, inD2},
        {{"c.jianpu", "out.jianpu", "--key", "Bb"}, inBb},
        {{"c.jianpu", "out.jianpu", "--key", "bB"}, inBb},
        {{"c.jianpu", "out.jianpu", "--capo", "0"}, "title=三和弦\n1=C 4/4 \"C\" 1 2 3 4 | \"F\" 4 6 q1' q6 5 | \"G\" 5, 7, 2 - |.\n"},
        {{"c.QR604", "out.jianpu", "--key", "D"}, inD},
        {{"c.musicxml", "out.jianpu", "--key", "D"}, inD},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0] + " " + c.args[2] + " " + c.args[3]);
        const Outcome run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadText(Path("out.jianpu")), c.text);
    }
}

// The page formats are set again from the moved songs: a score file's songs where they
// stood, read back in the new key; a song as a new score, as the moved text sets it.
TEST_F(ConvertCommand, KeyAndCapoSetThePagesAgain) {
    WriteText(Path("c.jianpu"), CHORD_SONG);
    ASSERT_EQ(Run({"--convert", "c.jianpu", "c.QR604"}).exitCode, 0);
    ASSERT_EQ(Run({"--convert", "c.QR604", "d.QR604", "--key", "D"}).exitCode, 0);
    ASSERT_EQ(Run({"--convert", "d.QR604", "back.jianpu"}).exitCode, 0);
    EXPECT_EQ(ReadText(Path("back.jianpu")),
              "title=三和弦\n1=D 4/4 \"D\" 1 2 3 4 | \"G\" 4 6 q1' q6 5 | \"A\" 5, 7, 2 - |.\n");
    WriteText(Path("d.jianpu"), "title=三和弦\ncapo=2\n1=D 4/4\n\"D\" 1 2 3 4 | \"G\" 4 6 q1' q6 5 | \"A\" 5, 7, 2 - |.\n");
    ASSERT_EQ(Run({"--convert", "d.jianpu", "direct.json"}).exitCode, 0);
    ASSERT_EQ(Run({"--convert", "c.jianpu", "moved.json", "--capo", "2", "--key", "D"}).exitCode, 0);
    EXPECT_EQ(ReadText(Path("moved.json")), ReadText(Path("direct.json")));
    // A score with no song has nothing to move: said, and nothing written.
    WriteText(Path("empty.QR604"), "");
    const std::vector<std::string> before = Files();
    const Outcome none = Run({"--convert", "empty.QR604", "none.QR604", "--key", "D"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "没有读出乐曲：乐谱中找不到简谱的音符行\n");
    EXPECT_EQ(Files(), before);
}

// Values that are no key or fret, and options that are not these, are usage errors that
// read nothing and write nothing.
TEST_F(ConvertCommand, BadKeyOrCapoIsAUsageError) {
    WriteText(Path("c.jianpu"), CHORD_SONG);
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const std::string notAKey = " is not a key: give its tonic as the shorthand writes it after 1=, a letter C to B with # or b (C, F#, Bb, bE)\n";
    const Case cases[] = {
        {{"--key", "H"}, "tonvela: --key H" + notAKey},
        {{"--key", "D3"}, "tonvela: --key D3" + notAKey},
        {{"--key", ""}, "tonvela: --key " + notAKey},
        {{"--capo", "12"}, "tonvela: --capo 12 is not a fret: give 0 (no capo) to 11\n"},
        {{"--capo", "-1"}, "tonvela: --capo -1 is not a fret: give 0 (no capo) to 11\n"},
        {{"--capo", "2x"}, "tonvela: --capo 2x is not a fret: give 0 (no capo) to 11\n"},
        {{"--capo"}, "tonvela: --capo needs a value\n"},
        {{"--key", "D", "--key", "E"},
         "tonvela: --convert IN OUT takes only --key KEY and --capo FRET after OUT, each once; not understood: --key\n"},
        {{"--tempo", "90"},
         "tonvela: --convert IN OUT takes only --key KEY and --capo FRET after OUT, each once; not understood: --tempo\n"},
    };
    const std::vector<std::string> before = Files();
    for (const Case& c : cases) {
        std::vector<std::string> args{"--convert", "c.jianpu", "out.jianpu"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err, c.message + "Try 'tonvela --help' for more information.\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Files(), before);
    const Outcome help = Run({"--help"});
    EXPECT_NE(help.out.find("--key KEY, --capo FRET"), std::string::npos);
}

}  // namespace
}  // namespace tonvela
