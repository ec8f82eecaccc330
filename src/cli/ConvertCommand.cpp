#include "cli/ConvertCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "files/FileAccess.h"
#include "files/InputKinds.h"
#include "cli/BookCommand.h"
#include "cli/PrintCommand.h"
#include "files/ScoreFileIo.h"
#include "files/SongInPlace.h"
#include "files/SongSetting.h"
#include "files/SongFileIo.h"
#include "cli/ToolMessages.h"
#include "performance/MidiFile.h"
#include "performance/Performance.h"
#include "readback/SongReader.h"
#include "melody/Transposition.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandWriter.h"
#include "musicxml/MusicXmlWriter.h"
#include "export/ScoreJson.h"
#include "export/ScorePdf.h"
#include "export/ScorePng.h"
#include "export/ScoreSvg.h"
#include "performance/Performance.h"
#include "sound/WavRender.h"
#include "view/ScorePrinter.h"

namespace tonvela {

namespace {

// OUT that stands for standard output.
bool IsStandardOutput(const QString& out) { return out == QStringLiteral("-"); }

constexpr const char* HELP_TEXT =
    "Usage: tonvela [FILE...]\n"
    "       tonvela --convert IN OUT [--key KEY] [--capo FRET]\n"
    "       tonvela --book OUT IN...\n"
    "       tonvela --print FILE\n"
    "       tonvela --print-to PRINTER FILE\n"
    "       tonvela --help\n"
    "\n"
    "Without options, starts the score editor and opens each FILE given (a new score\n"
    "when none is); a MusicXML file opens as a new untitled score set as jianpu. When\n"
    "the editor already runs for this user on this display, the files open in it\n"
    "instead, its window comes to the front, and this command ends.\n"
    "\n"
    "Options:\n"
    "  --convert IN OUT  Read IN and write it to OUT in the format that OUT's\n"
    "                    extension names (upper or lower case). IN is a score file\n"
    "                    (.QR604); IN ending in .jianpu or .txt is a song typed in the\n"
    "                    jianpu shorthand (see below), and IN ending in .musicxml,\n"
    "                    .xml or .mxl a MusicXML file, whose first part with notes is\n"
    "                    set as jianpu (see MusicXML below); either is set on the\n"
    "                    pages of a new score. OUT is one of:\n"
    "                      .QR604  the score file again, exactly as Save writes it\n"
    "                      .json   the score as JSON\n"
    "                      .png    the pages as the editor shows them at the default\n"
    "                              zoom, grid off, stacked top to bottom\n"
    "                      .pdf    the pages as printed, one score page per A4 sheet\n"
    "                              with the footer, at 600 dots per inch, with\n"
    "                              searchable text\n"
    "                      .svg    each page as printed, as an SVG picture with its\n"
    "                              lines as vectors and its characters as text: one\n"
    "                              page to OUT, several to OUT-1.svg, OUT-2.svg, ...\n"
    "                      .jianpu the song as text in the jianpu shorthand (see\n"
    "                              below), as the editor's jianpu panel shows it;\n"
    "                              from a score file, the songs read back from its\n"
    "                              pages, one after another, each with its header\n"
    "                      .mid    the song as it is played, as a Standard MIDI File:\n"
    "                              a piano plays the melody at the song's tempo (♩=90\n"
    "                              when it gives none), repeats, endings, D.C., D.S.,\n"
    "                              To Coda and Fine followed; its lyrics (verse 1)\n"
    "                              and chord names go with the notes as lyric and\n"
    "                              marker events; the songs of a score file as for\n"
    "                              .jianpu, played one after another\n"
    "                      .musicxml or .xml\n"
    "                              the song as MusicXML 4.0 (one part), for the\n"
    "                              staff-notation editors; from a score file, each\n"
    "                              song read back, several to OUT-1, OUT-2, ...\n"
    "                      .wav    the song as it is played, as 16-bit stereo audio\n"
    "                              at 44.1 kHz: FluidSynth plays it on a piano with\n"
    "                              the system's General MIDI SoundFont (the file\n"
    "                              TONVELA_SOUNDFONT names, when set); the songs of\n"
    "                              a score file as for .mid\n"
    "                      -       JSON on standard output\n"
    "                    Needs no display and opens no window.\n"
    "  --key KEY, --capo FRET  (after OUT, in either order, each optional)\n"
    "                    Before anything is written, IN's songs move to the key KEY\n"
    "                    (its tonic as the shorthand writes it after 1=: C, F#, Bb,\n"
    "                    bE): the digits stay, the key and the chord names move, each\n"
    "                    chord spelled in the new key; and take the capo at fret FRET\n"
    "                    (0, none, to 11), their chords printed and drawn as the\n"
    "                    shapes played with it (1=D 选C调 变调夹2品). The pages are set\n"
    "                    again from the moved songs; a score file's songs, read back\n"
    "                    from its pages, are set again where they stood.\n"
    "  --book OUT IN...  Set the songs of the INs (songs, MusicXML files and score\n"
    "                    files, read as --convert reads them: each song read back from\n"
    "                    a score is an entry of its own) as one book: a table of\n"
    "                    contents on the first page or pages, each title with the\n"
    "                    page it starts on, then each song from the top of a new page.\n"
    "                    OUT ends in .pdf\n"
    "                    (with a bookmark per song), .QR604, .png, .svg or .json. An\n"
    "                    input that cannot be read is named and no book is written.\n"
    "  -p, --print FILE  Print every page of the score file FILE on the default\n"
    "                    printer, one score page per sheet. Opens no window.\n"
    "  --print-to PRINTER FILE\n"
    "                    The same on the printer named PRINTER.\n"
    "                    A score of more than 10,000 pages is neither printed nor\n"
    "                    converted to .pdf: a damaged file may claim millions.\n"
    "  -h, --help        Show this help and exit.\n"
    "\n"
    "MusicXML:\n"
    "  The part's lowest voice and the top note of each chord become the melody; what\n"
    "  is left out is said on standard error. The key signature's major key is 1 (a\n"
    "  minor key shows its relative major); degrees count letters from the tonic, and a\n"
    "  note that departs from the key signature carries its sharp or flat. Octave dots\n"
    "  count from one reference octave for the whole piece: of the octaves counted up\n"
    "  from the tonic, the one holding the most pitched notes (on a tie, the one whose\n"
    "  tonic is nearer middle C). Files of more than 100 MB, or compressed files that\n"
    "  would inflate past 100 MB or a hundred times their size, are refused.\n"
    "\n"
    "JSON output:\n"
    "  {\"pageCount\": N, \"objects\": [{\"class\", \"kind\", \"x\", \"y\", \"cx\", \"cy\"\n"
    "  [, \"glyph\", \"face\"]}, ...]}, one object per line in drawing order; \"glyph\" (the\n"
    "  UTF-16 code unit, as a number) and \"face\" are given for glyph classes only.\n"
    "  Numbers are written in the shortest form that reads back to the same double.\n"
    "  JSON has no NaN or infinities: those are written as the strings \"NaN\",\n"
    "  \"Infinity\" and \"-Infinity\".\n"
    "\n"
    "The jianpu shorthand (UTF-8 text; GBK is read too):\n"
    "  title=  subtitle=  composer=  lyricist=   header lines\n"
    "  diagrams=guitar  capo=2   chord diagrams; chords printed as the capo's shapes\n"
    "  1=C 1=bB 1=F#  4/4 3/4 6/8  4=96          key, time, tempo (also mid-song)\n"
    "  1=bE5 1=G3     the first key with the octave its unmarked 1 sounds in (4 when\n"
    "                 not given: the octave from middle C up);  free (or 散板)  free\n"
    "                 time, no time signature, bars as long as written\n"
    "  1..7 0 x      a note, a rest, an unpitched beat\n"
    "  | 0*4 |        four bars of rest, a bar of their own; printed as one bar with\n"
    "                 its count over a single 0 (so are whole-bar rests typed in a row)\n"
    "  1' 1'' 1, 1,,  octaves up and down;  #1 b1 n1  sharp, flat, natural\n"
    "  q1 s1 d1 (or 1/ 1// 1///)  eighth, 16th, 32nd; 1//// to 1////////  64th to\n"
    "     1024th;  c1  a quarter said outright;  1.  dotted;  -  one more beat\n"
    "  1~ 1  tie;  1( 2( 3) 4)  slurs, nested;  3[ q1 q2 q3 ]  triplet;  5:3[ ... ]\n"
    "     five in the time of three (tuplets nest);  [1. ... ]  [\"1, 2\" ... ]  an\n"
    "     ending with its label (] closes the innermost tuplet first)\n"
    "  g[12] 3  grace notes before a note (16ths unless marked: g[q1 c2]);\n"
    "     3 a[12]  grace notes after it;  g[5(] 3)  a slur from a grace note\n"
    "  \\fermata \\breath after a note;  \"G7\" before a note or a - : chord name;\n"
    "  \\segno \\coda \\dc \\ds \\tocoda \\fine  jump marks and instructions, printed above;\n"
    "     \"G7\"@1/8  the chord an eighth after its note's start\n"
    "  ^\"text\" _\"text\" after a note: text above, below;  \\break  new line here\n"
    "  | || |. |] |: :| :|:  bar lines (written, never counted out);  % a comment\n"
    "  L: lyrics, one verse per line (L: 2. labels it); one Chinese character per\n"
    "     note, Latin syllables by spaces or hyphens, _ skips a note, \"..\" groups\n"
    "     characters on one note;  Ah__ _ _  holds Ah over the notes after it\n"
    "  Example:\n"
    "    title=小河淌水\n"
    "    1=bE 4/4 4=60\n"
    "    q5, q6, | 1 q2 q3 5 q6 q5 | 3~ 3 - 0 |.\n"
    "    L: 月 亮 出 来 亮 汪 汪\n"
    "  Errors are printed with their line and column (第 L 行第 C 列：...) and nothing\n"
    "  is written; warnings (a bar longer or shorter than the time signature, more\n"
    "  syllables than notes) are printed and the conversion goes on.\n"
    "\n"
    "Exit status:\n"
    "  0  success (a song may have had warnings)\n"
    "  1  the conversion failed: the reason is printed on standard error and OUT is\n"
    "     left as it was (nothing is written to standard output); a song had errors;\n"
    "     or printing failed: the file could not be opened, there is no printer, no\n"
    "     printer of that name, or the score has too many pages\n"
    "  2  the command line was not understood\n";

// The whole text goes out in one piece, after it is complete, so that a failed conversion
// writes nothing at all.
QString WriteStandardOutput(std::string_view text) {
    // Cleared so that a value left by an earlier call is not reported as the cause. The flush
    // belongs to the test below because stdout may only buffer the text, and a full disk or closed
    // pipe then shows up when the buffer is written out.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return FileErrorMessage(errno, QStringLiteral("standard output"));
    return {};
}

QString WriteJsonOutput(InputDocument& input, const QString& out) {
    CVantoDoc& doc = *input.document;
    const std::string json = ScoreToJson(doc);
    if (IsStandardOutput(out)) return WriteStandardOutput(json);
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
}

QString WritePngOutput(InputDocument& input, const QString& out) {
    CVantoDoc& doc = *input.document;
    QByteArray png;
    if (QString error = RenderScorePng(doc, png); !error.isEmpty()) return error;
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())});
}

QString WritePdfOutput(InputDocument& input, const QString& out) {
    CVantoDoc& doc = *input.document;
    QByteArray pdf;
    if (QString error = RenderScorePdf(doc, pdf); !error.isEmpty()) return error;
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(pdf.constData()), static_cast<std::size_t>(pdf.size())});
}

// One page to OUT itself; several to OUT-1, OUT-2, ... before OUT's extension, all written
// as one: a failure leaves every old file as it was. Each page goes to the disk as soon as it
// is drawn, so that only one page is held at a time.
QString WriteSvgOutput(InputDocument& input, const QString& out) {
    const QFileInfo info(out);
    const QString stem = out.chopped(info.suffix().size() + 1);
    SeveralFilesWrite write;
    const auto writePage = [&](int page, int pageCount, const QByteArray& svg) {
        const QString path = pageCount == 1 ? out : QStringLiteral("%1-%2.%3").arg(stem).arg(page).arg(info.suffix());
        return write.Add(path, {reinterpret_cast<const std::uint8_t*>(svg.constData()), static_cast<std::size_t>(svg.size())})
            .error;
    };
    // A failed export drops the write, which removes the pages already written.
    if (QString error = RenderScoreSvg(*input.document, writePage); !error.isEmpty()) return error;
    return write.Finish().error;
}

QString WriteScoreOutput(InputDocument& input, const QString& out) { return SaveScoreFile(*input.document, out); }

QString WriteTextFile(const QString& out, std::string_view text) {
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Several songs one after another, each in its own text.
QString WriteShorthandOutput(const std::vector<melody::Melody>& songs, const QString& out) {
    std::string text;
    for (const melody::Melody& song : songs) {
        if (!text.empty()) text += '\n';
        text += shorthand::WriteShorthand(song);
    }
    return WriteTextFile(out, text);
}

QString WriteMidiOutput(const std::vector<melody::Melody>& songs, const QString& out) {
    performance::MidiOptions options;
    if (!songs.empty()) options.title = songs.front().header.title;
    return WriteWholeFile(out, performance::WriteMidiFile(performance::Perform(songs), options));
}

// The songs played one after another by FluidSynth with the system's General MIDI SoundFont.
QString WriteWavOutput(const std::vector<melody::Melody>& songs, const QString& out) {
    std::vector<std::uint8_t> wav;
    if (const sound::SoundResult sound = sound::RenderWav(performance::Perform(songs), {}, wav); !sound.Ok())
        return QString::fromStdString(sound::DescribeInEnglish(sound));
    return WriteWholeFile(out, wav);
}

// The songs as MusicXML: one song to OUT itself, several each to a file of its own, OUT-1,
// OUT-2, ... before OUT's extension, written as one.
QString WriteMusicXmlOutput(const std::vector<melody::Melody>& songs, const QString& out) {
    if (songs.size() == 1) {
        const QByteArray xml = musicxml::WriteMusicXml(songs.front());
        return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(xml.constData()), static_cast<std::size_t>(xml.size())});
    }
    const QFileInfo info(out);
    const QString stem = out.chopped(info.suffix().size() + 1);
    SeveralFilesWrite write;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const QByteArray xml = musicxml::WriteMusicXml(songs[i]);
        const QString path = QStringLiteral("%1-%2.%3").arg(stem).arg(i + 1).arg(info.suffix());
        if (QString error = write.Add(path, {reinterpret_cast<const std::uint8_t*>(xml.constData()), static_cast<std::size_t>(xml.size())}).error;
            !error.isEmpty())
            return error;
    }
    return write.Finish().error;
}

// One output format of the conversion, of the pages or of the songs. A writer gets what
// was read from IN and OUT as given ("-" for standard output) and returns the message of a
// failure, empty on success; it must leave OUT untouched when it fails.
struct OutputFormat {
    std::string_view extension;  // lower case, with the dot
    // Formats that draw the score (page images) need a QGuiApplication for fonts and
    // painting; one is made, on the offscreen platform unless another is chosen, before
    // such a writer runs.
    bool needsGui;
    // A format of the pages writes the document.
    QString (*writePages)(InputDocument& input, const QString& out);
    // A format of the music writes IN's songs, one or several one after another, and names
    // itself in the message that refuses an input without songs.
    QString (*writeSongs)(const std::vector<melody::Melody>& songs, const QString& out);
    std::string_view songFormat;
};

constexpr OutputFormat OUTPUT_FORMATS[] = {
    {".qr604", false, &WriteScoreOutput, nullptr, {}},
    {".json", false, &WriteJsonOutput, nullptr, {}},
    {".png", true, &WritePngOutput, nullptr, {}},
    {".pdf", true, &WritePdfOutput, nullptr, {}},
    {".svg", true, &WriteSvgOutput, nullptr, {}},
    {".jianpu", false, nullptr, &WriteShorthandOutput, "shorthand"},
    {".mid", false, nullptr, &WriteMidiOutput, "MIDI"},
    {".musicxml", false, nullptr, &WriteMusicXmlOutput, "MusicXML"},
    {".xml", false, nullptr, &WriteMusicXmlOutput, "MusicXML"},
    {".wav", false, nullptr, &WriteWavOutput, "WAV"},
};

// IN's songs, one after another: the melody of a song or of a MusicXML file's part; a score
// file has no melody of its own, and its songs are read back from its objects (each with
// the objects it was read from), what the reader could not place going to standard error.
struct InputSongList {
    std::vector<melody::Melody> melodies;
    std::vector<ObjectRefs> objects;  // a score file's: each song's objects
};

InputSongList ReadInputSongs(const InputDocument& input) {
    InputSongList songs;
    if (input.melody) {
        songs.melodies.push_back(*input.melody);
        return songs;
    }
    if (!input.document) return songs;
    const std::vector<CMuObj*> refs = input.document->objects.Refs();
    const std::vector<const CMuObj*> objects(refs.begin(), refs.end());
    readback::ReadResult read = readback::ReadSongs(objects);
    for (const readback::ReadWarning& warning : read.warnings)
        PrintError(QStringLiteral("%1（%2 个对象）").arg(QString::fromStdU16String(warning.message)).arg(warning.objects.size()));
    for (readback::ReadSong& song : read.songs) {
        songs.melodies.push_back(std::move(song.melody));
        ObjectRefs taken;
        for (const std::size_t i : song.objects) taken.push_back(refs[i]);
        songs.objects.push_back(std::move(taken));
    }
    return songs;
}

// --key and --capo, after IN and OUT in either order, each optional.
struct SongMove {
    std::optional<melody::Key> key;
    std::optional<int> capo;
    bool Any() const { return key || capo; }
};

// KEY as the shorthand writes it after "1=": C, #F or F#, bB or Bb.
std::optional<melody::Key> KeyOption(std::string_view value) {
    if (value.empty() || value.size() > 2 || value.find_first_not_of("ABCDEFGabcdefg#") != std::string_view::npos)
        return std::nullopt;
    const shorthand::ShorthandResult read = shorthand::ReadShorthand("1=" + std::string(value));
    if (!read.diagnostics.empty() || !read.melody.events.empty()) return std::nullopt;
    return read.melody.header.key;
}

std::optional<int> CapoOption(std::string_view value) {
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int fret = std::stoi(std::string(value));
    return fret <= melody::MAX_CAPO ? std::optional(fret) : std::nullopt;
}

// Reads the options after IN OUT into `move`; the message of what was not understood, or empty.
QString ReadSongMove(int argc, char** argv, SongMove& move) {
    for (int i = 4; i < argc; i += 2) {
        const std::string_view option = argv[i];
        const bool isKey = option == "--key";
        if ((!isKey && option != "--capo") || (isKey ? move.key.has_value() : move.capo.has_value()))
            return QStringLiteral("--convert IN OUT takes only --key KEY and --capo FRET after OUT, each once; "
                                  "not understood: %1").arg(QString::fromLocal8Bit(argv[i]));
        if (i + 1 >= argc) return QStringLiteral("%1 needs a value").arg(QString::fromLocal8Bit(argv[i]));
        const std::string_view value = argv[i + 1];
        if (isKey) {
            move.key = KeyOption(value);
            if (!move.key)
                return QStringLiteral("--key %1 is not a key: give its tonic as the shorthand writes it after 1=, "
                                      "a letter C to B with # or b (C, F#, Bb, bE)").arg(QString::fromLocal8Bit(argv[i + 1]));
        } else {
            move.capo = CapoOption(value);
            if (!move.capo)
                return QStringLiteral("--capo %1 is not a fret: give 0 (no capo) to %2")
                    .arg(QString::fromLocal8Bit(argv[i + 1]))
                    .arg(melody::MAX_CAPO);
        }
    }
    return {};
}

// The one step of --key and --capo, before anything is written: every song moved to the key
// (the digits as they stand) and given the capo, and the pages set again from the moved
// songs: a song or MusicXML file as a new score, a score file's songs where they stood, its
// other objects as they were.
void MoveSongs(InputDocument& input, InputSongList& songs, const SongMove& move) {
    for (melody::Melody& song : songs.melodies) {
        if (move.key) song = melody::TransposedMelody(song, *move.key);
        if (move.capo) song.header.capo = *move.capo;
    }
    if (input.melody) {
        input.melody = songs.melodies.front();
        input.document = ScoreOfSong(SetSongMelody(*input.melody).song);
        return;
    }
    CVantoDoc& document = *input.document;
    for (std::size_t k = 0; k < songs.melodies.size(); ++k) {
        const ObjectRefs& old = songs.objects[k];
        typeset::SetSong set = SetSongMelody(songs.melodies[k], SettingsInPlaceOf(old)).song;
        std::vector<std::unique_ptr<CMuObj>> objects = set.objects.ReleaseAll();
        MoveToPlaceOf(old, objects);
        document.RemoveAll(old);
        for (auto& object : objects) {
            // A song that grew may reach a page further.
            document.pageCount = std::max(document.pageCount, PagesReaching(object->y + object->cy));
            document.Adopt(std::move(object));
        }
    }
}

// The format for OUT: JSON for standard output, otherwise by extension.
const OutputFormat* FindOutputFormat(const QString& out) {
    // The suffix is what follows the last dot, so "song.v2.PNG" gives "PNG" and then ".png". A
    // name without a dot gives an empty suffix and the extension ".", which matches no row, and
    // RunConvert answers with a usage error.
    const QString suffix = IsStandardOutput(out) ? QStringLiteral("json") : QFileInfo(out).suffix();
    const QString extension = QLatin1Char('.') + suffix.toLower();
    for (const OutputFormat& format : OUTPUT_FORMATS)
        if (extension == QLatin1StringView(format.extension.data(), static_cast<qsizetype>(format.extension.size())))
            return &format;
    return nullptr;
}

// IN read by its kind; a MusicXML file gives its first part with notes. What a MusicXML
// part leaves out, and a song's errors and warnings at their line and column, go to
// standard error; a song with errors gives no document (and no message beyond them).
InputDocument ReadInput(const QString& in) {
    InputOptions options;
    options.fileKind = FileKind::Any;
    InputDocument read = InputKindOf(in).read(in, options);
    for (const QString& warning : read.warnings) PrintError(warning);
    if (QString problems = DescribeDiagnostics(read.diagnostics); !problems.isEmpty()) {
        problems.chop(1);  // PrintError ends the last line
        PrintError(problems);
    }
    if (melody::HasErrors(read.diagnostics)) read.document.reset();
    return read;
}

int RunConvert(int argc, char** argv) {
    if (argc < 4) return UsageError(QStringLiteral("--convert needs two arguments: IN OUT"));
    SongMove move;
    if (QString error = ReadSongMove(argc, argv, move); !error.isEmpty()) return UsageError(error);
    // A name that does not survive decoding would be read or written under another name.
    for (const char* name : {argv[2], argv[3]}) {
        if (!IsRepresentableName(name)) {
            PrintError(UnrepresentableNameMessage(name));
            return EXIT_FAILED;
        }
    }
    const QString in = QFile::decodeName(argv[2]);
    const QString out = QFile::decodeName(argv[3]);
    const OutputFormat* format = FindOutputFormat(out);
    if (!format)
        return UsageError(
            QStringLiteral("cannot tell the format of %1: OUT must end in .QR604, .json, .png, .pdf, .svg, "
                           ".jianpu, .mid, .musicxml, .xml or .wav, or be - for standard output")
                .arg(out));

    InputDocument loaded = ReadInput(in);
    if (!loaded.document) {
        if (!loaded.error.isEmpty()) PrintError(loaded.error);
        return EXIT_FAILED;
    }

    std::unique_ptr<QGuiApplication> gui;
    if (format->needsGui) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        gui = std::make_unique<QGuiApplication>(argc, argv);
    }
    InputSongList songs;
    if (format->writeSongs || move.Any()) songs = ReadInputSongs(loaded);
    QString error;
    if ((format->writeSongs || move.Any()) && songs.melodies.empty()) {
        error = QStringLiteral("没有读出乐曲：乐谱中找不到简谱的音符行");
    } else {
        if (move.Any()) MoveSongs(loaded, songs, move);
        error = WriteConversion(loaded, songs.melodies, out);
    }
    if (!error.isEmpty()) {
        PrintError(error);
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}

}  // namespace

std::vector<melody::Melody> InputSongs(const InputDocument& input) { return ReadInputSongs(input).melodies; }

OutputKind OutputKindOf(const QString& out) {
    const OutputFormat* format = FindOutputFormat(out);
    if (format == nullptr) return OutputKind::None;
    return format->writeSongs ? OutputKind::Songs : OutputKind::Pages;
}

QString WriteConversion(InputDocument& pages, const std::vector<melody::Melody>& songs, const QString& out) {
    const OutputFormat* format = FindOutputFormat(out);
    if (format == nullptr) return QStringLiteral("cannot tell the format of %1").arg(out);
    if (format->writeSongs) {
        if (songs.empty())
            return QStringLiteral("cannot write %1 as %2: there is no song to write")
                .arg(out, QLatin1StringView(format->songFormat.data(), qsizetype(format->songFormat.size())));
        return format->writeSongs(songs, out);
    }
    if (!pages.document) return QStringLiteral("cannot write %1: there is no score to write").arg(out);
    return format->writePages(pages, out);
}

std::optional<int> RunCommandLineTool(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h") {
        std::fputs(HELP_TEXT, stdout);
        std::fflush(stdout);
        return EXIT_DONE;
    }
    if (option == "--convert") return RunConvert(argc, argv);
    if (option == "--book") return RunBookCommand(argc, argv);
    return RunPrintCommand(argc, argv);
}

}  // namespace tonvela
